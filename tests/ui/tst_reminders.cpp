// The reminders on a session bus of the test's own, where a small service
// records every Notify call; the clock is the test's. Tuning at the start
// talks to rigctld's dummy radio.

#include <algorithm>
#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "favourites/FavouriteList.h"
#include "favourites/ReminderSettings.h"
#include "favourites/ReminderFiles.h"
#include "radio/RadioSettings.h"
#include "support/PrivateBus.h"
#include "support/RigDaemon.h"
#include "support/WindowFixture.h"
#include "ui/favourites/DesktopNotifier.h"
#include "ui/favourites/Reminders.h"

using namespace testing;

namespace {

// A clock the test moves.
class TestClock final : public store::Clock
{
public:
    // Local date and time are the stored moment as set; the clock never converts between zones.
    QDate today() const override { return m_at.date(); }
    QTime timeOfDay() const override { return m_at.time(); }
    // Gives the same time as timeOfDay, and utcOffsetSeconds is 0, so the clock itself draws no
    // line between local and UTC time; the cases hand the offset to the reminders with
    // setUtcOffset instead.
    QTime utcTimeOfDay() const override { return m_at.time(); }
    int utcOffsetSeconds() const override { return 0; }
    // Stored with Qt::UTC so that date() and time() give back exactly what was set, with no shift
    // by the machine's time zone.
    void set(QDate date, QTime time) { m_at = QDateTime(date, time, Qt::UTC); }

private:
    // Invalid until set() is first called; every case sets it through Setup::at before calling
    // start().
    QDateTime m_at;
};

// One Notify call as the bus delivered it.
struct NotifyCall
{
    // The fields follow the order of Notify's parameters, so Notify can fill one with a braced
    // list of its arguments.
    QString appName;
    // Under the notification standard, 0 asks for a new notification rather than replacing one;
    // the five-minute case checks that a reminder sends 0.
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    // Under the same standard, -1 leaves the expiry to the service; the five-minute case expects
    // -1.
    int expireTimeout = 0;
};

// The notification service of the test: it records the calls and answers
// each with a new id.
class NotificationRecorder : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Filled in the order the bus delivers the calls, emptied by init() before each case, and
    // trimmed of the sentinel by allDelivered.
    std::vector<NotifyCall> calls;
    // What GetCapabilities answers; markupInTheBodyIsEscaped replaces it for one row and puts
    // these two back at its end.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};

public Q_SLOTS:
    // markupInTheBodyIsEscaped expects the body escaped only while this list holds "body-markup",
    // and sent unchanged otherwise.
    QStringList GetCapabilities() { return capabilities; }

    // Exported with ExportAllSlots, so this slot answers the standard Notify method; its eight
    // parameters match the method's signature in order.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout)
    {
        calls.push_back(
            {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        // The id is the count so far: the first call of a case gets 1, the second 2, so each call
        // within a case gets a new non-zero id.
        return static_cast<uint>(calls.size());
    }
};

// A notifier that counts what it is given, as "summary | body", at once.
class CountingNotifier : public ui::Notifier
{
public:
    // Appended in the calling thread with no bus between, so a case can compare right after a call
    // without waiting.
    QStringList calls;
    void notify(const QString& summary, const QString& body) override
    {
        calls.append(summary + QStringLiteral(" | ") + body);
    }
};

// 12 January 2026 is a Monday and lies inside every record's date range below.
const QDate Monday(2026, 1, 12);

// Radio France Int. at 20:00-21:00 every day, and a broadcast split at
// midnight: 23:00-23:59, then 00:00-01:00 the day after; China Radio Int. on
// five frequencies at 17:00; Minus Radio on -9650 kHz.
Records fixtureRecords()
{
    // The shared range of validity; the midnight part runs one day later, from 2 January to 29
    // March.
    const QDate from(2026, 1, 1);
    const QDate until(2026, 3, 28);
    // The 7205 kHz pair is one broadcast split in two records: the part from 00:00 is dated a day
    // on, so on any day it continues the previous evening's 23:00-23:59 part.
    Records records{
        makeRecord(QStringLiteral("Radio France Int."), 0, from, until, AllDays, 9790,
                   QStringLiteral("20:00"), QStringLiteral("21:00"), QStringLiteral("FRA"),
                   QStringLiteral("W Africa")),
        makeRecord(QStringLiteral("Radio France Int."), 0, from, until, AllDays, 7205,
                   QStringLiteral("23:00"), QStringLiteral("23:59")),
        makeRecord(QStringLiteral("Radio France Int."), 0, from.addDays(1), until.addDays(1),
                   AllDays, 7205, QStringLiteral("00:00"), QStringLiteral("01:00")),
        makeRecord(QStringLiteral("Alpha Radio"), 1, from, until, AllDays, 6000,
                   QStringLiteral("20:00"), QStringLiteral("20:30")),
        // Storable, but nothing a radio can be tuned to.
        makeRecord(QStringLiteral("Minus Radio"), 1, from, until, AllDays, -9650,
                   QStringLiteral("20:00"), QStringLiteral("20:30")),
    };
    // One station on five frequencies at once.
    for (const int khz : {6000, 7000, 8000, 9000, 10000})
        records.push_back(makeRecord(QStringLiteral("China Radio Int."), 1, from, until, AllDays,
                                     static_cast<qint16>(khz), QStringLiteral("17:00"),
                                     QStringLiteral("18:00")));
    return records;
}

} // namespace

// Each case builds its own Setup with a fresh data folder; the notification recorder and the
// private bus last for the whole run.
class TestReminders : public QObject
{
    Q_OBJECT

private:
    // Everything one case runs with: the data folder, the favourites, the
    // settings, the test's clock and a notifier on the private bus.
    struct Setup
    {
        // services is built from fixture and clock and is declared after them, and members are
        // initialised in declaration order, so both exist when it is made; moving a declaration
        // above them would hand it unconstructed members.
        explicit Setup(QDBusConnection bus, const QByteArray& favouritesText,
                       radio::RadioSettings* radioSettings = nullptr)
            : fixture(fixtureRecords(), {.locale = QLocale::c(),
                                         .localTime = QTime(12, 0),
                                         .openStore = true,
                                         .userSettings = true}),
              services{fixture.store,      fixture.session,  clock,
                       fixture.regional,   fixture.settings, fixture.prompt,
                       fixture.dir.path(), radioSettings,    &fixture.keyed},
              notifier(std::move(bus))
        {
            // The favourites file is written before the list is pointed at the folder and before
            // the reminders are made from that list.
            QFile file(fixture.dir.filePath(QStringLiteral("Favourites.txt")));
            if (file.open(QIODevice::WriteOnly))
                file.write(favouritesText);
            file.close();
            list.setFolder(fixture.dir.path());
            // Made last and declared last, so it is also destroyed first, before the notifier and
            // the list it was given.
            reminders = std::make_unique<ui::Reminders>(services, list, notifier);
            // One hour ahead of UTC: the stored offset is -1.
            reminders->setUtcOffset(-1);
        }
        // The local clock at `utc` in UTC.
        void at(QDate date, QTime utc)
        {
            // One hour is added to the UTC time: at(Monday, 19:55) sets the clock to 20:55 on
            // Monday, and a UTC time of 23:30 would give 00:30 on the next day.
            const QDateTime local = QDateTime(date, utc, Qt::UTC).addSecs(3600);
            clock.set(local.date(), local.time());
        }

        WindowFixture fixture;
        TestClock clock;
        ui::Services services;
        favourites::FavouriteList list;
        // The notifier's own connection; its calls reach the recorder, which sits on a connection
        // of its own on the same bus.
        ui::DesktopNotifier notifier;
        std::unique_ptr<ui::Reminders> reminders;
    };

    // Null when dbus-daemon is not installed; init() then fails every case that needs it.
    std::unique_ptr<PrivateBus> m_bus;
    // Exported once in initTestCase and used by every case, which is why init() empties its calls.
    NotificationRecorder m_recorder;
    bool m_serviceUp = false;

    void startService()
    {
        // A connection of its own, so the recorder is reached through the bus as an outside
        // service would be, not by calls within one connection.
        QDBusConnection service = m_bus->connect(QStringLiteral("notification-service"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject(ui::DesktopNotifier::Path, &m_recorder,
                                       QDBusConnection::ExportAllSlots));
        // Claims the well-known name that DesktopNotifier calls; until this succeeds a Notify has
        // nowhere to go.
        QVERIFY(service.registerService(ui::DesktopNotifier::Service));
        m_serviceUp = true;
    }

    // Radio settings that point at a port where no radio listens: a tune
    // fails at once, naming the frequency it tried.
    struct NoRadio
    {
        // Port 1 on the loopback address: nothing listens there, so a tune is refused at once, and
        // the two-second limits bound the wait if it is not.
        NoRadio()
        {
            // A failure here ends the whole run, so no case goes on with radio settings that were
            // never written.
            if (!settings.write({.enabled = true,
                                 .endpoint = {QStringLiteral("127.0.0.1"), 1},
                                 .setMode = true}))
                qFatal("cannot write the radio settings");
        }
        // Declared before settings, so the folder exists when settings's file path is built from
        // it.
        QTemporaryDir dir;
        radio::QSettingsRadioSettings settings{dir.filePath(QStringLiteral("radio.ini")),
                                               {.connectMs = 2000, .replyMs = 2000}};
    };

    // Reminders off, tuning at the start on.
    static bool tuneOnly(Setup& setup)
    {
        // A fresh object, so only the two fields set here differ from the defaults; the result is
        // the written value, which callers check.
        favourites::ReminderSettings settings;
        settings.enabled = false;
        settings.tune = true;
        return settings.write(setup.fixture.keyed);
    }

    // Waits until every call `notifier` was given before this one has reached
    // the recorder: a sentinel given after them arrives after them, since the
    // bus keeps one connection's calls in their order. The sentinel is taken
    // out again; false when it never arrived.
    bool allDelivered(ui::DesktopNotifier& notifier)
    {
        const QString sentinel = QStringLiteral("Sentinel: every earlier call has arrived");
        // Sent through the same notifier, hence the same connection, as the calls it waits for.
        notifier.notify(QStringLiteral("Sentinel"), sentinel);
        // qWaitFor runs the event loop, which lets the recorder's connection dispatch the queued
        // Notify calls; without that the recorder would never see them.
        if (!QTest::qWaitFor(
                [&] {
                    // Only the last call is looked at: calls sent earlier are in front of the
                    // sentinel, so once it is last, every earlier one is in.
                    return !m_recorder.calls.empty() && m_recorder.calls.back().body == sentinel;
                },
                10000))
            return false;
        // Removed so that counts and bodies hold only what the reminders sent; the delivered
        // signal for the sentinel still comes, as the five-minute case counts.
        m_recorder.calls.pop_back();
        return true;
    }

    // True while a tune asked by `reminders` is queued or running. A tune is
    // queued in the call that decides it, and each ends with one tuned(): none
    // queued means none will come.
    static bool tuneQueued(const ui::Reminders& reminders)
    {
        // The tunes are seen through the reminders' RigClient children; a busy one has a tune
        // queued or running.
        const QList<radio::RigClient*> clients = reminders.findChildren<radio::RigClient*>();
        return std::any_of(clients.begin(), clients.end(),
                           [](const radio::RigClient* client) { return client->busy(); });
    }

    QStringList bodies() const
    {
        // In the order the calls arrived, which is what the tuning case relies on when it looks at
        // the last one.
        QStringList texts;
        for (const NotifyCall& call : m_recorder.calls)
            texts.append(call.body);
        return texts;
    }

private Q_SLOTS:
    // Without dbus-daemon the cases that need the bus fail (the test set-up
    // installs it, and a skip would pass for a success); the others run.
    void initTestCase()
    {
        // Without the daemon, m_bus stays null and the cases that need it fail in init().
        if (!PrivateBus::installed())
            return;
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY(m_bus->start());
        startService();
    }

    void init()
    {
        // Emptied before the name check, so a case never sees the calls of the one before it.
        m_recorder.calls.clear();
        const QByteArray name = QTest::currentTestFunction();
        // These two cases run without a bus: reminderTexts only calls the text functions, and the
        // other gives its reminders to a CountingNotifier.
        if (!m_bus && name != "reminderTexts" &&
            name != "oneReminderPerStationAndStartAlsoAcrossRestarts")
            QFAIL("dbus-daemon is missing (scripts/install-deps.sh --with-tests installs it)");
    }
    // Closes the note window that the no-service case shows, so it does not remain for the next
    // case.
    void cleanup() { WindowFixture::closeAllWindows(); }

    void aBroadcastFiveMinutesAheadGivesOneNotification()
    {
        Setup setup(m_bus->connect(QStringLiteral("client-1")), "Radio France Int.\n");
        // 10 minutes ahead of the 20:00 broadcast, more than the five minutes the reminder is
        // given here, so nothing is sent yet.
        setup.at(Monday, QTime(19, 50));
        QSignalSpy delivered(&setup.notifier, &ui::DesktopNotifier::delivered);
        setup.reminders->start();
        setup.reminders->check();
        QVERIFY(allDelivered(setup.notifier));
        // The allDelivered call above guarantees that anything sent has arrived, so this zero is
        // not a race.
        QCOMPARE(m_recorder.calls.size(), std::size_t(0));

        setup.at(Monday, QTime(19, 55));
        setup.reminders->check();
        // The sentinel's answer, whenever it comes back, and the reminder's.
        QTRY_COMPARE(delivered.size(), 2);
        // The service is up, so the sentinel and the reminder both report success.
        for (const QList<QVariant>& answer : delivered)
            QVERIFY(answer.first().toBool());
        QCOMPARE(m_recorder.calls.size(), std::size_t(1));
        const NotifyCall& call = m_recorder.calls.front();
        QCOMPARE(call.appName, QStringLiteral("Kelvoran"));
        QCOMPARE(call.summary, QStringLiteral("Radio France Int. at 20:00 UTC"));
        // 21:00 local because Setup stores the offset -1, one hour ahead of UTC; "in 5 minutes"
        // from 19:55 to 20:00.
        QCOMPARE(call.body, QStringLiteral("Radio France Int. on 9790 kHz at 20:00 UTC (21:00 "
                                           "local), in 5 minutes"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.expireTimeout, -1);
        // Printed so that the test log shows the whole call as the service received it.
        qInfo().noquote() << "Notify(" << call.appName << "," << call.replacesId << ","
                          << call.appIcon << "," << call.summary << "," << call.body << ","
                          << call.actions << "," << call.hints << "," << call.expireTimeout << ")";

        // Reminded once: later looks at the clock and a recompute add nothing.
        setup.at(Monday, QTime(19, 57));
        // 19:57 is still inside the five minutes, so only the record of being reminded keeps
        // check() and recompute() from sending again.
        setup.reminders->check();
        setup.reminders->recompute();
        QVERIFY(allDelivered(setup.notifier));
        QCOMPARE(m_recorder.calls.size(), std::size_t(1));
    }

    void startingWithinTheMinutesIsRemindedAtOnce()
    {
        Setup setup(m_bus->connect(QStringLiteral("client-2")), "Radio France Int.\n");
        // Three minutes before 20:00, already inside the five minutes.
        setup.at(Monday, QTime(19, 57));
        setup.reminders->start();
        // No check() call: start() alone sends the reminder.
        QTRY_COMPARE(m_recorder.calls.size(), std::size_t(1));
        QCOMPARE(m_recorder.calls.front().body,
                 QStringLiteral("Radio France Int. on 9790 kHz at 20:00 UTC (21:00 local), in 3 "
                                "minutes"));
    }

    void noReminderForWhatIsOnOrOnlyContinues()
    {
        Setup setup(m_bus->connect(QStringLiteral("client-3")), "Radio France Int.\n");
        // 20:10: the 20:00 broadcast is on. 23:57: the 23:00 part is on and
        // the 00:00 record only continues it.
        for (const QTime time : {QTime(20, 10), QTime(23, 57)}) {
            setup.at(Monday, time);
            // start() runs twice on the same reminders, once for each time, and neither run sends
            // anything.
            setup.reminders->start();
            setup.reminders->check();
        }
        QVERIFY(allDelivered(setup.notifier));
        // The 00:00 record begins three minutes after 23:57, inside the five minutes, yet it is no
        // new broadcast, so it gives no reminder.
        QCOMPARE(bodies(), QStringList());
    }

    void theSettingsChooseTheMinutesAndCanStopIt()
    {
        Setup setup(m_bus->connect(QStringLiteral("client-4")), "Radio France Int.\n");
        favourites::ReminderSettings settings;
        // The other fields keep their defaults; the same object is written again below with
        // enabled turned off.
        settings.minutes = 30;
        QVERIFY(settings.write(setup.fixture.keyed));
        // 35 minutes before 20:00, five more than the 30 chosen.
        setup.at(Monday, QTime(19, 25));
        setup.reminders->start();
        QVERIFY(allDelivered(setup.notifier));
        QCOMPARE(m_recorder.calls.size(), std::size_t(0));
        // Exactly 30 minutes ahead, so the reminder is due now.
        setup.at(Monday, QTime(19, 30));
        setup.reminders->check();
        QTRY_COMPARE(m_recorder.calls.size(), std::size_t(1));
        QVERIFY(m_recorder.calls.front().body.endsWith(QStringLiteral("in 30 minutes")));

        // minutes stays 30, so at 22:55 the 23:00 part is well inside the window; only enabled
        // being false holds back a second reminder.
        settings.enabled = false;
        QVERIFY(settings.write(setup.fixture.keyed));
        setup.at(Monday, QTime(22, 55)); // the 23:00 part
        // recompute() makes the reminders take in the changed settings.
        setup.reminders->recompute();
        QVERIFY(allDelivered(setup.notifier));
        QCOMPARE(m_recorder.calls.size(), std::size_t(1));
    }

    void aNewFavouriteIsRemindedAfterTheChange()
    {
        Setup setup(m_bus->connect(QStringLiteral("client-5")), "");
        // Four minutes before Alpha Radio's 20:00 start, with no favourites yet.
        setup.at(Monday, QTime(19, 56));
        setup.reminders->start();
        // No check() follows: the change to the list alone brings the reminder.
        QVERIFY(setup.list.add(QStringLiteral("Alpha Radio")).ok());
        QTRY_COMPARE(m_recorder.calls.size(), std::size_t(1));
        QVERIFY(
            m_recorder.calls.front().body.startsWith(QStringLiteral("Alpha Radio on 6000 kHz")));
    }

    void aDataFileWrittenSinceIsReadAgain()
    {
        Setup setup(m_bus->connect(QStringLiteral("client-7")), "Alpha Radio\n");
        // Alpha Radio's 20:00-20:30 broadcast is over, so nothing is due.
        setup.at(Monday, QTime(21, 0));
        setup.reminders->start();
        QVERIFY(allDelivered(setup.notifier));
        QCOMPARE(m_recorder.calls.size(), std::size_t(0));
        // A broadcast four minutes after the clock's 21:00, written to the store after start().
        QVERIFY(setup.fixture.store
                    .appendRecords({makeRecord(QStringLiteral("Alpha Radio"), 1, QDate(2026, 1, 1),
                                               QDate(2026, 3, 28), AllDays, 6100,
                                               QStringLiteral("21:04"), QStringLiteral("21:30"))})
                    .ok());
        // check() reads the store again and finds the new record; the reminder names 6100 kHz, the
        // new record's frequency.
        setup.reminders->check();
        QTRY_COMPARE(m_recorder.calls.size(), std::size_t(1));
        QVERIFY(m_recorder.calls.front().body.startsWith(
            QStringLiteral("Alpha Radio on 6100 kHz at 21:04 UTC")));
    }

    void theWindowWithoutAService()
    {
        // A bus on which no notification service runs, and no bus at all.
        PrivateBus empty;
        QVERIFY(empty.start());
        // The second connection is named but never connected, standing for a desktop with no
        // session bus.
        for (QDBusConnection bus : {empty.connect(QStringLiteral("client-empty")),
                                    QDBusConnection(QStringLiteral("no-bus"))}) {
            // A Setup of its own for each connection, each with its own data folder and
            // favourites.
            Setup setup(bus, "Radio France Int.\n");
            setup.at(Monday, QTime(19, 55));
            QSignalSpy delivered(&setup.notifier, &ui::DesktopNotifier::delivered);
            setup.reminders->start();
            QTRY_COMPARE(delivered.size(), 1);
            // The one answer reports failure, and the note window is shown instead.
            QCOMPARE(delivered.first().first().toBool(), false);
            ui::ReminderNote* note = setup.notifier.note();
            QVERIFY(note);
            QVERIFY(note->isVisible());
            // The note is shown without taking the focus from the window in use.
            QVERIFY(note->testAttribute(Qt::WA_ShowWithoutActivating));
            QVERIFY(note->windowFlags() & Qt::WindowDoesNotAcceptFocus);
            FIND_CHILD(text, QLabel, note, QStringLiteral("ReminderText"));
            QCOMPARE(text->text(), QStringLiteral("Radio France Int. on 9790 kHz at 20:00 UTC "
                                                  "(21:00 local), in 5 minutes"));
            // (The offscreen platform activates every window it shows, so
            // the flags above are what can be checked here.)
        }
        // Neither connection was on the bus with the recorder, so it saw none of these calls.
        QCOMPARE(m_recorder.calls.size(), std::size_t(0));
    }

    void tunesAtTheStart()
    {
        // Skips when rigctld is not installed, unlike the bus cases, which fail.
        SKIP_WITHOUT_RIGCTLD("tuning Hamlib's dummy receiver at a start");
        RigDaemon daemon;
        QVERIFY(daemon.start());
        QTemporaryDir dir;
        radio::QSettingsRadioSettings radioSettings(dir.filePath(QStringLiteral("radio.ini")),
                                                    {.connectMs = 2000, .replyMs = 2000});
        QVERIFY(
            radioSettings.write({.enabled = true, .endpoint = daemon.endpoint(), .setMode = true}));
        // Both favourites start at 20:00; which one is tuned depends on their order.
        Setup setup(m_bus->connect(QStringLiteral("client-6")), "Radio France Int.\nAlpha Radio\n",
                    &radioSettings);
        favourites::ReminderSettings settings;
        // Reminders stay at their default, so the notifications below include the reminders as
        // well as the tuning's message.
        settings.tune = true;
        QVERIFY(settings.write(setup.fixture.keyed));

        // Already on at the start: not tuned.
        setup.at(Monday, QTime(20, 10));
        QSignalSpy tuned(setup.reminders.get(), &ui::Reminders::tuned);
        setup.reminders->start();
        // Nothing was queued in start(), and a tune is queued in the call that decides it, so none
        // can follow.
        QVERIFY(!tuneQueued(*setup.reminders));
        QCOMPARE(tuned.size(), 0);
        QVERIFY(allDelivered(setup.notifier));
        QCOMPARE(bodies(), QStringList());

        // Two favourites start at 20:00 the next day: the first in the
        // window's order, Alpha Radio, is tuned.
        setup.at(Monday.addDays(1), QTime(19, 59, 30));
        // The 20:00 start is 30 seconds away here; the next check(), at 20:00, is the one that
        // tunes.
        setup.reminders->check();
        setup.at(Monday.addDays(1), QTime(20, 0));
        setup.reminders->check();
        QTRY_COMPARE_WITH_TIMEOUT(tuned.size(), 1, 10000);
        const auto reply = tuned.first().first().value<radio::RigReply>();
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        // Hertz: 6000 kHz times 1000.
        QCOMPARE(reply.hz, 6000000);
        QTRY_VERIFY(bodies().contains(QStringLiteral("Tuned to 6000 kHz for Alpha Radio.")));
        // Once.
        setup.at(Monday.addDays(1), QTime(20, 1));
        setup.reminders->check();
        // A minute later nothing new is queued and tuned() has still come once, so the start is
        // tuned only once.
        QVERIFY(!tuneQueued(*setup.reminders));
        QCOMPARE(tuned.size(), 1);

        // A radio that cannot be reached: one notification with its message.
        daemon.kill();
        // Ten seconds before the 23:00 part; this check gives its reminder, which the next line
        // waits for.
        setup.at(Monday.addDays(1), QTime(22, 59, 50));
        setup.reminders->check();
        QTRY_VERIFY(bodies().last().startsWith(QStringLiteral("Radio France Int. on 7205 kHz")));
        // Counted after the reminder, so the one new body below is the tuning's message.
        const qsizetype before = bodies().size();
        setup.at(Monday.addDays(1), QTime(23, 0));
        setup.reminders->check();
        // The failed tune also ends with tuned(), so the count reaches 2 although nothing was
        // tuned.
        QTRY_COMPARE_WITH_TIMEOUT(tuned.size(), 2, 10000);
        QTRY_COMPARE(bodies().size(), before + 1);
        QVERIFY2(bodies().last().startsWith(
                     QStringLiteral("Could not tune to 7205 kHz for Radio France Int.: ")),
                 qPrintable(bodies().last()));
    }

    void aFrequencyOfZeroOrBelowIsNeverSentToTheRadio()
    {
        NoRadio radio;
        // Minus Radio's only frequency is -9650 kHz.
        Setup setup(m_bus->connect(QStringLiteral("client-minus")), "Minus Radio\n",
                    &radio.settings);
        // Reminders are off, so the only notification can be about tuning.
        QVERIFY(tuneOnly(setup));
        QSignalSpy tuned(setup.reminders.get(), &ui::Reminders::tuned);
        setup.at(Monday, QTime(19, 59, 30));
        setup.reminders->start();
        setup.at(Monday, QTime(20, 0));
        setup.reminders->check();
        // The refusal names the frequency and not the radio; a tune sent to the radio that is not
        // there would give a "Could not tune to" message instead.
        QTRY_COMPARE(bodies(),
                     QStringList{QStringLiteral("Could not tune for Minus Radio: -9650 kHz is no "
                                                "frequency")});
        // tuned() is never emitted, which shows nothing was queued for the radio.
        QCOMPARE(tuned.size(), 0);
    }

    // Of a station's broadcasts starting together, the frequency chosen in
    // the Favourites window is tuned, else the one last tuned for the
    // station (from any window), else the first.
    void tuningAtTheStartTakesTheChosenFrequency_data()
    {
        // A frequency the station does not have, 12345, stands for a stored choice that no longer
        // matches any record.
        QTest::addColumn<int>("chosen");    // 0: none
        QTest::addColumn<int>("lastTuned"); // 0: none
        QTest::addColumn<int>("tuned");
        QTest::newRow("no choice: the first") << 0 << 0 << 6000;
        QTest::newRow("one of its frequencies") << 8000 << 0 << 8000;
        QTest::newRow("a frequency it no longer has: the first") << 12345 << 0 << 6000;
        QTest::newRow("no choice: the one last tuned") << 0 << 9000 << 9000;
        QTest::newRow("a choice before the one last tuned") << 8000 << 9000 << 8000;
        QTest::newRow("a choice it no longer has: the one last tuned") << 12345 << 9000 << 9000;
        QTest::newRow("last tuned on one it no longer has: the first") << 0 << 12345 << 6000;
    }

    // Every tune fails on NoRadio, and the failure message names the frequency tried; that is how
    // the chosen frequency is read.
    void tuningAtTheStartTakesTheChosenFrequency()
    {
        QFETCH(int, chosen);
        QFETCH(int, lastTuned);
        QFETCH(int, tuned);
        NoRadio radio;
        // The row's values go into the connection name, so each row has a connection name of its
        // own.
        Setup setup(
            m_bus->connect(QStringLiteral("client-choice-%1-%2").arg(chosen).arg(lastTuned)),
            "China Radio Int.\n", &radio.settings);
        QVERIFY(tuneOnly(setup));
        if (chosen > 0)
            QVERIFY(favourites::chooseTuneFrequency(setup.fixture.dir.path(),
                                                    QStringLiteral("China Radio Int."), chosen));
        if (lastTuned > 0)
            QVERIFY(favourites::rememberTuned(setup.fixture.dir.path(),
                                              QStringLiteral("China Radio Int."), lastTuned));
        CountingNotifier counted;
        // A second Reminders, built from the same services and list, whose notifications are
        // counted at once instead of sent on the bus.
        ui::Reminders reminders(setup.services, setup.list, counted);
        reminders.setUtcOffset(-1);
        setup.at(Monday, QTime(16, 59, 30));
        reminders.start();
        setup.at(Monday, QTime(17, 0));
        reminders.check();
        // Reminders are off, so the one call is the failed tune.
        QTRY_COMPARE(counted.calls.size(), qsizetype(1));
        QVERIFY2(counted.calls.front().contains(
                     QStringLiteral("Could not tune to %1 kHz for China Radio Int.").arg(tuned)),
                 qPrintable(counted.calls.front()));
    }

    void markupInTheBodyIsEscaped_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        // Escaping turns each of <, > and & into an entity and leaves quotes as they are.
        const QString hostile = QStringLiteral("<a href=\"http://e.vil/x\">Click</a> & <img "
                                               "src=\"file:///etc/passwd\"/>");
        QTest::newRow("a service that reads markup")
            << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
            << QStringLiteral("&lt;a href=\"http://e.vil/x\"&gt;Click&lt;/a&gt; &amp; &lt;img "
                              "src=\"file:///etc/passwd\"/&gt;");
        QTest::newRow("a service that shows plain text")
            << QStringList{QStringLiteral("body")} << hostile;
    }

    void markupInTheBodyIsEscaped()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        // Set before the notifier is made and sends its call, so the notifier can only learn this
        // list.
        m_recorder.capabilities = capabilities;
        ui::DesktopNotifier notifier(
            m_bus->connect(QStringLiteral("client-markup-%1").arg(capabilities.size())));
        notifier.notify(QStringLiteral("Click at 20:00 UTC"),
                        QStringLiteral("<a href=\"http://e.vil/x\">Click</a> & <img "
                                       "src=\"file:///etc/passwd\"/>"));
        QTRY_COMPARE(m_recorder.calls.size(), std::size_t(1));
        QCOMPARE(m_recorder.calls.front().body, body);
        // Put back for the cases that run after this one.
        m_recorder.capabilities =
            QStringList{QStringLiteral("body"), QStringLiteral("body-markup")};
    }

    void reminderTexts_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<int>>("frequencies");
        QTest::addColumn<int>("secondsToGo");
        QTest::addColumn<QString>("text");
        // Offsets are stored in hours with the opposite sign: -1 means one hour ahead of UTC, so
        // 20:00 UTC is 21:00 local.
        QTest::newRow("one hour ahead") << -1 << QList<int>{9790} << 300
                                        << "Radio France Int. on 9790 kHz at 20:00 UTC (21:00 "
                                           "local), in 5 minutes";
        // 5 hours behind: 20:00 UTC is 15:00 local, and 60 seconds read as "1 minute" in the
        // singular.
        QTest::newRow("five hours behind, one minute")
            << 5 << QList<int>{9790} << 60
            << "Radio France Int. on 9790 kHz at 20:00 UTC (15:00 local), in 1 minute";
        // 20:00 plus five hours is 01:00; the text gives the time without the next day's date.
        QTest::newRow("five hours ahead: past midnight")
            << -5 << QList<int>{9790} << 600
            << "Radio France Int. on 9790 kHz at 20:00 UTC (01:00 local), in 10 minutes";
        // 208 seconds are 3 minutes and 28 seconds; the part minute is dropped, not rounded up.
        QTest::newRow("3 min 28 s to go: 3 minutes")
            << -1 << QList<int>{9790} << 208
            << "Radio France Int. on 9790 kHz at 20:00 UTC (21:00 local), in 3 minutes";
        // Below 60 seconds no number is given.
        QTest::newRow("half a minute to go")
            << -1 << QList<int>{9790} << 30
            << "Radio France Int. on 9790 kHz at 20:00 UTC (21:00 local), in less than a minute";
        QTest::newRow("two frequencies") << -1 << QList<int>{9790, 7205} << 300
                                         << "Radio France Int. on 9790 and 7205 kHz at 20:00 UTC "
                                            "(21:00 local), in 5 minutes";
        QTest::newRow("three frequencies")
            << -1 << QList<int>{9790, 7205, 11700} << 300
            << "Radio France Int. on 9790, 7205 and 11700 kHz at 20:00 UTC (21:00 local), in 5 "
               "minutes";
        // Past three frequencies, the first three are named and the rest counted: five gives "and
        // 2 more".
        QTest::newRow("five frequencies: the first three named")
            << -1 << QList<int>{9790, 7205, 11700, 15300, 17800} << 300
            << "Radio France Int. on 9790, 7205, 11700 kHz and 2 more at 20:00 UTC (21:00 "
               "local), in 5 minutes";
    }

    void reminderTexts()
    {
        QFETCH(int, offset);
        QFETCH(QList<int>, frequencies);
        QFETCH(int, secondsToGo);
        QFETCH(QString, text);
        const QDateTime start(Monday, QTime(20, 0), Qt::UTC);
        QCOMPARE(ui::Reminders::reminderText(QStringLiteral("Radio France Int."), frequencies,
                                             start, secondsToGo, -offset * 3600),
                 text);
        // The summary names only the station and the UTC start, whatever the offset or
        // frequencies.
        QCOMPARE(ui::Reminders::summaryText(QStringLiteral("Radio France Int."), start),
                 QStringLiteral("Radio France Int. at 20:00 UTC"));
    }

    // The tuning's notification ends in one full stop, also after a station
    // whose name ends in one.
    void tunedTexts_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("text");
        // The full stop is added only when the name does not already end in one.
        QTest::newRow("plain name") << "Alpha Radio"
                                    << "Tuned to 9790 kHz for Alpha Radio.";
        QTest::newRow("name ending in a full stop") << "Radio France Int."
                                                    << "Tuned to 9790 kHz for Radio France Int.";
        QTest::newRow("name ending in an ellipsis") << "Voice of..."
                                                    << "Tuned to 9790 kHz for Voice of...";
    }
    void tunedTexts()
    {
        QFETCH(QString, station);
        QFETCH(QString, text);
        QCOMPARE(ui::Reminders::tunedText(station, 9790), text);
    }

    // A station on many frequencies at once gives one notification, and a
    // restart inside the reminder's minutes gives none again.
    void oneReminderPerStationAndStartAlsoAcrossRestarts()
    {
        // Given to a counting notifier: no bus is needed.
        Setup setup(QDBusConnection(QStringLiteral("no-bus")), "China Radio Int.\n");
        setup.at(Monday, QTime(16, 55));
        CountingNotifier counted;
        {
            // In a scope of its own, so this instance is destroyed before the restart below, as at
            // the end of a run of the program.
            ui::Reminders first(setup.services, setup.list, counted);
            first.setUtcOffset(-1);
            first.start();
        }
        // Five records at 17:00 give one notification; the text names three frequencies and counts
        // two more.
        QCOMPARE(counted.calls,
                 QStringList{QStringLiteral("China Radio Int. at 17:00 UTC | China Radio Int. on "
                                            "6000, 7000, 8000 kHz and 2 more at 17:00 UTC (18:00 "
                                            "local), in 5 minutes")});
        // The program started again a minute later: nothing again.
        setup.at(Monday, QTime(16, 56));
        // A new instance on the same data folder sends nothing, so the record of being reminded
        // outlives the Reminders object.
        ui::Reminders again(setup.services, setup.list, counted);
        again.setUtcOffset(-1);
        again.start();
        again.check();
        QCOMPARE(counted.calls.size(), qsizetype(1));
        // The next day's broadcast is reminded.
        setup.at(Monday.addDays(1), QTime(16, 55));
        // Same instance, next day: that day's 17:00 broadcast is another start and is reminded.
        again.check();
        QCOMPARE(counted.calls.size(), qsizetype(2));
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"
