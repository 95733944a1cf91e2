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

#include "download/ScheduleUpdate.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "ui/common/PromptService.h"

#ifndef KELVORAN_WEB_PAGE
#define KELVORAN_WEB_PAGE ""
#endif

namespace ui {

namespace {

// A line of the etched separator: `height` pixels of one colour.
QFrame* makeLine(const QString& name, const QColor& colour, int height, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFixedHeight(height);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

} // namespace

frmAbout::frmAbout(const ui::Services& services, QWidget* parent)
    : ProgramWindow(QStringLiteral("frmAbout"), QString(), Escape::Closes, parent),
      m_services(services)
{

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_ComputerIcon)
                           : QApplication::windowIcon();
    picIcon->setPixmap(icon.pixmap(36, 36));
    picIcon->setFixedSize(36, 36);
    setWindowIcon(icon);

    lblTitle = new QLabel(QStringLiteral("Kelvoran\nShort-wave broadcast schedules"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QPalette black = lblTitle->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(black);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    DatFile = new QLabel(this);
    DatFile->setObjectName(QStringLiteral("DatFile"));
    lblSchedules = new QLabel(this);
    lblSchedules->setObjectName(QStringLiteral("lblSchedules"));
    for (QLabel* label : {lblTitle, lblVersion, DatFile, lblSchedules})
        label->setFixedWidth(259);
    DatFile->setWordWrap(true);

    Line1_0 = makeLine(QStringLiteral("Line1(0)"), QColor(128, 128, 128), 1, this);
    Line1_1 = makeLine(QStringLiteral("Line1(1)"), Qt::white, 2, this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdSysInfo = new QPushButton(QStringLiteral("WebSite"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // OK is the cancel button: Esc presses it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdOK, &QPushButton::click);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(DatFile);
    texts->addWidget(lblSchedules);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(texts);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(24);
    layout->setSpacing(0);
    layout->addWidget(Line1_0);
    layout->addWidget(Line1_1);
    layout->addSpacing(8);
    layout->addLayout(bottom);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });

    Form_Load();
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("À propos de Kelvoran"));

    const QDateTime changed = QFileInfo(m_services.store.dataFilePath()).lastModified();
    DatFile->setText(QStringLiteral("Data file last modified on ") +
                     (changed.isValid()
                          ? m_services.regional.locale().toString(changed, QLocale::ShortFormat)
                          : QStringLiteral("unknown")));

    const QString update = m_services.settings ? eibi::updateLine(*m_services.settings) : QString();
    lblSchedules->setText(update);
    lblSchedules->setVisible(!update.isEmpty());

    lblVersion->setText(
        versionLine(KELVORAN_VERSION_MAJOR, KELVORAN_VERSION_MINOR, KELVORAN_VERSION_PATCH));
}

QString frmAbout::versionLine(int major, int minor, int revision)
{
    if (revision == 9)
        return QStringLiteral("Version %1.%2 beta").arg(major).arg(minor);
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QUrl frmAbout::webPage(const QString& programFolder)
{
    const QString address = QStringLiteral(KELVORAN_WEB_PAGE);
    if (!address.isEmpty())
        return QUrl::fromUserInput(address);
    return QUrl::fromLocalFile(QDir(programFolder).filePath(QStringLiteral("ReadMe.txt")));
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    const QUrl page = webPage(m_services.programFolder);
    if (!QDesktopServices::openUrl(page)) {
        m_services.prompt.show(this, QString(),
                               QStringLiteral("The web page %1 cannot be opened.")
                                   .arg(page.isLocalFile()
                                            ? QDir::toNativeSeparators(page.toLocalFile())
                                            : page.toString()),
                               PromptService::Icon::Warning);
    }
}

} // namespace ui
