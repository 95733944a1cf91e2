// The writing commands: add, update and delete. They read their texts as the
// editing windows read their boxes, run the same checks, and write through the
// same store operations, so that they store the same bytes. While the program
// (or another writer) holds the data folder they refuse and write nothing.

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <variant>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "Arguments.h"
#include "Commands.h"
#include "query/EntryChecks.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"

namespace cli {

namespace {

using query::Field;

// The longest programme and zone texts the editing windows' boxes take.
constexpr int ProgrammeLength = 50;
constexpr int ZoneLength = 30;

// The options of add and update and the fields they fill.
struct Option
{
    Field field;
    const char* name;
};
// The ten options in the order optionOf searches them. Field::Record is not among them, so
// optionOf gives "the schedule" for it and for any other field not listed.
constexpr std::array<Option, 10> Options{{
    {Field::Station, "--station"},
    {Field::Langue, "--lang"},
    {Field::FirstDay, "--from"},
    {Field::LastDay, "--until"},
    {Field::Days, "--days"},
    {Field::Freq, "--freq"},
    {Field::Start, "--start"},
    {Field::End, "--end"},
    {Field::Programme, "--programme"},
    {Field::Zone, "--zone"},
}};

// Linear search of Options; the fallback text names the whole schedule, for refusals that belong
// to no single option.
QString optionOf(Field field)
{
    for (const Option& option : Options) {
        if (option.field == field)
            return QString::fromLatin1(option.name);
    }
    return QStringLiteral("the schedule");
}

// The options given to add or update, by field.
class ScheduleOptions
{
public:
    // Asks arguments for every option name once, so each listed field gets an entry, empty when
    // that option was absent. It runs before checkArguments in both add and update.
    static ScheduleOptions read(Arguments& arguments)
    {
        ScheduleOptions options;
        for (const Option& option : Options)
            options.m_given[option.field] = arguments.value(QString::fromLatin1(option.name));
        return options;
    }

    // Fields without an entry get a reference to one static empty optional, so the returned
    // reference stays valid after the call.
    const std::optional<QString>& operator[](Field field) const
    {
        static const std::optional<QString> none;
        const auto found = m_given.find(field);
        return found == m_given.end() ? none : found->second;
    }

    // The text as given, or an empty text; refusals use it to quote the refused value.
    QString given(Field field) const { return (*this)[field].value_or(QString()); }

private:
    std::map<Field, std::optional<QString>> m_given;
};

// Example: Field::Langue with "de" and "is neither fr nor en" gives: option --lang "de": is
// neither fr nor en; nothing written. For Field::Record only "the schedule" comes before the
// reason.
int refuse(CliContext& context, Field field, const QString& given, const QString& reason)
{
    const QString what = field == Field::Record
                             ? optionOf(field)
                             : QStringLiteral("option %1 \"%2\"").arg(optionOf(field), given);
    return badArguments(context, QStringLiteral("%1: %2; nothing written").arg(what, reason));
}

// The checks of the options that the windows make by their controls: the
// language list, the day toggles and the boxes' lengths. Gives ExitOk or the
// refusal's exit code; `langue` and `days` receive what was given.
int readControls(CliContext& context, const ScheduleOptions& options, std::optional<int>& langue,
                 std::optional<int>& days)
{
    if (const std::optional<QString>& lang = options[Field::Langue]) {
        // The comparison is exact, so "FR" or "En" is refused. fr becomes 0 and en becomes 1.
        if (*lang != u"fr" && *lang != u"en")
            return refuse(context, Field::Langue, *lang, QStringLiteral("is neither fr nor en"));
        langue = *lang == u"fr" ? 0 : 1;
    }
    if (const std::optional<QString>& text = options[Field::Days]) {
        // An empty result from query::readDaysText is the refusal; otherwise the day mask is
        // handed back in days.
        const std::optional<quint8> mask = query::readDaysText(*text);
        if (!mask)
            return refuse(context, Field::Days, *text,
                          QStringLiteral("is not seven characters from SMTWTFS, \"-\" for a "
                                         "day off"));
        days = *mask;
    }
    // The windows' boxes take no control characters.
    for (const Field field : {Field::Station, Field::Programme, Field::Zone}) {
        const std::optional<QString>& text = options[field];
        if (!text)
            continue;
        if (query::hasControlCharacter(*text)) // the refusal stays on one line
            return refuse(context, field, query::quotedText(*text),
                          QStringLiteral("contains a control character"));
    }
    // Lengths are QString sizes in UTF-16 units, so a character outside the Basic Multilingual
    // Plane counts as two. For example, a 51-unit --programme is refused with "is longer than 50
    // characters".
    for (const auto& [field, length] :
         {std::pair{Field::Programme, ProgrammeLength}, std::pair{Field::Zone, ZoneLength}}) {
        const std::optional<QString>& text = options[field];
        if (text && text->size() > length)
            return refuse(context, field, *text,
                          QStringLiteral("is longer than %1 characters").arg(length));
    }
    return ExitOk;
}

// A record number 1..count of the open store, or a refusal.
std::optional<qint32> recordNumber(CliContext& context, const QString& text,
                                   const store::ScheduleStore& schedules, int& exitCode)
{
    // The range 1..qint32 max turns "0", negative numbers and words away here. Larger numbers are
    // then bounded by the store, so with 12 records "13" gives "record 13: the data file holds 12
    // records". exitCode is set only when the result is empty.
    const std::optional<int> number =
        Arguments::wholeNumber(text, 1, std::numeric_limits<qint32>::max());
    if (!number) {
        exitCode = badArguments(
            context, QStringLiteral("record number \"%1\" is no whole number from 1 up; nothing "
                                    "written")
                         .arg(text));
        return std::nullopt;
    }
    if (*number > schedules.recordCount()) {
        exitCode = badArguments(context, QStringLiteral("record %1: the data file holds %2 "
                                                        "records; nothing written")
                                             .arg(*number)
                                             .arg(schedules.recordCount()));
        return std::nullopt;
    }
    return *number;
}

// Prints {"added": [5]} in JSON, or "added record 5" as text. Several numbers are joined as
// "deleted record 2, 3".
void reportWritten(CliContext& context, const QString& verb, const std::vector<qint32>& numbers)
{
    if (context.json) {
        QJsonArray array;
        for (qint32 n : numbers)
            array.append(n);
        printJson(context, QJsonObject{{verb, array}});
        return;
    }
    QStringList parts;
    for (qint32 n : numbers)
        parts.append(QString::number(n));
    printLines(context,
               {QStringLiteral("%1 record %2").arg(verb, parts.join(QStringLiteral(", ")))});
}

} // namespace

int runAdd(CliContext& context, Arguments& arguments)
{
    const ScheduleOptions options = ScheduleOptions::read(arguments);
    if (const int bad = checkArguments(context, arguments))
        return bad;
    // The seven fields the add form always needs. Programme, zone and days may be left out.
    for (const Field required : {Field::Station, Field::Langue, Field::FirstDay, Field::LastDay,
                                 Field::Freq, Field::Start, Field::End}) {
        if (!options[required])
            return badArguments(context,
                                QStringLiteral("option %1 is required").arg(optionOf(required)));
    }
    // An empty frequency or time would end the window's save with nothing written.
    for (const Field required : {Field::Freq, Field::Start, Field::End}) {
        // The loop above has already refused any absent option, so these optionals hold values
        // here.
        if (options[required]->isEmpty())
            return refuse(context, required, QString(), QStringLiteral("is empty"));
    }
    std::optional<int> langue;
    std::optional<int> days;
    if (const int bad = readControls(context, options, langue, days))
        return bad;

    query::AddForm form;
    form.station = *options[Field::Station];
    // Holds a value here: --lang is required, and readControls either set langue or refused.
    form.langue = *langue;
    form.firstDay = *options[Field::FirstDay];
    form.lastDay = *options[Field::LastDay];
    // Without --days every day is on.
    form.days = days.value_or(store::AllDays);
    form.rows.push_back({*options[Field::Freq], *options[Field::Start], *options[Field::End],
                         options[Field::Programme].value_or(QString()),
                         options[Field::Zone].value_or(QString())});
    // The plan must hold exactly one record. Any other count refuses with a default-constructed
    // Refusal's field and reason.
    const auto planned = query::planAddSave(form, context.regional, query::ProgrammeRule::Optional);
    if (!planned || planned->records.size() != 1) {
        const query::Refusal refusal = planned ? query::Refusal() : planned.error();
        return refuse(context, refusal.field, options.given(refusal.field), refusal.reason);
    }
    const query::AddPlan& plan = *planned;

    if (const store::Result<> added = context.session.add(plan.records); !added)
        return changeFailed(context, added.error());
    // The record number reported is the store's current record after the add.
    reportWritten(context, QStringLiteral("added"), {context.session.store().currentRecordNo()});
    return ExitOk;
}

// "update N ...": the record update; "update" itself (UpdateCommands.cpp) hands a
// record number over to this one.
int runRecordUpdate(CliContext& context, Arguments& arguments)
{
    // All option checks, including readControls, run before write access is taken, so a bad --lang
    // or --days refuses without opening the store for writing.
    const ScheduleOptions options = ScheduleOptions::read(arguments);
    const std::optional<QString> numberText = arguments.positional(QStringLiteral("record number"));
    if (const int bad = checkArguments(context, arguments))
        return bad;
    query::UpdateEdits edits;
    if (const int bad = readControls(context, options, edits.langue, edits.days))
        return bad;
    // Each edit stays empty when its option was absent.
    edits.station = options[Field::Station];
    edits.firstDay = options[Field::FirstDay];
    edits.lastDay = options[Field::LastDay];
    edits.freq = options[Field::Freq];
    edits.start = options[Field::Start];
    edits.end = options[Field::End];
    edits.programme = options[Field::Programme];
    edits.zone = options[Field::Zone];

    // Write access comes before the number check because the store's record count bounds the
    // number.
    const store::Result<session::WriteAccess> access = context.session.openForWriting(false);
    if (!access)
        return changeFailed(context, access.error());
    store::ScheduleStore& schedules = context.session.store();
    int exitCode = ExitOk;
    const std::optional<qint32> recordNo = recordNumber(context, *numberText, schedules, exitCode);
    if (!recordNo)
        return exitCode;
    // A whole record: its number was checked.
    if (const store::Result<bool> read = schedules.readRecord(*recordNo); !read)
        return readFailure(context, read);
    // The edits are applied to the record just read. A refusal names the option of the offending
    // field with the text given for it.
    const auto updated = query::applyUpdate(schedules.currentRecord(), edits, context.regional);
    if (!updated) {
        const query::Refusal& refusal = updated.error();
        return refuse(context, refusal.field, options.given(refusal.field), refusal.reason);
    }
    if (const store::Result<> changed = context.session.change(*recordNo, *updated); !changed)
        return changeFailed(context, changed.error());
    reportWritten(context, QStringLiteral("updated"), {*recordNo});
    return ExitOk;
}

int runDelete(CliContext& context, Arguments& arguments)
{
    // One record number is required and any number more may follow. Duplicates collapse in the
    // std::set, so "delete 3 1 3" deletes 1 and 3 and reports "deleted record 1, 3".
    QStringList numberTexts;
    if (const std::optional<QString> first = arguments.positional(QStringLiteral("record number")))
        numberTexts.append(*first);
    while (const std::optional<QString> next = arguments.optionalPositional())
        numberTexts.append(*next);
    if (const int bad = checkArguments(context, arguments))
        return bad;

    const store::Result<session::WriteAccess> access = context.session.openForWriting(false);
    if (!access)
        return changeFailed(context, access.error());
    const store::ScheduleStore& schedules = context.session.store();
    std::set<qint32> doomed;
    // Every number is checked before anything is deleted: one bad number refuses the whole
    // command.
    for (const QString& text : numberTexts) {
        int exitCode = ExitOk;
        const std::optional<qint32> recordNo = recordNumber(context, text, schedules, exitCode);
        if (!recordNo)
            return exitCode;
        doomed.insert(*recordNo);
    }
    if (const store::Result<> deleted = context.session.deleteRecords(doomed); !deleted)
        return changeFailed(context, deleted.error());
    reportWritten(context, QStringLiteral("deleted"), {doomed.begin(), doomed.end()});
    return ExitOk;
}

} // namespace cli
