/*
 * Drives the set-up window through the keyboard and checks what it leaves behind: the stored
 * offset and folder, the files copied into the chosen folder, the message boxes the fixture's
 * prompt records, and which top-level windows are shown. Each test builds an AppFixture, or a
 * SetUpFixture that adds a program file and a read-me beside the data file. It reaches the set-up
 * through Menu::load when no offset is stored, through frmSetUTC::open, or through the About
 * window, then types an answer with answer(). Answers to message boxes are queued in
 * fixture.prompt before the call that shows those boxes. HOME and similar variables are pointed at
 * temporary folders around the calls that read them and put back afterwards.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "AppFixture.h"
#include "session/Session.h"
#include "store/WriterLock.h"
#include "ui/main/Menu.h"
#include "ui/setup/InstallFiles.h"
#include "ui/setup/frmSetUTC.h"

using namespace testing;

namespace {

// A settings store that refuses every write.
class RefusingSetting final : public store::UtcSetting
{
public:
    // Reporting no stored offset makes Menu::load show the set-up instead of opening the main
    // window.
    QString read() const override { return NotSet; }
    // Counts the attempt and fails, so the set-up takes its failed-save path.
    bool write(const QString&) override
    {
        ++writes;
        return false;
    }
    QString installFolder() const override { return QString(); }
    // Counts into the same total as write(), so the test's expected count of 1 covers both write
    // methods together.
    bool writeInstallFolder(const QString&) override
    {
        ++writes;
        return false;
    }
    int writes = 0;
};

// Contents of the read-me put in the program folder; the installed copy is compared with it byte
// for byte.
const QByteArray ReadMe = "How to use it.\n";

} // namespace

// Qt Test class: each private slot is one test case and cleanup() runs after each; a slot ending
// in _data supplies the rows for the slot of the same name without the suffix.
class TestSetUp : public QObject
{
    Q_OBJECT

private:
    // A program folder as the build leaves it: the program (a stand-in under
    // the running program's name), its data file and its read-me file.
    struct SetUpFixture : AppFixture
    {
        // Builds the base fixture with one all-day record, then writes the files the set-up copies
        // out of the program folder.
        SetUpFixture()
            : AppFixture({makeRecord(QStringLiteral("Radio Alpha"), 0, LongAgo, FarAhead, AllDays,
                                     6055, QStringLiteral("00:00"), QStringLiteral("23:59"))})
        {
            // Named after the running test executable's file name, so the set-up finds a program
            // file under the expected name whose copy can be told apart by its contents, "program
            // bytes".
            QFile program(
                QDir(dir.path())
                    .filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
            program.open(QIODevice::WriteOnly);
            program.write("program bytes");
            program.close();
            // The owner-execute bit is added so installsStoresAndOpensTheMainWindow can check that
            // the copy is executable too.
            program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
            // readMe is closed by its destructor when the constructor ends, so the bytes are on
            // disk before any test runs the set-up.
            QFile readMe(dir.filePath(QStringLiteral("ReadMe.txt")));
            readMe.open(QIODevice::WriteOnly);
            readMe.write(ReadMe);
        }
        // Same path as the program file written in the constructor.
        QString programPath() const
        {
            return QDir(dir.path())
                .filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        }
        // A folder inside the temporary install directory that does not exist yet, so the set-up
        // has to create it.
        QString installPath() const { return install.filePath(QStringLiteral("Kelvoran")); }

        // Declared in the derived fixture, so it is created after and destroyed before the base
        // fixture's folder; its destructor removes whatever was installed into it.
        QTemporaryDir install;
    };

    // The set-up window as the main window's start-up leaves it.
    static ui::frmSetUTC* openSetUp(AppFixture& fixture)
    {
        // A non-null main window means the start-up skipped the set-up; returning null then makes
        // the caller's QVERIFY fail.
        if (ui::Menu::load(fixture.services))
            return nullptr;
        // Null when no shown window has that name or the window found is not a frmSetUTC.
        return qobject_cast<ui::frmSetUTC*>(shownWindow(QStringLiteral("frmSetUTC")));
    }

    // Sets the computer's clock to the zone of `offset` hours to add to the
    // local time (one hour ahead of UTC for -1): the set-up's answer then
    // stands, and the main window asks nothing about the clock.
    static void clockAgreesWith(AppFixture& fixture, const QString& offset)
    {
        // readInt16 turns the text into hours, and the clock takes seconds ahead of UTC, the
        // opposite sign. For "-3": -(-3) * 3600 = 10800 seconds ahead. Text that yields no number
        // falls back to 0, a clock on UTC.
        fixture.clock.setUtcOffsetSeconds(-fixture.regional.readInt16(offset).value_or(0) * 3600);
    }

    // Types the offset and the folder, then presses Enter in the folder box.
    static void answer(ui::frmSetUTC* setUp, const QString& offset, const QString& folder)
    {
        auto* txtUTC = child<QLineEdit>(setUp, QStringLiteral("txtUTC"));
        auto* txtPath = child<QLineEdit>(setUp, QStringLiteral("txtPath"));
        // keyClicks adds to whatever txtUTC already holds, so a caller that wants only its own
        // offset starts from an empty box; typing an empty offset keeps the value shown.
        txtUTC->setFocus();
        QTest::keyClicks(txtUTC, offset);
        txtPath->setFocus();
        // The folder box starts with an offered or stored folder, so it is emptied before typing.
        txtPath->selectAll();
        QTest::keyClick(txtPath, Qt::Key_Delete);
        QTest::keyClicks(txtPath, folder);
        // Return in the folder box presses the default OK button, so all checking, copying and
        // saving happen inside this call.
        QTest::keyClick(txtPath, Qt::Key_Return);
    }

private Q_SLOTS:
    // Closes the windows each test leaves, so shownWindow in the next test cannot find them.
    void cleanup() { AppFixture::closeAllWindows(); }

    void hasItsControls()
    {
        // No stored offset, so the start-up shows the set-up.
        AppFixture fixture;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        QCOMPARE(setUp->windowTitle(), QStringLiteral("Set Up"));
        QCOMPARE(shownCaption(child<QLabel>(setUp, QStringLiteral("Label1"))->text()),
                 QStringLiteral("Please enter in the box the number of hours to add to the current "
                                "time to obtain the UTC. For example, if you are in Madagascar, "
                                "you have to decrease the local time of 3 hours to obtain the UTC, "
                                "so you would enter \"-3\"."));
        QCOMPARE(shownCaption(child<QLabel>(setUp, QStringLiteral("Label2"))->text()),
                 QStringLiteral("Please enter the name of the directory to install Kelvoran"));
        auto* txtUTC = child<QLineEdit>(setUp, QStringLiteral("txtUTC"));
        QVERIFY(txtUTC->text().isEmpty());
        // Three characters hold a sign and two digits, e.g. "-12".
        QCOMPARE(txtUTC->maxLength(), 3);
#ifdef Q_OS_WIN
        // The offered folder depends on the platform: under Program Files on Windows, in the home
        // folder elsewhere.
        const QString offered = QStringLiteral("C:\\Program Files\\Kelvoran");
#else
        const QString offered = QDir::home().filePath(QStringLiteral("Kelvoran"));
#endif
        QCOMPARE(child<QLineEdit>(setUp, QStringLiteral("txtPath"))->text(),
                 QDir::toNativeSeparators(offered));
        auto* ok = child<QPushButton>(setUp, QStringLiteral("cmdOK"));
        QCOMPARE(shownCaption(ok->text()), QStringLiteral("OK"));
        // Being the default button is what lets Return in either box run OK in the other tests.
        QVERIFY(ok->isDefault());
        // No cancel button: Esc leaves it open.
        QTest::keyClick(setUp, Qt::Key_Escape);
        QVERIFY(shownWindow(QStringLiteral("frmSetUTC")));
    }

    void installsStoresAndOpensTheMainWindow()
    {
        SetUpFixture fixture;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        // A trailing separator goes; Enter runs OK.
        clockAgreesWith(fixture, QStringLiteral("-3"));
        // The folder ends in a separator; the checks below use installPath() without it, so the
        // set-up strips it.
        answer(setUp, QStringLiteral("-3"), fixture.installPath() + QDir::separator());

        // No box at all: no error, and no clock question, since clockAgreesWith made the computer
        // agree with -3.
        QVERIFY(fixture.prompt.shown.empty());
        QCOMPARE(storedSetting(fixture.settingsFile), QStringLiteral("-3"));
        QVERIFY(!shownWindow(QStringLiteral("frmSetUTC")));
        QWidget* menu = shownWindow(QStringLiteral("Menu"));
        QVERIFY(menu);
        QCOMPARE(qobject_cast<ui::Menu*>(menu)->utcOffset(), -3);
        // The time box shows local 08:05 plus the offset: 08:05 + (-3) h = 05:05.
        QCOMPARE(child<QLineEdit>(menu, QStringLiteral("Heure"))->text(), QStringLiteral("05:05"));

        const QDir installed(fixture.installPath());
        // The copy's name comes from programCopyName(), not from the source file's name.
        const QString copy = installed.filePath(ui::install::programCopyName());
        QCOMPARE(readBytes(copy), QByteArray("program bytes"));
        QVERIFY(QFileInfo(copy).isExecutable());
        // The copied data file is Kelvo.dat while its source is Kelvo.Dat; only the bytes must
        // match.
        QCOMPARE(readBytes(installed.filePath(QStringLiteral("Kelvo.dat"))),
                 readBytes(fixture.dir.filePath(QStringLiteral("Kelvo.Dat"))));
        QCOMPARE(readBytes(installed.filePath(QStringLiteral("ReadMe.txt"))), ReadMe);
    }

    void trailingSeparatorShownInTheBox()
    {
        SetUpFixture fixture;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        // A failing offset keeps the window open with the shortened folder.
        answer(setUp, QStringLiteral("x"), fixture.installPath() + QDir::separator());
        // The box holds the folder without its trailing separator even though the offset was
        // refused, so the stripping happens before the offset is checked.
        QCOMPARE(child<QLineEdit>(setUp, QStringLiteral("txtPath"))->text(), fixture.installPath());
    }

    void folderWhoseParentIsAFile()
    {
        SetUpFixture fixture;
        // A plain file inside the install directory; no folder can be created beneath it.
        QFile file(fixture.install.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        // Native separators, the form in which the message and the box are compared.
        const QString folder = QDir::toNativeSeparators(file.fileName() + "/Kelvoran");

        answer(setUp, QStringLiteral("2"), folder);

        // Exactly one box, a warning with an OK button and no title, naming the refused folder
        // after the request.
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.prompt.shown[0].text,
                 QStringLiteral("Please choose another directory\n") + folder);
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Warning);
        QCOMPARE(fixture.prompt.shown[0].buttons, ui::PromptService::Buttons::Ok);
        QVERIFY(fixture.prompt.shown[0].title.isEmpty());
        QVERIFY(shownWindow(QStringLiteral("frmSetUTC")));
        QVERIFY(!shownWindow(QStringLiteral("Menu")));
        // Both boxes keep what was typed, so the user corrects only the folder.
        QCOMPARE(child<QLineEdit>(setUp, QStringLiteral("txtUTC"))->text(), QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(setUp, QStringLiteral("txtPath"))->text(), folder);
        // The stored offset is still the fixture's starting value: nothing is saved when the
        // folder is refused.
        QCOMPARE(storedSetting(fixture.settingsFile), QStringLiteral("99"));
    }

    void offsetThatIsNoNumber_data()
    {
        // Offsets the set-up cannot read as a number, an empty box among them.
        QTest::addColumn<QString>("offset");
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("sign only") << QStringLiteral("-");
        // "--3" has three characters, so it fits the box's maximum length and reaches the check.
        QTest::newRow("two signs") << QStringLiteral("--3");
    }
    void offsetThatIsNoNumber()
    {
        QFETCH(QString, offset);
        SetUpFixture fixture;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);

        // The folder is valid, so only the offset is at fault.
        answer(setUp, offset, fixture.installPath());

        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.prompt.shown[0].text,
                 QStringLiteral("Sorry, the number you entered is invalid, please try again."));
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Warning);
        // The offset box is emptied after the warning; the second answer below relies on that,
        // since keyClicks would otherwise add "1" to the bad text.
        QVERIFY(child<QLineEdit>(setUp, QStringLiteral("txtUTC"))->text().isEmpty());
        QVERIFY(shownWindow(QStringLiteral("frmSetUTC")));
        QVERIFY(!shownWindow(QStringLiteral("Menu")));
        // No offset is saved for a refused number.
        QCOMPARE(storedSetting(fixture.settingsFile), QStringLiteral("99"));
        // The folder and the copies were made before the check.
        const QDir installed(fixture.installPath());
        QVERIFY(installed.exists(ui::install::programCopyName()));
        QVERIFY(installed.exists(QStringLiteral("Kelvo.dat")));
        QVERIFY(installed.exists(QStringLiteral("ReadMe.txt")));

        // OK again with a number: the existing folder is accepted.
        clockAgreesWith(fixture, QStringLiteral("1"));
        // The folder now exists with the copies in it; no new box appears, so an existing folder
        // is not refused.
        answer(setUp, QStringLiteral("1"), fixture.installPath());
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(storedSetting(fixture.settingsFile), QStringLiteral("1"));
        QVERIFY(shownWindow(QStringLiteral("Menu")));
    }

    void settingsThatRefuseTheWrite()
    {
        SetUpFixture fixture;
        RefusingSetting refusing;
        // Built by hand so the set-up reads and writes through RefusingSetting while every other
        // service comes from the fixture.
        const ui::Services services{fixture.store,      fixture.session, fixture.clock,
                                    fixture.regional,   refusing,        fixture.prompt,
                                    fixture.dir.path(), nullptr,         nullptr};
        // With no stored offset the start-up returns no main window and shows the set-up.
        QVERIFY(!ui::Menu::load(services));
        auto* setUp = qobject_cast<ui::frmSetUTC*>(shownWindow(QStringLiteral("frmSetUTC")));
        QVERIFY(setUp);

        answer(setUp, QStringLiteral("2"), fixture.installPath());

        // Only one write was attempted: after the first refused save, no further write follows.
        QCOMPARE(refusing.writes, 1);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.prompt.shown[0].text,
                 QStringLiteral("Sorry, but the settings cannot be saved."));
        // Critical rather than Warning: the user cannot correct this by retyping.
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Critical);
        // No window is left: the program ends.
        QVERIFY(!shownWindow(QStringLiteral("frmSetUTC")));
        QVERIFY(!shownWindow(QStringLiteral("Menu")));
        // The data store is left closed as well.
        QVERIFY(!fixture.store.isOpen());
    }

    void existingFolderKeepsItsFiles()
    {
        SetUpFixture fixture;
        const QString folder = fixture.installPath();
        // The install folder exists before the set-up runs.
        QVERIFY(QDir().mkdir(folder));
        // A data file under another case of its name, holding other schedules.
        const QByteArray kept =
            fileBytes({makeRecord(QStringLiteral("Kept"), 1, LongAgo, FarAhead, AllDays, 9999,
                                  QStringLiteral("01:00"), QStringLiteral("02:00"))});
        // Written as KELVO.DAT, while the program folder holds Kelvo.Dat and the set-up would
        // write Kelvo.dat.
        QFile data(QDir(folder).filePath(QStringLiteral("KELVO.DAT")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(kept);
        data.close();
        QFile readMe(QDir(folder).filePath(QStringLiteral("ReadMe.txt")));
        QVERIFY(readMe.open(QIODevice::WriteOnly));
        readMe.write("older guide");
        readMe.close();
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);

        answer(setUp, QStringLiteral("0"), folder);

        QVERIFY(fixture.prompt.shown.empty());
        const QDir installed(folder);
        // Three files only: no second data file was added beside KELVO.DAT, so the existing one is
        // found despite the different case.
        QCOMPARE(installed.entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("KELVO.DAT"), ui::install::programCopyName(),
                              QStringLiteral("ReadMe.txt")}));
        // The kept file still holds its own record, not the program folder's one.
        QCOMPARE(readBytes(installed.filePath(QStringLiteral("KELVO.DAT"))), kept);
        // The older read-me was not replaced by the program folder's.
        QCOMPARE(readBytes(installed.filePath(QStringLiteral("ReadMe.txt"))),
                 QByteArray("older guide"));
        QVERIFY(shownWindow(QStringLiteral("Menu")));
    }

    void missingSourcesAreSkipped()
    {
        AppFixture fixture; // no program stand-in, no read-me
        QTemporaryDir install;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        // The main window's start-up created the data file; take it away again.
        QVERIFY(QFile::remove(fixture.dir.filePath(QStringLiteral("Kelvo.Dat"))));
        // Not created yet; the set-up makes it.
        const QString folder = install.filePath(QStringLiteral("Kelvoran"));

        answer(setUp, QStringLiteral("0"), folder);

        QVERIFY(fixture.prompt.shown.empty());
        // The folder is made but left empty, and no box reports the absent sources.
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        // The offset is saved even though nothing was copied.
        QCOMPARE(storedSetting(fixture.settingsFile), QStringLiteral("0"));
    }

    void copyThatFailsKeepsTheSetUpOpen()
    {
        // A folder that exists and takes no new file, not even from root.
        LINUX_ONLY("/sys/kernel");
        // Under sysfs: the directory exists, but no file can be created in it.
        const QString folder = QStringLiteral("/sys/kernel");
        // Hosts without it skip the test instead of failing.
        if (!QFileInfo(folder).isDir())
            QSKIP("no /sys/kernel here");
        SetUpFixture fixture;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);

        answer(setUp, QStringLiteral("2"), folder);

        QCOMPARE(fixture.prompt.shown.size(), 1u);
        const QString text = fixture.prompt.shown[0].text;
        // The message starts with "Cannot copy " and names the program copy's path in the target
        // folder, the first file the set-up tries to write there.
        QVERIFY2(text.startsWith(u"Cannot copy ") &&
                     text.contains(QDir(folder).filePath(ui::install::programCopyName())),
                 qPrintable(text));
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Critical);
        QVERIFY(shownWindow(QStringLiteral("frmSetUTC")));
        QVERIFY(!shownWindow(QStringLiteral("Menu")));
        // Neither the offset nor the folder is stored after a failed copy.
        QCOMPARE(storedSetting(fixture.settingsFile), QStringLiteral("99"));
        QVERIFY(store::QSettingsUtcSetting(fixture.settingsFile).installFolder().isEmpty());
    }

    // A folder that cannot be made under Program Files (no administrator
    // rights) is refused as any other; on Windows the message adds why and the
    // box offers the user's own folder, where OK then installs.
    void programFilesOffersTheUsersOwnFolder()
    {
        QTemporaryDir dir;
        // A Program Files folder that takes no new folder: a file in its place.
        const QString programFiles = dir.filePath(QStringLiteral("Program Files"));
        // A file named Program Files where the folder should be, so creating a folder under it
        // fails whatever rights the test has.
        QFile blocker(programFiles);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The real values are kept so the scope guard can put them back.
        const QByteArray realProgramFiles = qgetenv("ProgramFiles");
        const QByteArray realLocal = qgetenv("LOCALAPPDATA");
        // Both variables point into the temporary folder for the set-up to read.
        qputenv("ProgramFiles", QFile::encodeName(QDir::toNativeSeparators(programFiles)));
        qputenv("LOCALAPPDATA", QFile::encodeName(dir.filePath(QStringLiteral("Local"))));
        // Runs on every way out of the function, the early return of a failed QVERIFY included, so
        // later tests see the real environment.
        const auto restore = qScopeGuard([&] {
            qputenv("ProgramFiles", realProgramFiles);
            qputenv("LOCALAPPDATA", realLocal);
        });
        SetUpFixture fixture;
        // The clock agrees with offset 0, so no clock question adds a box.
        clockAgreesWith(fixture, QStringLiteral("0"));
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        const QString refused =
            QDir::toNativeSeparators(programFiles + QStringLiteral("/Kelvoran"));

        answer(setUp, QStringLiteral("0"), refused);

        QCOMPARE(fixture.prompt.shown.size(), 1u);
        const QString text = fixture.prompt.shown[0].text;
        auto* txtPath = child<QLineEdit>(setUp, QStringLiteral("txtPath"));
#ifdef Q_OS_WIN
        // LOCALAPPDATA/Programs/Kelvoran, built from the LOCALAPPDATA set above.
        const QString own =
            QDir::toNativeSeparators(dir.filePath(QStringLiteral("Local/Programs/Kelvoran")));
        QCOMPARE(text, QStringLiteral("Please choose another directory\n%1\n\nThis folder needs "
                                      "administrator rights. Your own folder %2 is offered "
                                      "instead: press OK to use it.")
                           .arg(refused, own));
        // The offered folder replaces the refused one in the box.
        QCOMPARE(txtPath->text(), own);
        // Return runs OK again with the offered folder; no second box appears, the folder is
        // created and its native path stored.
        QTest::keyClick(txtPath, Qt::Key_Return);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QVERIFY(QFileInfo(own).isDir());
        QCOMPARE(QDir::toNativeSeparators(
                     store::QSettingsUtcSetting(fixture.settingsFile).installFolder()),
                 own);
#else
        // Other platforms show the plain message and leave the refused folder in the box.
        QCOMPARE(text, QStringLiteral("Please choose another directory\n") + refused);
        QCOMPARE(txtPath->text(), refused);
#endif
        // A warning on every platform.
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Warning);
    }

    void relativeFolderIsTakenInTheHomeFolder()
    {
        LINUX_ONLY("a home folder of the test's own (Windows takes it from the user's profile)");
        SetUpFixture fixture;
        // HOME is set before the set-up opens and put back only after the last answer, as the
        // set-up resolves relative folders against it.
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);

        // "Radio" does not exist under the new home, so this needs two new levels.
        answer(setUp, QStringLiteral("0"), QStringLiteral("Radio/Kelvoran"));
        QCOMPARE(fixture.prompt.shown.size(), 1u); // one level at a time
        // The message shows the folder resolved under home, in native form.
        QCOMPARE(fixture.prompt.shown[0].text,
                 QStringLiteral("Please choose another directory\n") +
                     QDir::toNativeSeparators(home.filePath(QStringLiteral("Radio/Kelvoran"))));
        // Only one new level this time.
        answer(setUp, QStringLiteral("0"), QStringLiteral("Kelvoran"));
        // Put back after the last call that reads it.
        qputenv("HOME", realHome);

        const QString folder = QDir::toNativeSeparators(home.filePath(QStringLiteral("Kelvoran")));
        // Still one box: the second answer went through.
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QVERIFY(QFileInfo(QDir(folder).filePath(ui::install::programCopyName())).isFile());
        // The stored folder is the native path resolved under home.
        QCOMPARE(store::QSettingsUtcSetting(fixture.settingsFile).installFolder(), folder);
        QVERIFY(shownWindow(QStringLiteral("Menu")));
    }

    // "~" and "~/..." are the home folder; "$HOME" is no variable but a
    // folder of that name in the home folder.
    void homeFolderSpellings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder"); // in the home folder; "." the home folder itself
        // "~" alone is the home folder itself.
        QTest::newRow("~") << "~"
                           << ".";
        QTest::newRow("~/kdata") << "~/kdata"
                                 << "kdata";
        // "$HOME" is taken literally as a folder name; no variable is expanded.
        QTest::newRow("$HOME") << "$HOME"
                               << "$HOME";
    }
    void homeFolderSpellings()
    {
        LINUX_ONLY("a home folder of the test's own (Windows takes it from the user's profile)");
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        SetUpFixture fixture;
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        // Return in the folder box runs OK with the typed spelling.
        answer(setUp, QStringLiteral("0"), typed);
        qputenv("HOME", realHome);

        // "." in the data stands for home itself; any other value names a folder inside it.
        const QString expected =
            QDir::toNativeSeparators(folder == u"." ? home.path() : home.filePath(folder));
        // No box: every spelling is accepted.
        QCOMPARE(fixture.prompt.shown.size(), 0u);
        QCOMPARE(store::QSettingsUtcSetting(fixture.settingsFile).installFolder(), expected);
        // No folder literally named "~" was created in home.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("~"))));
    }

    void portableCopyBringsItsCommandLine()
    {
        SetUpFixture fixture;
        // Written into the program folder before the set-up opens, so the set-up sees it when it
        // is built.
        QFile cli(fixture.dir.filePath(ui::install::commandLineName()));
        QVERIFY(cli.open(QIODevice::WriteOnly));
        cli.write("command line");
        cli.close();
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        // It says plainly that this copy keeps its data and what the folder receives.
        auto* note = child<QLabel>(setUp, QStringLiteral("lblPortable"));
        // The note shows here because the program runs from a folder with its files;
        // installedProgramUsesTheChosenFolder checks that it is hidden otherwise.
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains(QDir::toNativeSeparators(fixture.dir.path())) &&
                     note->text().contains(QStringLiteral("second copy")),
                 qPrintable(note->text()));

        answer(setUp, QStringLiteral("0"), fixture.installPath());

        // The command-line file is copied along with the program.
        QCOMPARE(readBytes(QDir(fixture.installPath()).filePath(ui::install::commandLineName())),
                 QByteArray("command line"));
        // A portable copy keeps its data file beside itself.
        QCOMPARE(fixture.store.folder(), fixture.dir.path());
    }

    // An installed program (a bin folder with ../share/kelvoran beside it)
    // has no folder before its first set-up; it copies nothing, stores the
    // folder and keeps its data file there.
    void installedProgramUsesTheChosenFolder()
    {
        LINUX_ONLY("a home folder of the test's own (Windows takes it from the user's profile)");
        AppFixture fixture;
        // Both folders are created; only usr/bin is passed below as the program folder.
        QVERIFY(QDir(fixture.dir.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(fixture.dir.path()).mkpath(QStringLiteral("usr/share/kelvoran")));
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString bin = fixture.dir.filePath(QStringLiteral("usr/bin"));
        // Seven values where settingsThatRefuseTheWrite passes nine; the program folder is
        // usr/bin.
        const ui::Services installed{fixture.store,
                                     fixture.session,
                                     fixture.clock,
                                     fixture.regional,
                                     fixture.settings,
                                     fixture.prompt,
                                     bin};
        // No folder stored yet, so the start-up shows the set-up and returns no main window.
        QVERIFY(!ui::Menu::load(installed));
        auto* setUp = qobject_cast<ui::frmSetUTC*>(shownWindow(QStringLiteral("frmSetUTC")));
        QVERIFY(setUp);
        // Checked before OK: the set-up is shown with no store opened.
        QVERIFY(!fixture.store.isOpen()); // no folder yet: nothing opened, nothing locked
        const QString folder = home.filePath(QStringLiteral("Kelvoran"));
        // The offered folder lies under the temporary HOME, which is why HOME changes before
        // Menu::load.
        QCOMPARE(child<QLineEdit>(setUp, QStringLiteral("txtPath"))->text(),
                 QDir::toNativeSeparators(folder));
        QVERIFY(!child<QLabel>(setUp, QStringLiteral("lblPortable"))->isVisible());

        // Only the offset is typed; Return in the offset box runs OK with the offered folder.
        QTest::keyClicks(child<QLineEdit>(setUp, QStringLiteral("txtUTC")), QStringLiteral("1"));
        QTest::keyClick(child<QLineEdit>(setUp, QStringLiteral("txtUTC")), Qt::Key_Return);
        qputenv("HOME", realHome);

        QVERIFY(fixture.prompt.shown.empty());
        QVERIFY(shownWindow(QStringLiteral("Menu")));
        QCOMPARE(store::QSettingsUtcSetting(fixture.settingsFile).installFolder(),
                 QDir::toNativeSeparators(folder));
        QCOMPARE(fixture.store.folder(), QDir::toNativeSeparators(folder));
        // Hidden files are listed too, so the lock file shows: a data file and a lock, and no
        // program copy.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({QStringLiteral("Kelvo.Dat"), QStringLiteral("~KV.lock")}));
        // Nothing was written beside the program.
        QVERIFY(QDir(bin).entryList(QDir::Files).isEmpty());
    }

    // "Set Up..." while an installed program runs: OK with another folder
    // moves the program there, its schedules along; a folder that another
    // program holds is refused with the busy message, and nothing changes.
    void runningProgramMovesToTheFolderChosen()
    {
        AppFixture fixture;
        QVERIFY(QDir(fixture.dir.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(fixture.dir.path()).mkpath(QStringLiteral("usr/share/kelvoran")));
        QTemporaryDir home;
        const QString first = home.filePath(QStringLiteral("first"));
        QVERIFY(QDir().mkpath(first));
        // The first folder holds one record and is stored, with offset 0, before the start-up.
        writeDataFile(first,
                      {makeRecord(QStringLiteral("Radio Alpha"), 0, LongAgo, FarAhead, AllDays,
                                  6055, QStringLiteral("00:00"), QStringLiteral("23:59"))});
        QVERIFY(fixture.settings.write(QStringLiteral("0")));
        QVERIFY(fixture.settings.writeInstallFolder(first));
        // The computer agrees with offset 0, so no clock question comes.
        clockAgreesWith(fixture, QStringLiteral("0"));
        const ui::Services installed{fixture.store,
                                     fixture.session,
                                     fixture.clock,
                                     fixture.regional,
                                     fixture.settings,
                                     fixture.prompt,
                                     fixture.dir.filePath(QStringLiteral("usr/bin"))};
        // The main window opens straight from the stored folder.
        QPointer<ui::Menu> menu = ui::Menu::load(installed);
        QVERIFY(menu);
        QCOMPARE(fixture.session.folder(), first);
        auto* stations = child<QListWidget>(menu, QStringLiteral("ListeRadios"));
        QCOMPARE(stations->count(), 1);

        QTemporaryDir held;
        // A second holder of the lock on `held`, so that folder counts as busy.
        store::WriterLock other(held.path());
        QVERIFY(other.tryLock());
        // Opened while the main window runs.
        ui::frmSetUTC* setUp = ui::frmSetUTC::open(installed);
        // An empty offset keeps the value shown; only the folder changes.
        answer(setUp, QString(), held.path());
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        // The busy message; the set-up stays open and neither the session's folder nor the stored
        // folder moves.
        QVERIFY(fixture.prompt.shown.back().text.startsWith(u"Kelvoran is already running."_qs));
        QVERIFY(setUp->isVisible());
        QCOMPARE(fixture.session.folder(), first);
        QCOMPARE(fixture.settings.installFolder(), first);

        const QString second = home.filePath(QStringLiteral("second"));
        // A folder that does not exist yet: it is created and the data goes there.
        answer(setUp, QString(), second);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.session.folder(), QDir::toNativeSeparators(second));
        QCOMPARE(fixture.settings.installFolder(), QDir::toNativeSeparators(second));
        // The one record of the first folder was copied into the second.
        QCOMPARE(readDataFile(second).size(), 1u);
        // The session's lock has moved: the first folder now reads as free, the second as busy.
        QVERIFY(session::Session::checkFree(first)); // the old folder is given up
        QVERIFY(session::Session::checkFree(second).busy());
        QVERIFY(menu && menu->isVisible());
        // The main window survives the move and still lists the one station.
        QCOMPARE(stations->count(), 1);

        // The About window names the folder, and follows the next move: to a
        // folder with a data file of its own, which the main list then shows.
        QTest::mouseClick(child<QPushButton>(menu, QStringLiteral("About")), Qt::LeftButton);
        QWidget* about = shownWindow(QStringLiteral("frmAbout"));
        QVERIFY(about);
        auto* folderLine = child<QLabel>(about, QStringLiteral("lblDataFolder"));
        // The About window's label names the current data folder.
        QCOMPARE(folderLine->text(), u"Data folder: "_qs + QDir::toNativeSeparators(second));
        const QString third = home.filePath(QStringLiteral("third"));
        QVERIFY(QDir().mkpath(third));
        // The third folder gets a data file of its own, with two records, before the move.
        writeDataFile(third,
                      {makeRecord(QStringLiteral("Radio Beta"), 0, LongAgo, FarAhead, AllDays, 7100,
                                  QStringLiteral("00:00"), QStringLiteral("23:59")),
                       makeRecord(QStringLiteral("Radio Gamma"), 0, LongAgo, FarAhead, AllDays,
                                  9400, QStringLiteral("00:00"), QStringLiteral("23:59"))});
        // A new set-up, the previous one having closed after its successful OK.
        setUp = ui::frmSetUTC::open(installed);
        QVERIFY(setUp);
        answer(setUp, QString(), third);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.session.folder(), QDir::toNativeSeparators(third));
        // Two records: the data file already in the third folder was kept, not replaced by a copy
        // from the second.
        QCOMPARE(readDataFile(third).size(), 2u); // its own file, not the copy
        // The About label, still open, follows the move.
        QCOMPARE(folderLine->text(), u"Data folder: "_qs + QDir::toNativeSeparators(third));
        // The list read again from the new file.
        QCOMPARE(testing::listLines(stations).size(), 2);
        // The list was read again from the new file; its first line is that file's first record.
        QVERIFY2(testing::listLines(stations).first().startsWith(u"Radio Beta"_qs),
                 qPrintable(testing::listLines(stations).join(u'\n')));
    }

    void storedAsTyped_data()
    {
        // The set-up stores the offset text as typed, not a normalised number.
        QTest::addColumn<QString>("offset");
        QTest::addColumn<bool>("mainWindow");
        QTest::newRow("far outside the zones") << QStringLiteral("50") << true;
        QTest::newRow("with a sign") << QStringLiteral("+2") << true;
        QTest::newRow("with a blank") << QStringLiteral(" 2") << true;
        // 99 is stored, and the next start-up takes it for no offset.
        QTest::newRow("99") << QStringLiteral("99") << false;
    }
    void storedAsTyped()
    {
        QFETCH(QString, offset);
        QFETCH(bool, mainWindow);
        SetUpFixture fixture;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        // Becomes null once the answered set-up is deleted.
        QPointer<ui::frmSetUTC> first = setUp;
        // The computer is set to agree, so no clock question is shown; for "50" that is -50 * 3600
        // = -180000 seconds.
        clockAgreesWith(fixture, offset);

        answer(setUp, offset, fixture.installPath());

        QVERIFY(fixture.prompt.shown.empty());
        // The stored text equals the typed text, sign and blank included.
        QCOMPARE(storedSetting(fixture.settingsFile), offset);
        QCOMPARE(shownWindow(QStringLiteral("Menu")) != nullptr, mainWindow);
        // The answered set-up is gone in every row; in the "99" row another set-up is shown in its
        // place.
        QVERIFY(!first);
        QCOMPARE(shownWindow(QStringLiteral("frmSetUTC")) != nullptr, !mainWindow);
    }

    // The start-up's question when the computer's clock and the stored offset
    // disagree; at 08:05 local time.
    void startUpAsksAboutTheComputersClock_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("clockAhead");   // seconds ahead of UTC
        QTest::addColumn<QString>("question"); // empty: not asked
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("offset"); // the stored offset afterwards
        QTest::addColumn<QString>("time");   // the time box
        // 3600 seconds ahead means an offset of -1; Yes stores it, and the time box shows 08:05 -
        // 1 h = 07:05.
        QTest::newRow("one hour ahead, yes")
            << u"0"_qs << 3600
            << u"Your computer's clock is now 1 hour ahead of UTC; the stored offset is 0. Use "
               "the computer's offset (-1)?"_qs
            << true << u"-1"_qs << u"07:05"_qs;
        // -7200 seconds is 2 hours behind, an offset of 2; No keeps 0, and the time box stays
        // 08:05.
        QTest::newRow("two hours behind, no")
            << u"0"_qs << -7200
            << u"Your computer's clock is now 2 hours behind UTC; the stored offset is 0. Use "
               "the computer's offset (2)?"_qs
            << false << u"0"_qs << u"08:05"_qs;
        // 5 * 3600 seconds ahead gives -5; Yes stores it, and 08:05 - 5 h = 03:05.
        QTest::newRow("several hours ahead, yes")
            << u"-1"_qs << 5 * 3600
            << u"Your computer's clock is now 5 hours ahead of UTC; the stored offset is -1. Use "
               "the computer's offset (-5)?"_qs
            << true << u"-5"_qs << u"03:05"_qs;
        // 0 seconds ahead uses the "on UTC" wording and offers 0.
        QTest::newRow("on UTC, yes")
            << u"1"_qs << 0
            << u"Your computer's clock is now on UTC; the stored offset is 1. Use the "
               "computer's offset (0)?"_qs
            << true << u"0"_qs << u"08:05"_qs;
        // Stored -1 matches 3600 seconds ahead, so no question.
        QTest::newRow("agreeing") << u"-1"_qs << 3600 << QString() << true << u"-1"_qs
                                  << u"07:05"_qs;
        // 19800 seconds, 5 h 30 min ahead, with stored -5 raises no question; the time box shows
        // 08:05 - 5 h = 03:05.
        QTest::newRow("half-hour zone")
            << u"-5"_qs << 5 * 3600 + 1800 << QString() << true << u"-5"_qs << u"03:05"_qs;
    }
    void startUpAsksAboutTheComputersClock()
    {
        QFETCH(QString, stored);
        QFETCH(int, clockAhead);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        QFETCH(QString, offset);
        QFETCH(QString, time);
        // No records and the given stored offset, so the main window opens without the set-up.
        AppFixture fixture({}, stored);
        fixture.clock.setUtcOffsetSeconds(clockAhead);
        fixture.askAboutSchedules(); // no schedule today: the download offer follows
        using Answer = ui::PromptService::Answer;
        // Answers are queued in the order the boxes come: the clock question first, if it is
        // asked, then the download offer.
        if (!question.isEmpty())
            fixture.prompt.answers.push_back(yes ? Answer::Yes : Answer::No);
        fixture.prompt.answers.push_back(Answer::No); // to the offer

        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);

        const auto& shown = fixture.prompt.shown;
        // One box without the question, two with it.
        QCOMPARE(shown.size(), question.isEmpty() ? 1u : 2u);
        QVERIFY(shown.back().text.startsWith(u"No schedule in the data file is valid today."));
        if (!question.isEmpty()) {
            QCOMPARE(shown[0].text, question); // before any other question
            QCOMPARE(shown[0].buttons, ui::PromptService::Buttons::YesNo);
        }
        QCOMPARE(storedSetting(fixture.settingsFile), offset);
        // The main window's offset is the stored text read as a number.
        QCOMPARE(menu->utcOffset(), offset.toInt());
        QCOMPARE(child<QLineEdit>(menu, QStringLiteral("Heure"))->text(), time);
    }

    // The start-up's questions come once the main window is on screen, each
    // over the main window and no other window.
    void questionsComeOverTheShownMainWindow()
    {
        AppFixture fixture({}, u"0"_qs);
        // One hour ahead against stored 0, so the clock question comes.
        fixture.clock.setUtcOffsetSeconds(3600);
        fixture.askAboutSchedules();
        // Two No answers, one for each box.
        fixture.prompt.answers = {ui::PromptService::Answer::No, ui::PromptService::Answer::No};

        QVERIFY(ui::Menu::load(fixture.services));

        const auto& shown = fixture.prompt.shown;
        QCOMPARE(shown.size(), 2u);
        QVERIFY(shown[0].text.startsWith(u"Your computer's clock is now 1 hour ahead of UTC"));
        QVERIFY(shown[1].text.startsWith(u"No schedule in the data file is valid today."));
        // Each box has the main window as its parent and finds it alone on screen.
        for (const RecordingPrompt::Shown& box : shown) {
            QCOMPARE(box.over, u"Menu"_qs);
            QCOMPARE(box.onScreen, QStringList{u"Menu"_qs});
        }
    }

    // The set-up in Paris in winter (the computer one hour ahead of UTC): an
    // offset of the wrong sign is questioned as soon as the main window
    // opens, over it alone; the right one is taken as the computer's answer.
    void offsetOtherThanTheComputersIsQuestionedAtOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("question"); // empty: not asked
        QTest::newRow("1 typed for -1")
            << u"1"_qs
            << u"Your computer's clock is now 1 hour ahead of UTC; the stored offset is 1. Use "
               "the computer's offset (-1)?"_qs;
        QTest::newRow("0 typed for -1")
            << u"0"_qs
            << u"Your computer's clock is now 1 hour ahead of UTC; the stored offset is 0. Use "
               "the computer's offset (-1)?"_qs;
        QTest::newRow("-1 typed") << u"-1"_qs << QString();
        QTest::newRow("-1 typed with blanks") << u" -1"_qs << QString();
    }
    void offsetOtherThanTheComputersIsQuestionedAtOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, question);
        AppFixture fixture; // no schedule: the download offer follows
        // Paris in winter: 3600 seconds ahead, an offset of -1.
        fixture.clock.setUtcOffsetSeconds(3600);
        fixture.askAboutSchedules();
        QTemporaryDir install;
        ui::frmSetUTC* setUp = openSetUp(fixture);
        QVERIFY(setUp);
        using Answer = ui::PromptService::Answer;
        // Yes to the question, when it is asked.
        if (!question.isEmpty())
            fixture.prompt.answers.push_back(Answer::Yes);
        fixture.prompt.answers.push_back(Answer::No); // to the offer

        // OK runs, the main window opens, and its start-up questions follow inside this call.
        answer(setUp, typed, install.filePath(u"Kelvoran"_qs));

        const auto& shown = fixture.prompt.shown;
        QCOMPARE(shown.size(), question.isEmpty() ? 1u : 2u);
        if (!question.isEmpty())
            QCOMPARE(shown[0].text, question);
        QVERIFY(shown.back().text.startsWith(u"No schedule in the data file is valid today."));
        for (const RecordingPrompt::Shown& box : shown) {
            QCOMPARE(box.over, u"Menu"_qs);
            QCOMPARE(box.onScreen, QStringList{u"Menu"_qs});
        }
        auto* menu = qobject_cast<ui::Menu*>(shownWindow(u"Menu"_qs));
        QVERIFY(menu);
        QVERIFY(!shownWindow(u"frmSetUTC"_qs));
        // Either way the offset ends at -1: Yes replaced the typed value, or -1 was typed.
        QCOMPARE(menu->utcOffset(), -1);
        // 08:05 - 1 h = 07:05.
        QCOMPARE(child<QLineEdit>(menu, u"Heure"_qs)->text(), u"07:05"_qs);

        // Answered either way: the next start asks nothing about the clock.
        menu->close();
        // A second start with the same clock adds no box.
        QVERIFY(ui::Menu::load(fixture.services));
        QCOMPARE(shown.size(), question.isEmpty() ? 1u : 2u);
    }

    // "No" is asked once for each offset of the computer's clock.
    void noIsRememberedForThatOffset()
    {
        AppFixture fixture({}, u"0"_qs);
        fixture.clock.setUtcOffsetSeconds(3600);
        // No to the one-hour question.
        fixture.prompt.answers.push_back(ui::PromptService::Answer::No);
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        menu->close();

        // Same clock, same answer: the question is not asked again, and the stored 0 stays.
        menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(menu->utcOffset(), 0);
        menu->close();

        // The clock changes again: a new question.
        fixture.clock.setUtcOffsetSeconds(7200);
        // No, queued for the new question about 7200 seconds.
        fixture.prompt.answers.push_back(ui::PromptService::Answer::No);
        QVERIFY(ui::Menu::load(fixture.services));
        QCOMPARE(fixture.prompt.shown.size(), 2u);
        QVERIFY(fixture.prompt.shown[1].text.contains(u"2 hours ahead of UTC"));
    }

    // "Set Up..." in the About window: the set-up starts from the stored
    // values and refreshes the open main window, which keeps its data file.
    void setUpFromTheAboutWindowRefreshesTheMainWindow()
    {
        // On the air from 07:00 to 08:00 UTC; the local time is 08:05.
        AppFixture fixture({makeRecord(u"Radio Alpha"_qs, 0, LongAgo, FarAhead, AllDays, 6055,
                                       u"07:00"_qs, u"08:00"_qs)},
                           u"0"_qs);
        QTemporaryDir install;
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        auto* stations = child<QListWidget>(menu, u"ListeRadios"_qs);
        // With stored 0 the UTC time is 08:05, past the 07:00 to 08:00 window, so the list starts
        // empty.
        QCOMPARE(stations->count(), 0);
        QTest::mouseClick(child<QPushButton>(menu, u"About"_qs), Qt::LeftButton);
        QWidget* about = shownWindow(u"frmAbout"_qs);
        QVERIFY(about);
        QCOMPARE(shownCaption(child<QPushButton>(about, u"cmdSetUp"_qs)->text()), u"Set Up..."_qs);
        QTest::mouseClick(child<QPushButton>(about, u"cmdSetUp"_qs), Qt::LeftButton);
        auto* setUp = qobject_cast<ui::frmSetUTC*>(shownWindow(u"frmSetUTC"_qs));
        QVERIFY(setUp);
        auto* txtUTC = child<QLineEdit>(setUp, u"txtUTC"_qs);
        // The set-up starts with the stored offset.
        QCOMPARE(txtUTC->text(), u"0"_qs);
        // Cleared, since answer() adds to what the box holds.
        txtUTC->clear();

        // The computer's clock has gone one hour ahead meanwhile.
        fixture.clock.setUtcOffsetSeconds(3600);
        answer(setUp, u"-1"_qs, install.filePath(u"Kelvoran"_qs));

        // No box: -1 agrees with the clock, now one hour ahead.
        QVERIFY(fixture.prompt.shown.empty());
        QCOMPARE(storedSetting(fixture.settingsFile), u"-1"_qs);
        QVERIFY(!shownWindow(u"frmSetUTC"_qs));
        // Counts visible main windows: the set-up refreshed the open one instead of opening a
        // second.
        int menus = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            menus += qobject_cast<ui::Menu*>(window) && window->isVisible() ? 1 : 0;
        QCOMPARE(menus, 1);
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->utcOffset(), -1);
        QCOMPARE(child<QLineEdit>(menu, u"Heure"_qs)->text(), u"07:05"_qs);
        // UTC is now 08:05 - 1 h = 07:05, inside 07:00 to 08:00, so the station appears.
        QCOMPARE(stations->count(), 1);
        // The refreshed main window keeps its store open and its writer lock held.
        QVERIFY(fixture.store.isOpen());
        QVERIFY(fixture.writerLock.isLocked());

        // The set-up answered for the computer's new offset: the next start asks nothing.
        menu->close();
        QVERIFY(ui::Menu::load(fixture.services));
        QVERIFY(fixture.prompt.shown.empty());
    }

    // `kelvoran --setup`: the set-up first, showing the stored values; the
    // main window follows it.
    void setUpAtStartShowsTheStoredValues()
    {
        AppFixture fixture({}, u"2"_qs);
        QTemporaryDir install;
        const QString folder = install.filePath(u"Kelvoran"_qs);
        // The stored folder is what the set-up shows in its folder box.
        QVERIFY(fixture.settings.writeInstallFolder(folder));
        // Opened directly, with no main window yet.
        ui::frmSetUTC* setUp = ui::frmSetUTC::open(fixture.services);
        QVERIFY(shownWindow(u"frmSetUTC"_qs) == setUp);
        QVERIFY(!shownWindow(u"Menu"_qs));
        QCOMPARE(child<QLineEdit>(setUp, u"txtUTC"_qs)->text(), u"2"_qs);
        QCOMPARE(child<QLineEdit>(setUp, u"txtPath"_qs)->text(), QDir::toNativeSeparators(folder));

        // Return in the offset box, with the stored values unchanged, runs OK.
        QTest::keyClick(child<QLineEdit>(setUp, u"txtUTC"_qs), Qt::Key_Return);

        QVERIFY(fixture.prompt.shown.empty());
        auto* menu = qobject_cast<ui::Menu*>(shownWindow(u"Menu"_qs));
        QVERIFY(menu);
        // The main window takes the stored offset.
        QCOMPARE(menu->utcOffset(), 2);
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestSetUp)
#include "tst_setup.moc"
