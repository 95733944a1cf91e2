#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace testing {

// A private X desktop for the tests that need a real window manager: an X
// server of its own (Xvfb) on a display it chooses free, and openbox on it.
// Both end with this object, and with this process should it be killed.
class VirtualDesktop
{
public:
    // How long the server and the window manager may take to come up on a
    // busy machine.
    static constexpr int StartMs = 60000;

    VirtualDesktop() = default;
    ~VirtualDesktop()
    {
        stop(m_windowManager);
        stop(m_server);
    }
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // Why the desktop cannot be had on this machine (a program missing), or
    // an empty text.
    static QString missing()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return QStringLiteral("Xvfb is missing (scripts/install-deps.sh --with-tests installs "
                                  "xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return QStringLiteral("openbox is missing (scripts/install-deps.sh --with-tests "
                                  "installs openbox)");
        return QString();
    }

    // Starts the server and the window manager and waits until both are
    // ready; gives the display (":N"), or an empty text with `error` set.
    QString start(QString& error)
    {
        const QDeadlineTimer deadline(StartMs);
        // The server writes the number of the display it took once it
        // accepts connections.
        m_server.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-noreset")});
        endWithThisProcess(m_server);
        m_server.start();
        QByteArray number;
        while (!number.endsWith('\n') && m_server.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            m_server.waitForReadyRead(
                static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
            number += m_server.readAllStandardOutput();
        }
        if (!number.endsWith('\n')) {
            error = QStringLiteral("Xvfb did not start: %1")
                        .arg(QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed());
            return QString();
        }
        const QString display = u':' + QString::fromLatin1(number.trimmed());

        // openbox runs its start-up command once it manages the screen.
        const QString ready = m_folder.filePath(QStringLiteral("ready"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.setProgram(QStandardPaths::findExecutable(QStringLiteral("openbox")));
        m_windowManager.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                      QStringLiteral("touch '%1'").arg(ready)});
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        endWithThisProcess(m_windowManager);
        m_windowManager.start();
        while (!QFile::exists(ready) && m_windowManager.state() != QProcess::NotRunning &&
               !deadline.hasExpired())
            m_windowManager.waitForFinished(50); // returns at once when it ends
        if (!QFile::exists(ready)) {
            error = m_windowManager.state() == QProcess::NotRunning
                        ? QStringLiteral("openbox ended at its start")
                        : QStringLiteral("openbox did not start within %1 s").arg(StartMs / 1000);
            return QString();
        }
        return display;
    }

    // `process`, once started, is ended when this process ends, however.
    static void endWithThisProcess(QProcess& process)
    {
#ifdef Q_OS_LINUX
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
        Q_UNUSED(process);
#endif
    }

private:
    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_windowManager;
};

// The main() of a test that needs a window manager. It starts a private
// desktop and runs this program again on it (the QApplication takes its
// display when it is made); where the desktop cannot be had, it runs it
// offscreen with the reason in KELVORAN_NO_DESKTOP, for the test to fail with.
// Gives the run's exit code.
inline int runOnVirtualDesktop(int argc, char** argv, int (*runTests)(int, char**))
{
    if (qEnvironmentVariableIsSet("KELVORAN_ON_DESKTOP"))
        return runTests(argc, argv);
    QCoreApplication runner(argc, argv);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVORAN_ON_DESKTOP"), QStringLiteral("1"));
    VirtualDesktop desktop;
    QString reason = VirtualDesktop::missing();
    if (reason.isEmpty()) {
        QString error;
        const QString display = desktop.start(error);
        if (display.isEmpty()) {
            qCritical("%s", qPrintable(error));
            return 1;
        }
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KELVORAN_NO_DESKTOP"), reason);
    }
    QProcess tests;
    tests.setProcessEnvironment(environment);
    tests.setProcessChannelMode(QProcess::ForwardedChannels);
    VirtualDesktop::endWithThisProcess(tests);
    tests.start(QCoreApplication::applicationFilePath(), runner.arguments().mid(1));
    if (!tests.waitForStarted() || !tests.waitForFinished(-1))
        return 1;
    return tests.exitStatus() == QProcess::NormalExit ? tests.exitCode() : 1;
}

} // namespace testing

// Fails the test case where the desktop could not be had (the reason
// runOnVirtualDesktop passed on): the tools are what the test set-up installs,
// and a skip would pass for a success.
#define REQUIRE_VIRTUAL_DESKTOP()                                                                  \
    do {                                                                                           \
        const QByteArray noDesktop = qgetenv("KELVORAN_NO_DESKTOP");                               \
        if (!noDesktop.isEmpty())                                                                  \
            QFAIL(noDesktop.constData());                                                          \
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));                          \
    } while (false)

// The main() of a test that needs a window manager: the tests of `TestObject`
// on a private desktop, in UTC and the C locale.
#define KELVORAN_DESKTOP_TEST_MAIN(TestObject)                                                     \
    namespace {                                                                                    \
    int runDesktopTests(int argc, char** argv)                                                     \
    {                                                                                              \
        qputenv("TZ", "UTC");                                                                      \
        qputenv("LC_ALL", "C.UTF-8");                                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }                                                                                              \
    }                                                                                              \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return testing::runOnVirtualDesktop(argc, argv, runDesktopTests);                          \
    }
