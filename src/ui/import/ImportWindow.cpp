/*
 * Imports EiBi schedules, either downloaded for the season of the clock's today or read from a
 * chosen CSV file, with the languages, utility rows and removal of ended schedules that the check
 * boxes choose. A download has two steps: m_download fetches the schedule, then downloaded starts
 * m_tableDownload for the site tables, and tableDownloaded hands both to the session's
 * importSeason. A file import runs synchronously in Start_Click through importFile. setRunning
 * locks the options while an import runs, and showImport, shared by both paths, fills the summary,
 * offers to remove ended schedules and emits imported.
 */
#include "ImportWindow.h"

#include <set>

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "download/ScheduleUpdate.h"
#include "import/FileLimits.h"
#include "store/TextForms.h"
#include "store/Clock.h"
#include "store/ScheduleStore.h"
#include "ui/common/PromptService.h"
#include "ui/common/Widgets.h"
#include "session/Session.h"

namespace ui {

ImportWindow::ImportWindow(const Services& services, QWidget* opener, QWidget* parent)
    : EditWindow(QStringLiteral("ImportWindow"), QStringLiteral("Import schedules"), opener,
                 Escape::Closes, parent),
      m_services(services), m_season(eibi::Season::of(services.clock.today()))
{
    const QUrl address = eibi::scheduleAddress(eibi::sourceSetting(m_services.settings), m_season);

    optDownload = new QRadioButton(
        QStringLiteral("&Download the current season (%1)").arg(m_season.name()), this);
    optDownload->setObjectName(QStringLiteral("optDownload"));
    optDownload->setChecked(true);
    lblAddress = makeLabel(QStringLiteral("lblAddress"), address.toDisplayString(), this);
    // Selectable, so the address can be copied.
    lblAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    optFile = new QRadioButton(QStringLiteral("Import a &file..."), this);
    optFile->setObjectName(QStringLiteral("optFile"));
    lblFile = makeLabel(QStringLiteral("lblFile"), QString(), this);
    // The group makes the two options exclusive.
    auto* choice = new QButtonGroup(this);
    choice->addButton(optDownload);
    choice->addButton(optFile);

    const auto check = [this](const QString& name, const QString& text, bool ticked) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(ticked);
        return box;
    };
    // Both languages start ticked; Start_Click refuses to run with neither.
    chkFrench = check(QStringLiteral("chkFrench"), QStringLiteral("F&rench"), true);
    chkEnglish = check(QStringLiteral("chkEnglish"), QStringLiteral("&English"), true);
    chkUtilities =
        check(QStringLiteral("chkUtilities"), QStringLiteral("Include &utility stations"), false);
    chkUtilities->setToolTip(QStringLiteral(
        "Also import the rows in the aeronautical and maritime bands (volmets, coast radios)"));
    chkRemove = check(QStringLiteral("chkRemove"),
                      QStringLiteral("Re&move schedules that ended before today"), false);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    // The bar counts percent received; while running with no known size it is a busy bar.
    Progress->setRange(0, 100);
    Progress->setValue(0);
    Progress->setAccessibleName(QStringLiteral("Progress"));
    Summary = new QPlainTextEdit(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setReadOnly(true);
    Summary->setAccessibleName(QStringLiteral("Summary"));
    Summary->setMinimumSize(520, 160);

    cmdStart = makeButton(QStringLiteral("cmdStart"), QStringLiteral("&Start"), this);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), this);
    cmdClose = makeButton(QStringLiteral("cmdClose"), QStringLiteral("C&lose"), this);
    cmdStart->setDefault(true);
    // Cancel is enabled only by setRunning(true).
    cmdCancel->setEnabled(false);

    auto* languages = new QHBoxLayout;
    languages->addWidget(chkFrench);
    languages->addWidget(chkEnglish);
    languages->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {cmdStart, cmdCancel, cmdClose})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(optDownload);
    layout->addWidget(lblAddress);
    layout->addWidget(optFile);
    layout->addWidget(lblFile);
    layout->addLayout(languages);
    layout->addWidget(chkUtilities);
    layout->addWidget(chkRemove);
    layout->addWidget(Progress);
    layout->addWidget(Summary, 1);
    layout->addLayout(buttons);
    lblAddress->setIndent(24);
    lblFile->setIndent(24);

    connect(optFile, &QRadioButton::clicked, this, &ImportWindow::optFile_Click);
    connect(cmdStart, &QPushButton::clicked, this, &ImportWindow::Start_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ImportWindow::Cancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &ImportWindow::close);
    connect(&m_download, &eibi::ScheduleDownload::progress, this,
            [this](qint64 received, qint64 total) {
                // An unknown size shows a busy bar.
                Progress->setRange(0, total > 0 ? 100 : 0);
                // The product is taken in qint64 before dividing: 250000 of 1000000 bytes gives
                // 25.
                if (total > 0)
                    Progress->setValue(static_cast<int>(received * 100 / total));
            });
    connect(&m_download, &eibi::ScheduleDownload::finished, this, &ImportWindow::downloaded);
    // The site-table download is not a schedule file and is capped at MaxSiteTableBytes.
    m_tableDownload.setScheduleFile(false);
    m_tableDownload.setSizeCap(eibi::MaxSiteTableBytes);
    connect(&m_tableDownload, &eibi::ScheduleDownload::finished, this,
            &ImportWindow::tableDownloaded);
}

// Also sets the option, so a later Start imports this file.
void ImportWindow::chooseFile(const QString& path)
{
    m_file = path;
    lblFile->setText(QDir::toNativeSeparators(path));
    optFile->setChecked(true);
}

void ImportWindow::startDownload()
{
    // Selects the download, then runs through the same checks as the button; while a download
    // runs, Start_Click does nothing.
    optDownload->setChecked(true);
    Start_Click();
}

void ImportWindow::optFile_Click()
{
    // The dialog opens in the store's folder.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import a file"),
                                                      m_services.store.folder(),
                                                      QStringLiteral("EiBi schedules (*.csv)"));
    if (!path.isEmpty())
        chooseFile(path);
    else if (m_file.isEmpty())
        optDownload->setChecked(true);
}

eibi::ImportOptions ImportWindow::options(const eibi::Season& season) const
{
    eibi::ImportOptions options{season};
    options.french = chkFrench->isChecked();
    options.english = chkEnglish->isChecked();
    options.includeUtilities = chkUtilities->isChecked();
    if (chkRemove->isChecked())
        options.endedBefore = m_services.clock.today(); // they would be removed again
    return options;
}

void ImportWindow::setRunning(bool running)
{
    cmdStart->setEnabled(!running);
    cmdCancel->setEnabled(running);
    // Every option is locked while running, so options() reads the same choices when the import
    // finishes.
    for (QWidget* control : std::initializer_list<QWidget*>{optDownload, optFile, chkFrench,
                                                            chkEnglish, chkUtilities, chkRemove})
        control->setEnabled(!running);
    if (running) {
        Summary->clear();
        // Cleared and shown busy until a download reports its size or the import ends.
        Progress->setRange(0, 0);
    } else {
        // Empty until a finished import fills it.
        Progress->setRange(0, 100);
        Progress->setValue(0);
    }
}

void ImportWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc stops a running download as "Cancel" does; otherwise it closes the
    // window as "Close" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_download.isRunning()) {
        event->accept();
        Cancel_Click();
        return;
    }
    EditWindow::keyPressEvent(event);
}

void ImportWindow::report(const QString& failure)
{
    Summary->setPlainText(failure);
    // The failure stays in the summary and is also shown in a warning prompt.
    m_services.prompt.show(this, QString(), failure, PromptService::Icon::Warning);
}

void ImportWindow::Start_Click()
{
    // A second Start during either download is ignored.
    if (m_download.isRunning() || m_tableDownload.isRunning())
        return;
    if (!chkFrench->isChecked() && !chkEnglish->isChecked()) {
        m_services.prompt.show(this, QString(), QStringLiteral("Choose French, English or both."),
                               PromptService::Icon::Warning);
        return;
    }
    if (optDownload->isChecked()) {
        setRunning(true);
        // Gives the download the clock's today before it starts.
        m_download.setToday(m_services.clock.today());
        m_download.start(eibi::scheduleAddress(eibi::sourceSetting(m_services.settings), m_season),
                         m_season.name());
        return;
    }
    if (m_file.isEmpty()) {
        // With no file yet, the dialog is opened; cancelling it ends the click here.
        optFile_Click();
        if (m_file.isEmpty())
            return;
    }
    setRunning(true);
    // The season named in the file name, else today's.
    const eibi::Season season = eibi::Season::fromFileName(m_file).value_or(m_season);
    eibi::ImportOptions chosen = options(season);
    eibi::findSiteTable(chosen, QString(), m_file, m_services.session.folder());
    // Synchronous, so the options are locked only for the length of this call.
    const eibi::ImportRun run = m_services.session.importFile(m_file, chosen, false);
    setRunning(false);
    if (!run) {
        report(run.message());
        Q_EMIT imported(); // a failed write may have changed what the windows show
        return;
    }
    showImport(*run);
}

void ImportWindow::Cancel_Click()
{
    // Both are cancelled; the one running reports Cancelled through its finished signal.
    m_download.cancel();
    m_tableDownload.cancel();
}

void ImportWindow::downloaded()
{
    if (const store::Result<>& downloaded = m_download.outcome(); !downloaded) {
        setRunning(false);
        // A cancel is only noted in the summary, while other failures also raise a prompt.
        if (downloaded.kind() == store::ErrorKind::Cancelled)
            Summary->setPlainText(downloaded.message());
        else
            report(downloaded.message());
        return;
    }
    // Then the code tables beside it, for the sites' names.
    m_tableDownload.start(eibi::siteTableAddress(eibi::sourceSetting(m_services.settings)),
                          m_season.name());
}

void ImportWindow::tableDownloaded()
{
    const store::Result<>& downloaded = m_tableDownload.outcome();
    // Only a cancel stops the import here; any other table failure is passed on in table.failure
    // and the schedule is still imported.
    if (!downloaded && downloaded.kind() == store::ErrorKind::Cancelled) {
        setRunning(false);
        Summary->setPlainText(downloaded.message());
        return;
    }
    eibi::TableDownload table;
    table.failure = downloaded.message();
    // Bytes are taken only from a table download that succeeded.
    if (downloaded)
        table.bytes = m_tableDownload.bytes();
    const QDateTime now(m_services.clock.today(), m_services.clock.timeOfDay());
    const store::Result<session::SeasonImport> run = m_services.session.importSeason(
        m_download.address(), m_download.bytes(), options(m_season), false, now, table);
    setRunning(false);
    if (!run) {
        report(run.message());
        Q_EMIT imported(); // a failed write may have changed what the windows show
        return;
    }
    showImport(run->summary);
    // The records are in: what failed after the import is told below their
    // summary, which stays.
    if (run->afterwards) {
        Summary->appendPlainText(run->afterwards->message);
        m_services.prompt.show(this, QString(), run->afterwards->message,
                               PromptService::Icon::Warning);
    }
}

void ImportWindow::showImport(const eibi::ImportSummary& summary)
{
    // A finished import always shows a full bar.
    Progress->setValue(100);
    Summary->setPlainText(summary.lines().join(u'\n'));
    // Removal comes after the import and only when it was ticked, so newly imported records that
    // have already ended are found too.
    if (chkRemove->isChecked())
        removeExpired();
    Q_EMIT imported();
}

void ImportWindow::removeExpired()
{
    const QDate today = m_services.clock.today();
    const store::Result<std::set<qint32>> expired = m_services.session.expiredRecords(today);
    // If the ended records cannot be listed, the failure is reported and nothing is removed.
    if (!expired) {
        report(expired.message());
        return;
    }
    if (expired->empty()) {
        Summary->appendPlainText(QStringLiteral("No schedule ended before today."));
        return;
    }
    const PromptService::Answer answer =
        m_services.prompt.show(this, QString(),
                               QStringLiteral("Remove the %1 that ended before today?")
                                   .arg(store::countedNoun(static_cast<qint64>(expired->size()),
                                                           QStringLiteral("schedule"))),
                               PromptService::Icon::None, PromptService::Buttons::OkCancel);
    // Anything other than OK leaves the records in place.
    if (answer != PromptService::Answer::Ok)
        return;
    // A failed delete is reported, and the summary gets no count.
    if (const store::Result<> deleted = m_services.session.deleteRecords(*expired); !deleted) {
        report(deleted.message());
        return;
    }
    Summary->appendPlainText(QStringLiteral("%1 removed (ended before today).")
                                 .arg(store::countedNoun(static_cast<qint64>(expired->size()),
                                                         QStringLiteral("schedule"))));
}

} // namespace ui
