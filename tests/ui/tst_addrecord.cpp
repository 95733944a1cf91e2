// The add schedules window, driven as a person would: typing, tabbing out of
// boxes and clicking "Save".

#include <memory>

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "EditHelpers.h"
#include "store/Cp1252.h"
#include "store/Regional.h"
#include "store/TextForms.h"
#include "ui/edit/AddRecord.h"

using namespace testing;

namespace {

// Three records over two stations, one of them repeated; the opening test expects each name once,
// with lowercase "alpha FM" ahead of "Radio Zeta", so the list is not a plain character-code sort.
const Records ThreeRecordsTwoStations{
    scheduled(u"Radio Zeta"_qs, 9650, u"06:00"_qs, u"07:00"_qs, u"News"_qs),
    scheduled(u"alpha FM"_qs, 6090, u"08:00"_qs, u"09:00"_qs, u"Music"_qs),
    scheduled(u"Radio Zeta"_qs, 11900, u"10:00"_qs, u"11:00"_qs, u"Talk"_qs),
};

} // namespace

// Each test gets a fresh fixture and a new add window whose parent is a disabled widget, so the
// window's effect on its opener can be observed.
class TestAddRecord : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init, so every test's data file starts with the same three records.
    std::unique_ptr<SearchFixture> m_fixture;
    // Parent of the window, kept disabled as an opening window would be; closing the add window
    // must enable it again.
    std::unique_ptr<QWidget> m_opener;
    // Turns null once the closed window deletes itself, which closingEnablesTheOpener checks and
    // cleanup relies on.
    QPointer<ui::AddRecord> m_window;

    SearchFixture& fixture() { return *m_fixture; }
    QWidget* window() { return m_window; }

    // The station, the dates and the language typed and chosen as a person would.
    void fillHeader(const QString& station = u"Radio Nova"_qs)
    {
        auto* name = child<QComboBox>(window(), u"StationName"_qs);
        // The combo is focused first so that the key clicks type into its edit text; the dates are
        // typed and then left so that each box runs its check.
        name->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(name, station);
        typeAndLeave(window(), u"StartD"_qs, u"01/03/2026"_qs);
        typeAndLeave(window(), u"EndD"_qs, u"31/10/2026"_qs);
        child<QComboBox>(window(), u"Langue"_qs)->setCurrentIndex(1);
    }

    void fillRow(int row, const QString& freq, const QString& from, const QString& until,
                 const QString& programme, const QString& zone = QString())
    {
        // Row boxes are named like array elements, so row 3's frequency box is F(3); empty texts
        // are never typed, so those boxes are never focused or checked.
        const QString index = QStringLiteral("(%1)").arg(row);
        const std::pair<const char*, QString> boxes[] = {
            {"F", freq}, {"D", from}, {"A", until}, {"P", programme}, {"Z", zone}};
        for (const auto& [array, text] : boxes) {
            if (!text.isEmpty())
                typeAndLeave(window(), QLatin1String(array) + index, text);
        }
    }

    void save() { clickButton(window(), u"Command2"_qs); }

    // Raw bytes, so that a refused or failed save can be shown to leave the file unchanged byte
    // for byte.
    QByteArray dataBytes() const { return readBytes(m_fixture->store.dataFilePath()); }

    // The record one row should produce under the header fillHeader types: station Radio Nova, the
    // two dates typed there, and every day.
    store::ScheduleRecord expected(qint16 freq, const QString& from, const QString& until,
                                   const QString& programme, const QString& zone = QString()) const
    {
        return makeRecord(u"Radio Nova"_qs, 1, QDate(2026, 3, 1), QDate(2026, 10, 31), AllDays,
                          freq, from, until, programme, zone);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<SearchFixture>(ThreeRecordsTwoStations);
        m_opener = std::make_unique<QWidget>();
        // Disabled before the window opens, as a real opening window would be; the window is
        // expected to enable its parent again when it closes.
        m_opener->setEnabled(false);
        m_window = new ui::AddRecord(fixture().services, m_opener.get());
        QVERIFY(showActive(m_window));
    }

    void cleanup()
    {
        // The window may already be gone if a test closed it; the QPointer then reads null.
        if (m_window)
            m_window->close();
        // Lets the window's deferred deletion run while its parent still exists; the fixture goes
        // last because the window used its services.
        settle();
        m_opener.reset();
        m_fixture.reset();
    }

    void controlsStartAsTheWindowOpens()
    {
        QCOMPARE(window()->windowTitle(), u"Add a schedule"_qs);
        auto* station = child<QComboBox>(window(), u"StationName"_qs);
        QVERIFY(station->isEditable());
        QCOMPARE(station->currentText(), QString());
        // Two items built from three records shows duplicates are merged.
        const QStringList names{station->itemText(0), station->itemText(1)};
        QCOMPARE(station->count(), 2);
        QCOMPARE(names, (QStringList{u"alpha FM"_qs, u"Radio Zeta"_qs}));
        // -1 means no language is chosen when the window opens.
        QCOMPARE(child<QComboBox>(window(), u"Langue"_qs)->currentIndex(), -1);
        for (const char* day : DayToggles) {
            auto* toggle = child<QPushButton>(window(), QLatin1String(day));
            QVERIFY2(toggle->isCheckable() && toggle->isChecked(), day);
        }
        for (const char* date : {"StartD", "EndD"}) {
            auto* box = child<QLineEdit>(window(), QLatin1String(date));
            QCOMPARE(box->maxLength(), 10);
            QCOMPARE(box->toolTip(), u"Format jjmmaaaa"_qs);
        }
        const std::pair<const char*, int> lengths[] = {
            {"F", 5}, {"D", 5}, {"A", 5}, {"P", 50}, {"Z", 30}};
        // All ten rows, 0 to 9, carry the same limits: frequency, start and end 5 characters,
        // programme 50, zone 30; every frequency box is right-aligned.
        for (int row = 0; row < 10; ++row) {
            for (const auto& [array, length] : lengths) {
                const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(row);
                QCOMPARE(child<QLineEdit>(window(), name)->maxLength(), length);
            }
            QVERIFY(child<QLineEdit>(window(), QStringLiteral("F(%1)").arg(row))->alignment() &
                    Qt::AlignRight);
        }
        // The save button is the default button, so Enter saves.
        QVERIFY(child<QPushButton>(window(), u"Command2"_qs)->isDefault());
        QCOMPARE(shownCaption(child<QPushButton>(window(), u"Command6"_qs)->text()),
                 u"Empty fields"_qs);
    }

    // A pressed day button looks pressed, whatever the desktop's style: the
    // highlight colour behind its letter; an unpressed one the button colour.
    // A screen reader hears the state.
    void pressedDayButtonsLookPressed()
    {
        auto* sunday = child<QPushButton>(window(), u"ChkDimanche"_qs);
        auto* monday = child<QPushButton>(window(), u"ChkLundi"_qs);
        // One click releases Sunday while Monday stays pressed, giving one button in each state to
        // compare.
        QTest::mouseClick(sunday, Qt::LeftButton);
        QVERIFY(!sunday->isChecked());
        QVERIFY(monday->isChecked());
        const auto backgroundOf = [](QPushButton* button) {
            // Inside the border, clear of the letter.
            return button->grab().toImage().pixelColor(3, button->height() / 2);
        };
        // The pressed button is filled with the palette's highlight colour and the released one
        // with its button colour, whatever the style draws.
        QCOMPARE(backgroundOf(monday), monday->palette().color(QPalette::Highlight));
        QCOMPARE(backgroundOf(sunday), sunday->palette().color(QPalette::Button));
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(monday);
        QVERIFY(spoken);
        QVERIFY(spoken->state().checkable && spoken->state().checked);
        QCOMPARE(spoken->text(QAccessible::Name), u"Monday"_qs);
    }

    // An unusable text is replaced by five # in a frequency or time box and by ten # in a date
    // box. Worked cases: 30000 is kept but 30001 is marked; a negative or empty frequency stays; a
    // time needs a colon and an hour below 24, so 24:00 is marked; an empty date is marked; eight
    // digits without slashes are kept as typed; a day the month lacks is marked; an existing
    // marker stays.
    void leavingABoxMarksAnUnusableText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const QString five = u"#####"_qs;
        const QString ten = u"##########"_qs;
        QTest::newRow("30000 stays") << u"F(0)"_qs << u"30000"_qs << u"30000"_qs;
        QTest::newRow("30001") << u"F(2)"_qs << u"30001"_qs << five;
        QTest::newRow("40000") << u"F(0)"_qs << u"40000"_qs << five;
        QTest::newRow("abc") << u"F(9)"_qs << u"abc"_qs << five;
        QTest::newRow("negative stays") << u"F(0)"_qs << u"-15"_qs << u"-15"_qs;
        QTest::newRow("empty frequency stays") << u"F(0)"_qs << QString() << QString();
        QTest::newRow("1230 has no colon") << u"D(0)"_qs << u"1230"_qs << five;
        QTest::newRow("12:30 stays") << u"D(4)"_qs << u"12:30"_qs << u"12:30"_qs;
        QTest::newRow("25:00") << u"A(0)"_qs << u"25:00"_qs << five;
        QTest::newRow("24:00") << u"A(1)"_qs << u"24:00"_qs << five;
        QTest::newRow("empty start date") << u"StartD"_qs << QString() << ten;
        QTest::newRow("empty end date") << u"EndD"_qs << QString() << ten;
        QTest::newRow("eight digits, day first")
            << u"StartD"_qs << u"12032026"_qs << u"12032026"_qs;
        QTest::newRow("31 February") << u"EndD"_qs << u"31/02/2026"_qs << ten;
        QTest::newRow("marker stays marked") << u"F(0)"_qs << five << five;
    }

    void leavingABoxMarksAnUnusableText()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        typeAndLeave(window(), box, typed);
        QCOMPARE(boxText(window(), box), shown);
        // Checking a box never raises a message; marking the text is its only response.
        QVERIFY(fixture().prompt.shown.empty());
    }

    void saveCopiesEmptyBoxesFromTheRowAbove()
    {
        fillHeader();
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs, u"Europe"_qs);
        fillRow(1, u"11900"_qs, QString(), QString(), QString());           // only a frequency
        fillRow(2, QString(), QString(), QString(), u"Evening"_qs);         // only a programme
        fillRow(3, QString(), QString(), QString(), QString(), u"Asia"_qs); // only a zone
        // The copies chain downward: row 1 takes its times, programme and zone from row 0, row 2
        // takes 11900 from row 1, and row 3 with only a zone yields no record and gets nothing
        // filled in.
        save();

        QCOMPARE(readDataFile(fixture().dir.path()),
                 (Records{ThreeRecordsTwoStations[0], ThreeRecordsTwoStations[1],
                          ThreeRecordsTwoStations[2],
                          expected(9650, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs, u"Europe"_qs),
                          expected(11900, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs, u"Europe"_qs),
                          expected(11900, u"06:00"_qs, u"06:30"_qs, u"Evening"_qs, u"Europe"_qs)}));
        // The copies stay visible; the zone-only row is left alone.
        QCOMPARE(boxText(window(), u"D(1)"_qs), u"06:00"_qs);
        QCOMPARE(boxText(window(), u"F(2)"_qs), u"11900"_qs);
        QCOMPARE(boxText(window(), u"F(3)"_qs), QString());
        QCOMPARE(boxText(window(), u"Z(3)"_qs), u"Asia"_qs);

        // Exactly one information prompt, naming the station just saved.
        QCOMPARE(fixture().prompt.shown.size(), 1u);
        const RecordingPrompt::Shown& info = fixture().prompt.shown.front();
        QCOMPARE(info.title, u"Informations enregistrées"_qs);
        QCOMPARE(info.text, u"Les nouveaux programmes ont été ajoutés à Radio Nova."_qs);
        QCOMPARE(info.icon, ui::PromptService::Icon::Information);
    }

    // The message after a save ends in one full stop, also after a station
    // whose name ends in one.
    void savedMessageEndsInOneFullStop_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain name")
            << u"Radio Nova"_qs << u"Les nouveaux programmes ont été ajoutés à Radio Nova."_qs;
        QTest::newRow("name ending in a full stop")
            << u"Radio France Int."_qs
            << u"Les nouveaux programmes ont été ajoutés à Radio France Int."_qs;
    }
    void savedMessageEndsInOneFullStop()
    {
        QFETCH(QString, station);
        QFETCH(QString, text);
        fillHeader(station);
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs);
        save();
        QCOMPARE(fixture().prompt.shown.size(), 1u);
        QCOMPARE(fixture().prompt.shown.front().text, text);
    }

    void allRowsOfOneSaveGoInOneWrite()
    {
        int appendWrites = 0;
        // The write seam is called at each write step; counting AppendWrite steps shows that the
        // three rows reach the file in one append, which leaves six records after the three
        // already there.
        fixture().store.setWriteSeam(
            std::make_shared<store::StepHook>([&appendWrites](store::WriteStep step) {
                if (step == store::WriteStep::AppendWrite)
                    ++appendWrites;
                return store::StepAction::Continue;
            }));
        fillHeader();
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs);
        fillRow(1, u"9700"_qs, QString(), QString(), QString());
        fillRow(2, u"9750"_qs, QString(), QString(), QString());
        save();
        QCOMPARE(appendWrites, 1);
        QCOMPARE(readDataFile(fixture().dir.path()).size(), 6u);
    }

    void aFailedWriteShowsTheStoresMessageAndWritesNothing()
    {
        // Failing only the append step makes the store report an error, which the window shows
        // with the critical icon.
        fixture().store.setWriteSeam(std::make_shared<store::StepHook>([](store::WriteStep step) {
            return step == store::WriteStep::AppendWrite ? store::StepAction::Fail
                                                         : store::StepAction::Continue;
        }));
        // Read before typing starts, so that anything written during the save would show as a
        // difference.
        const QByteArray before = dataBytes();
        fillHeader();
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs);
        save();
        QCOMPARE(dataBytes(), before);
        QCOMPARE(fixture().prompt.shown.size(), 1u);
        QCOMPARE(fixture().prompt.shown.front().icon, ui::PromptService::Icon::Critical);
        QVERIFY(!fixture().prompt.shown.front().text.isEmpty());
    }

    void anyFaultStopsTheWholeSave_data()
    {
        // Each setup string is compared word for word in the test below, so a new row needs a
        // matching branch there.
        QTest::addColumn<QString>("box"); // typed over after a good form ("" for none)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("setup"); // what else is done to the form
        QTest::newRow("# in a lower row's frequency") << u"F(4)"_qs << u"12#"_qs << QString();
        QTest::newRow("# in a lower row's end time") << u"A(2)"_qs << u"1#:00"_qs << QString();
        QTest::newRow("# typed into a date") << u"StartD"_qs << u"1#/03/2026"_qs << QString();
        QTest::newRow("marker in a lower frequency") << u"F(5)"_qs << u"abc"_qs << QString();
        QTest::newRow("no station") << QString() << QString() << u"no station"_qs;
        QTest::newRow("no day") << QString() << QString() << u"no day"_qs;
        QTest::newRow("no language") << QString() << QString() << u"no language"_qs;
        QTest::newRow("end date never filled") << QString() << QString() << u"no end date"_qs;
        QTest::newRow("lower row without times")
            << QString() << QString() << u"gap above a frequency"_qs;
    }

    void anyFaultStopsTheWholeSave()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, setup);
        // The no-station case passes an empty name, so the combo is left empty.
        fillHeader(setup == u"no station" ? QString() : u"Radio Nova"_qs);
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs);
        fillRow(1, u"9700"_qs, QString(), QString(), QString());
        if (setup == u"no day") {
            // Every day starts pressed, so one click on each releases them all.
            for (const char* day : DayToggles)
                clickButton(window(), QLatin1String(day));
        } else if (setup == u"no language") {
            child<QComboBox>(window(), u"Langue"_qs)->setCurrentIndex(-1);
        } else if (setup == u"no end date") {
            child<QLineEdit>(window(), u"EndD"_qs)->clear(); // emptied without leaving the box
        } else if (setup == u"gap above a frequency") {
            fillRow(3, u"9800"_qs, QString(), QString(), QString()); // row 3 is empty
        }
        if (!box.isEmpty())
            typeAndLeave(window(), box, typed);
        const QByteArray before = dataBytes();
        save();

        // Every fault gives the same warning with only an OK button and writes nothing.
        QCOMPARE(dataBytes(), before);
        QCOMPARE(fixture().prompt.shown.size(), 1u);
        const RecordingPrompt::Shown& error = fixture().prompt.shown.front();
        QCOMPARE(error.title, u"Erreur"_qs);
        QCOMPARE(error.text, ErrorText);
        QCOMPARE(error.icon, ui::PromptService::Icon::Warning);
        QCOMPARE(error.buttons, ui::PromptService::Buttons::Ok);
        // D(1) is still empty, which shows that copying from the row above never ran once a fault
        // was found.
        QCOMPARE(boxText(window(), u"D(1)"_qs), QString()); // nothing copied
        if (setup == u"no end date")                        // the save runs the box's own check
            QCOMPARE(boxText(window(), u"EndD"_qs), u"##########"_qs);
    }

    // # marks a fault only in frequency, time and date boxes; in a programme or zone it is plain
    // text that is stored as typed.
    void aHashInProgrammeOrZoneIsStored()
    {
        fillHeader();
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"No #1"_qs, u"Zone #2"_qs);
        save();
        QCOMPARE(readDataFile(fixture().dir.path()).back(),
                 expected(9650, u"06:00"_qs, u"06:30"_qs, u"No #1"_qs, u"Zone #2"_qs));
    }

    void aSaveThatWritesNoRowSaysSo_data()
    {
        QTest::addColumn<bool>("incompleteFirstRow");
        QTest::newRow("ten empty rows") << false;
        QTest::newRow("first row with only a frequency") << true;
    }

    // Row 0 has only a frequency and no row above it to copy from, so it yields no record; the
    // save then reports that nothing was added, not an error, even though row 1 is complete.
    void aSaveThatWritesNoRowSaysSo()
    {
        QFETCH(bool, incompleteFirstRow);
        fillHeader();
        if (incompleteFirstRow) {
            fillRow(0, u"9650"_qs, QString(), QString(), QString());
            fillRow(1, u"9700"_qs, u"07:00"_qs, u"08:00"_qs, u"Full"_qs);
        }
        const QByteArray before = dataBytes();
        save();
        QCOMPARE(dataBytes(), before);
        QCOMPARE(fixture().prompt.shown.size(), 1u);
        const RecordingPrompt::Shown& told = fixture().prompt.shown.front();
        QCOMPARE(told.title, u"Informations"_qs);
        QCOMPARE(told.text, u"Aucun programme n'a été ajouté."_qs);
        QCOMPARE(told.icon, ui::PromptService::Icon::Information);
    }

    void textsTheFileCannotHoldAreShownAsStoredBeforeSaving_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No: nothing written") << false;
        QTest::newRow("Yes: written as shown") << true;
    }

    // The Cyrillic texts come back as ? characters in the stored form; the question lists each
    // such text with what will be stored and asks Yes or No. "Café" is stored as typed, so it is
    // not listed.
    void textsTheFileCannotHoldAreShownAsStoredBeforeSaving()
    {
        QFETCH(bool, yes);
        fillHeader();
        auto* station = child<QComboBox>(window(), u"StationName"_qs);
        station->clearEditText();
        station->setFocus(Qt::MouseFocusReason);
        typeText(station, u"Радио Тест"_qs);
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"Café"_qs, u"Европа"_qs);
        // The queued answer is given to the first question the save asks.
        fixture().prompt.answers.push_back(yes ? ui::PromptService::Answer::Yes
                                               : ui::PromptService::Answer::No);
        const QByteArray before = dataBytes();
        save();

        const RecordingPrompt::Shown& asked = fixture().prompt.shown.front();
        QCOMPARE(asked.buttons, ui::PromptService::Buttons::YesNo);
        QVERIFY2(asked.text.contains(u"Радио Тест → ????? ????"_qs), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(u"Европа → ??????"_qs), qPrintable(asked.text));
        QVERIFY2(!asked.text.contains(u"Café"_qs), "a text stored as typed is not listed");
        // No leaves both the file and the typed station untouched and shows no second message.
        if (!yes) {
            QCOMPARE(dataBytes(), before);
            QCOMPARE(fixture().prompt.shown.size(), 1u);
            QCOMPARE(station->currentText(), u"Радио Тест"_qs);
            return;
        }
        const store::ScheduleRecord saved = readDataFile(fixture().dir.path()).back();
        QCOMPARE(store::cutAtDoubleSpace(saved.Station), u"????? ????"_qs);
        QCOMPARE(store::cutAtDoubleSpace(saved.ProgName), u"Café"_qs);
        // The window shows what the file now holds, and the confirmation names it so.
        QCOMPARE(station->currentText(), u"????? ????"_qs);
        QCOMPARE(boxText(window(), u"Z(0)"_qs), u"??????"_qs);
        QCOMPARE(fixture().prompt.shown.back().text,
                 u"Les nouveaux programmes ont été ajoutés à ????? ????."_qs);
    }

    void emptyFieldsClearsOnlyTheRows()
    {
        fillHeader();
        clickButton(window(), u"ChkMardi"_qs);
        fillRow(0, u"9650"_qs, u"06:00"_qs, u"06:30"_qs, u"Morning"_qs, u"Europe"_qs);
        fillRow(9, u"9700"_qs, u"07:00"_qs, u"08:00"_qs, u"Last"_qs, u"Asia"_qs);
        // Empty fields clears only the ten rows; the station, dates, language and day buttons,
        // including Tuesday released just above, stay as they were.
        clickButton(window(), u"Command6"_qs);
        for (int row : {0, 9}) {
            for (const char* array : {"F", "D", "A", "P", "Z"})
                QCOMPARE(
                    boxText(window(), QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(row)),
                    QString());
        }
        QCOMPARE(child<QComboBox>(window(), u"StationName"_qs)->currentText(), u"Radio Nova"_qs);
        QCOMPARE(boxText(window(), u"StartD"_qs), u"01/03/2026"_qs);
        QCOMPARE(child<QComboBox>(window(), u"Langue"_qs)->currentIndex(), 1);
        QVERIFY(!child<QPushButton>(window(), u"ChkMardi"_qs)->isChecked());
        QVERIFY(child<QPushButton>(window(), u"ChkLundi"_qs)->isChecked());
    }

    void closingEnablesTheOpener()
    {
        QVERIFY(!m_opener->isEnabled());
        window()->close();
        // The opener is enabled as soon as the window closes, but the window itself is gone only
        // after settle lets its deletion run.
        QVERIFY(m_opener->isEnabled());
        settle();
        QVERIFY(m_window.isNull());
    }

    void escapeDoesNotClose()
    {
        // Escape neither closes this window nor enables the opener, unlike the about window.
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(window()->isVisible());
        QVERIFY(!m_opener->isEnabled());
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestAddRecord)
#include "tst_addrecord.moc"
