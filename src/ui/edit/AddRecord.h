#pragma once

#include <array>
#include <utility>
#include <vector>

#include "query/EntryChecks.h"
#include "ui/common/Services.h"
#include "ui/edit/EditWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// "Add a schedule": up to ten new schedules of one station at once. The window
// that opened it is enabled again when this window unloads.
class AddRecord : public EditWindow
{
public:
    static constexpr int Rows = 10;

    AddRecord(const Services& services, QWidget* opener, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void F_LostFocus(int index);
    void D_LostFocus(int index);
    void A_LostFocus(int index);
    void StartD_LostFocus();
    void EndD_LostFocus();
    void Command2_Click();
    void Command6_Click();

    // Every box's own check, as on leaving it.
    void checkAllBoxes();
    query::AddForm form() const;
    // The station and the programme and zone of every row to be written, each
    // with its field's width.
    std::vector<std::pair<QString, int>> storedTexts() const;
    // Shows those texts in their boxes as the data file will hold them.
    void showStoredTexts();

    Services m_services;

    QComboBox* StationName = nullptr;
    std::array<QPushButton*, 7> m_days{}; // ChkDimanche .. ChkSamedi
    QLineEdit* StartD = nullptr;
    QLineEdit* EndD = nullptr;
    QComboBox* Langue = nullptr;
    std::array<QLineEdit*, Rows> F{};
    std::array<QLineEdit*, Rows> D{};
    std::array<QLineEdit*, Rows> A{};
    std::array<QLineEdit*, Rows> P{};
    std::array<QLineEdit*, Rows> Z{};
    QPushButton* Command2 = nullptr;
    QPushButton* Command6 = nullptr;
};

} // namespace ui
