#include "frmSetUTC.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/DataFolder.h"
#include "store/Regional.h"
#include "store/Clock.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"
#include "ui/common/PromptService.h"
#include "ui/common/Widgets.h"
#include "ui/main/Menu.h"
#include "ui/setup/InstallFiles.h"
#include "session/Session.h"

namespace ui {

namespace {

// The main window that is open, or null.
Menu* openMenu()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* menu = qobject_cast<Menu*>(window); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

frmSetUTC* frmSetUTC::open(const ui::Services& services)
{
    auto* setUp = new frmSetUTC(services);
    setUp->show();
    return setUp;
}

frmSetUTC::frmSetUTC(const ui::Services& services, QWidget* parent)
    : ProgramWindow(QStringLiteral("frmSetUTC"), QStringLiteral("Set Up"), Escape::Ignored, parent),
      m_services(services)
{

    Label1 = new QLabel(
        QStringLiteral(
            "Please enter in the &box the number of hours to add to the current time to "
            "obtain the UTC. For example, if you are in Madagascar, you have to decrease "
            "the local time of 3 hours to obtain the UTC, so you would enter \"-3\"."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFixedWidth(420);
    Label1->setMinimumHeight(Label1->fontMetrics().lineSpacing() * 4);
    txtUTC = new QLineEdit(this);
    txtUTC->setObjectName(QStringLiteral("txtUTC"));
    txtUTC->setMaxLength(3);
    txtUTC->setAlignment(Qt::AlignCenter);
    txtUTC->setFixedWidth(txtUTC->fontMetrics().horizontalAdvance(QStringLiteral("-000")) + 16);
    Label1->setBuddy(txtUTC);
    txtUTC->setAccessibleName(QStringLiteral("Number of hours to add to the current time"));
    // Opened again, it starts from what is stored.
    if (const QString stored = m_services.utcSetting.read(); stored != store::UtcSetting::NotSet)
        txtUTC->setText(stored);
    Label2 = new QLabel(
        QStringLiteral("Please enter the name of the &directory to install Kelvoran"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    const QString storedFolder = m_services.utcSetting.installFolder();
    txtPath =
        new QLineEdit(storedFolder.isEmpty() ? install::defaultFolder(m_services.programFolder)
                                             : QDir::toNativeSeparators(storedFolder),
                      this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    labelBox(Label2, txtPath);
    // A portable copy says plainly where its data stays and what the folder
    // below receives: a second copy, which starts from the data file as it is.
    lblPortable = new QLabel(this);
    lblPortable->setObjectName(QStringLiteral("lblPortable"));
    lblPortable->setWordWrap(true);
    lblPortable->setFixedWidth(420);
    const bool portable = !store::isInstalledProgram(m_services.programFolder);
    lblPortable->setVisible(portable);
    if (portable)
        lblPortable->setText(
            QStringLiteral("This copy of Kelvoran keeps its schedules beside itself, in %1, and "
                           "goes on using them. The folder below receives a second copy: the "
                           "program, kelvoran-cli, ReadMe.txt and a copy of the data file as it "
                           "is now, where they are missing; that copy keeps its own schedules.")
                .arg(QDir::toNativeSeparators(m_services.programFolder)));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* offsetRow = new QHBoxLayout;
    offsetRow->addStretch(1);
    offsetRow->addWidget(txtUTC);
    offsetRow->addStretch(1);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(cmdOK);
    okRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Label1);
    layout->addLayout(offsetRow);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addWidget(txtPath);
    layout->addWidget(lblPortable);
    layout->addSpacing(8);
    layout->addLayout(okRow);

    setTabOrder(txtUTC, txtPath);
    setTabOrder(txtPath, cmdOK);

    connect(cmdOK, &QPushButton::clicked, this, &frmSetUTC::cmdOK_Click);
}

void frmSetUTC::cmdOK_Click()
{
    // 1. A trailing separator goes, except on a root such as "C:\"; a
    // relative folder is taken in the home folder.
    QString typed = txtPath->text();
    if (typed.size() > 4 && typed.endsWith(QDir::separator())) {
        typed.chop(1);
        txtPath->setText(typed);
    }
    const QString folder = install::fullPath(typed);

    // 2. One folder level; one that exists already will do.
    if (install::createFolder(folder) == install::FolderResult::Failed) {
        // A folder that needs administrator rights (Windows' Program Files):
        // the user's own is offered in its place.
        const QString own =
            install::needsAdministrator(folder) ? install::usersOwnFolder() : QString();
        const bool offer = !own.isEmpty();
        QString text = QStringLiteral("Please choose another directory\n") + folder;
        if (offer) {
            text += QStringLiteral("\n\nThis folder needs administrator rights. Your own folder "
                                   "%1 is offered instead: press OK to use it.")
                        .arg(own);
            txtPath->setText(own);
        }
        m_services.prompt.show(this, QString(), text, PromptService::Icon::Warning);
        return;
    }

    // 3. The program, its command line, its data file and its read-me file,
    // where missing. An installed program is kept current by its package:
    // its folder gets only the data file, which the main window creates.
    if (!store::isInstalledProgram(m_services.programFolder)) {
        const QDir target(folder);
        const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString dataFile =
            install::findFile(m_services.programFolder, store::ScheduleStore::DataFileName);
        const QString readMe =
            install::findFile(m_services.programFolder, QStringLiteral("ReadMe.txt"));
        if (!CopyIfMissing(QDir(m_services.programFolder).filePath(programName),
                           target.filePath(install::programCopyName())) ||
            !CopyIfMissing(QDir(m_services.programFolder).filePath(install::commandLineName()),
                           target.filePath(install::commandLineName())) ||
            !CopyIfMissing(dataFile, target.filePath(QStringLiteral("Kelvo.dat"))) ||
            !CopyIfMissing(readMe, target.filePath(QStringLiteral("ReadMe.txt"))))
            return;
    }

    // 4. The offset must be a 16-bit whole number.
    if (!m_services.regional.readInt16(txtUTC->text())) {
        m_services.prompt.show(
            this, QString(),
            QStringLiteral("Sorry, the number you entered is invalid, please try again."),
            PromptService::Icon::Warning);
        txtUTC->clear();
        return;
    }

    // An installed program that runs moves to the folder chosen, its data file
    // and kept files copied where missing; while another program holds that
    // folder, nothing is stored and the program stays where it is.
    session::Session& session = m_services.session;
    if (session.holds() && store::isInstalledProgram(m_services.programFolder)) {
        if (const store::Result<> moved = session.moveTo(folder); !moved) {
            const QString text =
                moved.busy() ? QStringLiteral("Kelvoran is already running.\n") + moved.message()
                             : moved.message();
            m_services.prompt.show(this, QString(), text, PromptService::Icon::Warning);
            return;
        }
    }

    // 5. Stored as typed, and the folder beside it.
    if (!m_services.utcSetting.write(txtUTC->text()) ||
        !m_services.utcSetting.writeInstallFolder(folder)) {
        m_services.prompt.show(this, QString(),
                               QStringLiteral("Sorry, but the settings cannot be saved."),
                               PromptService::Icon::Critical);
        close();
        return;
    }

    // The computer's offset of now counts as answered only when the stored
    // offset is that one; a different one ("1" typed for "-1") leaves it
    // unanswered, and the main window asks its clock question at once.
    const std::optional<int> computer =
        store::UtcSetting::offsetForClock(m_services.clock.utcOffsetSeconds());
    if (m_services.settings) {
        const bool agrees = computer && m_services.regional.readInt16(txtUTC->text()) == *computer;
        m_services.settings->setValue(store::UtcSetting::AskedFor,
                                      agrees ? QString::number(*computer) : QString());
    }

    // 6. The main window takes over, or the open one takes the new offset;
    // this window goes first, so that the main window's questions stand in
    // front of the main window alone.
    if (QPointer<Menu> menu = openMenu()) {
        close();
        menu->applyUtcOffset();
    } else {
        menu = Menu::create(m_services);
        close();
        if (menu)
            menu->askStartUpQuestions();
    }
}

bool frmSetUTC::CopyIfMissing(const QString& source, const QString& target)
{
    const store::Result<> copied = install::copyIfMissing(source, target);
    if (!copied)
        m_services.prompt.show(this, QString(), copied.message(), PromptService::Icon::Critical);
    return copied.ok();
}

} // namespace ui
