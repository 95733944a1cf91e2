#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

#include "store/Result.h"
#include "store/ScheduleRecord.h"

namespace store {
class Regional;
class ScheduleStore;
} // namespace store

namespace query {

// The checks that the editing windows and the command line's writes share.
// Each box check passes, or fails with the reason the text is refused; a
// window writes the box's marker over a refused text.

// Written over a refused frequency or time box; also what a time box holding
// no time of day shows.
extern const QString NumberMarker; // "#####"
// Written over a refused date box.
extern const QString DateMarker; // "##########"

// A 16-bit signed whole number not above 30000; an empty box passes.
store::Result<> checkFrequencyBox(QStringView text, const store::Regional& regional);
// A time of day written with ":"; an empty box passes.
store::Result<> checkTimeBox(QStringView text);
// A date; an empty box is refused.
store::Result<> checkDateBox(QStringView text, const store::Regional& regional);

// A text as a field `width` characters wide gives it back: a character that
// Windows-1252 cannot hold becomes "?", a longer text is cut.
// "Радио Тест" gives "????? ????"; "Radio Tešt" stays as it is.
QString storedText(QStringView text, int width);

// The weekday mask of a seven-character days text as the lines show it
// ("SMTWTFS", "-MTWTF-": each day's letter, any case, or "-"); nullopt otherwise.
std::optional<quint8> readDaysText(QStringView text);

// Whether a text holds a control character (tab, line end, U+0001, U+009B...).
// The boxes take none, and a stored one would break every line that shows it:
// the writes of the command line and the import refuse such a text.
bool hasControlCharacter(QStringView text);

// A text from outside quoted safely on one line of a terminal: every control
// character written as an escape ("\t", "\n", "\r", "\x1b"), a backslash as
// "\\", and the whole cut to QuotedLength characters with "..." behind: a tab
// shows as the two characters "\" and "t", an escape character as "\x1b".
inline constexpr qsizetype QuotedLength = 120;
QString quotedText(QStringView text);

// The fields a refusal names.
enum class Field
{
    Station,
    Langue,
    FirstDay,
    LastDay,
    Days,
    Freq,
    Start,
    End,
    Programme,
    Zone,
    Record,
};

struct Refusal
{
    enum class Kind
    {
        WrongBox,           // the one error message: `field` (and `row`) is refused
        IncompleteFirstRow, // the first row of the add window is filled but incomplete
    };
    Kind kind = Kind::WrongBox;
    Field field = Field::Station;
    int row = -1; // the row of the add window, -1 for the fields outside the rows
    QString reason;
};

// ---- Adding ---------------------------------------------------------------------

// The ten texts and values of one new schedule, as the add window hands them over.
struct ScheduleTexts
{
    QString station;
    quint8 langue = 0;
    QString firstDay;
    QString lastDay;
    int days = 0;
    QString freq;
    QString start;
    QString end;
    QString programme;
    QString zone;
};

// Converts the ten texts to a record; the error names no box: the caller's
// checks say which box is wrong.
store::Result<store::ScheduleRecord> convertTexts(const ScheduleTexts& texts,
                                                  const store::Regional& regional);

// Converts the texts (nothing written when one does not convert), then
// appends the record; the store's buffer holds it and currentRecordNo() its number.
store::Result<> appendRecord(store::ScheduleStore& schedules, const ScheduleTexts& texts,
                             const store::Regional& regional);

// The texts of one row of the add window.
struct RowTexts
{
    QString freq;
    QString start;
    QString end;
    QString programme;
    QString zone;
};

// Everything the add window's save reads.
struct AddForm
{
    QString station;
    int langue = -1; // position of the chosen language, -1 for none
    QString firstDay;
    QString lastDay;
    int days = 0;
    std::vector<RowTexts> rows; // top row first
};

// What a save that is not refused writes: `records` (possibly none), then confirm.
struct AddPlan
{
    std::vector<RowTexts> rows;                 // the rows after copying
    std::vector<store::ScheduleRecord> records; // one per written row
};

// Whether a first row without a programme name ends the save with nothing
// written (the add window) or is written with an empty programme (the command line).
enum class ProgrammeRule
{
    Required,
    Optional,
};

// The whole save of the add window: every box checked, empty boxes of a filled
// row taken from the row above, every row that would be written complete and
// converted. Nothing is decided by halves: either every record or a refusal;
// nothing is written and no box changed after a refusal.
store::Result<AddPlan, Refusal> planAddSave(const AddForm& form, const store::Regional& regional,
                                            ProgrammeRule programmeRule = ProgrammeRule::Required);

// ---- Updating -------------------------------------------------------------------

// The fields an update replaces; a field left empty (nullopt) keeps the loaded value.
struct UpdateEdits
{
    std::optional<QString> station; // the update window never gives one
    std::optional<int> langue;      // -1: none chosen
    std::optional<QString> firstDay;
    std::optional<QString> lastDay;
    std::optional<int> days;
    std::optional<QString> freq;
    std::optional<QString> start;
    std::optional<QString> end;
    std::optional<QString> programme;
    std::optional<QString> zone;
};

// The loaded record with the edited fields converted into it, or why not. The
// checks run in the update window's order: days and dates, frequency, start,
// end, then the language and the station.
store::Result<store::ScheduleRecord, Refusal> applyUpdate(const store::ScheduleRecord& loaded,
                                                          const UpdateEdits& edits,
                                                          const store::Regional& regional);

} // namespace query
