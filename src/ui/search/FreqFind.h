#pragma once

#include "ui/common/Services.h"
#include "ui/common/ProgramWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {

class ReadErrorNotice;
class RadioFollower;
class RadioTuning;

// What is broadcast on a given frequency: every schedule valid today on the
// typed frequency, one sorted line a schedule. Reads the data file only.
class FreqFind : public ProgramWindow
{
    Q_OBJECT

public:
    explicit FreqFind(const ui::Services& services, QWidget* parent = nullptr);

private:
    // Lists the schedules valid today whose frequency equals the box; the
    // first line is selected when there is one.
    void Find_Click();
    // Starts or stops following the radio.
    void FollowRadio_Click();
    // The radio moved: its rounded kHz go into the box and "Find" runs; a
    // frequency the box cannot hold empties the list instead.
    void radioMoved(qint64 hz);

    ui::Services m_services;

    QLabel* Label1 = nullptr;
    QLineEdit* FreqBox = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Find = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* StationBox = nullptr;
    ReadErrorNotice* m_readErrors = nullptr; // owned by the window
    QCheckBox* FollowRadio = nullptr;
    QLabel* RadioStatus = nullptr;
    RadioTuning* m_radio = nullptr;
    RadioFollower* m_follower = nullptr;
};

} // namespace ui
