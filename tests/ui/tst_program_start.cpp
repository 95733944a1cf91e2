// The program as a person starts it: the built kelvoran, run as a process of
// its own on a private X server with openbox (support/VirtualDesktop.h) and a
// session bus of its own, answered with real key presses sent to the X server
// (xdotool). It is copied into a folder laid out as an installed program's
// (bin/kelvoran beside share/kelvoran), so that its data goes where the set-up
// puts it, in the test's home folder, never beside the build. Its settings,
// home, locale and time zone are the test's.
//
// Windows are found through the window manager's view of them: their titles,
// the process that owns them (_NET_WM_PID), the active window, the window
// with the keyboard focus and the window a dialog stands for
// (WM_TRANSIENT_FOR, read with xprop).

#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "download/ScheduleUpdate.h"
#include "import/Season.h"
#include "support/LocalHttpServer.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"
#include "support/VirtualDesktop.h"

using namespace testing;

namespace {

// How long a window may take to come, or a program to end, on a busy machine.
constexpr int WaitMs = 60000;
// Between two looks at the window list.
constexpr int PollMs = 200;

const QString MainTitle = QStringLiteral("Kelvoran");
const QString SetUpTitle = QStringLiteral("Set Up");
const QString ImportTitle = QStringLiteral("Import schedules");

// What a tool wrote on its standard output, trimmed; empty when it failed or
// found nothing.
QString tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(WaitMs)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& arguments)
{
    return tool(QStringLiteral("xdotool"), arguments);
}

// Real key events to the X server (XTEST), which hands them to the window
// with the keyboard focus.
void pressKeys(const QStringList& keys)
{
    QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
}

void typeText(const QString& text)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("50"), text});
}

// The shown windows of process `pid` (every process when 0) whose title is
// `title` exactly (any title when empty), as X window numbers.
QStringList windowsOf(qint64 pid, const QString& title = QString())
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"),
                          QStringLiteral("--onlyvisible")};
    if (pid != 0)
        arguments << QStringLiteral("--pid") << QString::number(pid);
    arguments << QStringLiteral("--name")
              << (title.isEmpty() ? QStringLiteral(".*")
                                  : u'^' + QRegularExpression::escape(title) + u'$');
    return xdotool(arguments).split(u'\n', Qt::SkipEmptyParts);
}

QString activeWindow()
{
    return xdotool({QStringLiteral("getactivewindow")});
}

QString focusWindow()
{
    return xdotool({QStringLiteral("getwindowfocus")});
}

QString titleOf(const QString& window)
{
    return window.isEmpty() ? QString() : xdotool({QStringLiteral("getwindowname"), window});
}

// The window that `window` stands for (a dialog's owner), as a decimal
// number, or an empty text.
QString ownerOf(const QString& window)
{
    const QString line = tool(QStringLiteral("xprop"),
                              {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")});
    const QRegularExpressionMatch number =
        QRegularExpression(QStringLiteral("# (0x[0-9a-fA-F]+)")).match(line);
    bool ok = false;
    const qulonglong id = number.captured(1).toULongLong(&ok, 16);
    return ok ? QString::number(id) : QString();
}

// The window that is active and holds the keyboard focus, or an empty text.
QString activeWithFocus()
{
    const QString active = activeWindow();
    return !active.isEmpty() && focusWindow() == active ? active : QString();
}

// The window in front, active with the focus, when it is titled `title`.
QString inFront(const QString& title)
{
    const QString window = activeWithFocus();
    return titleOf(window) == title ? window : QString();
}

// The message box of `pid` in front of its main window: active, with the
// focus, standing for a shown main window of the same process; not `except`.
QString boxInFront(qint64 pid, const QString& except = QString())
{
    const QString window = activeWithFocus();
    if (window.isEmpty() || window == except)
        return QString();
    const QStringList mainWindows = windowsOf(pid, MainTitle);
    return mainWindows.contains(window) && mainWindows.contains(ownerOf(window)) ? window
                                                                                 : QString();
}

// Looks again and again, events handled in between, until `found` gives a
// text or the time is up; gives the last answer.
QString waitFor(const std::function<QString()>& found)
{
    const QDeadlineTimer deadline(WaitMs);
    QString answer = found();
    while (answer.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(PollMs);
        answer = found();
    }
    return answer;
}

bool waitUntil(const std::function<bool()>& holds)
{
    return !waitFor([&] { return holds() ? QStringLiteral("yes") : QString(); }).isEmpty();
}

// The desktop as the window manager sees it, for a failure's message: the
// active window, the one with the focus and the shown windows with a title.
QString desktop()
{
    QStringList shown;
    for (const QString& window : windowsOf(0)) {
        const QString title = titleOf(window);
        if (!title.isEmpty())
            shown.append(QStringLiteral("\"%1\" (%2)").arg(title, window));
    }
    const QString active = activeWindow();
    const QString focus = focusWindow();
    return QStringLiteral("active \"%1\" (%2), focus \"%3\" (%4), shown: %5")
        .arg(titleOf(active), active, titleOf(focus), focus, shown.join(QStringLiteral(", ")));
}

// The surroundings of one start: a home folder, its settings file, the
// program's locale, time zone and session bus.
struct Surroundings
{
    explicit Surroundings(const QString& busAddress, const QString& timeZone = u"UTC"_qs)
    {
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + u"/.config"_qs);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + u"/.local/share"_qs);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + u"/.cache"_qs);
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("TZ"), timeZone);
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANGUAGE"), QString());
        // The settings where the program keeps them for a user.
        environment.remove(QStringLiteral("KELVORAN_SETTINGS"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QDir().mkpath(home());
    }

    QString home() const { return dir.filePath(QStringLiteral("home")); }
    QString dataFolder() const { return home() + u"/Kelvoran"_qs; }
    QString settingsFile() const { return home() + u"/.config/Kelvoran/Kelvoran.conf"_qs; }

    QString setting(const QString& key) const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value(key).toString();
    }
    void setSetting(const QString& key, const QString& value) const
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    // A user who has been through the set-up on this computer (on UTC), with
    // a schedule on the air all day: the program starts without a question.
    void setUpBefore() const
    {
        QDir().mkpath(dataFolder());
        writeDataFile(dataFolder(),
                      {makeRecord(u"Radio Alpha"_qs, 0, QDate(2020, 1, 1), QDate(2099, 12, 31),
                                  AllDays, 9650, u"00:00"_qs, u"23:59"_qs)});
        setSetting(QStringLiteral("TimeSet/UTC"), QStringLiteral("0"));
        setSetting(QStringLiteral("TimeSet/AskedFor"), QStringLiteral("0"));
        setSetting(QStringLiteral("Install/Folder"), dataFolder());
    }

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// One run of the program; ended, if it still runs, when it goes.
class Program
{
public:
    Program() { VirtualDesktop::endWithThisProcess(m_process); }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

    bool start(const QString& path, const Surroundings& surroundings,
               const QStringList& arguments = {})
    {
        m_process.setProcessEnvironment(surroundings.environment);
        m_process.start(path, arguments);
        return m_process.waitForStarted(WaitMs);
    }

    // How it ended: "exit N" or "signal N"; "running" when it has not ended in time.
    QString end()
    {
        if (m_process.state() != QProcess::NotRunning)
            m_process.waitForFinished(WaitMs);
        return how();
    }

    // How it ended, or "running", at once (for a failure's message: Qt Test
    // reads the message even when the check holds).
    QString how() const
    {
        if (m_process.state() != QProcess::NotRunning)
            return QStringLiteral("running");
        return m_process.exitStatus() == QProcess::NormalExit
                   ? QStringLiteral("exit %1").arg(m_process.exitCode())
                   : QStringLiteral("signal %1").arg(m_process.exitCode());
    }

private:
    QProcess m_process;
};

// The window of `program`, alone, active with the focus (its message box), or
// an empty text.
QString messageOf(const Program& program)
{
    const QString window = activeWithFocus();
    return !window.isEmpty() && windowsOf(program.pid()) == QStringList{window} ? window
                                                                                : QString();
}

// An X display on which nothing listens.
QString unusedDisplay()
{
    for (int number = 9000;; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

} // namespace

class TestProgramStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tools are what the test set-up installs: one missing is a failure,
    // not a skip that would pass for a success.
    void initTestCase()
    {
        REQUIRE_VIRTUAL_DESKTOP();
        const QList<std::pair<QString, QString>> tools = {{u"xdotool"_qs, u"xdotool"_qs},
                                                          {u"xprop"_qs, u"x11-utils"_qs},
                                                          {u"dbus-daemon"_qs, u"dbus-daemon"_qs}};
        for (const auto& [program, package] : tools) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/install-deps.sh "
                                                "--with-tests installs %2)")
                                     .arg(program, package)));
        }
        QVERIFY(m_bus.start());

        // The built program, in the layout of an installed one.
        QVERIFY(m_installed.isValid());
        QVERIFY(QDir(m_installed.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(m_installed.path()).mkpath(QStringLiteral("share/kelvoran")));
        m_program = m_installed.filePath(QStringLiteral("bin/kelvoran"));
        QVERIFY(QFile::copy(QStringLiteral(KELVORAN_PROGRAM_PATH), m_program));
    }

    // The first start of an installed program: the set-up window asks for the
    // offset ("0" typed, then Enter); the main window then asks whether to use
    // the computer's offset (three hours ahead of UTC: "N" answers No) and
    // whether to download the season's schedules (Enter answers Yes). The
    // import window that runs the download is in front, active with the focus.
    void firstStartAnsweredWithKeys()
    {
        Surroundings surroundings(m_bus.address(), QStringLiteral("XST-3"));
        // The season's file comes from the test, slowly enough (half a
        // kilobyte a second) that the download goes on, neither finished nor
        // given up, while the windows are looked at.
        LocalHttpServer server;
        const QString file = eibi::scheduleFileName(eibi::Season::of(QDate::currentDate()));
        CannedReply slowly(200, QByteArray(1 << 20, 'x'));
        slowly.dripMs = 1000;
        slowly.dripBytes = 512;
        server.serve("/dx/" + file.toUtf8(), slowly);
        surroundings.setSetting(eibi::setting::Source, server.address(u"/dx/"_qs));

        Program kelvoran;
        QVERIFY(kelvoran.start(m_program, surroundings));

        QVERIFY2(!waitFor([] { return inFront(SetUpTitle); }).isEmpty(), qPrintable(desktop()));
        typeText(QStringLiteral("0"));
        pressKeys({QStringLiteral("Return")});

        const QString clockBox = waitFor([&] { return boxInFront(kelvoran.pid()); });
        QVERIFY2(!clockBox.isEmpty(), qPrintable(u"no clock question: "_qs + desktop()));
        pressKeys({QStringLiteral("n")});
        const QString downloadBox = waitFor([&] { return boxInFront(kelvoran.pid(), clockBox); });
        QVERIFY2(!downloadBox.isEmpty(), qPrintable(u"no download offer: "_qs + desktop()));
        pressKeys({QStringLiteral("Return")});

        const QString import = waitFor([] { return inFront(ImportTitle); });
        QVERIFY2(!import.isEmpty(),
                 qPrintable(u"the import window is not in front: "_qs + desktop()));
        QVERIFY(windowsOf(kelvoran.pid(), ImportTitle).contains(import));
        QVERIFY2(kelvoran.running(), qPrintable(kelvoran.how()));
        QVERIFY2(windowsOf(kelvoran.pid(), MainTitle).size() == 1, qPrintable(desktop()));
        QVERIFY(windowsOf(0, SetUpTitle).isEmpty());

        // Each key reached the question it was meant for.
        QCOMPARE(surroundings.setting(QStringLiteral("TimeSet/UTC")), u"0"_qs);
        QCOMPARE(surroundings.setting(QStringLiteral("TimeSet/AskedFor")), u"-3"_qs);
        QCOMPARE(surroundings.setting(eibi::setting::Declined), QString());
        QCOMPARE(surroundings.setting(QStringLiteral("Install/Folder")), surroundings.dataFolder());
        QVERIFY(QFile::exists(surroundings.dataFolder() + u"/Kelvo.Dat"_qs));
        QVERIFY(waitUntil([&] { return server.requests() > 0; }));
    }

    // `--setup` while the program runs on its folder opens neither the set-up
    // nor a second main window: a message, said on its standard output too,
    // names the folder and tells where the set-up is; OK ends it with 0. The
    // running program goes on, alone.
    void setUpWhileRunning()
    {
        Surroundings surroundings(m_bus.address());
        surroundings.setUpBefore();
        Program running;
        QVERIFY(running.start(m_program, surroundings));
        const QString menu = waitFor([] { return inFront(MainTitle); });
        QVERIFY2(!menu.isEmpty(), qPrintable(desktop()));

        Program setUp;
        QVERIFY(setUp.start(m_program, surroundings, {QStringLiteral("--setup")}));
        const QString box = waitFor([&] { return messageOf(setUp); });
        QVERIFY2(!box.isEmpty(), qPrintable(u"no message of --setup: "_qs + desktop()));
        QCOMPARE(titleOf(box), MainTitle);
        QVERIFY(windowsOf(0, SetUpTitle).isEmpty());
        QCOMPARE(windowsOf(running.pid()), QStringList{menu});

        pressKeys({QStringLiteral("Return")});
        QCOMPARE(setUp.end(), u"exit 0"_qs);
        const QString said = QString::fromLocal8Bit(setUp.process().readAllStandardOutput());
        QVERIFY2(said.startsWith(u"Kelvoran is running on the data folder "_qs +
                                 surroundings.dataFolder() + u".\n"_qs),
                 qPrintable(said));
        QVERIFY2(said.contains(u"\"Set Up...\" in its About window"_qs), qPrintable(said));
        QVERIFY2(running.running(), qPrintable(running.how()));
        QCOMPARE(windowsOf(running.pid()), QStringList{menu});
        QVERIFY(windowsOf(0, SetUpTitle).isEmpty());
    }

    // Without a display to show its windows on, the program ends at once
    // with 1 and says why.
    void noDisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("none set") << QString();
        QTest::newRow("nothing listening") << unusedDisplay();
    }
    void noDisplay()
    {
        QFETCH(QString, display);
        Surroundings surroundings(m_bus.address());
        surroundings.setUpBefore();
        surroundings.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        surroundings.environment.remove(QStringLiteral("DISPLAY"));
        if (!display.isEmpty())
            surroundings.environment.insert(QStringLiteral("DISPLAY"), display);
        Program kelvoran;
        QVERIFY(kelvoran.start(m_program, surroundings));
        QCOMPARE(kelvoran.end(), u"exit 1"_qs);
        const QString error = QString::fromLocal8Bit(kelvoran.process().readAllStandardError());
        QVERIFY2(error.contains(u"cannot open a window"_qs), qPrintable(error));
    }

    // A write to a closed pipe does not end the program: `--setup` while the
    // program runs, its standard output and error closed pipes, writes its
    // message there and still shows it, and OK ends it with 0.
    void closedPipes()
    {
        Surroundings surroundings(m_bus.address());
        surroundings.setUpBefore();
        Program running;
        QVERIFY(running.start(m_program, surroundings));
        QVERIFY2(!waitFor([] { return inFront(MainTitle); }).isEmpty(), qPrintable(desktop()));

        Program setUp;
        setUp.process().setChildProcessModifier([] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int ends[2];
            if (::pipe(ends) != 0)
                ::_exit(127);
            ::close(ends[0]); // no reader
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            ::close(ends[1]);
        });
        QVERIFY(setUp.start(m_program, surroundings, {QStringLiteral("--setup")}));
        const QString box =
            waitFor([&] { return setUp.running() ? messageOf(setUp) : QStringLiteral("ended"); });
        QVERIFY2(setUp.running(), qPrintable(setUp.how()));
        QVERIFY2(!box.isEmpty(), qPrintable(u"no message of --setup: "_qs + desktop()));
        pressKeys({QStringLiteral("Return")});
        QCOMPARE(setUp.end(), u"exit 0"_qs);
    }

private:
    PrivateBus m_bus;
    QTemporaryDir m_installed;
    QString m_program;
};

KELVORAN_DESKTOP_TEST_MAIN(TestProgramStart)

#include "tst_program_start.moc"
