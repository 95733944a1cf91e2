// A window opened by a window that disables itself comes in front of it,
// active, with the keyboard focus, under a real window manager: which window
// is active is the window manager's decision, which the offscreen platform
// does not make. The test runs on a private X server with openbox (see
// support/VirtualDesktop.h) and fails, saying why, where they are missing.

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "download/ScheduleUpdate.h"
#include "support/LocalHttpServer.h"
#include "support/VirtualDesktop.h"
#include "ui/main/Menu.h"

using namespace testing;

namespace {

// How long the window manager may take to hand the focus over on a busy machine.
constexpr int ActivationMs = 20000;

// A schedule of today, so that the start-up offers no download.
Records onAir()
{
    return {makeRecord(u"Radio Alpha"_qs, 0, LongAgo, FarAhead, AllDays, 9650, u"06:00"_qs,
                       u"10:00"_qs, u"Morning news"_qs, u"Europe"_qs)};
}

// True once `window` is the active window and holds the keyboard focus.
bool activeWithFocus(const QWidget* window)
{
    return QTest::qWaitFor(
        [window] {
            return QApplication::activeWindow() == window && QApplication::focusWidget() &&
                   window->isAncestorOf(QApplication::focusWidget());
        },
        ActivationMs);
}

QString activeName()
{
    const QWidget* active = QApplication::activeWindow();
    return active ? active->objectName() : u"none"_qs;
}

void click(QWidget* window, const QString& button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

} // namespace

class TestActiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_VIRTUAL_DESKTOP(); }

    void cleanup() { AppFixture::closeAllWindows(); }

    // "Yes" to the start-up's download offer: the import window is in front
    // of the main window, which it disables.
    void importWindowAfterTheStartUpQuestion()
    {
        AppFixture fixture({}, u"0"_qs);
        LocalHttpServer server; // half the season, then nothing: the download runs on
        server.serve("/dx/sked-b25.csv", {200, QByteArray(4096, 'x'), {}, true});
        fixture.keyed.setValue(eibi::setting::Source, server.address(u"/dx/"_qs));
        fixture.askAboutSchedules(); // answered Yes

        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QWidget* import = shownWindow(u"ImportWindow"_qs);
        QVERIFY(import);
        QVERIFY(!menu->isEnabled());

        QVERIFY2(activeWithFocus(import), qPrintable(u"active: "_qs + activeName()));
    }

    // The editing chain, each window opened by its button as a person does.
    void editingChain()
    {
        AppFixture fixture(onAir(), u"0"_qs);
        QPointer<ui::Menu> menu = ui::Menu::load(fixture.services);
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowActive(menu, ActivationMs));

        click(menu, u"Command4"_qs);
        QWidget* list = shownWindow(u"ChgRecord"_qs);
        QVERIFY(list);
        QVERIFY2(activeWithFocus(list), qPrintable(u"active: "_qs + activeName()));

        auto* lines = child<QListWidget>(list, u"ListRecord"_qs);
        QVERIFY(lines->count() > 0);
        lines->setCurrentRow(0); // the line "Change" opens
        const QList<std::pair<QString, QString>> opened = {
            {u"Command1"_qs, u"AddRecord"_qs},
            {u"Command3"_qs, u"Modifier"_qs},
            {u"cmdImport"_qs, u"ImportWindow"_qs},
        };
        for (const auto& [button, name] : opened) {
            click(list, button);
            QWidget* window = shownWindow(name);
            QVERIFY2(window, qPrintable(name + u" did not open"_qs));
            QVERIFY2(activeWithFocus(window),
                     qPrintable(name + u" is not active; active: "_qs + activeName()));
            window->close();
            QTRY_VERIFY(list->isEnabled());
        }
    }
};

KELVORAN_DESKTOP_TEST_MAIN(TestActiveWindow)

#include "tst_activewindow.moc"
