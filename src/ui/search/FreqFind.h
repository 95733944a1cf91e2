#pragma once

#include "ui/common/Services.h"
#include "ui/common/ProgramWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {

class ReadErrorNotice;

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

    ui::Services m_services;

    QLabel* Label1 = nullptr;
    QLineEdit* FreqBox = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Find = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* StationBox = nullptr;
    ReadErrorNotice* m_readErrors = nullptr; // owned by the window
};

} // namespace ui
