/*
 * The about window builds its labels, an etched double line and three buttons, then Form_Load
 * fills the texts from the data store, settings and regional locale, and runs again whenever the
 * session's data folder changes. OK and Esc close the window, WebSite opens a build-time address
 * or a local read-me through the desktop, and Set Up opens at most one set-up window, which a
 * guarded pointer remembers. versionLine and webPage are static, so they work without a window.
 */
#include "frmAbout.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "KelvoranConfig.h"
#include "download/ScheduleUpdate.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "ui/common/PromptService.h"
#include "ui/setup/frmSetUTC.h"
#include "session/Session.h"

namespace ui {

namespace {

// A line of the etched separator: `height` pixels of one colour.
QFrame* makeLine(const QString& name, const QColor& colour, int height, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFixedHeight(height);
    // Without auto-fill the palette's Window colour is never painted and the frame would show its
    // parent's background instead of the line's colour.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

// The window's size in the original arrangement (5730 by 3870 twips), taken
// as its least size.
const QSize MinimumSize(382, 258);

} // namespace

frmAbout::frmAbout(const ui::Services& services, QWidget* parent)
    : ProgramWindow(QStringLiteral("frmAbout"), QString(), Escape::Closes, parent),
      m_services(services)
{

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    // When the application has no icon, the style's computer icon fills both the picture and the
    // window's title bar.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_ComputerIcon)
                           : QApplication::windowIcon();
    picIcon->setPixmap(icon.pixmap(36, 36));
    picIcon->setFixedSize(36, 36);
    picIcon->setAccessibleName(QStringLiteral("Kelvoran icon"));
    setWindowIcon(icon);

    lblTitle = new QLabel(QStringLiteral("Kelvoran\nShort-wave broadcast schedules"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QPalette black = lblTitle->palette();
    // The title is black whatever the desktop's palette.
    black.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(black);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    DatFile = new QLabel(this);
    DatFile->setObjectName(QStringLiteral("DatFile"));
    lblDataFolder = new QLabel(this);
    lblDataFolder->setObjectName(QStringLiteral("lblDataFolder"));
    lblDataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSchedules = new QLabel(this);
    lblSchedules->setObjectName(QStringLiteral("lblSchedules"));
    // At least as wide as the title's place; a longer line widens the window
    // rather than wrapping.
    for (QLabel* label : {lblTitle, lblVersion, DatFile, lblDataFolder, lblSchedules})
        label->setMinimumWidth(259);

    // A 1-pixel grey line above a 2-pixel white one gives the etched separator; the two only look
    // joined because the outer layout has no spacing.
    Line1_0 = makeLine(QStringLiteral("Line1(0)"), QColor(128, 128, 128), 1, this);
    Line1_1 = makeLine(QStringLiteral("Line1(1)"), Qt::white, 2, this);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdSysInfo = new QPushButton(QStringLiteral("&WebSite"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSetUp = new QPushButton(QStringLiteral("&Set Up..."), this);
    cmdSetUp->setObjectName(QStringLiteral("cmdSetUp"));
    // OK is the cancel button: Esc presses it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdOK, &QPushButton::click);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(DatFile);
    texts->addWidget(lblDataFolder);
    texts->addWidget(lblSchedules);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(texts);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6); // the outer layout has none, so that the two lines meet
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdSetUp);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addLayout(buttons);

    // The window is at least 382 by 258 pixels, larger where its lines need it;
    // room above the separator goes to the texts.
    auto* frame = new QHBoxLayout(this);
    // SetFixedSize holds the window at its layout's size hint, so the user cannot resize it, and
    // it grows when a label's text gets longer.
    frame->setSizeConstraint(QLayout::SetFixedSize);
    const QMargins margins = frame->contentsMargins();
    // A horizontal layout's strut sets its least height and a vertical one's sets its least width;
    // the margins are subtracted because the struts lie inside them, e.g. margins of 11 give
    // struts of 236 and 360.
    frame->addStrut(MinimumSize.height() - margins.top() - margins.bottom());
    auto* layout = new QVBoxLayout;
    frame->addLayout(layout);
    layout->addStrut(MinimumSize.width() - margins.left() - margins.right());
    layout->addLayout(top);
    layout->addSpacing(24);
    // Zero spacing applies between every item, so the two lines touch, while the explicit 24 and 8
    // pixel gaps still hold.
    layout->setSpacing(0);
    layout->addWidget(Line1_0);
    layout->addWidget(Line1_1);
    layout->addSpacing(8);
    layout->addLayout(bottom);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    connect(cmdSetUp, &QPushButton::clicked, this, &frmAbout::cmdSetUp_Click);

    // Another data folder: its file and folder lines.
    connect(&m_services.session, &session::Session::folderChanged, this, &frmAbout::Form_Load);

    Form_Load();
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("À propos de Kelvoran"));

    // A missing data file gives an invalid time, which the line shows as "unknown".
    const QDateTime changed = QFileInfo(m_services.store.dataFilePath()).lastModified();
    DatFile->setText(QStringLiteral("Data file last modified on ") +
                     (changed.isValid()
                          ? m_services.regional.locale().toString(changed, QLocale::ShortFormat)
                          : QStringLiteral("unknown")));
    lblDataFolder->setText(QStringLiteral("Data folder: ") +
                           QDir::toNativeSeparators(m_services.store.folder()));

    // The same date form as the data file's line above; only the season
    // whose file this data folder keeps (another copy's update is not this
    // folder's).
    const QLocale locale = m_services.regional.locale();
    // No settings object, or a season name that fromName cannot read, leaves no season, and the
    // update line is then hidden.
    const std::optional<eibi::Season> season =
        m_services.settings
            ? eibi::Season::fromName(m_services.settings->value(eibi::setting::Season))
            : std::nullopt;
    const bool keptHere =
        season && QFileInfo::exists(
                      QDir(m_services.store.folder()).filePath(eibi::scheduleFileName(*season)));
    // settings is dereferenced only when keptHere holds, which needs a season, and a season is
    // only read when settings exist.
    const QString update = keptHere ? eibi::updateLine(*m_services.settings, &locale) : QString();
    lblSchedules->setText(update);
    // A hidden label takes no room, so the texts close up when there is no update to show.
    lblSchedules->setVisible(!update.isEmpty());

    lblVersion->setText(
        versionLine(KELVORAN_VERSION_MAJOR, KELVORAN_VERSION_MINOR, KELVORAN_VERSION_PATCH));
}

QString frmAbout::versionLine(int major, int minor, int revision)
{
    // E.g. (2, 1, 9) gives "Version 2.1 beta" and (2, 1, 3) gives "Version 2.1.3".
    if (revision == 9)
        return QStringLiteral("Version %1.%2 beta").arg(major).arg(minor);
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QUrl frmAbout::webPage(const QString& programFolder)
{
    const QString address = QStringLiteral(KELVORAN_WEB_PAGE);
    // A non-empty build-time address always wins; fromUserInput turns a bare host name into a full
    // web address.
    if (!address.isEmpty())
        return QUrl::fromUserInput(address);
    // The guide beside the program, else where an installed program's guide is.
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("ReadMe.txt"));
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral("../share/doc/kelvoran/ReadMe.txt")));
    // The file beside the program is used unless it is missing and the installed one exists;
    // cleanPath removes the "..", so a program in /usr/bin looks under /usr/share/doc. When
    // neither file exists, the page still names the file beside the program.
    const bool useInstalled = !QFileInfo::exists(beside) && QFileInfo::exists(installed);
    return QUrl::fromLocalFile(useInstalled ? installed : beside);
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    const QUrl page = webPage(m_services.programFolder);
    // When the desktop cannot open the page, the warning names a local file by its native path and
    // any other page by its full address.
    if (!QDesktopServices::openUrl(page)) {
        m_services.prompt.show(this, QString(),
                               QStringLiteral("The web page %1 cannot be opened.")
                                   .arg(page.isLocalFile()
                                            ? QDir::toNativeSeparators(page.toLocalFile())
                                            : page.toString()),
                               PromptService::Icon::Warning);
    }
}

void frmAbout::cmdSetUp_Click()
{
    // One set-up at a time; it refreshes the main window when it is done.
    if (!m_setUp)
        m_setUp = frmSetUTC::open(m_services);
    m_setUp->raise();
    m_setUp->activateWindow();
}

} // namespace ui
