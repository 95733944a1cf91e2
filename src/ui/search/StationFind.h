#pragma once

#include <array>

#include "ui/common/Services.h"
#include "ui/common/ProgramWindow.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ui {

class ReadErrorNotice;
class RadioTuning;

// In which hours a chosen station broadcasts, and what is on the air in a
// chosen hour: the hours of the station's schedules light up as hour buttons,
// and clicking one lists every station's schedules valid today in that hour.
// Reads the data file only.
class StationFind : public ProgramWindow
{
    Q_OBJECT

public:
    static constexpr int HourCount = 24;

    explicit StationFind(const ui::Services& services, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the station box with every distinct station text, chooses the
    // first, then refreshes.
    void Form_Load();
    void StationN_Click();
    void StationN_KeyDown();
    void StationN_KeyPress();
    void StationN_KeyUp();
    void Find_Click();
    // Lists the schedules of every station valid today and on the air in hour `index`.
    void PlageHoraire_Click(int index);

    // The station refresh: lights the chosen station's hours and empties the list.
    void refreshStation();
    // Releases and disables every hour button, then enables the hours of all
    // the chosen station's schedules, whatever their dates, days or language.
    void EnableHourButtons();

    ui::Services m_services;

    QLabel* Label1 = nullptr;
    QComboBox* StationN = nullptr;
    std::array<QPushButton*, HourCount> PlageHoraire{};
    QButtonGroup* m_hourGroup = nullptr;
    QListWidget* ListFreqq = nullptr;
    QPushButton* Find = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    ReadErrorNotice* m_readErrors = nullptr; // owned by the window
    RadioTuning* m_radio = nullptr;          // the hour list tunes the radio
};

} // namespace ui
