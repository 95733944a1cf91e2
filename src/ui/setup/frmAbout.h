#pragma once

#include <QPointer>
#include <QUrl>

#include "ui/common/ProgramWindow.h"
#include "ui/common/Services.h"

class QFrame;
class QLabel;
class QPushButton;

namespace ui {

// The program's name and version, the time at which the data file last
// changed, a button that opens the program's web page and one that opens the
// set-up, to correct the UTC offset.
class frmAbout : public ProgramWindow
{
    Q_OBJECT

public:
    explicit frmAbout(const ui::Services& services, QWidget* parent = nullptr);

    // "Version major.minor.revision", or "Version major.minor beta" when the
    // revision is 9.
    static QString versionLine(int major, int minor, int revision);

    // The program's web page: the address set at build time, or else the
    // read-me file in `programFolder`, or else an installed program's one in
    // ../share/doc/kelvoran.
    static QUrl webPage(const QString& programFolder);

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void cmdSetUp_Click();

    ui::Services m_services;

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* DatFile = nullptr;
    QLabel* lblDataFolder = nullptr; // the folder of the data file in use
    QLabel* lblSchedules = nullptr;  // the last schedule update, when there is one
    QFrame* Line1_0 = nullptr;
    QFrame* Line1_1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QPushButton* cmdSetUp = nullptr;
    QPointer<QWidget> m_setUp; // the set-up this window opened, while it is open
};

} // namespace ui
