#pragma once

#include <array>

#include "store/ScheduleRecord.h"
#include "ui/common/Services.h"
#include "ui/edit/EditWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// "Update a schedule": one record in editable boxes, written back in place at its
// own number. It disables the list window while it is open and enables it again
// at every unload; after a successful save it signals `saved()`, before closing.
class Modifier : public EditWindow
{
    Q_OBJECT

public:
    Modifier(const Services& services, qint32 recordNo, QWidget* listWindow,
             QWidget* parent = nullptr);

    qint32 recordNo() const { return m_recordNo; }

Q_SIGNALS:
    // The record was written back: the list that shows it is out of date.
    void saved();

private:
    void Form_Load();
    void Enregistrer_Click();
    void Command1_Click();
    // Writes the marker over every date, time and frequency box whose text the
    // save cannot convert ("#####", "##########" in a date box).
    void markRefusedBoxes();

    Services m_services;
    // The record this window loaded and its number, kept from load to save
    // whatever other windows read through the shared buffer meanwhile.
    qint32 m_recordNo = 0;
    bool m_loaded = false;
    store::ScheduleRecord m_record;

    QLabel* StationRadio = nullptr;
    QComboBox* Langue = nullptr;
    QLineEdit* SDate = nullptr;
    QLineEdit* EDate = nullptr;
    std::array<QPushButton*, 7> m_days{}; // ChkDimanche .. ChkSamedi
    QLineEdit* STime = nullptr;
    QLineEdit* ETime = nullptr;
    QLineEdit* Zone = nullptr;
    QLineEdit* Freq = nullptr;
    QLineEdit* ProgName = nullptr;
    QPushButton* Enregistrer = nullptr;
    QPushButton* Command1 = nullptr;
};

} // namespace ui
