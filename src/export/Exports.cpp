/*
 * Turns favourite schedules into one of five export forms: an iCalendar file, gqrx bookmarks, an
 * SDR++ list, a KiwiSDR dx list or a CSV table. exportSchedules first drops each schedule that
 * cannot be written, counting why in LeftOut, passes the rest through the quoting of outside text,
 * then hands them to the writer of the chosen format. The Formats table ties each Format to its
 * name, default file name and file-dialog filter, and every lookup by name or format goes through
 * it. The iCalendar writer builds libical components, one weekly recurring event per schedule with
 * a content-derived UID, then refolds libical's text.
 */
#include "Exports.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <libical/ical.h>

#include "favourites/FavouriteListing.h"
#include "query/EntryChecks.h"
#include "store/DataFolder.h"
#include "store/ScheduleRecord.h"
#include "store/SmallFile.h"
#include "store/TextForms.h"

namespace exports {

using favourites::programmeAndZone;
using favourites::Schedule;

namespace {

// One row of Formats: the format, its name as typed by a user, its default file name and its
// file-dialog filter.
struct FormatInfo
{
    Format format;
    const char* name;
    const char* fileName;
    const char* filter;
};

constexpr std::array<FormatInfo, 5> Formats{{
    {Format::Ical, "ical", "kelvoran.ics", "iCalendar file (*.ics)"},
    {Format::Gqrx, "gqrx", "bookmarks.csv", "gqrx bookmarks (*.csv)"},
    {Format::Sdrpp, "sdrpp", "kelvoran-sdrpp.json", "SDR++ frequency list (*.json)"},
    {Format::Kiwi, "kiwi", "dx.json", "KiwiSDR dx list (*.json)"},
    {Format::Csv, "csv", "kelvoran.csv", "CSV table (*.csv)"},
}};

const FormatInfo& infoOf(Format format)
{
    // The result is dereferenced without a check, so every Format value needs a row in Formats.
    return *std::find_if(Formats.begin(), Formats.end(),
                         [format](const FormatInfo& info) { return info.format == format; });
}

// A bandwidth for AM broadcasts, in Hz.
constexpr int AmBandwidth = 10000;
// SDR++'s number for AM.
constexpr int SdrppAm = 2;
// The tag that the gqrx bookmarks carry.
const QString GqrxTag = QStringLiteral("Kelvoran");

QString hhmm(int seconds, const QString& separator = QStringLiteral(":"))
{
    // Seconds into the day as hours and minutes, zero-padded: 5400 gives "01:30"; seconds below a
    // minute are dropped.
    return QStringLiteral("%1%2%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

int hhmmNumber(int seconds)
{
    // The same time as one number, hours times 100 plus minutes: 5400 gives 130, 81000 gives 2230.
    return seconds / 3600 * 100 + seconds / 60 % 60;
}

QString dateText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- iCalendar ----------------------------------------------------------------

// The weekdays of iCalendar's BYDAY, Sunday 1 .. Saturday 7 as the records count.
constexpr std::array<icalrecurrencetype_weekday, 8> IcalWeekdays{
    ICAL_NO_WEEKDAY,        ICAL_SUNDAY_WEEKDAY,   ICAL_MONDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY,
    ICAL_WEDNESDAY_WEEKDAY, ICAL_THURSDAY_WEEKDAY, ICAL_FRIDAY_WEEKDAY, ICAL_SATURDAY_WEEKDAY};

icaltimetype icalUtc(const QDateTime& moment)
{
    // The 0 makes a date-time, not a bare date, in UTC.
    return icaltime_from_timet_with_zone(static_cast<time_t>(moment.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

struct ComponentDeleter
{
    // icalcomponent_free also frees the components added to it, so the calendar and its events are
    // released on every return path.
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The first day's occurrence gives DTSTART and DTEND; UNTIL is the start of the last day's
// occurrence, so that one is still included. The caller owns the returned event until it is added
// to the calendar.
icalcomponent* icalEvent(const Schedule& schedule, QDate first, QDate last, const QString& uid,
                         const ExportOptions& options)
{
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    const favourites::Occurrence firstOccurrence = favourites::occurrenceOn(schedule, first);
    const favourites::Occurrence lastOccurrence = favourites::occurrenceOn(schedule, last);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(icalUtc(options.stamp)));
    icalcomponent_add_property(event, icalproperty_new_dtstart(icalUtc(firstOccurrence.start)));
    icalcomponent_add_property(event, icalproperty_new_dtend(icalUtc(firstOccurrence.end)));

    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = ICAL_WEEKLY_RECURRENCE;
    rule.until = icalUtc(lastOccurrence.start);
    int next = 0;
    // Each day bit set adds one BYDAY entry: Monday and Friday give MO, FR.
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (schedule.days & store::dayBit(weekday))
            rule.by_day[next++] =
                static_cast<short>(IcalWeekdays[static_cast<std::size_t>(weekday)]);
    }
    // libical reads by_day up to this end marker.
    rule.by_day[next] = ICAL_RECURRENCE_ARRAY_MAX;
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));

    const QString summary = QStringLiteral("%1 %2 kHz").arg(schedule.station).arg(schedule.freqKhz);
    icalcomponent_add_property(event, icalproperty_new_summary(summary.toUtf8().constData()));
    icalcomponent_add_property(
        event, icalproperty_new_description(programmeAndZone(schedule).toUtf8().constData()));
    // An empty alarmMinutes leaves the event without a VALARM.
    if (options.alarmMinutes) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger{};
        trigger.time = icaltime_null_time();
        // The trigger is negative, before the start: 15 minutes give -900 seconds.
        trigger.duration = icaldurationtype_from_int(-*options.alarmMinutes * 60);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_property(alarm,
                                   icalproperty_new_description(summary.toUtf8().constData()));
        icalcomponent_add_component(event, alarm);
    }
    return event;
}

// The calendar's lines folded at 75 octets, never inside a UTF-8 sequence.
// libical folds its own lines, but a line whose fold falls on its end gets
// the fold between its CR and its LF, which leaves a bare CR and a bare LF in
// the file: its folds are taken out and made again here. (A value holds no
// line break of its own: libical writes one as "\n".)
QByteArray refolded(QByteArray text)
{
    constexpr qsizetype MaxOctets = 75;
    // Existing folds (CRLF followed by a space or tab) are removed first, giving whole logical
    // lines.
    text.replace("\r\n ", "").replace("\r\n\t", "");
    QByteArray folded;
    folded.reserve(text.size() + text.size() / 32);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf("\r\n", start);
        if (end < 0)
            end = text.size();
        qsizetype width = 0;
        for (qsizetype i = start; i < end;) {
            // The octets of the character at i: 1 for ASCII and for a stray byte.
            const auto lead = static_cast<unsigned char>(text[i]);
            // The lead byte gives the character's length: 0xF0 and up four octets, 0xE0 three,
            // 0xC0 two; a continuation byte on its own counts as one.
            qsizetype octets = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // A sequence cut short by the line's end is taken only up to that end.
            octets = std::min(octets, end - i);
            // A fold goes before a character that would pass 75 octets; the continuation line
            // starts at width 1 for its leading space. A line of 74 ASCII octets followed by a
            // two-octet character folds before that character.
            if (width + octets > MaxOctets) {
                folded += "\r\n ";
                width = 1;
            }
            folded += QByteArrayView(text).sliced(i, octets);
            width += octets;
            i += octets;
        }
        folded += "\r\n";
        // Skips the CRLF; a last line without one still gets one appended.
        start = end + 2;
    }
    return folded;
}

QByteArray ical(const std::vector<Schedule>& schedules, const ExportOptions& options)
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Kelvoran//Kelvoran//EN"));
    // Counts schedules that share the rank-1 UID, so identical schedules get ranks 1, 2 and so on
    // and their UIDs differ.
    std::map<QString, int> ranks;
    for (const Schedule& schedule : schedules) {
        // Every schedule here takes place (see leaveOut()).
        const QDate first = *favourites::firstOccurrenceDay(schedule);
        const QDate last = *favourites::lastOccurrenceDay(schedule);
        const QString base = scheduleUid(schedule, 1);
        const int rank = ++ranks[base];
        // The part after midnight of a split broadcast: reminded with its first part.
        ExportOptions own = options;
        if (favourites::continuesBroadcast(schedule, first, schedules))
            own.alarmMinutes.reset();
        icalcomponent_add_component(
            calendar.get(), icalEvent(schedule, first, last, scheduleUid(schedule, rank), own));
    }
    // The _r variant returns a buffer the caller owns, freed here once copied into the QByteArray.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return refolded(std::move(bytes));
}

// ---- Receivers' lists and the table --------------------------------------------

QByteArray gqrx(const std::vector<Schedule>& schedules)
{
    // A tag section with its colour comes first, then one bookmark per schedule.
    QString text = QStringLiteral("# Tag name ; color\n%1 ; #c0c0ff\n\n").arg(GqrxTag);
    text += QStringLiteral("# Frequency ; Name ; Modulation ; Bandwidth; Tags\n");
    for (const Schedule& schedule : schedules) {
        // The semicolon is gqrx's field separator, so one in a station name becomes a comma.
        const QString name =
            QStringLiteral("%1 %2-%3Z")
                .arg(schedule.station, hhmm(schedule.startSeconds), hhmm(schedule.endSeconds))
                .replace(u';', u',');
        // The frequency is written in Hz and multiplied in 64 bits: 6155 kHz gives 6155000.
        text += QStringLiteral("%1; %2; AM; %3; %4\n")
                    .arg(qint64(schedule.freqKhz) * 1000)
                    .arg(name)
                    .arg(AmBandwidth)
                    .arg(GqrxTag);
    }
    return text.toUtf8();
}

QByteArray sdrpp(const std::vector<Schedule>& schedules)
{
    QJsonObject bookmarks;
    for (const Schedule& schedule : schedules) {
        const QString base = QStringLiteral("%1 %2 kHz %3")
                                 .arg(schedule.station)
                                 .arg(schedule.freqKhz)
                                 .arg(hhmm(schedule.startSeconds));
        QString name = base;
        // Bookmarks are JSON keys, so a repeated name gets " (2)", " (3)" and so on until it is
        // unique.
        for (int repeat = 2; bookmarks.contains(name); ++repeat)
            name = QStringLiteral("%1 (%2)").arg(base).arg(repeat);
        bookmarks.insert(name,
                         QJsonObject{{QStringLiteral("frequency"), qint64(schedule.freqKhz) * 1000},
                                     {QStringLiteral("bandwidth"), AmBandwidth},
                                     {QStringLiteral("mode"), SdrppAm}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("bookmarks"), bookmarks}})
        .toJson(QJsonDocument::Indented);
}

// KiwiSDR's weekday mask: Monday 64, Tuesday 32 .. Saturday 2, Sunday 1.
int kiwiDays(quint8 days)
{
    int mask = 0;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (days & store::dayBit(weekday))
            mask |= weekday == 1 ? 1 : 1 << (8 - weekday);
    }
    return mask;
}

QByteArray kiwi(const std::vector<Schedule>& schedules)
{
    // Pointers are sorted, so no schedule is copied; stable_sort keeps the input order among
    // schedules on one frequency.
    std::vector<const Schedule*> sorted;
    for (const Schedule& schedule : schedules)
        sorted.push_back(&schedule);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Schedule* a, const Schedule* b) { return a->freqKhz < b->freqKhz; });
    QJsonArray entries;
    for (const Schedule* schedule : sorted) {
        // Each entry is an array of frequency in kHz, mode, station, programme and zone, and an
        // object with start and end as hhmm numbers and the day mask.
        entries.append(QJsonArray{
            schedule->freqKhz, QStringLiteral("AM"), schedule->station, programmeAndZone(*schedule),
            QJsonObject{{QStringLiteral("T3"), 1},
                        {QStringLiteral("b0"), hhmmNumber(schedule->startSeconds)},
                        {QStringLiteral("e0"), hhmmNumber(schedule->endSeconds)},
                        {QStringLiteral("d0"), kiwiDays(schedule->days)}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("dx"), entries}})
        .toJson(QJsonDocument::Indented);
}

// A field of the table, quoted where it holds a comma, a quote or a line break.
QString csvField(const QString& text)
{
    // A field without a comma, a quote or a line break is written as it is; any other is quoted
    // with its quotes doubled: a"b becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A text cell that a spreadsheet does not take for a formula: one beginning
// with "=", "+", "-", "@", a tab or a carriage return begins with "'".
QString textCell(const QString& text)
{
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r");
    // Only the free-text fields (station, programme, zone) go through this; the others are
    // numbers, times, dates or day names.
    if (!text.isEmpty() && FormulaStarts.contains(text.front()))
        return u'\'' + text;
    return text;
}

// The days of the table: "Sun Mon Tue", in the records' order from Sunday,
// or "none"; never a form a spreadsheet reads as a formula.
QString csvDays(quint8 days)
{
    static const std::array<const char*, 8> Names{"",    "Sun", "Mon", "Tue",
                                                  "Wed", "Thu", "Fri", "Sat"};
    QStringList names;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (days & store::dayBit(weekday))
            names.append(QString::fromLatin1(Names[static_cast<std::size_t>(weekday)]));
    }
    // "none" rather than an empty cell when no day bit is set.
    return names.isEmpty() ? QStringLiteral("none") : names.join(u' ');
}

QByteArray csv(const std::vector<Schedule>& schedules)
{
    // Rows end in CRLF, header included.
    QString text = QStringLiteral("station,frequency_khz,start_utc,end_utc,days,first_day,"
                                  "last_day,language,programme,zone\r\n");
    for (const Schedule& schedule : schedules) {
        const QStringList fields{textCell(schedule.station),   QString::number(schedule.freqKhz),
                                 hhmm(schedule.startSeconds),  hhmm(schedule.endSeconds),
                                 csvDays(schedule.days),       dateText(schedule.firstDay),
                                 dateText(schedule.lastDay),   store::languageCode(schedule.langue),
                                 textCell(schedule.programme), textCell(schedule.zone)};
        QStringList quoted;
        for (const QString& field : fields)
            quoted.append(csvField(field));
        text += quoted.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

// Why `schedule` is left out of every format, counted in `leftOut`; false
// when it is written.
bool leaveOut(const Schedule& schedule, LeftOut& leftOut)
{
    // The checks run in order and only the first that matches is counted, so each schedule left
    // out adds to exactly one count. The tooLate check runs only once a first occurrence day was
    // found, as its dereference needs.
    if (schedule.freqKhz <= 0)
        ++leftOut.noFrequency;
    else if (schedule.neverOnAir())
        ++leftOut.neverOnAir;
    else if (!favourites::firstOccurrenceDay(schedule))
        ++leftOut.noWeekday;
    else if (favourites::lastOccurrenceDay(schedule)->year() > LastYear)
        ++leftOut.tooLate;
    else
        return false;
    return true;
}

// The schedule with its texts through the quoting rule of outside text.
Schedule quoted(Schedule schedule)
{
    // Quoting happens here, once, so every format writes the same texts.
    schedule.station = query::quotedText(schedule.station);
    schedule.programme = query::quotedText(schedule.programme);
    schedule.zone = query::quotedText(schedule.zone);
    return schedule;
}

} // namespace

QStringList formatNames()
{
    QStringList names;
    for (const FormatInfo& info : Formats)
        names.append(QString::fromLatin1(info.name));
    return names;
}

std::optional<Format> formatNamed(const QString& name)
{
    for (const FormatInfo& info : Formats) {
        // The match is exact and case-sensitive.
        if (name == QLatin1String(info.name))
            return info.format;
    }
    return std::nullopt;
}

QString formatName(Format format)
{
    return QString::fromLatin1(infoOf(format).name);
}

QString defaultFileName(Format format)
{
    return QString::fromLatin1(infoOf(format).fileName);
}

QString fileFilter(Format format)
{
    return QString::fromLatin1(infoOf(format).filter);
}

store::Result<> writeExportFile(const QString& path, const QByteArray& bytes,
                                const QString& dataFolder)
{
    // A path naming one of the data folder's files is refused before anything is written.
    if (store::isDataFolderFile(dataFolder, path))
        return store::failure(QStringLiteral("Cannot write %1: it is one of the files of the data "
                                             "folder; nothing was written")
                                  .arg(QDir::toNativeSeparators(path)),
                              store::ErrorKind::Input);
    return store::writeUserFile(path, bytes);
}

QString scheduleUid(const Schedule& schedule, int rank)
{
    // The UID comes from the schedule's content alone, so the same schedule with the same rank
    // gets the same UID in every export.
    const QStringList fields{schedule.station,
                             schedule.programme,
                             schedule.zone,
                             QString::number(schedule.freqKhz),
                             QString::number(schedule.startSeconds),
                             QString::number(schedule.endSeconds),
                             dateText(schedule.firstDay),
                             dateText(schedule.lastDay),
                             QString::number(schedule.days),
                             QString::number(schedule.langue)};
    const QByteArray hash =
        QCryptographicHash::hash(fields.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1);
    // The first 24 hex digits of the SHA-1, then the rank: "…-2@kelvoran" for the second of two
    // identical schedules.
    return QStringLiteral("%1-%2@kelvoran")
        .arg(QString::fromLatin1(hash.toHex().left(24)))
        .arg(rank);
}

QString schedulesText(int count)
{
    return store::countedNoun(count, QStringLiteral("schedule"));
}

QStringList leftOutLines(const LeftOut& leftOut)
{
    // Each text holds the singular and the plural form, split at "|".
    const std::array<std::pair<int, const char*>, 4> reasons{{
        {leftOut.noFrequency, "its frequency is 0 kHz or below|their frequency is 0 kHz or below"},
        {leftOut.neverOnAir, "it ends when or before it starts, so it is never on the air|they end "
                             "when or before they start, so they are never on the air"},
        {leftOut.noWeekday, "none of its weekdays lies between its dates, so it is never on the "
                            "air|none of their weekdays lies between their dates, so they are "
                            "never on the air"},
        {leftOut.tooLate, "it takes place after the year 2999, which calendars do not hold|they "
                          "take place after the year 2999, which calendars do not hold"},
    }};
    QStringList lines;
    for (const auto& [count, texts] : reasons) {
        if (count == 0)
            continue;
        const QStringList forms = QString::fromLatin1(texts).split(u'|');
        // A count of 1 takes the singular form; every other count takes the plural.
        lines.append(
            QStringLiteral("%1 left out: %2").arg(schedulesText(count), forms[count == 1 ? 0 : 1]));
    }
    return lines;
}

ExportOutput exportSchedules(Format format, const std::vector<Schedule>& schedules,
                             const ExportOptions& options)
{
    ExportOutput output;
    // kept holds quoted copies, not the caller's schedules.
    std::vector<Schedule> kept;
    for (const Schedule& schedule : schedules) {
        if (!leaveOut(schedule, output.leftOut))
            kept.push_back(quoted(schedule));
    }
    // written counts the schedules kept, whichever format is then chosen.
    output.written = static_cast<int>(kept.size());
    switch (format) {
    case Format::Ical:
        output.bytes = ical(kept, options);
        break;
    case Format::Gqrx:
        output.bytes = gqrx(kept);
        break;
    case Format::Sdrpp:
        output.bytes = sdrpp(kept);
        break;
    case Format::Kiwi:
        output.bytes = kiwi(kept);
        break;
    case Format::Csv:
        output.bytes = csv(kept);
        break;
    }
    return output;
}

} // namespace exports
