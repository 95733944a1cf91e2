/*
 * Checks and converts the text boxes of the add and update windows into schedule records. The box
 * checks return a reason on failure, and checkBox runs a test for '#' before each of them.
 * convertTexts builds one record from a ScheduleTexts and is used by appendRecord and by
 * planAddSave. planAddSave validates a whole add form, fills empty row boxes from the row above,
 * and converts each row that has a frequency. applyUpdate lays only the edited fields over a
 * loaded record. Refusals name the field and, for a row, its index; the last helpers test for
 * control characters and quote text that holds them.
 */
#include "EntryChecks.h"

#include <algorithm>
#include <array>

#include "store/Cp1252.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"

namespace query {

const QString NumberMarker = QStringLiteral("#####");
const QString DateMarker = QStringLiteral("##########");

namespace {

store::Result<> checkMark(QStringView text)
{
    // Any '#' is refused, whatever box it is in.
    if (text.contains(u'#'))
        return store::failure(QStringLiteral("contains '#'"));
    return {};
}

// The box's "#" test, then its own check.
template <typename Check> store::Result<> checkBox(QStringView text, Check check)
{
    store::Result<> marked = checkMark(text);
    // When the '#' test fails, its failure is returned and `check` is not run.
    return marked ? check(text) : marked;
}

Refusal refuse(Field field, QString reason, int row = -1)
{
    // Row -1 marks a box that belongs to no row.
    return Refusal{Refusal::Kind::WrongBox, field, row, std::move(reason)};
}

} // namespace

store::Result<> checkFrequencyBox(QStringView text, const store::Regional& regional)
{
    // An empty frequency passes here; planAddSave decides whether that row is skipped or is an
    // incomplete first row.
    if (text.isEmpty())
        return {};
    const std::optional<qint16> freq = regional.readInt16(text);
    if (!freq)
        return store::failure(QStringLiteral("is no whole number from -32768 to 32767"));
    // Only the upper bound is checked, so negative values pass.
    if (*freq > store::HighestFrequency)
        return store::failure(QStringLiteral("is above %1").arg(store::HighestFrequency));
    return {};
}

store::Result<> checkTimeBox(QStringView text)
{
    if (text.isEmpty())
        return {};
    // Text without ':', such as "1200", gets its own reason before any parse is tried.
    if (!text.contains(u':'))
        return store::failure(QStringLiteral("has no ':'"));
    if (!store::Regional::readTime(text))
        return store::failure(QStringLiteral("is no time of day"));
    return {};
}

store::Result<> checkDateBox(QStringView text, const store::Regional& regional)
{
    // Unlike the frequency and time boxes, an empty date box fails.
    if (text.isEmpty())
        return store::failure(QStringLiteral("is empty"));
    if (!regional.readDate(text))
        return store::failure(QStringLiteral("is no date"));
    return {};
}

QString storedText(QStringView text, int width)
{
    // A round trip through CP1252 cut to `width` bytes, which gives the text a fixed field of that
    // width holds; CP1252 uses one byte per character.
    return store::cp1252::decode(store::cp1252::encode(text).left(width));
}

std::optional<quint8> readDaysText(QStringView text)
{
    // One character per day: '-' leaves that day out, any other character must be that position's
    // DayLetters letter in either case, or the result is nullopt. Seven '-' give mask 0.
    if (text.size() != 7)
        return std::nullopt;
    quint8 mask = 0;
    for (int day = 0; day < 7; ++day) {
        const QChar c = text[day];
        if (c == u'-')
            continue;
        if (c.toUpper() != QLatin1Char(store::DayLetters[day]))
            return std::nullopt;
        // Position `day` sets dayBit(day + 1), so the first character sets day 1.
        mask = static_cast<quint8>(mask | store::dayBit(day + 1));
    }
    return mask;
}

// ---- Adding ---------------------------------------------------------------------

store::Result<store::ScheduleRecord> convertTexts(const ScheduleTexts& texts,
                                                  const store::Regional& regional)
{
    const auto start = store::Regional::readTime(texts.start);
    const auto end = store::Regional::readTime(texts.end);
    const auto lastDay = regional.readDate(texts.lastDay);
    const auto firstDay = regional.readDate(texts.firstDay);
    const auto freq = regional.readInt16(texts.freq);
    // All five are read before any field is set, and no reason is given for a single field.
    if (!start || !end || !lastDay || !firstDay || !freq)
        return store::failure(QStringLiteral("A date, time or frequency cannot be read."));
    store::ScheduleRecord record = store::ScheduleRecord::blank();
    record.Langue = texts.langue;
    record.STime = *start;
    record.ETime = *end;
    record.EDate = *lastDay;
    record.SDate = *firstDay;
    // Only the low 8 bits of the days reach the record.
    record.Days = static_cast<quint8>(texts.days & 0xFF);
    record.Freq = *freq;
    store::setFixedText(record.Station, store::cp1252::encode(texts.station));
    store::setFixedText(record.ProgName, store::cp1252::encode(texts.programme));
    store::setFixedText(record.Zone, store::cp1252::encode(texts.zone));
    return record;
}

store::Result<> appendRecord(store::ScheduleStore& schedules, const ScheduleTexts& texts,
                             const store::Regional& regional)
{
    const auto record = convertTexts(texts, regional);
    if (!record)
        return store::failure(
            QStringLiteral("A date, time or frequency cannot be read; nothing was written."));
    return schedules.appendRecords({record.value()});
}

namespace {

bool isFilled(const RowTexts& row)
{
    // The zone is not counted, so a row with only a zone is skipped.
    return !row.freq.isEmpty() || !row.start.isEmpty() || !row.end.isEmpty() ||
           !row.programme.isEmpty();
}

void copyEmptyFrom(RowTexts& row, const RowTexts& above)
{
    // Each row is filled after the row above it has been filled, so values pass down: a row with
    // only a frequency takes the start, end, programme and zone of the nearest row above that has
    // them.
    for (auto member : {&RowTexts::freq, &RowTexts::start, &RowTexts::end, &RowTexts::programme,
                        &RowTexts::zone}) {
        if ((row.*member).isEmpty())
            row.*member = above.*member;
    }
}

// The boxes checked before any row is handled: the dates, then each row's
// frequency, end and start boxes.
store::Result<void, Refusal> checkFirstBoxes(const AddForm& form, const store::Regional& regional)
{
    // The first failure is returned, so refusals follow the window's order: first day, last day,
    // then each row's frequency, end and start.
    const auto date = [&](QStringView text) { return checkDateBox(text, regional); };
    if (const store::Result<> checked = checkBox(form.firstDay, date); !checked)
        return refuse(Field::FirstDay, checked.message());
    if (const store::Result<> checked = checkBox(form.lastDay, date); !checked)
        return refuse(Field::LastDay, checked.message());
    const auto freq = [&](QStringView text) { return checkFrequencyBox(text, regional); };
    for (int i = 0; i < static_cast<int>(form.rows.size()); ++i) {
        const RowTexts& row = form.rows[static_cast<std::size_t>(i)];
        if (const store::Result<> checked = checkBox(row.freq, freq); !checked)
            return refuse(Field::Freq, checked.message(), i);
        if (const store::Result<> checked = checkBox(row.end, checkTimeBox); !checked)
            return refuse(Field::End, checked.message(), i);
        if (const store::Result<> checked = checkBox(row.start, checkTimeBox); !checked)
            return refuse(Field::Start, checked.message(), i);
    }
    return {};
}

} // namespace

store::Result<AddPlan, Refusal> planAddSave(const AddForm& form, const store::Regional& regional,
                                            ProgrammeRule programmeRule)
{
    if (form.station.isEmpty())
        return refuse(Field::Station, QStringLiteral("is empty"));
    // Bits outside AllDays do not count as a chosen day.
    if ((form.days & store::AllDays) == 0)
        return refuse(Field::Days, QStringLiteral("no day chosen"));
    // Refusal order is station, days, the date and row boxes, then language.
    if (const store::Result<void, Refusal> checked = checkFirstBoxes(form, regional); !checked)
        return checked.error();
    if (form.langue != 0 && form.langue != 1)
        return refuse(Field::Langue, QStringLiteral("no language chosen"));

    AddPlan plan;
    plan.rows = form.rows;
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        RowTexts& row = plan.rows[i];
        if (!isFilled(row))
            continue;
        if (i == 0) {
            // Only the first filled row at index 0 must be complete; the programme is needed only
            // under ProgrammeRule::Required.
            const bool programmeMissing =
                row.programme.isEmpty() && programmeRule == ProgrammeRule::Required;
            if (row.freq.isEmpty() || row.start.isEmpty() || row.end.isEmpty() ||
                programmeMissing) {
                Refusal incomplete;
                incomplete.kind = Refusal::Kind::IncompleteFirstRow;
                return incomplete;
            }
        } else {
            // This copies from plan.rows, the row above as already filled in, not from the form.
            copyEmptyFrom(row, plan.rows[i - 1]);
        }
        // A filled row can still lack a frequency when the rows above it are empty; it writes no
        // record.
        if (row.freq.isEmpty())
            continue;
        const int rowIndex = static_cast<int>(i);
        if (row.start.isEmpty())
            return refuse(Field::Start, QStringLiteral("is empty"), rowIndex);
        if (row.end.isEmpty())
            return refuse(Field::End, QStringLiteral("is empty"), rowIndex);
        const ScheduleTexts texts{form.station,  static_cast<quint8>(form.langue),
                                  form.firstDay, form.lastDay,
                                  form.days,     row.freq,
                                  row.start,     row.end,
                                  row.programme, row.zone};
        const store::Result<store::ScheduleRecord> record = convertTexts(texts, regional);
        // Any conversion failure left after the box checks is refused against the row as a whole.
        if (!record)
            return refuse(Field::Record, QStringLiteral("does not convert"), rowIndex);
        // The records come in row order, and plan.rows keeps the filled-in texts.
        plan.records.push_back(*record);
    }
    return plan;
}

// ---- Updating -------------------------------------------------------------------

store::Result<store::ScheduleRecord, Refusal> applyUpdate(const store::ScheduleRecord& loaded,
                                                          const UpdateEdits& edits,
                                                          const store::Regional& regional)
{
    const auto given = [](const std::optional<QString>& text) -> QStringView {
        // An edit that is not set gives an empty view, which passes the '#' test.
        return text ? QStringView(*text) : QStringView();
    };

    // The "#" tests, in the window's order.
    if (edits.days && (*edits.days & store::AllDays) == 0)
        return refuse(Field::Days, QStringLiteral("no day chosen"));
    const std::array<std::pair<Field, const std::optional<QString>*>, 5> marked{{
        {Field::FirstDay, &edits.firstDay},
        {Field::LastDay, &edits.lastDay},
        {Field::Freq, &edits.freq},
        {Field::Start, &edits.start},
        {Field::End, &edits.end},
    }};
    // The array's order is the refusal order for '#'.
    for (const auto& [field, text] : marked) {
        if (const store::Result<> checked = checkMark(given(*text)); !checked)
            return refuse(field, checked.message());
    }

    // The conversions.
    store::ScheduleRecord record = loaded;
    // Each set edit is converted, and unset fields keep the loaded value. The conversion order is
    // dates, times, days, frequency, language, station, so with two bad edits the first in this
    // order is refused.
    if (edits.firstDay) {
        const std::optional<double> day = regional.readDate(*edits.firstDay);
        if (!day)
            return refuse(Field::FirstDay, checkDateBox(*edits.firstDay, regional).message());
        record.SDate = *day;
    }
    if (edits.lastDay) {
        const std::optional<double> day = regional.readDate(*edits.lastDay);
        if (!day)
            return refuse(Field::LastDay, checkDateBox(*edits.lastDay, regional).message());
        record.EDate = *day;
    }
    if (edits.start) {
        const std::optional<double> time = store::Regional::readTime(*edits.start);
        if (!time)
            return refuse(Field::Start, QStringLiteral("is no time of day"));
        record.STime = *time;
    }
    if (edits.end) {
        const std::optional<double> time = store::Regional::readTime(*edits.end);
        if (!time)
            return refuse(Field::End, QStringLiteral("is no time of day"));
        record.ETime = *time;
    }
    if (edits.days)
        record.Days = static_cast<quint8>(*edits.days & store::AllDays);
    if (edits.freq) {
        const std::optional<qint16> freq = regional.readInt16(*edits.freq);
        if (!freq)
            return refuse(Field::Freq, QStringLiteral("is no whole number from -32768 to 32767"));
        record.Freq = *freq;
    }
    if (edits.langue) {
        if (*edits.langue != 0 && *edits.langue != 1)
            return refuse(Field::Langue, QStringLiteral("no language chosen"));
        record.Langue = static_cast<quint8>(*edits.langue);
    }
    if (edits.station) {
        // An empty station is refused only when it is edited; an unset edit keeps the loaded name.
        if (edits.station->isEmpty())
            return refuse(Field::Station, QStringLiteral("is empty"));
        store::setFixedText(record.Station, store::cp1252::encode(*edits.station));
    }
    if (edits.programme)
        store::setFixedText(record.ProgName, store::cp1252::encode(*edits.programme));
    if (edits.zone)
        store::setFixedText(record.Zone, store::cp1252::encode(*edits.zone));
    return record;
}

bool hasControlCharacter(QStringView text)
{
    // Other_Control covers C0 and C1 codes such as tab, newline and ESC, but not format
    // characters.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString quotedText(QStringView text)
{
    QString quoted;
    for (const QChar c : text) {
        QString piece = c;
        // The backslash is doubled so that an escape written by this function cannot be confused
        // with text: "a\b" becomes "a\\b".
        if (c == u'\\')
            piece = QStringLiteral("\\\\");
        else if (c == u'\t')
            piece = QStringLiteral("\\t");
        else if (c == u'\n')
            piece = QStringLiteral("\\n");
        else if (c == u'\r')
            piece = QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            piece = QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        // The text stops before a piece would pass QuotedLength, so escapes are never split; the
        // "..." is added on top, so the result can be up to QuotedLength + 3 long.
        if (quoted.size() + piece.size() > QuotedLength)
            return quoted + QStringLiteral("...");
        quoted += piece;
    }
    return quoted;
}

} // namespace query
