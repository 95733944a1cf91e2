/*
 * Exercises the schedule-import window and the ways the application opens it. These are a download
 * from a local HTTP server publishing an excerpt of season B25, a file chosen in the window or
 * dropped on the main menu, the Import button of the schedule-list window, and the first-start
 * question asked when no schedule is valid today. ImportFixture adds a LocalHttpServer to
 * AppFixture and stores its address as the schedule source, so a test can serve, replace or
 * withhold files before it starts. Each test drives ImportWindow through startDownload, chooseFile
 * and Start_Click, and waits until the Cancel button is disabled. It then checks the Summary text,
 * the prompts recorded by the fixture, the data file and the stored settings.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "AppFixture.h"
#include "download/ScheduleUpdate.h"
#include "store/TextForms.h"
#include "support/LocalHttpServer.h"
#include "ui/edit/ChgRecord.h"
#include "ui/import/ImportWindow.h"
#include "ui/main/Menu.h"
#include "ui/setup/frmAbout.h"

using namespace testing;

namespace {

// Today (12 March 2026) is in season B25; the excerpt is of that season and
// holds a broadcast on the air at 08:05 UTC every day.
const QString ExcerptPath = QStringLiteral(IMPORT_DATA_DIR "/excerpt-b25.csv");
// The exact first-start question, naming the season the fixture's day falls in.
const QString Question = QStringLiteral(
    "No schedule in the data file is valid today. Download the current broadcast schedules "
    "(EiBi, season B25) now?");

// A record whose validity ended yesterday: it is not valid today, and it is what the "remove
// expired" option deletes.
store::ScheduleRecord ended(const QString& station)
{
    return makeRecord(station, 0, LongAgo, Yesterday, AllDays, 6055, QStringLiteral("08:00"),
                      QStringLiteral("09:00"));
}

// A fixture whose schedule source is a local server publishing B25.
struct ImportFixture : AppFixture
{
    // Serves the excerpt under /dx/ and stores the /dx/ address as the source. The window then
    // adds the season's file name to it, which address() reproduces for the tests' comparisons.
    explicit ImportFixture(const Records& records = {}) : AppFixture(records, QStringLiteral("0"))
    {
        server.serve("/dx/sked-b25.csv", {200, readBytes(ExcerptPath)});
        keyed.setValue(eibi::setting::Source, server.address(QStringLiteral("/dx/")));
    }
    QString address() const { return server.address(QStringLiteral("/dx/sked-b25.csv")); }

    LocalHttpServer server;
};

QString summary(QWidget* window)
{
    return child<QPlainTextEdit>(window, QStringLiteral("Summary"))->toPlainText();
}

// The Cancel button is enabled only while a run is in progress, so the tests poll it to know when
// a download has ended.
bool running(QWidget* window)
{
    return child<QPushButton>(window, QStringLiteral("cmdCancel"))->isEnabled();
}

} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Closing every window after each test keeps a window left open by one test from being found
    // by shownWindow in the next.
    void cleanup() { AppFixture::closeAllWindows(); }

    void hasItsControls()
    {
        ImportFixture fixture;
        QVERIFY(fixture.store.open());
        ui::ImportWindow window(fixture.services, nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("Import schedules"));
        const auto* download = child<QRadioButton>(&window, QStringLiteral("optDownload"));
        QCOMPARE(testing::shownCaption(download->text()),
                 QStringLiteral("Download the current season (B25)"));
        QVERIFY(download->isChecked());
        // The label shows the full address of the season file, built from the source setting.
        QCOMPARE(child<QLabel>(&window, QStringLiteral("lblAddress"))->text(), fixture.address());
        QCOMPARE(
            testing::shownCaption(child<QRadioButton>(&window, QStringLiteral("optFile"))->text()),
            QStringLiteral("Import a file..."));
        // Both language boxes start checked. The removal and utility options start unchecked.
        for (const char* name : {"chkFrench", "chkEnglish"})
            QVERIFY(child<QCheckBox>(&window, QString::fromLatin1(name))->isChecked());
        const auto* remove = child<QCheckBox>(&window, QStringLiteral("chkRemove"));
        QCOMPARE(testing::shownCaption(remove->text()),
                 QStringLiteral("Remove schedules that ended before today"));
        QVERIFY(!remove->isChecked());
        const auto* utilities = child<QCheckBox>(&window, QStringLiteral("chkUtilities"));
        QCOMPARE(testing::shownCaption(utilities->text()),
                 QStringLiteral("Include utility stations"));
        QVERIFY(!utilities->isChecked());
        const QStringList buttons{QStringLiteral("Start"), QStringLiteral("Cancel"),
                                  QStringLiteral("Close")};
        for (const QString& text : buttons)
            QCOMPARE(testing::shownCaption(
                         child<QPushButton>(&window, QStringLiteral("cmd") + text)->text()),
                     text);
        // Nothing runs until Start is pressed.
        QVERIFY(!running(&window));
    }

    // A download is imported, kept beside the data file, remembered; the
    // expired schedules go after a confirmation naming their count.
    void downloadImportsAndRemovesExpired()
    {
        ImportFixture fixture({ended(QStringLiteral("Old Radio")), ended(QStringLiteral("Gone"))});
        QVERIFY(fixture.store.open());
        int imports = 0;
        auto* window = new ui::ImportWindow(fixture.services, nullptr);
        // Counts the imported signal, to prove it is sent once per successful run.
        QObject::connect(window, &ui::ImportWindow::imported, [&imports] { ++imports; });
        window->show();
        child<QCheckBox>(window, QStringLiteral("chkRemove"))->setChecked(true);
        // The download runs asynchronously: the window is busy as soon as the call returns, and
        // QTRY waits for the end.
        window->startDownload();
        QVERIFY(running(window));
        QTRY_VERIFY(!running(window));

        QCOMPARE(imports, 1);
        // The two old ones; the excerpt's Christmas broadcast, which ended on
        // 10 January, is not written back.
        QVERIFY2(summary(window).contains(QStringLiteral("\n  1  ended before today\n")),
                 qPrintable(summary(window)));
        QVERIFY2(summary(window).contains(QStringLiteral("2 schedules removed")),
                 qPrintable(summary(window)));
        // The one prompt is the removal confirmation. No answer is queued, and the removal still
        // happens, as the summary above shows.
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.prompt.shown[0].text,
                 QStringLiteral("Remove the 2 schedules that ended before today?"));
        const std::vector<store::ScheduleRecord> records = readDataFile(fixture.dir.path());
        QVERIFY(!records.empty());
        // The leading bytes of the raw Station field are compared, so "Old Radio" must be absent
        // from what was written.
        for (const store::ScheduleRecord& record : records)
            QVERIFY(QByteArray(record.Station.data(), 4) != "Old ");
        // The downloaded season is kept byte for byte beside the data file, under its name on the
        // server.
        QCOMPARE(readBytes(fixture.dir.filePath(QStringLiteral("sked-b25.csv"))),
                 readBytes(ExcerptPath));
        // The update line records the season and the fixture's time of the run.
        QCOMPARE(eibi::updateLine(fixture.keyed),
                 QStringLiteral("Schedules: EiBi B25, updated 2026-03-12 08:05"));

        // The About window shows it, its date in the form of the data file's line.
        ui::frmAbout about(fixture.services);
        // The same update is shown with the date as day/month/year.
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lblSchedules"))->text(),
                 QStringLiteral("Schedules: EiBi B25, updated 12/03/2026 08:05"));
    }

    // The code tables published beside the season name the sites, and are
    // kept as eibi-readme.txt; a utility row is left out unless asked for.
    void downloadKeepsTheSiteTable()
    {
        ImportFixture fixture;
        // The excerpt plus one utility row, in the file's own semicolon-separated form with CRLF
        // line ends.
        const QByteArray season =
            readBytes(ExcerptPath) + "8431;0600-0700;;S;Stockholm Radio;E;Eu;gr;1;;\r\n";
        fixture.server.serve("/dx/sked-b25.csv", {200, season});
        const QByteArray table = readBytes(QStringLiteral(IMPORT_DATA_DIR "/sites-test.txt"));
        fixture.server.serve("/dx/README.TXT", {200, table});
        QVERIFY(fixture.store.open());
        ui::ImportWindow window(fixture.services, nullptr);
        window.startDownload();
        QTRY_VERIFY(!running(&window));
        // With utilities unchecked, the extra row is counted in the summary as left out, not
        // imported.
        QVERIFY2(summary(&window).contains(
                     QStringLiteral("\n  1  utility station (aeronautical or maritime band)\n")),
                 qPrintable(summary(&window)));
        QVERIFY(!summary(&window).contains(QStringLiteral("Warning")));
        // The served code table is kept byte for byte as eibi-readme.txt.
        QCOMPARE(readBytes(fixture.dir.filePath(QStringLiteral("eibi-readme.txt"))), table);
        QStringList programmes;
        for (const store::ScheduleRecord& record : readDataFile(fixture.dir.path()))
            programmes << store::cutAtDoubleSpace(record.ProgName);
        // A site name from the table ends up in the programme field, which the test reads up to
        // its first double space.
        QVERIFY2(programmes.contains(QStringLiteral("RFI - Issoudun")),
                 qPrintable(programmes.join(u'|')));

        // Asked for, the utility row comes in; a table that is gone is one
        // warning, and the one kept earlier still names the sites.
        fixture.server.serve("/dx/README.TXT", {404});
        child<QCheckBox>(&window, QStringLiteral("chkUtilities"))->setChecked(true);
        window.startDownload();
        QTRY_VERIFY(!running(&window));
        QVERIFY2(summary(&window).contains(QStringLiteral("Records written: 1, from 1 rows")),
                 qPrintable(summary(&window)));
        // The missing table gives exactly one warning, and the run still completes.
        QCOMPARE(summary(&window).count(QStringLiteral("Warning: ")), 1);
        QVERIFY2(summary(&window).contains(
                     QStringLiteral("README.TXT failed: there is no such file; the site table "
                                    "kept earlier is used")),
                 qPrintable(summary(&window)));
        QCOMPARE(readBytes(fixture.dir.filePath(QStringLiteral("eibi-readme.txt"))), table);
        // Neither run asked anything: removal was not chosen, and a missing table is reported only
        // in the summary.
        QVERIFY(fixture.prompt.shown.empty());
    }

    void removalNotConfirmedKeepsThem()
    {
        ImportFixture fixture({ended(QStringLiteral("Old Radio"))});
        QVERIFY(fixture.store.open());
        // The queued Cancel is the reply to the removal confirmation.
        fixture.prompt.answers.push_back(ui::PromptService::Answer::Cancel);
        ui::ImportWindow window(fixture.services, nullptr);
        child<QCheckBox>(&window, QStringLiteral("chkRemove"))->setChecked(true);
        window.chooseFile(ExcerptPath);
        // A file import completes inside Start_Click: the checks that follow do not wait.
        window.Start_Click();
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        const std::vector<store::ScheduleRecord> records = readDataFile(fixture.dir.path());
        // The expired record is still the first one in the data file.
        QCOMPARE(QByteArray(records.front().Station.data(), 9), QByteArray("Old Radio"));
        // A file import is no update of the season.
        QCOMPARE(eibi::updateLine(fixture.keyed), QString());
    }

    // A failure after a good import: the import's summary stays, the failure
    // is told below it and in one warning, and the records stay.
    void aFailureAfterTheImportIsToldBelowItsSummary()
    {
        ImportFixture fixture;
        // A directory named like the season file makes keeping the downloaded copy fail after the
        // records have already been imported.
        QVERIFY(QDir(fixture.dir.path()).mkdir(QStringLiteral("sked-b25.csv")));
        QVERIFY(fixture.store.open());
        ui::ImportWindow window(fixture.services, nullptr);
        window.startDownload();
        QTRY_VERIFY(!running(&window));
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        const QString failure = fixture.prompt.shown[0].text;
        // The failure is shown once, as a warning prompt naming the file that could not be kept.
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Warning);
        QVERIFY2(failure.contains(QStringLiteral("sked-b25.csv")), qPrintable(failure));
        QVERIFY2(summary(&window).contains(QStringLiteral("Records written: 11")),
                 qPrintable(summary(&window)));
        // The failure text is appended on its own line after the import's summary instead of
        // replacing it.
        QVERIFY2(summary(&window).endsWith(u'\n' + failure), qPrintable(summary(&window)));
        QCOMPARE(readDataFile(fixture.dir.path()).size(), 11u);
        // No update is recorded, because the run did not complete.
        QCOMPARE(eibi::updateLine(fixture.keyed), QString());
    }

    void failureIsOneMessage()
    {
        ImportFixture fixture;
        // The season file answers 404, so nothing can be imported.
        fixture.server.serve("/dx/sked-b25.csv", {404});
        QVERIFY(fixture.store.open());
        ui::ImportWindow window(fixture.services, nullptr);
        window.startDownload();
        QTRY_VERIFY(!running(&window));
        // The fixture's day lies deep in season B25: its file is missing, not
        // unpublished.
        const QString message =
            QStringLiteral("No schedule file at %1 (the server answered 404 Not Found)")
                .arg(fixture.address());
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.prompt.shown[0].text, message);
        // The prompt and the summary carry the same single message.
        QCOMPARE(summary(&window), message);
        QCOMPARE(fixture.store.recordCount(), 0);
        // A failed download leaves no copy of the season file behind.
        QVERIFY(!QFile::exists(fixture.dir.filePath(QStringLiteral("sked-b25.csv"))));
    }

    void cancelStopsTheDownload()
    {
        ImportFixture fixture;
        // Served so that the transfer stalls part way and never finishes by itself.
        fixture.server.serve("/dx/sked-b25.csv", {200, readBytes(ExcerptPath), {}, true});
        QVERIFY(fixture.store.open());
        ui::ImportWindow window(fixture.services, nullptr);
        window.startDownload();
        // Waits until the window has begun writing its summary, so the download is under way
        // before the stall is checked.
        QTRY_VERIFY(!summary(&window).isNull());
        // The stalled download does not end by itself: only "Cancel" ends it.
        QVERIFY2(!QTest::qWaitFor([&window] { return !running(&window); }, 200),
                 qPrintable(summary(&window)));
        QTest::mouseClick(child<QPushButton>(&window, QStringLiteral("cmdCancel")), Qt::LeftButton);
        QTRY_VERIFY(!running(&window));
        QVERIFY(summary(&window).endsWith(QStringLiteral("was cancelled")));
        QVERIFY(fixture.prompt.shown.empty());
        QCOMPARE(fixture.store.recordCount(), 0);
    }

    // The bar tells the truth after a run that brought nothing: empty, and
    // the reason in the summary.
    void progressIsEmptyAfterARunThatFailed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason"); // what the summary ends with
        // An HTML page served with status 200 must be rejected as not being a schedule file.
        QTest::newRow("downloaded file that is no schedule") << "no schedule"
                                                             << "it is no EiBi schedule file";
        QTest::newRow("cancelled half way") << "cancel"
                                            << "was cancelled";
    }
    void progressIsEmptyAfterARunThatFailed()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        ImportFixture fixture;
        if (how == u"cancel")
            fixture.server.serve("/dx/sked-b25.csv", {200, readBytes(ExcerptPath), {}, true});
        else
            fixture.server.serve("/dx/sked-b25.csv", {200, "<html><h1>Welcome</h1></html>\n"});
        QVERIFY(fixture.store.open());
        QPointer<ui::ImportWindow> window = new ui::ImportWindow(fixture.services, nullptr);
        window->show();
        auto* progress = child<QProgressBar>(window, QStringLiteral("Progress"));
        window->startDownload();
        if (how == u"cancel") {
            // Cancelling only after some progress shows that a bar already moved is reset.
            QTRY_VERIFY(progress->value() > 0); // half the file came
            QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(!running(window));

        // A range of 0 to 100 rather than 0 to 0 means the bar is not left in busy mode, and value
        // 0 means empty.
        QCOMPARE(progress->minimum(), 0);
        QCOMPARE(progress->maximum(), 100);
        QCOMPARE(progress->value(), 0);
        QVERIFY2(summary(window).contains(reason), qPrintable(summary(window)));
        QCOMPARE(fixture.store.recordCount(), 0);
    }

    // Esc stops a running download, as "Cancel" does; then it closes the
    // window, as "Close" does, and the opener comes back.
    void escapeCancelsThenCloses()
    {
        ImportFixture fixture;
        fixture.server.serve("/dx/sked-b25.csv", {200, readBytes(ExcerptPath), {}, true});
        QVERIFY(fixture.store.open());
        // The opener starts disabled, so the test can see the import window enable it when the
        // window closes.
        QWidget opener;
        opener.setEnabled(false);
        QPointer<ui::ImportWindow> window = new ui::ImportWindow(fixture.services, &opener);
        window->show();
        window->startDownload();
        QVERIFY(running(window));

        // The first Escape acts as Cancel: the run stops, but the window stays and the opener
        // stays disabled.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!running(window));
        QVERIFY(shownWindow(QStringLiteral("ImportWindow")));
        QVERIFY(summary(window).endsWith(QStringLiteral("was cancelled")));
        QVERIFY(!opener.isEnabled());
        QVERIFY(fixture.prompt.shown.empty());

        // With nothing running, Escape closes the window. The QPointer then reads null, so the
        // window was deleted, and the opener is enabled again.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!shownWindow(QStringLiteral("ImportWindow")));
        QVERIFY(!window);
        QVERIFY(opener.isEnabled());
        QCOMPARE(fixture.store.recordCount(), 0);
    }

    // The schedule list window's fifth button; the list is built again after
    // the import, and the window is disabled while the import window is open.
    void scheduleListImports()
    {
        ImportFixture fixture({ended(QStringLiteral("Old Radio"))});
        QVERIFY(fixture.store.open());
        auto* list = new ui::ChgRecord(fixture.services, nullptr);
        list->show();
        auto* add = child<QPushButton>(list, QStringLiteral("Command1"));
        auto* import = child<QPushButton>(list, QStringLiteral("cmdImport"));
        QCOMPARE(testing::shownCaption(import->text()), QStringLiteral("Import..."));
        // The Import button sits to the right of the first button.
        QVERIFY(import->x() > add->x());
        QTest::mouseClick(import, Qt::LeftButton);
        auto* window = dynamic_cast<ui::ImportWindow*>(shownWindow(QStringLiteral("ImportWindow")));
        QVERIFY(window);
        // The schedule list is disabled for as long as the import window is open.
        QVERIFY(!list->isEnabled());
        window->chooseFile(ExcerptPath);
        window->Start_Click();
        auto* stations = child<QComboBox>(list, QStringLiteral("RadioName"));
        // The station combo was rebuilt from the imported file and still shows the station that
        // was current.
        QVERIFY(stations->count() > 1);
        QCOMPARE(stations->currentText().trimmed(), QStringLiteral("Old Radio"));
        window->close();
        // Closing the import window enables the schedule list again.
        QVERIFY(list->isEnabled());
    }

    void firstStart_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<bool>("asked");
        const store::ScheduleRecord valid =
            makeRecord(QStringLiteral("Radio Alpha"), 0, LongAgo, FarAhead, AllDays, 6055,
                       QStringLiteral("08:00"), QStringLiteral("12:00"));
        // The question is asked when no record is valid today, whether the data file is empty or
        // only holds expired records.
        QTest::newRow("empty") << Records{} << true;
        QTest::newRow("all expired") << Records{ended(QStringLiteral("Old Radio"))} << true;
        QTest::newRow("one valid today") << Records{valid} << false;
    }
    void firstStart()
    {
        QFETCH(Records, records);
        QFETCH(bool, asked);
        ImportFixture fixture(records);
        fixture.askAboutSchedules();
        // The queued No is the reply to the question, if it is asked.
        fixture.prompt.answers.push_back(ui::PromptService::Answer::No);
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(fixture.prompt.shown.size(), asked ? 1u : 0u);
        QVERIFY(!shownWindow(QStringLiteral("ImportWindow")));
        if (!asked)
            return;
        QCOMPARE(fixture.prompt.shown[0].text, Question);
        QCOMPARE(fixture.prompt.shown[0].buttons, ui::PromptService::Buttons::YesNo);
        // Answering No stores the current season as declined.
        QCOMPARE(fixture.keyed.value(eibi::setting::Declined), QStringLiteral("B25"));

        // "No" holds for the season.
        menu->close();
        AppFixture::closeAllWindows();
        // Loading the menu again asks nothing more, because the season was declined.
        QVERIFY(ui::Menu::load(fixture.services));
        QCOMPARE(fixture.prompt.shown.size(), 1u);
    }

    // Esc, or the close box, answers neither: nothing is stored, and the
    // next start asks again.
    void firstStartQuestionClosedIsAskedAgain()
    {
        ImportFixture fixture;
        fixture.askAboutSchedules();
        // Cancel stands for Escape or the close box, which give neither Yes nor No.
        fixture.prompt.answers.push_back(ui::PromptService::Answer::Cancel);
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.keyed.value(eibi::setting::Declined), QString());
        QVERIFY(!shownWindow(QStringLiteral("ImportWindow")));
        menu->close();
        AppFixture::closeAllWindows();
        fixture.prompt.answers.push_back(ui::PromptService::Answer::No);
        QVERIFY(ui::Menu::load(fixture.services));
        // The second start asks again. This time No stores the season.
        QCOMPARE(fixture.prompt.shown.size(), 2u);
        QCOMPARE(fixture.keyed.value(eibi::setting::Declined), QStringLiteral("B25"));
    }

    void firstStartYesDownloads()
    {
        ImportFixture fixture;
        fixture.askAboutSchedules();
        // No answer is queued, and the test expects the download to start as if Yes had been
        // answered.
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services); // answered Yes
        QVERIFY(menu);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        auto* window = shownWindow(QStringLiteral("ImportWindow"));
        QVERIFY(window);
        QVERIFY(child<QRadioButton>(window, QStringLiteral("optDownload"))->isChecked());
        QVERIFY(running(window));
        // The menu is disabled while the import window it opened is open.
        QVERIFY(!menu->isEnabled());
        QTRY_VERIFY(!running(window));
        // The on-air filter ran again on the imported season.
        QVERIFY(child<QListWidget>(menu, QStringLiteral("ListeRadios"))->count() > 0);
        window->close();
        QVERIFY(menu->isEnabled());
    }

    void droppedFileOpensTheWindow()
    {
        ImportFixture fixture({ended(QStringLiteral("Old Radio"))});
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(ExcerptPath)});
        // The menu must accept a drag that carries a local file URL before the drop is sent.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &drop);
        auto* window = shownWindow(QStringLiteral("ImportWindow"));
        QVERIFY(window);
        // A dropped file selects the file option and shows its path with the platform's
        // separators.
        QVERIFY(child<QRadioButton>(window, QStringLiteral("optFile"))->isChecked());
        QCOMPARE(child<QLabel>(window, QStringLiteral("lblFile"))->text(),
                 QDir::toNativeSeparators(ExcerptPath));
        QVERIFY(!menu->isEnabled());
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
