/*
 * Checks the about window: the version line built from major, minor and revision numbers, the
 * labels filled from the data file's modification time and from a remembered schedule update, its
 * minimum size and layout, closing by OK or Escape, and the page its website button opens. Each
 * test builds its own AppFixture, whose folder holds the data file the window reads. Cleanup
 * closes every window so that nothing carries into the next test. The website test catches the
 * desktop's open request with a handler registered for the page's scheme, so no browser is
 * started.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "AppFixture.h"
#include "KelvoranConfig.h"
#include "ui/setup/frmAbout.h"

using namespace testing;

// Takes the addresses that the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to open, in the order received; the website test compares it with a
    // one-element list, so a second open or none at all fails.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this through the slot name given to setUrlHandler, so it must stay a
    // slot named open that takes a const QUrl&.
    void open(const QUrl& url) { opened.append(url); }
};

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, so a window left open by a failed check
    // does not leak into the next one.
    void cleanup() { AppFixture::closeAllWindows(); }

    // The rows expect a revision of exactly 9 to print as two numbers plus "beta", while 19 and 90
    // print in full, so the beta case depends on the whole value and not on its last digit.
    void versionLine_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1.1.0") << 1 << 1 << 0 << QStringLiteral("Version 1.1.0");
        QTest::newRow("revision 9 is beta") << 2 << 3 << 9 << QStringLiteral("Version 2.3 beta");
        QTest::newRow("revision 19 is not") << 1 << 1 << 19 << QStringLiteral("Version 1.1.19");
        QTest::newRow("no leading zeros") << 1 << 10 << 90 << QStringLiteral("Version 1.10.90");
    }
    void versionLine()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, expected);
        // versionLine is called without any window or fixture, so the formatting is checked on its
        // own.
        QCOMPARE(ui::frmAbout::versionLine(major, minor, revision), expected);
    }

    void showsVersionAndDataFileTime()
    {
        AppFixture fixture;
        // ReadWrite creates the file if the fixture had none; its modification time is then set to
        // a known value so the label can be compared exactly.
        const QString data = fixture.dir.filePath(QStringLiteral("Kelvo.Dat"));
        QFile file(data);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QDateTime changed(QDate(2026, 3, 1), QTime(14, 25));
        QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
        file.close();
        // Records a season's update in the fixture's settings; the block below shows that this
        // alone yields no schedules line until the season's CSV file is in the folder.
        QVERIFY(eibi::rememberUpdate(fixture.keyed, *eibi::Season::fromName(u"B25"),
                                     QDateTime(QDate(2026, 3, 2), QTime(10, 42))));
        // Another copy's update, whose season file this folder does not keep: no line.
        {
            // Scoped so that this window is destroyed before the real one is built.
            ui::frmAbout elsewhere(fixture.services);
            QVERIFY(child<QLabel>(&elsewhere, QStringLiteral("lblSchedules"))->text().isEmpty());
        }
        // An empty file is enough for the line to appear, which shows that the file's presence,
        // not its content, turns it on.
        QFile kept(fixture.dir.filePath(QStringLiteral("sked-b25.csv")));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();

        ui::frmAbout about(fixture.services);

        QCOMPARE(about.windowTitle(), QStringLiteral("À propos de Kelvoran"));
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lblVersion"))->text(),
                 ui::frmAbout::versionLine(KELVORAN_VERSION_MAJOR, KELVORAN_VERSION_MINOR,
                                           KELVORAN_VERSION_PATCH));
        // Day comes before month and the time uses the 24-hour clock; the modification time set
        // above reads back in that order.
        QCOMPARE(child<QLabel>(&about, QStringLiteral("DatFile"))->text(),
                 QStringLiteral("Data file last modified on 01/03/2026 14:25"));
        // The season's line writes its date in the same form.
        QCOMPARE(child<QLabel>(&about, QStringLiteral("lblSchedules"))->text(),
                 QStringLiteral("Schedules: EiBi B25, updated 02/03/2026 10:42"));
        QVERIFY(child<QLabel>(&about, QStringLiteral("lblTitle"))
                    ->text()
                    .startsWith(QStringLiteral("Kelvoran")));
        QCOMPARE(shownCaption(child<QPushButton>(&about, QStringLiteral("cmdOK"))->text()),
                 QStringLiteral("OK"));
        // The button is looked up by its object name cmdSysInfo, although its caption reads
        // WebSite.
        QCOMPARE(shownCaption(child<QPushButton>(&about, QStringLiteral("cmdSysInfo"))->text()),
                 QStringLiteral("WebSite"));
    }

    void opensAtLeastAtItsSizeWithWholeLines()
    {
        AppFixture fixture;
        ui::frmAbout about(fixture.services);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The failure message prints the size the window actually got.
        QVERIFY2(about.width() >= 382 && about.height() >= 258,
                 qPrintable(QStringLiteral("%1 x %2").arg(about.width()).arg(about.height())));
        // The date line stands on one line, whole.
        auto* date = child<QLabel>(&about, QStringLiteral("DatFile"));
        // Under two line spacings tall means the label did not wrap; a width of at least the
        // text's advance means it is not cut off.
        QVERIFY(date->height() < 2 * date->fontMetrics().lineSpacing());
        QVERIFY(date->width() >= date->fontMetrics().horizontalAdvance(date->text()));
        // The two buttons stand apart.
        const QRect ok = child<QPushButton>(&about, QStringLiteral("cmdOK"))->geometry();
        const QRect web = child<QPushButton>(&about, QStringLiteral("cmdSysInfo"))->geometry();
        // A QRect's bottom is its last pixel row, so this needs at least one free row between the
        // two buttons; touching or overlapping fails.
        QVERIFY2(web.top() > ok.bottom() + 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(ok.bottom()).arg(web.top())));
    }

    void dataFileTimeUnknown()
    {
        AppFixture fixture;
        // The removal itself is checked, so the window really finds no data file and falls back to
        // the word "unknown".
        QVERIFY(QFile::remove(fixture.dir.filePath(QStringLiteral("Kelvo.Dat"))));
        ui::frmAbout about(fixture.services);
        QCOMPARE(child<QLabel>(&about, QStringLiteral("DatFile"))->text(),
                 QStringLiteral("Data file last modified on unknown"));
    }

    void closesWithOkAndWithEscape_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("OK") << false;
        QTest::newRow("Esc") << true;
    }
    void closesWithOkAndWithEscape()
    {
        QFETCH(bool, escape);
        AppFixture fixture;
        // The window is on the heap with WA_DeleteOnClose and held by a QPointer, so closing must
        // delete it; the final check sees that as a null pointer.
        QPointer<ui::frmAbout> about = new ui::frmAbout(fixture.services);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        about->activateWindow();
        // Escape reaches the dialog only while it is the active window, so the key press waits for
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(about));
        if (escape)
            QTest::keyClick(about, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(about, QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(!shownWindow(QStringLiteral("frmAbout")));
        QVERIFY(!about);
    }

    void webSiteOpensTheWebPage()
    {
        AppFixture fixture;
        // The web page set at build time, else the read-me file beside the program.
        const QString address = QStringLiteral(KELVORAN_WEB_PAGE);
        // Builds the same page the window should choose, so the expected URL follows whichever
        // build setting is in force.
        const QUrl page = address.isEmpty() ? QUrl::fromLocalFile(fixture.dir.filePath(
                                                  QStringLiteral("ReadMe.txt")))
                                            : QUrl::fromUserInput(address);
        UrlCatcher catcher;
        // Sends openUrl calls for the page's scheme to the catcher instead of a real browser; the
        // handler is removed right after the click so later tests open nothing.
        QDesktopServices::setUrlHandler(page.scheme(), &catcher, "open");
        ui::frmAbout about(fixture.services);
        about.show();

        QTest::mouseClick(child<QPushButton>(&about, QStringLiteral("cmdSysInfo")), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(page.scheme());

        QCOMPARE(catcher.opened, QList<QUrl>({page}));
        // A click that opens the page must show no prompt and must leave the window open.
        QVERIFY(fixture.prompt.shown.empty());
        QVERIFY(about.isVisible());
    }

    // When both guides exist, the one in the program's folder wins; when neither exists, the path
    // beside the program is still returned.
    void webPageFindsTheInstalledGuide_data()
    {
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the program") << true << false << QStringLiteral("bin/ReadMe.txt");
        QTest::newRow("installed")
            << false << true << QStringLiteral("share/doc/kelvoran/ReadMe.txt");
        QTest::newRow("beside the program first")
            << true << true << QStringLiteral("bin/ReadMe.txt");
        QTest::newRow("neither: named beside the program")
            << false << false << QStringLiteral("bin/ReadMe.txt");
    }
    void webPageFindsTheInstalledGuide()
    {
        QFETCH(bool, besideProgram);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        // A temporary prefix holding bin and share/doc folders imitates an installed tree; webPage
        // receives the bin folder as the program's folder.
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        QVERIFY(root.mkpath(QStringLiteral("share/doc/kelvoran")));
        // Creates an empty file and reports whether that worked; the QFile closes when the lambda
        // returns.
        const auto touch = [&root](const QString& name) {
            QFile file(root.filePath(name));
            return file.open(QIODevice::WriteOnly);
        };
        if (besideProgram)
            QVERIFY(touch(QStringLiteral("bin/ReadMe.txt")));
        if (installed)
            QVERIFY(touch(QStringLiteral("share/doc/kelvoran/ReadMe.txt")));

        const QUrl page = ui::frmAbout::webPage(root.filePath(QStringLiteral("bin")));
        // With a web address set at build time, webPage returns that address and not a file, so
        // the search order cannot be checked here.
        if (!page.isLocalFile())
            QSKIP("A web page is set at build time");
        QCOMPARE(page, QUrl::fromLocalFile(root.filePath(expected)));
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestAbout)
#include "tst_about.moc"
