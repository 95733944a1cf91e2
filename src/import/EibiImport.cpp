/*
 * Turns an EiBi CSV schedule into data-file records. importFile and importInto open the store, and
 * importRows passes every existing record to addExisting before any row is read, because readRow
 * matches against those records. readRow checks a row, filters it, and builds one record, or two
 * when the broadcast crosses midnight. It then decides for each record whether it is new, already
 * in the file, or renews the programme text of an existing record; left-out utility rows instead
 * mark existing records for removal. importRows finally appends the new records, or rewrites the
 * file when anything was renewed or removed.
 */
#include "EibiImport.h"

#include <algorithm>
#include <optional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "EibiDays.h"
#include "EibiRows.h"
#include "ProgrammeText.h"
#include "SiteTable.h"
#include "TargetAreas.h"
#include "UtilityBands.h"
#include "query/EntryChecks.h"
#include "store/Cp1252.h"
#include "store/OleDate.h"
#include "store/ScheduleStore.h"
#include "store/WriterLock.h"

namespace eibi {

// Used as a skip reason, so rows with the same unusable days text add up under one count.
QString reason::daysForm(QStringView form)
{
    return QStringLiteral("days \"%1\"").arg(form);
}

namespace {

constexpr int MinutesPerDay = 24 * 60;

// "HHMM" as minutes of the day; "2400" (the end of the day) as 1440.
std::optional<int> readClock(QStringView text)
{
    // Only four ASCII digits are accepted; toInt alone would also take a sign or blanks.
    if (text.size() != 4 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int hours = text.first(2).toInt();
    const int minutes = text.last(2).toInt();
    // "2400" gives 1440, while "2430" and "2460" are refused. "2359" gives 1439.
    if (minutes > 59 || hours > 24 || (hours == 24 && minutes != 0))
        return std::nullopt;
    return hours * 60 + minutes;
}

struct Times
{
    int start = 0; // minutes of the day
    int end = 0;   // minutes of the day; 1440 for the end of the day
};

// "HHMM-HHMM". An end of "2400" or "0000" is the end of the day.
std::optional<Times> readTimes(QStringView text)
{
    // "2300-0100" gives start 1380 and end 60. An end before the start later splits the row at
    // midnight.
    if (text.size() != 9 || text.at(4) != u'-')
        return std::nullopt;
    const std::optional<int> start = readClock(text.first(4));
    const std::optional<int> end = readClock(text.last(4));
    // A start of 2400 is refused. An end of "0000" becomes 1440, so "0000-0000" covers the whole
    // day.
    if (!start || !end || *start == MinutesPerDay)
        return std::nullopt;
    return Times{*start, *end == 0 ? MinutesPerDay : *end};
}

// The persistence code without the 90 that marks a utility station; nullopt for
// an unknown code. Empty is 0 (undefined).
std::optional<int> readPersistence(QStringView text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    int code = text.toInt(&ok);
    if (!ok || code < 0)
        return std::nullopt;
    // The utility mark is removed, so 96 reads as 6. Codes 9 to 89, and 99 or above, are unknown.
    if (code >= 90)
        code -= 90;
    if (code > 8)
        return std::nullopt;
    return code;
}

// A start or stop field "DDMM" placed in the season's years, a last-heard mark
// "[MMYY]" behind it ignored; `fallback` when the field holds no date.
std::optional<QDate> readDate(QStringView text, const Season& season, QDate fallback)
{
    // A trailing "[MMYY]" is exactly six characters, so "DDMM[MMYY]" becomes "DDMM".
    if (text.endsWith(u']') && text.size() >= 6 && text.at(text.size() - 6) == u'[')
        text.chop(6);
    if (text.isEmpty())
        return fallback;
    // Only "DDMM" remains valid. Season::place then places the day and month in the season's
    // years.
    if (text.size() != 4)
        return std::nullopt;
    bool dayOk = false;
    bool monthOk = false;
    const int day = text.first(2).toInt(&dayOk);
    const int month = text.last(2).toInt(&monthOk);
    if (!dayOk || !monthOk)
        return std::nullopt;
    return season.place(day, month);
}

double timeValue(int minutes)
{
    // 1439 minutes gives 23 h 59 min.
    return store::ole::fromTime(minutes / 60, minutes % 60);
}

std::string keyOf(const store::ScheduleRecord& record)
{
    // The key is the record's full serialized bytes, so two keys are equal only for byte-identical
    // records.
    std::string key(store::ScheduleRecord::Size, '\0');
    record.toBytes(key.data());
    return key;
}

// The key of every field but the programme text.
std::string keyWithoutProgramme(const store::ScheduleRecord& record)
{
    std::string key = keyOf(record);
    // The programme field is cleared, so records that differ only in their programme text share
    // this key in m_byOtherFields.
    std::fill_n(key.begin() + store::ScheduleRecord::ProgNameOffset,
                store::ScheduleRecord::ProgNameWidth, '\0');
    return key;
}

// A programme text as the record stores it.
std::string storedProgramme(const QString& text)
{
    // The field is built with the same setFixedText and cp1252 encoding readRow uses for
    // record.ProgName, so it compares byte for byte with a stored programme of that text.
    std::array<char, store::ScheduleRecord::ProgNameWidth> field{};
    store::setFixedText(field, store::cp1252::encode(text));
    return std::string(field.data(), field.size());
}

} // namespace

EibiImport::EibiImport(ImportOptions options)
    : m_options(std::move(options)), m_numbers(QLocale::c())
{
    m_summary.season = m_options.season.name();
    m_summary.firstDay = m_options.season.firstDay();
    m_summary.lastDay = m_options.season.lastDay();
    m_summary.warnings = m_options.warnings;
}

void EibiImport::addExisting(const store::ScheduleRecord& record, qint32 recordNo)
{
    // Every existing record goes into m_inFile. Only those with a positive record number enter
    // m_byOtherFields, so only they can be renewed or removed.
    m_inFile.insert(keyOf(record));
    if (recordNo > 0)
        m_byOtherFields.emplace(
            keyWithoutProgramme(record),
            Existing{recordNo, std::string(record.ProgName.data(), record.ProgName.size())});
}

std::vector<qint32>
EibiImport::sameSchedules(const store::ScheduleRecord& part, const std::vector<std::string>& forms,
                          const std::function<bool(const QString&)>& alsoSame) const
{
    std::vector<qint32> found;
    // The candidates are the records equal in every field but the programme. A record counts when
    // its stored programme bytes equal one of `forms`, or when its decoded, trimmed text passes
    // `alsoSame`.
    const auto [first, last] = m_byOtherFields.equal_range(keyWithoutProgramme(part));
    for (auto it = first; it != last; ++it) {
        const std::string& programme = it->second.programme;
        if (std::find(forms.begin(), forms.end(), programme) != forms.end() ||
            (alsoSame && alsoSame(store::cp1252::decode(programme.data(),
                                                        static_cast<qsizetype>(programme.size()))
                                      .trimmed())))
            found.push_back(it->second.recordNo);
    }
    return found;
}

store::Result<> EibiImport::read(const QByteArray& fileBytes)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    RowReader reader(buffer, m_options.limits);
    // When the header fails, no row is read.
    if (const store::Result<> header = reader.readHeader(); !header)
        return header;
    return readRows(reader);
}

store::Result<> EibiImport::readRows(RowReader& reader)
{
    Row row;
    while (reader.next(row))
        readRow(row);
    // On a read failure the collected records, renewals and removals are dropped, and the record
    // counts are reset. rowsRead and the skip counts keep what was seen.
    if (!reader.status()) { // nothing of the file is imported
        m_records.clear();
        m_renewed.clear();
        m_removed.clear();
        m_summary.records = 0;
        m_summary.rowsImported = 0;
        return reader.status();
    }
    return store::Result<>::success();
}

void EibiImport::skip(const QString& why)
{
    // Reasons are kept in the order they first appear; summary() later sorts them by count.
    for (SkipCount& count : m_skipCounts) {
        if (count.reason == why) {
            ++count.rows;
            return;
        }
    }
    m_skipCounts.push_back({why, 1});
}

void EibiImport::malformed(const Row& row, const QString& why)
{
    // A malformed row is also counted as a skip under reason::Malformed. Only the first
    // MalformedShown rows keep their line, reason and text.
    skip(reason::Malformed);
    ++m_summary.malformedRows;
    if (m_summary.firstMalformed.size() < ImportSummary::MalformedShown)
        m_summary.firstMalformed.push_back({row.lineNo, why, query::quotedText(row.text)});
}

void EibiImport::readRow(const Row& row)
{
    ++m_summary.rowsRead;
    // The column count is checked first, because field() reads each column with at().
    if (!row.hasColumnCount())
        return malformed(
            row,
            QStringLiteral("%1 fields instead of %2").arg(row.fields.size()).arg(int(ColumnCount)));
    const auto field = [&row](Column column) { return row.fields.at(column).trimmed(); };
    const auto quoted = [&field](Column column) { return query::quotedText(field(column)); };

    // Malformed rows first: nothing of them is guessed at.
    const std::optional<double> khz = m_numbers.readDecimal(field(Khz));
    if (!khz || *khz <= 0)
        return malformed(row,
                         QStringLiteral("frequency \"%1\" is no number of kHz").arg(quoted(Khz)));
    const std::optional<Times> times = readTimes(field(Time));
    if (!times)
        return malformed(row, QStringLiteral("time \"%1\" is not HHMM-HHMM").arg(quoted(Time)));
    const std::optional<int> persistence = readPersistence(field(Persistence));
    if (!persistence)
        return malformed(row,
                         QStringLiteral("persistence \"%1\" is unknown").arg(quoted(Persistence)));
    QDate firstDay = m_options.season.firstDay();
    QDate lastDay = m_options.season.lastDay();
    // Only persistence 6 reads its own start and stop dates. Every other code runs over the whole
    // season.
    if (*persistence == 6) {
        const std::optional<QDate> from = readDate(field(StartDate), m_options.season, firstDay);
        const std::optional<QDate> until = readDate(field(StopDate), m_options.season, lastDay);
        if (!from)
            return malformed(
                row, QStringLiteral("start date \"%1\" is not DDMM").arg(quoted(StartDate)));
        if (!until)
            return malformed(row,
                             QStringLiteral("stop date \"%1\" is not DDMM").arg(quoted(StopDate)));
        if (*until < *from)
            return malformed(row, QStringLiteral("stop date before start date"));
        firstDay = *from;
        lastDay = *until;
    }

    // Then the rows the data file cannot hold or that are not wanted.
    for (const Column text : {Station, Itu, Remarks, Target}) {
        if (query::hasControlCharacter(field(text)))
            return skip(reason::ControlCharacter);
    }
    const QList<QStringView> languages = field(Language).split(u',');
    const auto speaks = [&languages](QStringView code) {
        return std::any_of(languages.begin(), languages.end(),
                           [code](QStringView l) { return l.trimmed() == code; });
    };
    quint8 langue = 0;
    // When both are listed, French wins: "E,F" gives langue 0. Codes are compared trimmed and
    // exactly.
    if (speaks(u"F"))
        langue = 0;
    else if (speaks(u"E"))
        langue = 1;
    else
        return skip(reason::OtherLanguage);
    if (!(langue == 0 ? m_options.french : m_options.english))
        return skip(reason::LanguageNotChosen);
    // 8 is skipped as inactive, 4 (winter only) is skipped in a summer season, and 5 (summer only)
    // in a winter one.
    if (*persistence == 8)
        return skip(reason::Inactive);
    if (*persistence == 4 && m_options.season.isSummer())
        return skip(reason::WinterOnly);
    if (*persistence == 5 && !m_options.season.isSummer())
        return skip(reason::SummerOnly);
    if (*khz > store::HighestFrequency)
        return skip(reason::AboveRange);
    const bool utilityBand = isUtilityFrequency(*khz);
    // A row is a utility by its frequency band or by its station name. It is left out only when
    // includeUtilities is off, and the band reason takes precedence over the name reason.
    const bool leftOutUtility =
        !m_options.includeUtilities && (utilityBand || isUtilityStation(field(Station)));
    const QString utilityReason = utilityBand ? reason::Utility : reason::UtilityName;
    const std::optional<quint8> days = daysMask(field(Days));
    if (!days)
        return skip(leftOutUtility ? utilityReason : reason::daysForm(field(Days)));

    store::ScheduleRecord record = store::ScheduleRecord::blank();
    store::setFixedText(record.Station, store::cp1252::encode(field(Station)));
    // The station is cut to the width the record stores, so the programme text and its forms are
    // built from the same station text that is saved.
    const QStringView station = field(Station).first(
        std::min<qsizetype>(field(Station).size(), store::ScheduleRecord::StationWidth));
    const QString programme =
        programmeText(station, field(Itu), field(Remarks), m_options.sites.get());
    store::setFixedText(record.ProgName, store::cp1252::encode(programme));
    store::setFixedText(record.Zone, store::cp1252::encode(targetName(field(Target))));
    record.Langue = langue;
    record.Freq =
        static_cast<qint16>(*m_numbers.readWholeNumber(field(Khz), 0, store::HighestFrequency));
    record.Days = *days;
    record.STime = timeValue(times->start);
    record.SDate = store::ole::fromDate(firstDay);
    record.EDate = store::ole::fromDate(lastDay);

    std::vector<store::ScheduleRecord> parts;
    // An end of 1440 is stored as 23:59, so "2000-2400" gives 20:00–23:59. An end equal to the
    // start gives one record whose ETime equals its STime.
    if (times->end >= times->start) {
        record.ETime = timeValue(std::min(times->end, MinutesPerDay - 1));
        parts.push_back(record);
    } else {
        // Across midnight: to 23:59 on the row's days, then from 00:00 on the
        // days after, each valid one day later.
        record.ETime = timeValue(MinutesPerDay - 1);
        parts.push_back(record);
        record.STime = timeValue(0);
        record.ETime = timeValue(times->end);
        record.Days = followingDays(*days);
        record.SDate = store::ole::fromDate(firstDay.addDays(1));
        record.EDate = store::ole::fromDate(lastDay.addDays(1));
        parts.push_back(record);
    }

    // The texts this row's schedule has or had in the data file.
    std::vector<std::string> earlierForms;
    // The current text is left out because a record holding it matches in full through m_inFile.
    // The other forms find records to renew.
    for (const QString& form :
         programmeForms(station, field(Itu), field(Remarks), m_options.sites.get())) {
        if (form != programme)
            earlierForms.push_back(storedProgramme(form));
    }
    // A text with a site's name that another table gave: renewed when this
    // import knows the site's name, else left as it is.
    const QString current = programme.trimmed();
    // A programme starting with "station - " is taken to carry the site's name.
    const bool nameKnown = current.startsWith(station.toString() + QStringLiteral(" - "));
    // Matches stored texts other than the current one that isNamedForm accepts as a named form of
    // this row.
    const std::function<bool(const QString&)> otherName = [&](const QString& text) {
        return text != current && isNamedForm(text, station, field(Itu), field(Remarks));
    };
    if (leftOutUtility) {
        // Here the current text also counts, so every existing record of the utility schedule,
        // under any of its forms, is marked for removal. No record is added.
        earlierForms.push_back(storedProgramme(programme));
        for (const store::ScheduleRecord& part : parts) {
            for (const qint32 recordNo : sameSchedules(part, earlierForms, otherName))
                m_removed.insert(recordNo);
        }
        return skip(utilityReason);
    }
    if (m_options.endedBefore) {
        // Parts whose EDate falls before the cutoff day are dropped; a part whose EDate has no day
        // number is kept. In a split row, only one part may survive.
        const qint64 first = store::ole::dayNumberOf(*m_options.endedBefore);
        std::erase_if(parts, [first](const store::ScheduleRecord& part) {
            const std::optional<qint64> last = store::ole::dayNumber(part.EDate);
            return last && *last < first;
        });
        if (parts.empty())
            return skip(reason::Ended);
    }

    int added = 0;
    bool seenInFile = false;
    for (const store::ScheduleRecord& part : parts) {
        std::string key = keyOf(part);
        bool renewed = false;
        // `same` holds records under a known earlier form, and `named` those under another site
        // name. The named record is adopted only when this import knows the name, exactly one such
        // record exists, and the new record is not already in the file.
        std::vector<qint32> same = sameSchedules(part, earlierForms);
        const std::vector<qint32> named = sameSchedules(part, {}, otherName);
        // Another name (a table that changed) is this row's only when one
        // record has one: rows that differ only in their site share the rest.
        if (nameKnown && same.empty() && named.size() == 1 && m_inFile.count(key) == 0)
            same = named;
        for (const qint32 recordNo : same) {
            // Each existing record is renewed at most once; the first part that matches it
            // supplies the new content.
            if (m_renewed.count(recordNo) == 0) {
                m_renewed.emplace(recordNo, part);
                renewed = true;
            }
        }
        // When an unknown-name row finds a named record, that record is left as it is. Marking the
        // key as in the file keeps an identical record from being appended.
        if (renewed || (!nameKnown && !named.empty()))
            m_inFile.insert(key);
        if (m_inFile.count(key) != 0) {
            seenInFile = true;
            continue;
        }
        // A record already produced by an earlier row of this import is not added again.
        if (!m_produced.insert(std::move(key)).second)
            continue;
        m_records.push_back(part);
        ++added;
    }
    // When nothing is added, a part found in the file gives InDataFile; otherwise the row only
    // repeated earlier rows.
    if (added == 0)
        return skip(seenInFile ? reason::InDataFile : reason::EarlierRow);
    // A row split at midnight adds one to rowsImported and two to records.
    ++m_summary.rowsImported;
    m_summary.records += added;
}

ImportSummary EibiImport::summary() const
{
    ImportSummary summary = m_summary;
    // These are counts of distinct record numbers, since m_renewed and m_removed are keyed by
    // record.
    summary.programmesRenewed = static_cast<int>(m_renewed.size());
    summary.utilityRemoved = static_cast<int>(m_removed.size());
    summary.skipped = m_skipCounts;
    // A stable sort keeps reasons with equal counts in their first-seen order.
    std::stable_sort(summary.skipped.begin(), summary.skipped.end(),
                     [](const SkipCount& a, const SkipCount& b) { return a.rows > b.rows; });
    return summary;
}

int ImportSummary::rowsSkipped() const
{
    int rows = 0;
    for (const SkipCount& count : skipped)
        rows += count.rows;
    return rows;
}

int ImportSummary::skippedFor(const QString& why) const
{
    for (const SkipCount& count : skipped) {
        if (count.reason == why)
            return count.rows;
    }
    return 0;
}

QStringList ImportSummary::lines() const
{
    QStringList lines;
    lines << QStringLiteral("Season %1: %2 to %3")
                 .arg(season, firstDay.toString(Qt::ISODate), lastDay.toString(Qt::ISODate));
    lines << QStringLiteral("Rows read: %1").arg(rowsRead);
    if (dryRun)
        lines << QStringLiteral("Records to write: %1, from %2 rows (dry run: nothing written)")
                     .arg(records)
                     .arg(rowsImported);
    else
        lines << QStringLiteral("Records written: %1, from %2 rows").arg(records).arg(rowsImported);
    if (programmesRenewed > 0)
        lines << QStringLiteral("programme texts renewed: %1").arg(programmesRenewed);
    if (utilityRemoved > 0)
        lines << QStringLiteral("utility schedules removed: %1").arg(utilityRemoved);
    lines << QStringLiteral("Rows skipped: %1").arg(rowsSkipped());
    // After the sort, the first count is the largest, and its digit count sets the width. With
    // counts 120 and 7, the lines read "  120  …" and "    7  …".
    const int width = skipped.empty() ? 1 : int(QString::number(skipped.front().rows).size());
    for (const SkipCount& count : skipped)
        lines << QStringLiteral("  %1  %2").arg(count.rows, width).arg(count.reason);
    if (malformedRows > 0) {
        // With more malformed rows than are kept, the line reads ", the first N:"; otherwise it
        // ends with ":".
        lines << QStringLiteral("Malformed rows: %1%2")
                     .arg(malformedRows)
                     .arg(malformedRows > int(firstMalformed.size())
                              ? QStringLiteral(", the first %1:").arg(firstMalformed.size())
                              : QStringLiteral(":"));
        for (const MalformedRow& row : firstMalformed)
            lines << QStringLiteral("  line %1: %2: %3").arg(row.lineNo).arg(row.reason, row.text);
    }
    for (const QString& warning : warnings)
        lines << QStringLiteral("Warning: ") + warning;
    return lines;
}

QJsonObject ImportSummary::toJson() const
{
    QJsonArray skippedRows;
    for (const SkipCount& count : skipped)
        skippedRows.append(QJsonObject{{QStringLiteral("reason"), count.reason},
                                       {QStringLiteral("rows"), count.rows}});
    QJsonArray malformed;
    for (const MalformedRow& row : firstMalformed)
        malformed.append(QJsonObject{{QStringLiteral("line"), row.lineNo},
                                     {QStringLiteral("reason"), row.reason},
                                     {QStringLiteral("text"), row.text}});
    return QJsonObject{
        {QStringLiteral("season"), season},
        {QStringLiteral("firstDay"), firstDay.toString(Qt::ISODate)},
        {QStringLiteral("lastDay"), lastDay.toString(Qt::ISODate)},
        {QStringLiteral("dryRun"), dryRun},
        {QStringLiteral("rowsRead"), rowsRead},
        {QStringLiteral("rowsImported"), rowsImported},
        {QStringLiteral("records"), records},
        {QStringLiteral("programmesRenewed"), programmesRenewed},
        {QStringLiteral("utilityRemoved"), utilityRemoved},
        {QStringLiteral("warnings"), QJsonArray::fromStringList(warnings)},
        {QStringLiteral("rowsSkipped"), rowsSkipped()},
        {QStringLiteral("skipped"), skippedRows},
        {QStringLiteral("malformedRows"), malformedRows},
        {QStringLiteral("firstMalformed"), malformed},
    };
}

store::Result<> checkHeader(const QByteArray& fileBytes)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the header is checked, with RowReader's default limits.
    return RowReader(buffer).readHeader();
}

namespace {

ImportRun failed(store::ErrorKind kind, const QString& message)
{
    return store::failure(message, kind);
}

// Reads the rows with `readRows` against what the store holds, then appends
// what is new in one write.
template <typename ReadRows>
ImportRun importRows(store::ScheduleStore& scheduleStore, const QString& source,
                     const ImportOptions& options, bool dryRun, ReadRows readRows)
{
    EibiImport eibiImport(options);
    // currentRecordNo is read inside the callback, so each existing record is passed with its own
    // number before any row is matched. A failed scan stops the import as a ReadData error.
    if (const store::Result<> scanned =
            scheduleStore.scanRecords([&](const store::ScheduleRecord& r) {
                eibiImport.addExisting(r, scheduleStore.currentRecordNo());
            });
        !scanned)
        return failed(store::ErrorKind::ReadData, scanned.message());
    // The source name is put before the reader's message, so the user sees which file failed.
    if (const store::Result<> read = readRows(eibiImport); !read)
        return failed(store::ErrorKind::Input, source + QStringLiteral(": ") + read.message());
    // A dry run writes nothing but still returns the full summary of what would be written.
    if (!dryRun) {
        // Only new records: one append; renewed or removed ones too: one rewrite.
        const bool rewrite = !eibiImport.renewed().empty() || !eibiImport.removed().empty();
        const store::Result<> written =
            rewrite ? scheduleStore.rewriteRecords(eibiImport.removed(), eibiImport.renewed(),
                                                   eibiImport.records())
                    : scheduleStore.appendRecords(eibiImport.records());
        if (!written)
            return failed(store::ErrorKind::Write, written.message());
    }
    ImportSummary summary = eibiImport.summary();
    summary.dryRun = dryRun;
    return summary;
}

} // namespace

ImportRun importInto(store::ScheduleStore& scheduleStore, const QByteArray& fileBytes,
                     const QString& source, const ImportOptions& options, bool dryRun)
{
    return importRows(scheduleStore, source, options, dryRun,
                      [&fileBytes](EibiImport& eibiImport) { return eibiImport.read(fileBytes); });
}

void useSiteTable(ImportOptions& options, SiteTable table)
{
    // The warning wording changes between one refused site name and several.
    if (const int refused = table.refusedNames(); refused > 0)
        options.warnings << QStringLiteral("%1 left out of the site table: %2 a control character")
                                .arg(refused == 1 ? QStringLiteral("1 site name")
                                                  : QStringLiteral("%1 site names").arg(refused),
                                     refused == 1 ? QStringLiteral("it holds")
                                                  : QStringLiteral("they hold"));
    // Held as shared and const, so copies of the options share one table.
    options.sites = std::make_shared<const SiteTable>(std::move(table));
}

void findSiteTable(ImportOptions& options, const QString& named, const QString& csvPath,
                   const QString& dataFolder)
{
    // A table that cannot be read becomes a warning, and the import goes on with sites shown as
    // codes.
    const auto use = [&options](const QString& path) {
        store::Result<SiteTable> table = SiteTable::readFile(path);
        if (!table) {
            options.warnings << QStringLiteral("site table not used (%1); sites are shown as codes")
                                    .arg(table.message());
            return;
        }
        useSiteTable(options, std::move(*table));
    };
    // A named table is used alone; if it fails, no other table is tried.
    if (!named.isEmpty())
        return use(named);
    if (!csvPath.isEmpty()) {
        // Only EiBi's own table beside the file: another read-me is no table.
        const QString beside = QFileInfo(csvPath).dir().filePath(PublishedSiteTableName);
        if (QFileInfo(beside).isFile()) {
            // A failed published table beside the CSV gives no warning, and the search falls
            // through to the table kept in the data folder.
            if (store::Result<SiteTable> table = SiteTable::readFile(beside); table) {
                useSiteTable(options, std::move(*table));
                return;
            }
        }
    }
    const QString kept = QDir(dataFolder).filePath(SiteTableFileName);
    if (QFileInfo::exists(kept))
        use(kept);
}

ImportRun importFile(const QString& csvPath, const QString& dataFolder,
                     const ImportOptions& options, bool dryRun)
{
    QFile csv(csvPath);
    const auto unreadable = [&](const QString& why) {
        return failed(store::ErrorKind::Input, csvPath + QStringLiteral(": ") + why);
    };
    if (!csv.open(QIODevice::ReadOnly))
        return failed(store::ErrorKind::Input,
                      QStringLiteral("cannot read %1: %2").arg(csvPath, csv.errorString()));
    // The size is checked only for files that report one. A sequential input such as a pipe is
    // bounded by the reader's limits instead.
    if (!csv.isSequential() && csv.size() > options.limits.fileBytes)
        return unreadable(QStringLiteral("the file is larger than %1 bytes; an EiBi schedule "
                                         "file holds about 1 MB")
                              .arg(options.limits.fileBytes));
    // The header first, so that a file of another kind leaves the data folder alone.
    RowReader reader(csv, options.limits);
    if (const store::Result<> header = reader.readHeader(); !header)
        return unreadable(header.message());

    // A dry run takes no lock. The lock object stays in scope until importRows returns, so the
    // scan and the write both run under it.
    store::WriterLock lock(dataFolder);
    if (!dryRun) {
        if (const store::Result<> locked = lock.tryLock(); !locked)
            return failed(locked.busy() ? store::ErrorKind::Busy : store::ErrorKind::ReadData,
                          locked.message());
    }
    store::ScheduleStore scheduleStore(dataFolder);
    const store::Result<> opened = scheduleStore.open(
        dryRun ? store::ScheduleStore::Mode::ReadOnly : store::ScheduleStore::Mode::ReadWrite);
    if (!opened)
        return failed(store::ErrorKind::ReadData, opened.message());
    // readRows continues from the rows after the header already read, so the file is read only
    // once.
    return importRows(scheduleStore, csvPath, options, dryRun,
                      [&reader](EibiImport& eibiImport) { return eibiImport.readRows(reader); });
}

} // namespace eibi
