// Every window, opened as a person opens it, checked for what a user needs at a
// glance, by keyboard and through a screen reader: names and values in the
// accessibility tree, a mnemonic for every button and labelled box, and a place
// on the screen. A new window joins the table in windows_data().

#include <functional>
#include <set>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "AppFixture.h"
#include "ui/common/PromptService.h"
#include "ui/main/Menu.h"
#include "radio/RadioSettings.h"
#include "store/WriteSeam.h"
#include "ui/radio/RadioWindow.h"

using namespace testing;

namespace {

// The screens of this test: a 1366 by 768 laptop and, to its right, a large
// monitor where every window finds room beside the main window.
const QRect Laptop(0, 0, 1366, 768);
// The monitor's left edge, x 1366, meets the laptop's right edge and both start at y 0, so
// together they form one desktop 3926 pixels wide; main() writes both rectangles into the screen
// set-up.
const QRect Monitor(1366, 0, 2560, 1440);

// "640x480 at 10,20", for the messages.
QString placeText(const QRect& place)
{
    // The size comes before the position: QRect(10, 20, 640, 480) gives the example above.
    return u"%1x%2 at %3,%4"_qs.arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y());
}

// Opens one window the way a person does, starting from the program's start;
// gives the window, or null.
using Opener = std::function<QWidget*(AppFixture&)>;

// One row of the table that addWindows() fills; the captions, accessibility, mnemonic and screen
// tests each read this same row type through QFETCH.
struct WindowCase
{
    // The opener may give null; opened() then also waits for the window to become active before a
    // test uses it.
    Opener open;
    // Each name must be met as a QLabel in the accessibility walk and must show non-empty text, or
    // the accessibility test fails for that row.
    QStringList valueLabels; // labels that show a value; filled when the window opens
    // Captions as the window shows them, by object name (those that other
    // tests do not compare already).
    QList<std::pair<QString, QString>> captions = {};
};

// A schedule on the air at the start (08:05 local time, offset 0).
Records onAir()
{
    // The broadcast runs from 06:00 to 10:00 and so covers the start time of 08:05; the frequency
    // 9650 is the one the frequency-search read-error row types.
    return {makeRecord(u"Radio Alpha"_qs, 0, LongAgo, FarAhead, AllDays, 9650, u"06:00"_qs,
                       u"10:00"_qs, u"Morning news"_qs, u"Europe"_qs)};
}

// The main window, started with a stored offset, centred on the laptop screen
// as a window manager places it.
QWidget* startMenu(AppFixture& fixture)
{
    // The window must be exposed before its frame is measured and moved; a null or never-exposed
    // window gives null, which every opener built on this one passes on.
    QWidget* menu = ui::Menu::load(fixture.services);
    if (!menu || !QTest::qWaitForWindowExposed(menu))
        return nullptr;
    // Centring works on the frame, title bar included: a 400 by 300 frame gets its centre at (682,
    // 383), the centre of the laptop's rectangle, so its top-left lands at (483, 234).
    QRect frame = menu->frameGeometry();
    frame.moveCenter(Laptop.center());
    menu->move(frame.topLeft());
    return menu;
}

// The window that the button `button` of `from` opens.
QWidget* openFrom(QWidget* from, const QString& button, const QString& window)
{
    // A null opener passes straight through, so chained openers such as ChgRecord into AddRecord
    // stop without touching a missing window.
    if (!from)
        return nullptr;
    // The click runs synchronously; shownWindow is then given the object name of the window this
    // button should bring up.
    QTest::mouseClick(child<QPushButton>(from, button), Qt::LeftButton);
    return shownWindow(window);
}

// Shared by the ChgRecord, AddRecord, Modifier and ImportWindow rows and by several read-error
// rows.
QWidget* openChgRecord(AppFixture& fixture)
{
    return openFrom(startMenu(fixture), u"Command4"_qs, u"ChgRecord"_qs);
}

// Buttons exempt from mnemonics: the members of control arrays (the hour
// buttons "PlageHoraire(n)", the day toggles "Chk...").
bool inControlArray(const QWidget* widget)
{
    // The first alternative matches names ending in a number in brackets, as "PlageHoraire(12)";
    // the second matches names starting with "Chk". "Command4" matches neither.
    static const QRegularExpression member(QStringLiteral("\\(\\d+\\)$|^Chk"));
    return member.match(widget->objectName()).hasMatch();
}

// The mnemonic letter of a caption ("Show &list" gives 'l'), or a null QChar.
QChar mnemonicOf(const QString& caption)
{
    // Only the first single "&" followed by a character that is neither "&" nor white space
    // counts: "Save && quit" gives nothing, since "&&" is an escaped ampersand.
    static const QRegularExpression mnemonic(QStringLiteral("(?<!&)&([^&\\s])"));
    const QRegularExpressionMatch match = mnemonic.match(caption);
    // Lower-casing makes "&L" and "&l" the same letter, so they collide in the mnemonic test.
    return match.hasMatch() ? match.captured(1).at(0).toLower() : QChar();
}

// Builds the text of a fault message from the class name, the object name and the role as a
// number; "?" stands in for the class when the interface has no object.
QString describe(const QAccessibleInterface* node)
{
    const QObject* object = node->object();
    return QStringLiteral("%1 \"%2\" (role %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : u"?"_qs,
             object ? object->objectName() : QString())
        .arg(static_cast<int>(node->role()));
}

// Walks the accessibility tree below `node`, skipping what is not shown:
// every interactive control needs a name, every label's shown text must be
// reachable as its name, description or value.
void walk(QAccessibleInterface* node, QStringList& faults, std::set<QString>& labelsSeen)
{
    // An invisible node ends the walk for its whole subtree, so controls inside a hidden widget
    // are neither named nor counted as seen.
    if (!node || node->state().invisible)
        return;
    // Graphic and List are counted as interactive too, so images and list views also need a name.
    static const std::set<QAccessible::Role> Interactive{
        QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::List,
        QAccessible::Graphic,    QAccessible::SpinBox};
    // Trimming makes a name made only of spaces count as no name.
    const QString name = node->text(QAccessible::Name).trimmed();
    if (Interactive.count(node->role()) && name.isEmpty())
        faults.append(describe(node) + u" has no name"_qs);
    // Every label is recorded before its text is checked, including labels whose text is empty;
    // the value-label check relies on this set.
    if (const auto* label = qobject_cast<const QLabel*>(node->object())) {
        labelsSeen.insert(label->objectName());
        // The label text goes through shownCaption, the same form the captions test compares,
        // before it is matched.
        const QString shown = shownCaption(label->text()).trimmed();
        const QStringList reachable{name, node->text(QAccessible::Description).trimmed(),
                                    node->text(QAccessible::Value).trimmed()};
        // Labels showing nothing are exempt; otherwise the trimmed text must equal the name, the
        // description or the value exactly, not merely appear inside one of them.
        if (!shown.isEmpty() && !reachable.contains(shown))
            faults.append(describe(node) + u" shows \""_qs + shown + u"\" out of reach"_qs);
    }
    // The walk is depth-first over every child, so labels deep inside group boxes are reached as
    // well.
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), faults, labelsSeen);
}

// From now on every scan of the data file fails part way.
void failScans(AppFixture& fixture)
{
    // Only the ScanRead step fails; every other step continues, so what breaks is reading through
    // the file, not writing it.
    fixture.store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
        return step == store::WriteStep::ScanRead ? store::StepAction::Fail
                                                  : store::StepAction::Continue;
    }));
}

// A window brought to a read that fails, and the lists (QListWidget or
// QComboBox, by object name) that must then stay empty.
struct ReadErrorCase
{
    // Brings the window to the failing read; returns null when a step of its set-up fails.
    Opener open;
    // Each name is looked up first as a QAbstractItemView, then as a QComboBox.
    QStringList lists;
    // When non-empty, the row is skipped on Windows and this text goes into the skip message.
    QString linuxOnly = {}; // what of Linux the case needs; empty: it runs everywhere
};

} // namespace

// These declarations let QTest::addColumn and QFETCH hold the three types in test rows.
Q_DECLARE_METATYPE(ReadErrorCase)
Q_DECLARE_METATYPE(WindowCase)
Q_DECLARE_METATYPE(ui::PromptService::Buttons)

class TestWindows : public QObject
{
    Q_OBJECT

private:
    // The table of windows: how each opens, and its value labels.
    static void addWindows()
    {
        // The column name "window" is the one each test fetches with QFETCH(WindowCase, window).
        QTest::addColumn<WindowCase>("window");
        // The main window uses startMenu itself; its value labels Prog and LocalTime must show
        // text once it opens with the on-air schedule.
        QTest::newRow("Menu") << WindowCase{startMenu,
                                            {u"Prog"_qs, u"LocalTime"_qs},
                                            {{u"Label2"_qs, u"Language"_qs},
                                             {u"Label3"_qs, u"Broadcasting stations"_qs},
                                             {u"Label4"_qs, u"Zone, frequency and time"_qs}}};
        // Each of these rows opens its window from a fresh main window by clicking the named
        // button.
        QTest::newRow("FreqFind") << WindowCase{
            [](AppFixture& f) { return openFrom(startMenu(f), u"Command1"_qs, u"FreqFind"_qs); },
            {},
            {{u"Label1"_qs, u"Frequency to search"_qs}, {u"Label4"_qs, u"Stations found"_qs}}};
        QTest::newRow("StationFind") << WindowCase{
            [](AppFixture& f) { return openFrom(startMenu(f), u"Command3"_qs, u"StationFind"_qs); },
            {},
            {{u"Label1"_qs, u"Name of the station"_qs}, {u"Find"_qs, u"Find"_qs}}};
        QTest::newRow("Favourites") << WindowCase{
            [](AppFixture& f) {
                return openFrom(startMenu(f), u"Favourites"_qs, u"Favourites"_qs);
            },
            {},
            {{u"Label1"_qs, u"Broadcasts of the favourite stations in the next 24 hours"_qs},
             {u"Label2"_qs, u"minutes before"_qs}}};
        // lblVersion and DatFile are value labels: their text must be non-empty and reachable by a
        // screen reader.
        QTest::newRow("frmAbout") << WindowCase{
            [](AppFixture& f) { return openFrom(startMenu(f), u"About"_qs, u"frmAbout"_qs); },
            {u"lblVersion"_qs, u"DatFile"_qs},
            {{u"cmdSetUp"_qs, u"Set Up..."_qs}}};
        // The record list window, reached through the main window's Command4 button.
        QTest::newRow("ChgRecord") << WindowCase{openChgRecord,
                                                 {},
                                                 {{u"Label1"_qs, u"Station name"_qs},
                                                  {u"Command7"_qs, u"Show list"_qs},
                                                  {u"Command3"_qs, u"Change"_qs},
                                                  {u"Command6"_qs, u"Delete"_qs},
                                                  {u"Command1"_qs, u"Add"_qs}}};
        // The add window is two steps deep: main window, then the record list's Command1.
        QTest::newRow("AddRecord")
            << WindowCase{[](AppFixture& f) {
                              return openFrom(openChgRecord(f), u"Command1"_qs, u"AddRecord"_qs);
                          },
                          {},
                          {{u"Z1"_qs, u"Name of the station"_qs},
                           {u"Z3"_qs, u"Schedule valid from"_qs},
                           {u"Z4"_qs, u"Schedule valid until"_qs},
                           {u"Label51"_qs, u"Language"_qs},
                           {u"Command2"_qs, u"Save"_qs}}};
        // The change window needs a selected record, so the first row of ListRecord is chosen
        // before Command3 is pressed; it is the one record onAir() provides.
        QTest::newRow("Modifier") << WindowCase{
            [](AppFixture& f) {
                QWidget* list = openChgRecord(f);
                // The cast gives the lambda a single return type, QWidget*, for both return
                // statements.
                if (!list)
                    return static_cast<QWidget*>(nullptr);
                child<QListWidget>(list, u"ListRecord"_qs)->setCurrentRow(0);
                return openFrom(list, u"Command3"_qs, u"Modifier"_qs);
            },
            {u"StationRadio"_qs},
            {{u"Label10"_qs, u"Language"_qs},
             {u"Label2"_qs, u"Valid from"_qs},
             {u"Label3"_qs, u"Valid until"_qs},
             {u"Label4"_qs, u"Broadcasting time"_qs},
             {u"Label6"_qs, u"until"_qs},
             {u"Label11"_qs, u"Zone"_qs},
             {u"Label7"_qs, u"Frequency"_qs},
             {u"Label9"_qs, u"Name of the program"_qs},
             {u"Enregistrer"_qs, u"Save"_qs},
             {u"Command1"_qs, u"Cancel"_qs}}};
        // The radio window is built directly rather than opened through a button, and is shown by
        // hand.
        QTest::newRow("Radio") << WindowCase{[](AppFixture& f) {
                                                 // The static object is built once, on the first
                                                 // call, from that fixture's settingsFile; later
                                                 // calls point services.radio at that same object.
                                                 static radio::QSettingsRadioSettings settings(
                                                     f.settingsFile);
                                                 f.services.radio = &settings;
                                                 auto* window = new ui::RadioWindow(f.services);
                                                 // Delete-on-close lets cleanup's closing of all
                                                 // windows also free the window.
                                                 window->setAttribute(Qt::WA_DeleteOnClose);
                                                 window->show();
                                                 return static_cast<QWidget*>(window);
                                             },
                                             {},
                                             {{u"HostLabel"_qs, u"Host"_qs},
                                              {u"PortLabel"_qs, u"Port"_qs},
                                              {u"Test"_qs, u"Test"_qs},
                                              {u"Close"_qs, u"Close"_qs}}};
        // The import window is opened from the record list window, not from the main window.
        QTest::newRow("ImportWindow") << WindowCase{
            [](AppFixture& f) {
                return openFrom(openChgRecord(f), u"cmdImport"_qs, u"ImportWindow"_qs);
            },
            {},
            {{u"cmdStart"_qs, u"Start"_qs},
             {u"cmdCancel"_qs, u"Cancel"_qs},
             {u"cmdClose"_qs, u"Close"_qs}}};
        // This row has no captions, so the captions test only checks that the window opens and
        // becomes active.
        QTest::newRow("frmSetUTC")
            << WindowCase{[](AppFixture& f) {
                              f.settings.write(u"99"_qs); // no offset stored: the set-up opens
                              // The result of load is not used: the window under test is
                              // frmSetUTC, looked up by its object name.
                              ui::Menu::load(f.services);
                              return shownWindow(u"frmSetUTC"_qs);
                          },
                          {}};
    }

    // The window of `window`, opened and active, or null.
    static QWidget* opened(const WindowCase& window, AppFixture& fixture)
    {
        // Returns null both when the opener gives null and when the window never becomes active,
        // so each test reports the same "did not open" fault.
        QWidget* shown = window.open(fixture);
        return shown && QTest::qWaitForWindowActive(shown) ? shown : nullptr;
    }

private Q_SLOTS:
    // Runs after each row, so windows from one row cannot stand in the way of the next row's
    // geometry checks.
    void cleanup() { AppFixture::closeAllWindows(); }

    void screens()
    {
        // The test's own screen set-up took effect (see main()).
        const QList<QScreen*> all = QGuiApplication::screens();
        // Exactly two screens, in order: index 0 is the laptop, which the screen test below relies
        // on.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0]->geometry(), Laptop);
        QCOMPARE(all[1]->geometry(), Monitor);
    }

    void captionsShowTheirTexts_data() { addWindows(); }
    void captionsShowTheirTexts()
    {
        QFETCH(WindowCase, window);
        // Each row gets a fresh fixture with the on-air schedule and a stored offset of "0", so no
        // row depends on another.
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* shown = opened(window, fixture);
        QVERIFY2(shown, "the window did not open");
        // The "text" property serves both QLabel and QAbstractButton, so labels and buttons are
        // compared the same way.
        for (const auto& [name, caption] : window.captions)
            QCOMPARE(shownCaption(child<QWidget>(shown, name)->property("text").toString()),
                     caption);
    }

    void everyControlHasANameAndEveryValueIsReachable_data() { addWindows(); }
    void everyControlHasANameAndEveryValueIsReachable()
    {
        QFETCH(WindowCase, window);
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* shown = opened(window, fixture);
        QVERIFY2(shown, "the window did not open");

        QStringList faults;
        std::set<QString> labelsSeen;
        // The walk starts at the window's own accessible interface and collects every fault before
        // one verification reports them all.
        walk(QAccessible::queryAccessibleInterface(shown), faults, labelsSeen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        for (const QString& name : window.valueLabels) {
            // A value label that is hidden, or missing from the tree, fails here even though the
            // walk itself found nothing wrong.
            QVERIFY2(labelsSeen.count(name), qPrintable(name + u" not in the tree"_qs));
            // An empty value label would pass the walk without any check, so it must show
            // something.
            QVERIFY2(!child<QLabel>(shown, name)->text().trimmed().isEmpty(),
                     qPrintable(name + u" shows no value to check"_qs));
        }
    }

    void everyButtonAndLabelledBoxHasItsOwnMnemonic_data() { addWindows(); }
    void everyButtonAndLabelledBoxHasItsOwnMnemonic()
    {
        QFETCH(WindowCase, window);
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* shown = opened(window, fixture);
        QVERIFY2(shown, "the window did not open");

        // One set of letters serves buttons and labels alike, so a button and a labelled box
        // cannot share an Alt letter.
        std::set<QChar> letters;
        QStringList faults;
        // Reports a caption with no mnemonic, or one whose letter an earlier control already took;
        // insert() gives false in second when the letter was already in the set.
        const auto take = [&letters, &faults](const QString& caption, const QString& what) {
            const QChar letter = mnemonicOf(caption);
            if (letter.isNull())
                faults.append(what + u" has no mnemonic"_qs);
            else if (!letters.insert(letter).second)
                faults.append(what + u": Alt+"_qs + letter + u" is taken"_qs);
        };
        // findChildren searches all descendants; hidden buttons and members of control arrays are
        // left out.
        for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || inControlArray(button))
                continue;
            take(button->text(), button->objectName());
            // The key is upper case because Qt's letter keys use upper-case codes: "Show &list"
            // gives 'L', and the shortcut must equal Alt+L exactly.
            const QChar letter = mnemonicOf(button->text()).toUpper();
            // A missing mnemonic is already reported by take, so the shortcut is only compared
            // when there is a letter.
            if (!letter.isNull() &&
                button->shortcut() !=
                    QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode()))))
                faults.append(button->objectName() + u": Alt+"_qs + letter +
                              u" does not press it"_qs);
        }
        // Boxes that some visible label names as its buddy; the last loop needs this set to find
        // unlabelled boxes.
        std::set<QWidget*> labelled;
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            // A label without a buddy is plain text and is neither required to have a mnemonic nor
            // counted.
            QWidget* box = label->buddy();
            if (!label->isVisible() || !box)
                continue;
            // The box counts as labelled even when its label lacks a mnemonic; that fault is
            // reported by take.
            labelled.insert(box);
            take(label->text(), label->objectName());
            // Alt and the letter move the focus to the box.
            const QChar letter = mnemonicOf(label->text());
            if (letter.isNull())
                continue;
            // Focus goes to the window first, so that a box that already held focus cannot pass
            // without the key doing anything.
            shown->setFocus();
            // The lower-case letter is sent with Alt: "&Port" sends Alt+p.
            QTest::keyClick(shown, letter.toLatin1(), Qt::AltModifier);
            if (!box->hasFocus())
                faults.append(label->objectName() + u" does not reach its box"_qs);
        }
        // Every text box and drop-down list outside the rows has its label.
        for (QWidget* box : shown->findChildren<QWidget*>()) {
            // Only line edits and combo boxes count as boxes that need a label.
            const bool isBox = qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box);
            // A line edit whose parent is a combo box is the editable combo's own field, and is
            // covered by the combo's label.
            if (!isBox || !box->isVisible() || inControlArray(box) ||
                qobject_cast<QComboBox*>(box->parentWidget()))
                continue;
            if (!labelled.count(box))
                faults.append(box->objectName() + u" has no label"_qs);
        }
        // All faults of the window are reported together, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void everyWindowStaysOnTheLaptopScreen_data() { addWindows(); }
    void everyWindowStaysOnTheLaptopScreen()
    {
        QFETCH(WindowCase, window);
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* shown = opened(window, fixture);
        QVERIFY2(shown, "the window did not open");
        // Screen 0 is the laptop, as the screen test checks; its available area is what a window
        // may use.
        const QRect room = QGuiApplication::screens().at(0)->availableGeometry();
        // Every visible top-level window is checked, not only the one under test, so the main
        // window behind it must fit as well.
        for (QWidget* open : QApplication::topLevelWidgets()) {
            if (open->isVisible() && open->isWindow())
                QVERIFY2(room.contains(open->frameGeometry()),
                         qPrintable(open->objectName() + u" leaves the screen: "_qs +
                                    placeText(open->frameGeometry()) + u" outside "_qs +
                                    placeText(room)));
        }
        // A search window leaves the main window's buttons in sight.
        QWidget* menu = shownWindow(u"Menu"_qs);
        // Applies to the windows whose object names end in "Find", FreqFind and StationFind.
        if (menu && shown->objectName().endsWith(u"Find")) {
            const QWidget* last = child<QPushButton>(menu, u"About"_qs);
            // The rectangle runs from the global top-left of "Vérifier" to the global bottom-right
            // of "About", one pixel past each, and covers the buttons lying between them.
            const QRect buttons(child<QPushButton>(menu, u"Vérifier"_qs)->mapToGlobal(QPoint()),
                                last->mapToGlobal(QPoint(last->width(), last->height())));
            QVERIFY(!shown->frameGeometry().intersects(buttons));
        }
    }

    // Four windows opened from the main window, each of which must find room beside it on the
    // monitor.
    void searchWindowsOpenBesideTheMainWindowWhereThereIsRoom_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("frequency search") << u"Command1"_qs << u"FreqFind"_qs;
        QTest::newRow("station search") << u"Command3"_qs << u"StationFind"_qs;
        QTest::newRow("About") << u"About"_qs << u"frmAbout"_qs;
        QTest::newRow("Favourites") << u"Favourites"_qs << u"Favourites"_qs;
    }
    void searchWindowsOpenBesideTheMainWindowWhereThereIsRoom()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* menu = startMenu(fixture);
        QVERIFY(menu);
        // The main window moves to (1406, 40) on the monitor, which leaves more than two thousand
        // pixels of room to its right.
        menu->move(Monitor.topLeft() + QPoint(40, 40));
        QWidget* shown = openFrom(menu, button, window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY(!shown->frameGeometry().intersects(menu->frameGeometry()));
        // QRect::right() is the last pixel, left + width - 1, so "greater than" means that no
        // column is shared.
        QVERIFY2(shown->frameGeometry().left() > menu->frameGeometry().right(),
                 qPrintable(placeText(shown->frameGeometry()) + u" beside "_qs +
                            placeText(menu->frameGeometry())));
        QVERIFY(Monitor.contains(shown->frameGeometry()));
    }

    // Two windows opened beside the main window do not hide each other.
    void windowsOpenedBesideItStayClearOfEachOther()
    {
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* menu = startMenu(fixture);
        QVERIFY(menu);
        menu->move(Monitor.topLeft() + QPoint(40, 40));
        QWidget* frequency = openFrom(menu, u"Command1"_qs, u"FreqFind"_qs);
        QVERIFY(frequency && QTest::qWaitForWindowExposed(frequency));
        QWidget* station = openFrom(menu, u"Command3"_qs, u"StationFind"_qs);
        QVERIFY(station && QTest::qWaitForWindowExposed(station));
        // On failure the message gives both top-left corners, frequency window first.
        QVERIFY2(!station->frameGeometry().intersects(frequency->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 and %3,%4")
                                .arg(frequency->x())
                                .arg(frequency->y())
                                .arg(station->x())
                                .arg(station->y())));
        QVERIFY(!station->frameGeometry().intersects(menu->frameGeometry()));
        QVERIFY(Monitor.contains(station->frameGeometry()));
        // A third one never stands exactly on another.
        QWidget* about = openFrom(menu, u"About"_qs, u"frmAbout"_qs);
        QVERIFY(about);
        // The frame's top-left is compared, not the client position, so two windows with the same
        // corner fail even when their title bars differ.
        for (const QWidget* other : {frequency, station})
            QVERIFY(about->frameGeometry().topLeft() != other->frameGeometry().topLeft());
    }

    // Every message box shows its text as it stands, whatever it holds: the
    // first line of a file that is no schedule, a server's error page.
    void messageBoxesShowTheirTextAsItStands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ui::PromptService::Buttons>("buttons");
        QTest::newRow("a web page, OK")
            << u"Not an EiBi schedule file: <html><h1>Welcome</h1><p>to our server</p></html>"_qs
            << ui::PromptService::Buttons::Ok;
        QTest::newRow("a heading alone, Yes/No")
            << u"<h1>Welcome</h1>"_qs << ui::PromptService::Buttons::YesNo;
        QTest::newRow("markup and an entity, OK/Cancel")
            << u"<b>bold</b> &amp; <a href=\"http://127.0.0.1/\">link</a>"_qs
            << ui::PromptService::Buttons::OkCancel;
    }
    void messageBoxesShowTheirTextAsItStands()
    {
        QFETCH(QString, text);
        QFETCH(ui::PromptService::Buttons, buttons);
        // The real message box prompt is used here, not the fixture's recording prompt, so an
        // actual QMessageBox comes up.
        ui::MessageBoxPrompt prompt;
        Qt::TextFormat format = Qt::AutoText;
        QString shownText;
        // Reads the box once it is up, then answers it with Esc.
        QTimer reader;
        // The box runs its own modal loop while show() waits, so the timer polls every 10 ms from
        // inside that loop until the box is found.
        reader.setInterval(10);
        connect(&reader, &QTimer::timeout, this, [&] {
            // Before the box is up there is no active modal widget and the tick does nothing; the
            // timer keeps running.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopping first ensures that a later tick cannot act on the box while it closes.
            reader.stop();
            // Qt's QMessageBox gives its text label this object name; if it is not found, format
            // stays AutoText and the comparison below fails.
            if (auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_qs)) {
                format = label->textFormat();
                shownText = label->text();
            }
            // Rejecting closes the box as Esc does, which makes show() return.
            box->reject();
        });
        reader.start();
        // Blocks until the timer has read and rejected the box.
        const ui::PromptService::Answer answer =
            prompt.show(nullptr, QString(), text, ui::PromptService::Icon::Warning, buttons);
        // Plain text makes markup show as written: "<h1>Welcome</h1>" appears with its brackets,
        // not as a heading.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shownText, text);
        // Closed without an answer: a question is neither Yes nor No.
        if (buttons == ui::PromptService::Buttons::YesNo)
            QCOMPARE(answer, ui::PromptService::Answer::Cancel);
    }

    void theEditingChainOpensOffsetFromItsOpener()
    {
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* menu = startMenu(fixture);
        QVERIFY(menu);
        QWidget* list = openFrom(menu, u"Command4"_qs, u"ChgRecord"_qs);
        QVERIFY(list);
        QWidget* add = openFrom(list, u"Command1"_qs, u"AddRecord"_qs);
        QVERIFY(add);
        // Each title bar stays in sight: down and to the right of its opener's.
        for (const auto& [opener, opened] : {std::pair{menu, list}, std::pair{list, add}}) {
            // The step is the opened frame's top-left minus its opener's: an opener at (483, 234)
            // and an opened window at (513, 264) give (30, 30), which passes.
            const QPoint step =
                opened->frameGeometry().topLeft() - opener->frameGeometry().topLeft();
            QVERIFY2(step.x() > 0 && step.y() > 0,
                     qPrintable(opened->objectName() + u" hides its opener's title"_qs));
        }
    }
    // Every window that lists schedules: a data file that cannot be read
    // through gives one critical message naming the data file and no list
    // (a part of one would pass for the whole).
    void aReadErrorIsToldAndNoListShown_data()
    {
        QTest::addColumn<ReadErrorCase>("window");
        QTest::newRow("schedule list: the stations when it opens")
            << ReadErrorCase{[](AppFixture& f) {
                                 // Scans fail only after the main window is up, so its own reading
                                 // succeeds and only the list window's first read fails.
                                 QWidget* menu = startMenu(f);
                                 failScans(f);
                                 return openFrom(menu, u"Command4"_qs, u"ChgRecord"_qs);
                             },
                             {u"RadioName"_qs, u"ListRecord"_qs}};
        QTest::newRow("schedule list: Show list") << ReadErrorCase{
            [](AppFixture& f) {
                // The list window opens with a working read; only the later press on Show list
                // meets the failure.
                QWidget* list = openChgRecord(f);
                if (!list)
                    return static_cast<QWidget*>(nullptr);
                failScans(f);
                QTest::mouseClick(child<QPushButton>(list, u"Command7"_qs), Qt::LeftButton);
                return list;
            },
            {u"ListRecord"_qs}};
        // No null check is needed here, since openFrom gives null when its opener is null.
        QTest::newRow("add window: the stations it offers")
            << ReadErrorCase{[](AppFixture& f) {
                                 QWidget* list = openChgRecord(f);
                                 failScans(f);
                                 return openFrom(list, u"Command1"_qs, u"AddRecord"_qs);
                             },
                             {u"StationName"_qs}};
        QTest::newRow("frequency search") << ReadErrorCase{
            [](AppFixture& f) {
                QWidget* find = openFrom(startMenu(f), u"Command1"_qs, u"FreqFind"_qs);
                if (!find)
                    return static_cast<QWidget*>(nullptr);
                // The failure starts after the window is open, so the search itself is the read
                // that fails.
                failScans(f);
                auto* box = child<QLineEdit>(find, u"FreqBox"_qs);
                box->clear();
                // 9650 is the on-air record's frequency, so without the failure the search would
                // find the station.
                QTest::keyClicks(box, u"9650"_qs);
                QTest::mouseClick(child<QPushButton>(find, u"Find"_qs), Qt::LeftButton);
                return find;
            },
            {u"StationBox"_qs}};
        QTest::newRow("station search: the names when it opens")
            << ReadErrorCase{[](AppFixture& f) {
                                 // As with the record list, the main window reads first, then the
                                 // station search's first read fails.
                                 QWidget* menu = startMenu(f);
                                 failScans(f);
                                 return openFrom(menu, u"Command3"_qs, u"StationFind"_qs);
                             },
                             {u"StationN"_qs}};
        QTest::newRow("Favourites: a data file that cannot be opened")
            << ReadErrorCase{[](AppFixture& f) {
                                 // The favourites file names the station of the on-air schedule,
                                 // so the window has broadcasts to look for.
                                 QFile favourites(f.dir.filePath(u"Favourites.txt"_qs));
                                 if (!favourites.open(QIODevice::WriteOnly))
                                     return static_cast<QWidget*>(nullptr);
                                 favourites.write("Radio Alpha\n");
                                 favourites.close();
                                 QWidget* menu = startMenu(f);
                                 // The window reads the file with a reader of its own: the
                                 // file is made a folder.
                                 if (!QFile::remove(f.dir.filePath(u"Kelvo.Dat"_qs)) ||
                                     !QDir(f.dir.path()).mkdir(u"Kelvo.Dat"_qs))
                                     return static_cast<QWidget*>(nullptr);
                                 return openFrom(menu, u"Favourites"_qs, u"Favourites"_qs);
                             },
                             {u"Liste"_qs},
                             u"a data file removed while the program holds it open"_qs};
    }

    void aReadErrorIsToldAndNoListShown()
    {
        QFETCH(ReadErrorCase, window);
#ifdef Q_OS_WIN
        // Only rows carrying a reason are skipped, and only on Windows.
        if (!window.linuxOnly.isEmpty())
            QSKIP(qPrintable(u"Linux only: "_qs + window.linuxOnly));
#endif
        AppFixture fixture(onAir(), u"0"_qs);
        QWidget* opened = window.open(fixture);
        QVERIFY(opened);
        // Exactly one message: the failure must be reported once, not once for each list it stops.
        QCOMPARE(fixture.prompt.shown.size(), 1u);
        QCOMPARE(fixture.prompt.shown[0].icon, ui::PromptService::Icon::Critical);
        // The critical message must name the data file both in words and by its file name,
        // Kelvo.Dat; on failure the message text is printed.
        QVERIFY2(fixture.prompt.shown[0].text.contains(u"the data file"_qs) &&
                     fixture.prompt.shown[0].text.contains(u"Kelvo.Dat"_qs),
                 qPrintable(fixture.prompt.shown[0].text));
        // A list view must have no rows in its model and a combo box no entries; a combo name that
        // matches neither type fails inside child().
        for (const QString& name : window.lists) {
            if (auto* list = opened->findChild<QAbstractItemView*>(name))
                QVERIFY2(list->model()->rowCount() == 0, qPrintable(name));
            else
                QCOMPARE(child<QComboBox>(opened, name)->count(), 0);
        }
    }
};

// The window tests run on the offscreen platform with two screens of known size.
int main(int argc, char** argv)
{
    // The platform's options are parted by colons, and a Windows path has one
    // after its drive: the file is named from the current folder.
    QTemporaryDir dir(QStringLiteral("screens-XXXXXX"));
    // A relative template creates the folder in the current one, so config reads like
    // "screens-abc123/screens.json", with no drive letter.
    const QString config =
        QDir::current().relativeFilePath(dir.filePath(QStringLiteral("screens.json")));
    QFile file(config);
    // Without the file the offscreen platform cannot get its two screens, so the run stops here.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen set-up");
    // The screen sizes come from the same constants the tests use, each at 96 DPI, so the screens
    // and the tests agree; the screen test checks the result.
    file.write(QStringLiteral(R"({"screens": [
        {"name": "Laptop", "x": %1, "y": %2, "width": %3, "height": %4, "logicalDpi": 96},
        {"name": "Monitor", "x": %5, "y": %6, "width": %7, "height": %8, "logicalDpi": 96}]})")
                   .arg(Laptop.x())
                   .arg(Laptop.y())
                   .arg(Laptop.width())
                   .arg(Laptop.height())
                   .arg(Monitor.x())
                   .arg(Monitor.y())
                   .arg(Monitor.width())
                   .arg(Monitor.height())
                   .toUtf8());
    file.close();
    // The platform is picked when QApplication is built, so the variable must be set before it.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toUtf8());
    // dir lives until main returns, so the file still exists while the platform reads it.
    QApplication app(argc, argv);
    TestWindows test;
    // Runs every test slot of TestWindows with the command-line arguments.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windows.moc"
