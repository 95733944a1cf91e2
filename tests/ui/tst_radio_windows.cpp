// Tuning the radio from the windows' lines, the "Radio" window and "Follow
// the radio", against Hamlib's dummy receiver and a fake daemon. Every
// socket wait runs in the event loop: a window that blocked would fail the
// checks made right after a click.

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "favourites/FavouriteList.h"
#include "radio/RadioSettings.h"
#include "support/RigDaemon.h"
#include "ui/edit/ChgRecord.h"
#include "ui/favourites/FavouritesWindow.h"
#include "ui/main/Menu.h"
#include "ui/radio/RadioFollower.h"
#include "ui/radio/RadioTuning.h"
#include "ui/search/FreqFind.h"
#include "ui/search/StationFind.h"

using namespace testing;

namespace {

// Ample waits for rigctld, which answers at once but may be kept waiting by a
// busy machine; short ones where a silent fake makes the test wait them out.
constexpr radio::Timeouts Ample{.connectMs = 5000, .replyMs = 5000};
constexpr radio::Timeouts Short{.connectMs = 500, .replyMs = 300};

// How long a check that nothing happens watches for it: a tune of the local
// daemon, or its answer to a poll, ends well within this.
constexpr int QuietMs = 500;

// How long a test waits for an answer of the radio: the end of a tune, the
// follower's next status (a poll comes every second). A busy machine may hold
// either up many times over; a wait ends as soon as its answer comes.
constexpr int AnswerWaitMs = 20000;

// Waits until the follower caught by `statuses` has said `text`: at its next
// poll, or at the one after when a poll was already on its way.
bool says(QSignalSpy& statuses, const QString& text)
{
    return QTest::qWaitFor(
        [&] {
            return std::any_of(
                statuses.cbegin(), statuses.cend(),
                [&](const QList<QVariant>& signal) { return signal.at(0).toString() == text; });
        },
        AnswerWaitMs);
}

// True when `spy` has caught nothing so far and catches nothing within `ms`;
// a signal that does come ends the wait at once.
bool staysQuiet(QSignalSpy& spy, int ms)
{
    return spy.isEmpty() && !spy.wait(ms);
}

// On the air at 08:05 UTC on the test's day; 9410 kHz comes first in every list.
Records schedules()
{
    return {scheduled(QStringLiteral("Radio Alpha"), 9410, QStringLiteral("07:00"),
                      QStringLiteral("09:00"), QStringLiteral("Morning news")),
            scheduled(QStringLiteral("Radio Alpha"), 11700, QStringLiteral("07:30"),
                      QStringLiteral("09:30"), QStringLiteral("Morning news"))};
}

// The cases find the lines, menus and items they act on through the helpers
// below, which give null for a missing one: NEEDED then ends the one case,
// naming what it looked for, and the other cases still run.
#define NEEDED(var, expr)                                                                          \
    auto* var = (expr);                                                                            \
    QVERIFY2(var, "not found: " #expr)

// The line of `list` whose frequency is `khz`.
QListWidgetItem* lineOf(QListWidget* list, int khz)
{
    for (int row = 0; row < list->count(); ++row) {
        if (ui::RadioTuning::frequencyOf(list->item(row)) == khz)
            return list->item(row);
    }
    return nullptr;
}

QPoint centreOf(QListWidget* list, QListWidgetItem* item)
{
    return list->visualItemRect(item).center();
}

// A double-click as the system sends it: press, release, double-click, release.
void doubleClick(QListWidget* list, QListWidgetItem* item)
{
    const QPoint at = centreOf(list, item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// The right-button menu of `list` for `item`, shown.
QMenu* rightButtonMenu(QListWidget* list, QListWidgetItem* item)
{
    const QPoint at = centreOf(list, item);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
    const QList<QMenu*> menus = list->findChildren<QMenu*>(QStringLiteral("RadioMenu"));
    for (QMenu* menu : menus) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Counts the tunes that the window of a list finishes.
struct Tunes
{
    explicit Tunes(QListWidget* list)
        : spy(child<ui::RadioTuning>(list->window(), QStringLiteral("RadioTuning")),
              &ui::RadioTuning::tuned)
    {
    }
    // Waits until `count` tunes have ended, read back included.
    bool ended(int count = 1)
    {
        return QTest::qWaitFor([&] { return spy.count() >= count; }, AnswerWaitMs);
    }
    QSignalSpy spy;
};

QAction* action(QMenu* menu, const QString& name)
{
    return menu->findChild<QAction*>(name);
}

} // namespace

class TestRadioWindows : public QObject
{
    Q_OBJECT

private:
    RigDaemon m_daemon;
    std::unique_ptr<AppFixture> m_fixture;
    std::unique_ptr<radio::QSettingsRadioSettings> m_radio;
    std::unique_ptr<QWidget> m_opener;

    // The settings of a radio at `endpoint`, enabled or not.
    void setRadio(bool enabled, const radio::Endpoint& endpoint, bool setMode = true)
    {
        QVERIFY(m_radio->write({.enabled = enabled, .endpoint = endpoint, .setMode = setMode}));
    }

    // The radio settings with `timeouts` (Ample unless told).
    void useTimeouts(radio::Timeouts timeouts)
    {
        m_radio =
            std::make_unique<radio::QSettingsRadioSettings>(m_fixture->settingsFile, timeouts);
        m_fixture->services.radio = m_radio.get();
    }

    void resetDaemon()
    {
        if (!RigDaemon::installed())
            return;
        QCOMPARE(m_daemon.ask("F 145000000").value(0), QStringLiteral("RPRT 0"));
        QCOMPARE(m_daemon.ask("M FM 0").value(0), QStringLiteral("RPRT 0"));
    }

    // The window named by `which`, shown, and its list filled with the
    // 9410 kHz schedule's lines; null when the list stays empty.
    QListWidget* openList(const QString& which)
    {
        QWidget* window = nullptr;
        QString list;
        // The main window opens the data file itself; the others find it open.
        if (which != u"Menu" && !m_fixture->store.open())
            return nullptr;
        if (which == u"Menu") {
            window = ui::Menu::load(m_fixture->services);
            list = QStringLiteral("FreqBox");
        } else if (which == u"FreqFind") {
            window = new ui::FreqFind(m_fixture->services);
            window->show();
            auto* box = child<QLineEdit>(window, QStringLiteral("FreqBox"));
            box->setText(QStringLiteral("9410"));
            QTest::mouseClick(child<QPushButton>(window, QStringLiteral("Find")), Qt::LeftButton);
            list = QStringLiteral("StationBox");
        } else if (which == u"StationFind") {
            window = new ui::StationFind(m_fixture->services);
            window->show();
            QTest::mouseClick(child<QPushButton>(window, QStringLiteral("PlageHoraire(8)")),
                              Qt::LeftButton);
            list = QStringLiteral("ListFreqq");
        } else {
            m_opener = std::make_unique<QWidget>();
            window = new ui::ChgRecord(m_fixture->services, m_opener.get());
            window->show();
            list = QStringLiteral("ListRecord");
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* found = child<QListWidget>(window, list);
        return found->count() > 0 ? found : nullptr;
    }

    // The "Radio" window, opened from the right-button menu of the list of
    // `which`; null when it did not open.
    QWidget* openRadioWindow(const QString& which)
    {
        QListWidget* list = openList(which);
        QMenu* menu = list ? rightButtonMenu(list, list->item(0)) : nullptr;
        QAction* radio = menu ? action(menu, QStringLiteral("mnuRadio")) : nullptr;
        if (!radio)
            return nullptr;
        radio->trigger();
        menu->close();
        return shownWindow(QStringLiteral("Radio"));
    }

    // Closes the "Radio" window `how`: "Close", "Esc" or "close box" (the
    // title bar's button and Alt+F4 alike).
    static void closeRadioWindow(QWidget* window, const QString& how)
    {
        if (how == u"Close")
            QTest::mouseClick(child<QPushButton>(window, QStringLiteral("Close")), Qt::LeftButton);
        else if (how == u"Esc")
            QTest::keyClick(child<QLineEdit>(window, QStringLiteral("Host")), Qt::Key_Escape);
        else
            window->close();
    }

private Q_SLOTS:
    // The real daemon for the cases that need it; the others use a fake one
    // or none.
    void initTestCase()
    {
        if (RigDaemon::installed())
            QVERIFY2(m_daemon.start(), "rigctld did not start");
    }

    void init()
    {
        m_fixture = std::make_unique<AppFixture>(schedules(), QStringLiteral("0"));
        useTimeouts(Ample);
        resetDaemon();
    }

    void cleanup()
    {
        AppFixture::closeAllWindows();
        m_fixture.reset();
        m_opener.reset();
    }

    void lists_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window's frequency list") << "Menu";
        QTest::newRow("frequency search list") << "FreqFind";
        QTest::newRow("station search's hour list") << "StationFind";
    }

    // A double-click tunes the daemon to the line's kHz times 1000, in AM.
    void doubleClickTunes_data() { lists_data(); }
    void doubleClickTunes()
    {
        SKIP_WITHOUT_RIGCTLD("a double-click tuning Hamlib's dummy receiver");
        QFETCH(QString, window);
        setRadio(true, m_daemon.endpoint());
        NEEDED(list, openList(window));
        Tunes tunes(list);
        NEEDED(line, lineOf(list, 9410));
        doubleClick(list, line);
        QVERIFY(tunes.ended());
        QCOMPARE(m_daemon.frequency(), QStringLiteral("9410000"));
        QCOMPARE(m_daemon.mode(), QStringLiteral("AM"));
        QVERIFY(m_fixture->prompt.shown.empty());
    }

    // Without a radio a double-click does nothing, and the menu's tune item
    // is there but disabled.
    void withoutRadio_data() { lists_data(); }
    void withoutRadio()
    {
        SKIP_WITHOUT_RIGCTLD("Hamlib's dummy receiver left alone without a radio set up");
        QFETCH(QString, window);
        setRadio(false, m_daemon.endpoint());
        NEEDED(list, openList(window));
        NEEDED(line, lineOf(list, 9410));
        Tunes tunes(list);
        doubleClick(list, line);
        NEEDED(menu, rightButtonMenu(list, line));
        NEEDED(tune, action(menu, QStringLiteral("mnuTuneRadio")));
        QCOMPARE(tune->text(), QStringLiteral("Tune the radio to 9410 kHz"));
        QVERIFY(!tune->isEnabled());
        NEEDED(radio, action(menu, QStringLiteral("mnuRadio")));
        QVERIFY(radio->isEnabled());
        menu->close();
        QVERIFY2(staysQuiet(tunes.spy, QuietMs), "a tune ended without a radio");
        QCOMPARE(m_daemon.frequency(), QStringLiteral("145000000"));
    }

    // A row of the Favourites window holds a station's frequencies that start
    // together (11700 and 15400 kHz at 07:30): a double-click tunes the one
    // the reminders would tune at the start (chosen, else last tuned, else
    // the first), and the menu offers each.
    void favouritesRowOfSeveralFrequencies_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QString>("tuned");
        QTest::newRow("nothing kept: the first") << QString() << QByteArray() << "11700000";
        QTest::newRow("15400 chosen")
            << "Tuning.txt" << QByteArray("15400 Radio Alpha\n") << "15400000";
        QTest::newRow("15400 last tuned")
            << "Tuned.txt" << QByteArray("15400 Radio Alpha\n") << "15400000";
        QTest::newRow("chosen 9410 starts at another time: the first")
            << "Tuning.txt" << QByteArray("9410 Radio Alpha\n") << "11700000";
    }
    void favouritesRowOfSeveralFrequencies()
    {
        SKIP_WITHOUT_RIGCTLD("tunes of Hamlib's dummy receiver");
        QFETCH(QString, file);
        QFETCH(QByteArray, kept);
        QFETCH(QString, tuned);
        Records records = schedules();
        records.push_back(scheduled(QStringLiteral("Radio Alpha"), 15400, QStringLiteral("07:30"),
                                    QStringLiteral("09:00"), QStringLiteral("Morning news")));
        m_fixture = std::make_unique<AppFixture>(records, QStringLiteral("0"));
        useTimeouts(Ample);
        setRadio(true, m_daemon.endpoint());
        for (const auto& [name, text] :
             {std::pair(QStringLiteral("Favourites.txt"), QByteArray("Radio Alpha\n")),
              std::pair(file, kept)}) {
            if (name.isEmpty())
                continue;
            QFile written(m_fixture->dir.filePath(name));
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(text);
        }
        favourites::FavouriteList favourites;
        favourites.setFolder(m_fixture->dir.path());
        ui::FavouritesWindow window(m_fixture->services, favourites);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = child<QTreeWidget>(&window, QStringLiteral("Liste"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem* row = list->topLevelItem(1);
        QCOMPARE(row->text(3), QStringLiteral("11700, 15400"));
        QSignalSpy tunes(child<ui::RadioTuning>(&window, QStringLiteral("RadioTuning")),
                         &ui::RadioTuning::tuned);
        const QPoint at = list->visualItemRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(QTest::qWaitFor([&] { return tunes.count() >= 1; }, AnswerWaitMs));
        QCOMPARE(m_daemon.frequency(), tuned);

        // The menu tunes whichever the listener picks.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        NEEDED(menu, list->findChild<QMenu*>(QStringLiteral("RadioMenu")));
        NEEDED(tune, action(menu, QStringLiteral("mnuTuneRadio")));
        QVERIFY(tune->isEnabled());
        NEEDED(each, tune->menu());
        QCOMPARE(each->actions().size(), 2);
        each->actions().at(0)->trigger();
        menu->close();
        QVERIFY(QTest::qWaitFor([&] { return tunes.count() >= 2; }, AnswerWaitMs));
        QCOMPARE(m_daemon.frequency(), QStringLiteral("11700000"));
        QVERIFY(m_fixture->prompt.shown.empty());
    }

    // The menu acts on the line under the pointer, not on the current line.
    void menuTunesTheLineUnderThePointer_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("khz");
        QTest::newRow("main window's frequency list") << "Menu" << 11700;
        QTest::newRow("frequency search list") << "FreqFind" << 9410;
        QTest::newRow("station search's hour list") << "StationFind" << 11700;
    }
    void menuTunesTheLineUnderThePointer()
    {
        SKIP_WITHOUT_RIGCTLD("the pop-up menu tuning Hamlib's dummy receiver");
        QFETCH(QString, window);
        QFETCH(int, khz);
        setRadio(true, m_daemon.endpoint(), false);
        NEEDED(list, openList(window));
        list->setCurrentItem(list->item(list->count() - 1));
        NEEDED(pointed, lineOf(list, khz));
        NEEDED(first, lineOf(list, 9410));
        if (window != u"FreqFind") // every line of a frequency search has one frequency
            list->setCurrentItem(first);
        NEEDED(menu, rightButtonMenu(list, pointed));
        NEEDED(tune, action(menu, QStringLiteral("mnuTuneRadio")));
        QCOMPARE(tune->text(), QStringLiteral("Tune the radio to %1 kHz").arg(khz));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Radio..."));
        Tunes tunes(list);
        tune->trigger();
        menu->close();
        QVERIFY(tunes.ended());
        QCOMPARE(m_daemon.frequency(), QString::number(khz * 1000));
        QCOMPARE(m_daemon.mode(), QStringLiteral("FM")); // "Set AM mode when tuning" unticked
    }

    // A right-click leaves the highlight where it was, in every list with a
    // right-button menu; the schedule list's pop-up acts on the line under
    // the pointer (its current line) and leaves the selection too.
    void rightClickKeepsTheHighlight_data()
    {
        lists_data();
        QTest::newRow("schedule list") << "ChgRecord";
    }
    void rightClickKeepsTheHighlight()
    {
        QFETCH(QString, window);
        setRadio(true, m_daemon.endpoint());
        NEEDED(list, openList(window));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, list->item(0)));
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
        // Another line where there is one, else the empty room below the last.
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        const QPoint other = list->count() > 1 ? centreOf(list, list->item(1))
                                               : QPoint(last.center().x(), last.bottom() + 4);
        QVERIFY(list->viewport()->rect().contains(other));

        QTest::mousePress(list->viewport(), Qt::RightButton, {}, other);
        QTest::mouseMove(list->viewport(), other + QPoint(0, 2));
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, other);
        for (QMenu* menu : list->window()->findChildren<QMenu*>())
            menu->close();

        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
        if (window != u"ChgRecord")
            QCOMPARE(list->currentRow(), 0);
        QVERIFY(m_fixture->prompt.shown.empty());
    }

    // A tune of a favourite station's line, from any window that knows the
    // line's station, is remembered as the frequency last tuned for it (the
    // one tuned at its next start when none is chosen); another station's
    // tune leaves nothing.
    void tuningAFavouriteRemembersItsFrequency_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("favourite");
        for (const char* window : {"Menu", "StationFind", "ChgRecord"}) {
            QTest::addRow("%s, a favourite", window) << window << true;
            QTest::addRow("%s, another station", window) << window << false;
        }
    }
    void tuningAFavouriteRemembersItsFrequency()
    {
        SKIP_WITHOUT_RIGCTLD("tunes of Hamlib's dummy receiver");
        QFETCH(QString, window);
        QFETCH(bool, favourite);
        QFile favourites(m_fixture->dir.filePath(QStringLiteral("Favourites.txt")));
        QVERIFY(favourites.open(QIODevice::WriteOnly));
        favourites.write(favourite ? "Radio Alpha\n" : "Radio Beta\n");
        favourites.close();
        setRadio(true, m_daemon.endpoint());
        NEEDED(list, openList(window));
        NEEDED(line, lineOf(list, 11700)); // not the station's first
        Tunes tunes(list);
        if (window == u"ChgRecord") {
            auto* popUp = child<QMenu>(list->window(), QStringLiteral("mnuListRec"));
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, line));
            popUp->actions().last()->trigger();
            popUp->close();
        } else {
            NEEDED(menu, rightButtonMenu(list, line));
            action(menu, QStringLiteral("mnuTuneRadio"))->trigger();
            menu->close();
        }
        QVERIFY(tunes.ended());
        QCOMPARE(m_daemon.frequency(), QStringLiteral("11700000"));
        const QString tuned = m_fixture->dir.filePath(QStringLiteral("Tuned.txt"));
        if (favourite)
            QCOMPARE(readBytes(tuned), QByteArray("11700 Radio Alpha\n"));
        else
            QVERIFY(!QFile::exists(tuned));
        QVERIFY(m_fixture->prompt.shown.empty());
    }

    // The schedule list's pop-up: "&Tune" last, after a separator.
    void scheduleListTune()
    {
        SKIP_WITHOUT_RIGCTLD("the schedule list tuning Hamlib's dummy receiver");
        setRadio(true, m_daemon.endpoint());
        NEEDED(list, openList(QStringLiteral("ChgRecord")));
        NEEDED(line11700, lineOf(list, 11700));
        NEEDED(line9410, lineOf(list, 9410));
        auto* popUp = child<QMenu>(list->window(), QStringLiteral("mnuListRec"));
        const QList<QAction*> items = popUp->actions();
        QCOMPARE(items.last()->text(), QStringLiteral("&Tune"));
        QVERIFY(items.at(items.size() - 2)->isSeparator());
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, line11700));
        QVERIFY(items.last()->isEnabled());
        Tunes tunes(list);
        items.last()->trigger();
        popUp->close();
        QVERIFY(tunes.ended());
        QCOMPARE(m_daemon.frequency(), QStringLiteral("11700000"));
        QCOMPARE(m_daemon.mode(), QStringLiteral("AM"));

        setRadio(false, m_daemon.endpoint());
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, line9410));
        QVERIFY(!items.last()->isEnabled());
        popUp->close();
    }

    // A failed tune: the window answers at once, then one message box says why.
    void failedTune_data()
    {
        QTest::addColumn<QString>("server"); // "none", "silent" or "refusing"
        QTest::addColumn<QString>("error");  // %1: the address
        QTest::newRow("no daemon") << "none"
                                   << "no radio at %1 (connection refused)";
        QTest::newRow("daemon that never answers") << "silent"
                                                   << "the radio at %1 did not answer within 0.3 s";
        QTest::newRow("frequency refused") << "refusing"
                                           << "the radio refused 9410 kHz (RPRT -1)";
    }
    void failedTune()
    {
        QFETCH(QString, server);
        QFETCH(QString, error);
        // Only silence is waited out; an answer may be kept waiting by a busy machine.
        const radio::Timeouts timeouts = server == u"silent" ? Short : Ample;
        useTimeouts(timeouts);
        FakeRig fake;
        if (server == u"refusing")
            fake.otherwise = "RPRT -1\n";
        radio::Endpoint endpoint = fake.endpoint();
        if (server == u"none")
            endpoint.port = freePort();
        setRadio(true, endpoint);
        NEEDED(list, openList(QStringLiteral("FreqFind")));
        NEEDED(line, lineOf(list, 9410));
        Tunes tunes(list);
        doubleClick(list, line);
        if (server == u"silent") // the click came back long before the answer
            QVERIFY(m_fixture->prompt.shown.empty());
        QVERIFY(tunes.ended());
        QCOMPARE(tunes.spy.count(), 1);
        QCOMPARE(m_fixture->prompt.shown.size(), std::size_t{1});
        QCOMPARE(m_fixture->prompt.shown.front().text, error.arg(endpoint.text()));
        // A second report of the same tune would come within the client's own
        // timeouts, and with it a second message box.
        tunes.spy.clear();
        QVERIFY2(staysQuiet(tunes.spy, timeouts.connectMs + timeouts.replyMs),
                 "the failed tune was reported twice");
        QCOMPARE(m_fixture->prompt.shown.size(), std::size_t{1});
    }

    void radioWindow()
    {
        SKIP_WITHOUT_RIGCTLD("the radio window's test against Hamlib's dummy receiver");
        NEEDED(list, openList(QStringLiteral("FreqFind")));
        NEEDED(menu, rightButtonMenu(list, list->item(0)));
        NEEDED(radio, action(menu, QStringLiteral("mnuRadio")));
        radio->trigger();
        menu->close();
        QWidget* window = shownWindow(QStringLiteral("Radio"));
        QVERIFY2(window, "the Radio window is not open");
        QCOMPARE(window->windowTitle(), QStringLiteral("Radio"));
        auto* use = child<QCheckBox>(window, QStringLiteral("UseRadio"));
        auto* host = child<QLineEdit>(window, QStringLiteral("Host"));
        auto* port = child<QLineEdit>(window, QStringLiteral("Port"));
        auto* setMode = child<QCheckBox>(window, QStringLiteral("SetMode"));
        auto* result = child<QLabel>(window, QStringLiteral("TestResult"));
        // The defaults.
        QCOMPARE(testing::shownCaption(use->text()), QStringLiteral("Use a radio through rigctld"));
        QVERIFY(!use->isChecked());
        QCOMPARE(host->text(), QStringLiteral("localhost"));
        QCOMPARE(port->text(), QStringLiteral("4532"));
        QCOMPARE(testing::shownCaption(setMode->text()), QStringLiteral("Set AM mode when tuning"));
        QVERIFY(setMode->isChecked());

        // "Test" asks the radio of the boxes without blocking.
        const quint16 nobody = freePort();
        port->setText(QString::number(nobody));
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("Test")), Qt::LeftButton);
        QTRY_COMPARE(result->text(),
                     QStringLiteral("no radio at localhost:%1 (connection refused)").arg(nobody));
        host->setText(QStringLiteral("127.0.0.1"));
        port->setText(QString::number(m_daemon.port()));
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("Test")), Qt::LeftButton);
        QTRY_COMPARE(result->text(), QStringLiteral("The radio is on 145000 kHz, mode FM."));

        // "Close" saves; the lists tune from then on.
        use->setChecked(true);
        setMode->setChecked(false);
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("Close")), Qt::LeftButton);
        QVERIFY(!shownWindow(QStringLiteral("Radio")));
        const radio::RadioConfig saved =
            radio::QSettingsRadioSettings(m_fixture->settingsFile).read();
        QVERIFY(saved.enabled);
        QCOMPARE(saved.endpoint.text(), m_daemon.endpoint().text());
        QVERIFY(!saved.setMode);
        Tunes tunes(list);
        doubleClick(list, list->item(0));
        QVERIFY(tunes.ended());
        QCOMPARE(m_daemon.frequency(), QStringLiteral("9410000"));
        QCOMPARE(m_daemon.mode(), QStringLiteral("FM"));
    }

    void waysOfClosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close box";
    }

    // Every way of closing the "Radio" window keeps what was typed, as "Close" does.
    void radioWindowKeepsWhatWasTyped_data() { waysOfClosing_data(); }
    void radioWindowKeepsWhatWasTyped()
    {
        QFETCH(QString, how);
        setRadio(false, m_daemon.endpoint());
        NEEDED(window, openRadioWindow(QStringLiteral("FreqFind")));
        child<QCheckBox>(window, QStringLiteral("UseRadio"))->setChecked(true);
        child<QLineEdit>(window, QStringLiteral("Host"))->setText(QStringLiteral("127.0.0.2"));
        child<QLineEdit>(window, QStringLiteral("Port"))->setText(QStringLiteral("4533"));
        child<QCheckBox>(window, QStringLiteral("SetMode"))->setChecked(false);

        closeRadioWindow(window, how);

        QVERIFY(!shownWindow(QStringLiteral("Radio")));
        const radio::RadioConfig saved =
            radio::QSettingsRadioSettings(m_fixture->settingsFile).read();
        QVERIFY(saved.enabled);
        QCOMPARE(saved.endpoint.text(), QStringLiteral("127.0.0.2:4533"));
        QVERIFY(!saved.setMode);
        QVERIFY(m_fixture->prompt.shown.empty());
    }

    // A port that "Close" refuses keeps the window open with the reason,
    // however it is closed, and stores nothing.
    void refusedPortKeepsTheRadioWindowOpen_data() { waysOfClosing_data(); }
    void refusedPortKeepsTheRadioWindowOpen()
    {
        QFETCH(QString, how);
        setRadio(false, m_daemon.endpoint());
        NEEDED(opened, openRadioWindow(QStringLiteral("FreqFind")));
        const QPointer<QWidget> window = opened;
        child<QCheckBox>(window, QStringLiteral("UseRadio"))->setChecked(true);
        child<QLineEdit>(window, QStringLiteral("Port"))->setText(QStringLiteral("0"));

        closeRadioWindow(window, how);

        QVERIFY(shownWindow(QStringLiteral("Radio")));
        QVERIFY2(window, "the window closed");
        QCOMPARE(child<QLabel>(window, QStringLiteral("TestResult"))->text(),
                 QStringLiteral("The port is a number from 1 to 65535."));
        QVERIFY(!radio::QSettingsRadioSettings(m_fixture->settingsFile).read().enabled);

        // Mended, it closes and stores.
        child<QLineEdit>(window, QStringLiteral("Port"))->setText(QStringLiteral("4533"));
        closeRadioWindow(window, how);
        QVERIFY(!shownWindow(QStringLiteral("Radio")));
        QVERIFY(radio::QSettingsRadioSettings(m_fixture->settingsFile).read().enabled);
    }

    // The main window closing the program takes its "Radio" window with it:
    // nothing is stored and nothing is said, a refused port included.
    void radioWindowGoesUnsavedWithTheProgram_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("port accepted") << "4533";
        QTest::newRow("port refused") << "0";
    }
    void radioWindowGoesUnsavedWithTheProgram()
    {
        QFETCH(QString, port);
        const radio::Endpoint before{.host = QStringLiteral("127.0.0.1"), .port = 4599};
        setRadio(false, before);
        NEEDED(window, openRadioWindow(QStringLiteral("Menu")));
        QPointer<QWidget> radioWindow = window;
        child<QCheckBox>(window, QStringLiteral("UseRadio"))->setChecked(true);
        child<QLineEdit>(window, QStringLiteral("Port"))->setText(port);

        shownWindow(QStringLiteral("Menu"))->close();

        QVERIFY(!shownWindow(QStringLiteral("Menu")));
        QVERIFY(!radioWindow);
        const radio::RadioConfig saved =
            radio::QSettingsRadioSettings(m_fixture->settingsFile).read();
        QVERIFY(!saved.enabled);
        QCOMPARE(saved.endpoint.text(), before.text());
        QVERIFY(m_fixture->prompt.shown.empty());
    }

    // Following without a radio says where to set one up.
    void followWithoutARadioSaysWhereToSetItUp()
    {
        setRadio(false, m_daemon.endpoint());
        QVERIFY(m_fixture->store.open());
        auto* window = new ui::FreqFind(m_fixture->services);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        child<QCheckBox>(window, QStringLiteral("FollowRadio"))->click();
        QCOMPARE(
            child<QLabel>(window, QStringLiteral("RadioStatus"))->text(),
            QStringLiteral("No radio is set up: right-click a frequency line and choose Radio..."));
    }

    // Following: a frequency set from outside lists its schedules; 145 MHz,
    // above every schedule, empties the box and the list and says so;
    // unticking stops it.
    void followTheRadio()
    {
        SKIP_WITHOUT_RIGCTLD("following Hamlib's dummy receiver");
        setRadio(true, m_daemon.endpoint());
        QVERIFY(m_fixture->store.open());
        auto* window = new ui::FreqFind(m_fixture->services);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        auto* box = child<QLineEdit>(window, QStringLiteral("FreqBox"));
        auto* list = child<QListWidget>(window, QStringLiteral("StationBox"));
        auto* follow = child<QCheckBox>(window, QStringLiteral("FollowRadio"));
        auto* status = child<QLabel>(window, QStringLiteral("RadioStatus"));
        auto* follower = window->findChild<ui::RadioFollower*>();
        QVERIFY2(follower, "the window has no follower");
        QSignalSpy polled(follower, &ui::RadioFollower::status);
        QSignalSpy moves(follower, &ui::RadioFollower::moved);
        QCOMPARE(testing::shownCaption(follow->text()), QStringLiteral("Follow the radio"));
        box->setText(QStringLiteral("11700"));
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("Find")), Qt::LeftButton);
        QCOMPARE(list->count(), 1);

        const QString above = QStringLiteral("The radio is on 145000 kHz, above 32767 kHz.");
        follow->click();
        QVERIFY2(says(polled, above), qPrintable(status->text()));
        QCOMPARE(status->text(), above);
        QCOMPARE(list->count(), 0);
        QCOMPARE(box->text(), QString());
        // The next poll says the same, and is no move.
        polled.clear();
        moves.clear();
        QVERIFY2(polled.wait(AnswerWaitMs), "the radio was not polled again");
        QCOMPARE(polled.first().at(0).toString(), above);
        QCOMPARE(moves.count(), 0);

        QCOMPARE(m_daemon.ask("F 9410200").value(0), QStringLiteral("RPRT 0"));
        QVERIFY2(says(polled, QStringLiteral("The radio is on 9410.2 kHz.")),
                 qPrintable(status->text()));
        QCOMPARE(box->text(), QStringLiteral("9410"));
        QCOMPARE(testing::listLines(list).size(), 1);
        QVERIFY(testing::listLines(list).first().contains(QStringLiteral("Radio Alpha")));

        // The box and "Find" stay usable while following.
        box->setText(QStringLiteral("11700"));
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("Find")), Qt::LeftButton);
        QCOMPARE(list->count(), 1);

        // No poll while a message box is open; the next one after it catches up.
        // The box opens just after a poll has ended, so that no answer is on
        // its way.
        polled.clear();
        QVERIFY2(polled.wait(AnswerWaitMs), "the radio was not polled again");
        QDialog messageBox(window);
        messageBox.setModal(true);
        messageBox.show();
        polled.clear();
        QCOMPARE(m_daemon.ask("F 11700000").value(0), QStringLiteral("RPRT 0"));
        QVERIFY2(staysQuiet(polled, ui::RadioFollower::PollMs + QuietMs),
                 "the radio was polled while a message box was open");
        QCOMPARE(status->text(), QStringLiteral("The radio is on 9410.2 kHz."));
        messageBox.close();
        QVERIFY2(says(polled, QStringLiteral("The radio is on 11700 kHz.")),
                 qPrintable(status->text()));
        QCOMPARE(status->text(), QStringLiteral("The radio is on 11700 kHz."));

        polled.clear();
        follow->click();
        QCOMPARE(m_daemon.ask("F 6070000").value(0), QStringLiteral("RPRT 0"));
        QVERIFY2(staysQuiet(polled, ui::RadioFollower::PollMs + QuietMs),
                 "the radio was polled after following stopped");
        QCOMPARE(box->text(), QStringLiteral("11700"));
        QVERIFY(m_fixture->prompt.shown.empty());
    }

    // A tune after the daemon died: one message box, and the window answers.
    void daemonKilledMidSession()
    {
        SKIP_WITHOUT_RIGCTLD("a real daemon killed between two tunes");
        RigDaemon daemon;
        QVERIFY(daemon.start());
        setRadio(true, daemon.endpoint());
        NEEDED(list, openList(QStringLiteral("StationFind")));
        NEEDED(line9410, lineOf(list, 9410));
        NEEDED(line11700, lineOf(list, 11700));
        Tunes tunes(list);
        doubleClick(list, line9410);
        QVERIFY(tunes.ended());
        QCOMPARE(daemon.frequency(), QStringLiteral("9410000"));
        daemon.kill();
        doubleClick(list, line11700);
        QVERIFY(tunes.ended(2));
        QCOMPARE(m_fixture->prompt.shown.size(), std::size_t{1});
        QVERIFY2(m_fixture->prompt.shown.front().text.contains(daemon.endpoint().text()),
                 qPrintable(m_fixture->prompt.shown.front().text));
        QCOMPARE(m_fixture->prompt.shown.front().icon, ui::PromptService::Icon::Warning);
    }

    // A radio that cannot be reached: one status line, no message box, and
    // closing the window stops the polling.
    void followFailure()
    {
        useTimeouts(Short);
        FakeRig fake; // silent
        setRadio(true, fake.endpoint());
        QVERIFY(m_fixture->store.open());
        // Deleted once closed, as every window.
        QPointer<ui::FreqFind> window = new ui::FreqFind(m_fixture->services);
        window->show();
        FIND_CHILD(follow, QCheckBox, window, QStringLiteral("FollowRadio"));
        FIND_CHILD(status, QLabel, window, QStringLiteral("RadioStatus"));
        follow->click();
        QTRY_COMPARE(status->text(), QStringLiteral("the radio at %1 did not answer within 0.3 s")
                                         .arg(fake.endpoint().text()));
        QVERIFY(m_fixture->prompt.shown.empty());
        window->close();
        QVERIFY(!follow->isChecked());
        const qsizetype asked = fake.received.size();
        QVERIFY2(!QTest::qWaitFor([&] { return fake.received.size() > asked; },
                                  ui::RadioFollower::PollMs + QuietMs),
                 "the radio was asked after the window closed");
        delete window;
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestRadioWindows)
#include "tst_radio_windows.moc"
