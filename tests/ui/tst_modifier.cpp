// The update window: loads one record, writes it back in place at its own
// number, refuses what does not convert, and enables the list window at every
// unload.

#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "EditHelpers.h"
#include "store/Cp1252.h"
#include "store/TextForms.h"
#include "ui/edit/Modifier.h"

using namespace testing;

namespace {

// Builds the three-record data file each test starts from; init opens the window on record number
// 2, which is the second entry here and index 1 in every Records the tests compare, since record
// numbers count from 1.
Records threeRecords()
{
    // The second record sets the loading rules: the station label keeps "Radio  Beta" whole,
    // padded to 52 columns, while the Zone and ProgName boxes show only the text before the first
    // double blank ("North", "World"), so any save writes those cut texts back.
    return {
        makeRecord(u"Radio Alpha"_qs, 0, QDate(2026, 1, 1), QDate(2026, 6, 30), AllDays, 6090,
                   u"08:00"_qs, u"09:00"_qs, u"Journal"_qs, u"Europe"_qs),
        // Monday to Friday, English, a programme and a zone with two blanks inside.
        makeRecord(u"Radio  Beta"_qs, 1, QDate(2026, 3, 1), QDate(2026, 10, 31), 124, 15400,
                   u"06:30"_qs, u"07:15"_qs, u"World  Service"_qs, u"North  America"_qs),
        makeRecord(u"Radio Gamma"_qs, 0, QDate(2026, 1, 1), QDate(2026, 12, 31), AllDays, 9650,
                   u"20:00"_qs, u"21:00"_qs, u"Soir"_qs, u"Afrique"_qs),
    };
}

} // namespace

class TestModifier : public QObject
{
    Q_OBJECT

private:
    // Owns the store, the services handed to the window and the recording prompt whose shown and
    // answers lists the tests read and fill; rebuilt in init and destroyed last in cleanup.
    std::unique_ptr<SearchFixture> m_fixture;
    // Parent of the Modifier; the window disables it while loaded and enables it again at every
    // unload, which the tests read through isEnabled.
    std::unique_ptr<QWidget> m_listWindow;
    // A QPointer, so it turns null once the window is deleted; the close test relies on that after
    // settle.
    QPointer<ui::Modifier> m_window;
    // Counts saved signals; it must stay 0 on every refused or cancelled save and reach exactly 1
    // on a successful one.
    int m_rebuilds = 0;

    QByteArray dataBytes() const { return readBytes(m_fixture->store.dataFilePath()); }

    // Creates the window with the list window as parent, so the window disables that parent on
    // load; connects saved before showing it, so no emission is missed.
    void openOn(qint32 recordNo)
    {
        m_window = new ui::Modifier(m_fixture->services, recordNo, m_listWindow.get());
        QObject::connect(m_window, &ui::Modifier::saved, [this] { ++m_rebuilds; });
        QVERIFY(showActive(m_window));
    }

    void save() { clickButton(m_window, u"Enregistrer"_qs); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<SearchFixture>(threeRecords());
        m_listWindow = std::make_unique<QWidget>();
        m_rebuilds = 0;
        openOn(2);
    }

    // Closes the window and lets pending events run before the list window, its parent, and the
    // fixture it was built from are destroyed, so the window goes first.
    void cleanup()
    {
        if (m_window)
            m_window->close();
        settle();
        m_listWindow.reset();
        m_fixture.reset();
    }

    void loadShowsTheRecord()
    {
        QCOMPARE(m_window->windowTitle(), u"Update a schedule"_qs);
        QVERIFY(!m_listWindow->isEnabled());
        QCOMPARE(child<QLabel>(m_window, u"StationRadio"_qs)->text(),
                 u"Radio  Beta"_qs.leftJustified(52, u' '));
        QCOMPARE(child<QComboBox>(m_window, u"Langue"_qs)->currentText(), u"English"_qs);
        QCOMPARE(boxText(m_window, u"SDate"_qs), u"01/03/2026"_qs);
        QCOMPARE(boxText(m_window, u"EDate"_qs), u"31/10/2026"_qs);
        QCOMPARE(boxText(m_window, u"STime"_qs), u"06:30"_qs);
        QCOMPARE(boxText(m_window, u"ETime"_qs), u"07:15"_qs);
        QCOMPARE(boxText(m_window, u"Freq"_qs), u"15400"_qs);
        QCOMPARE(boxText(m_window, u"Zone"_qs), u"North"_qs);
        QCOMPARE(boxText(m_window, u"ProgName"_qs), u"World"_qs);
        QString days;
        for (const char* toggle : DayToggles)
            days += child<QPushButton>(m_window, QLatin1String(toggle))->isChecked() ? u'1' : u'0';
        QCOMPARE(days, u"0111110"_qs);
        // Maximum lengths of the editable boxes; the refusal marks fill a date box with 10 '#' and
        // a time or frequency box with 5.
        const std::pair<const char*, int> lengths[] = {{"SDate", 10},   {"EDate", 10}, {"STime", 5},
                                                       {"ETime", 5},    {"Zone", 30},  {"Freq", 5},
                                                       {"ProgName", 50}};
        for (const auto& [name, length] : lengths)
            QCOMPARE(child<QLineEdit>(m_window, QLatin1String(name))->maxLength(), length);
    }

    void saveWritesInPlaceAndConfirms()
    {
        const Records before = readDataFile(m_fixture->dir.path());
        typeAndLeave(m_window, u"ProgName"_qs, u"Morning Edition"_qs);
        child<QComboBox>(m_window, u"Langue"_qs)->setCurrentIndex(0);
        save();

        // Only index 1 may differ from the file read before: the new programme, language 0, and
        // the Zone as it was loaded (cut to "North"); the unchanged size of three records shows
        // the record was written at its own place, not appended.
        Records after = before;
        store::setFixedText(after[1].ProgName, store::cp1252::encode(u"Morning Edition"_qs));
        store::setFixedText(after[1].Zone, store::cp1252::encode(u"North"_qs)); // as loaded
        after[1].Langue = 0;
        QCOMPARE(readDataFile(m_fixture->dir.path()), after);
        QCOMPARE(dataBytes().size(), 3 * store::ScheduleRecord::Size);

        QCOMPARE(m_fixture->prompt.shown.size(), 1u);
        const RecordingPrompt::Shown& done = m_fixture->prompt.shown.front();
        QCOMPARE(done.title, u"Programme mis-à-jour"_qs);
        QCOMPARE(done.text, u"Le programme de Radio a été modifié avec succès."_qs);
        QCOMPARE(done.icon, ui::PromptService::Icon::Information);
        QCOMPARE(m_rebuilds, 1);
        QVERIFY(m_listWindow->isEnabled());
        QVERIFY(!m_window->isVisible());
    }

    // A '#' typed into Zone or ProgName is kept as text, though the same character in a number,
    // time or date box makes the save fail.
    void aHashInZoneOrProgrammeIsStored()
    {
        typeAndLeave(m_window, u"Zone"_qs, u"#1"_qs);
        typeAndLeave(m_window, u"ProgName"_qs, u"No #2"_qs);
        save();
        const store::ScheduleRecord saved = readDataFile(m_fixture->dir.path())[1];
        QCOMPARE(store::fullText(saved.Zone).trimmed(), u"#1"_qs);
        QCOMPARE(store::fullText(saved.ProgName).trimmed(), u"No #2"_qs);
    }

    // One row per refusal: an empty box means every day toggle is switched off, and marked is what
    // the failing box shows afterwards, "#####" for numbers and times, "##########" for dates.
    void aFaultRefusesTheSave_data()
    {
        QTest::addColumn<QString>("box"); // "" for all days off
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("marked"); // what the box shows after the refusal
        const QString number = u"#####"_qs;
        const QString date = u"##########"_qs;
        QTest::newRow("all days off") << QString() << QString() << QString();
        QTest::newRow("# in the frequency") << u"Freq"_qs << u"15#00"_qs << number;
        QTest::newRow("# in the start time") << u"STime"_qs << u"0#:30"_qs << number;
        QTest::newRow("# in the end time") << u"ETime"_qs << u"#"_qs << number;
        QTest::newRow("# in a date") << u"SDate"_qs << u"#"_qs << date;
        QTest::newRow("frequency not a number") << u"Freq"_qs << u"abc"_qs << number;
        QTest::newRow("frequency beyond 16 bits") << u"Freq"_qs << u"40000"_qs << number;
        QTest::newRow("empty frequency") << u"Freq"_qs << QString() << number;
        QTest::newRow("hour 25") << u"STime"_qs << u"25:00"_qs << number;
        QTest::newRow("time without colon") << u"ETime"_qs << u"0715"_qs << number;
        QTest::newRow("31 February") << u"EDate"_qs << u"31/02/2026"_qs << date;
        QTest::newRow("empty date") << u"SDate"_qs << QString() << date;
        QTest::newRow("empty end time") << u"ETime"_qs << QString() << number;
    }

    void aFaultRefusesTheSave()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, marked);
        // Clicks only the toggles that are on, since a click on an off toggle would switch it on
        // and leave a day set.
        if (box.isEmpty()) {
            for (const char* toggle : DayToggles) {
                auto* button = child<QPushButton>(m_window, QLatin1String(toggle));
                if (button->isChecked())
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        } else {
            typeAndLeave(m_window, box, typed);
        }
        // Taken after the typing but before the save, so the comparison shows that the refused
        // save wrote no byte.
        const QByteArray before = dataBytes();
        save();
        QCOMPARE(dataBytes(), before);
        QCOMPARE(m_fixture->prompt.shown.size(), 1u);
        QCOMPARE(m_fixture->prompt.shown.front().title, u"Erreur"_qs);
        QCOMPARE(m_fixture->prompt.shown.front().text, ErrorText);
        QCOMPARE(m_fixture->prompt.shown.front().icon, ui::PromptService::Icon::Warning);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_rebuilds, 0);
        // The failing box is marked, as in the add window; the others keep their entries.
        const std::pair<QString, QString> loaded[] = {
            {u"SDate"_qs, u"01/03/2026"_qs}, {u"EDate"_qs, u"31/10/2026"_qs},
            {u"STime"_qs, u"06:30"_qs},      {u"ETime"_qs, u"07:15"_qs},
            {u"Freq"_qs, u"15400"_qs},       {u"Zone"_qs, u"North"_qs},
            {u"ProgName"_qs, u"World"_qs}};
        // Every other box keeps its loaded text, so exactly one box is marked per row; the
        // all-days-off row has no box and expects all loaded texts.
        for (const auto& [name, text] : loaded)
            QCOMPARE(boxText(m_window, name), name == box ? marked : text);
    }

    // Three faults in different boxes give a single Erreur prompt, yet each failing box is marked,
    // while the untouched SDate and ETime keep their loaded texts.
    void everyFailingBoxIsMarkedAtOnce()
    {
        typeAndLeave(m_window, u"Freq"_qs, u"abc"_qs);
        typeAndLeave(m_window, u"STime"_qs, u"25:00"_qs);
        typeAndLeave(m_window, u"EDate"_qs, u"31/02/2026"_qs);
        save();
        QCOMPARE(m_fixture->prompt.shown.size(), 1u);
        QCOMPARE(boxText(m_window, u"Freq"_qs), u"#####"_qs);
        QCOMPARE(boxText(m_window, u"STime"_qs), u"#####"_qs);
        QCOMPARE(boxText(m_window, u"EDate"_qs), u"##########"_qs);
        QCOMPARE(boxText(m_window, u"SDate"_qs), u"01/03/2026"_qs);
        QCOMPARE(boxText(m_window, u"ETime"_qs), u"07:15"_qs);
    }

    // The Cyrillic programme cannot be encoded in cp1252, so saving first asks Yes/No and shows
    // each character turning into '?'; the queued No leaves the file and the window as they were.
    void aProgrammeTheFileCannotHoldIsShownAsStoredBeforeSaving()
    {
        const QByteArray before = dataBytes();
        child<QLineEdit>(m_window, u"ProgName"_qs)->setText(u"Новости"_qs);
        m_fixture->prompt.answers.push_back(ui::PromptService::Answer::No);
        save();
        QCOMPARE(dataBytes(), before);
        QCOMPARE(m_fixture->prompt.shown.size(), 1u);
        QCOMPARE(m_fixture->prompt.shown.front().buttons, ui::PromptService::Buttons::YesNo);
        QVERIFY(m_fixture->prompt.shown.front().text.contains(u"Новости → ???????"_qs));
        QVERIFY(m_window->isVisible());

        save(); // told nothing: Yes
        QCOMPARE(store::cutAtDoubleSpace(readDataFile(m_fixture->dir.path())[1].ProgName),
                 u"???????"_qs);
    }

    // Scanning the file and reading record 3 leave the store on another record; the save must
    // still write record 2 from the window's own values, so only Freq and the cut texts differ
    // from the starting file.
    void aSearchMeanwhileChangesNothingItWrites()
    {
        // Another window scans the file and reads another record into the buffer.
        store::ScheduleStore& store = m_fixture->store;
        int seen = 0;
        QVERIFY(store.scanRecords([&seen](const store::ScheduleRecord&) { ++seen; }));
        QCOMPARE(seen, 3);
        (void)store.readRecord(3);
        typeAndLeave(m_window, u"Freq"_qs, u"15410"_qs);
        save();

        Records expected = threeRecords();
        expected[1].Freq = 15410;
        store::setFixedText(expected[1].ProgName, store::cp1252::encode(u"World"_qs));
        store::setFixedText(expected[1].Zone, store::cp1252::encode(u"North"_qs));
        QCOMPARE(readDataFile(m_fixture->dir.path()), expected);
    }

    void everyCloseWithoutSaveWritesNothingAndEnablesTheList_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << u"cancel"_qs;
        QTest::newRow("close box") << u"close"_qs;
        QTest::newRow("Esc") << u"escape"_qs;
    }

    // Cancel (Command1), the close box and Escape each hide the window, enable the list window and
    // write nothing, even after a valid frequency was typed.
    void everyCloseWithoutSaveWritesNothingAndEnablesTheList()
    {
        QFETCH(QString, how);
        const QByteArray before = dataBytes();
        typeAndLeave(m_window, u"Freq"_qs, u"9999"_qs);
        if (how == u"cancel")
            clickButton(m_window, u"Command1"_qs);
        else if (how == u"close")
            m_window->close();
        else
            QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_listWindow->isEnabled());
        QCOMPARE(dataBytes(), before);
        QCOMPARE(m_rebuilds, 0);
        // Lets the deferred deletion run; afterwards the QPointer must be null, showing that
        // closing also destroys the window.
        settle();
        QVERIFY(m_window.isNull());
    }
};

KELVORAN_WINDOW_TEST_MAIN(TestModifier)
#include "tst_modifier.moc"
