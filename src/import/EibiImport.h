#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "EibiRows.h"
#include "Season.h"
#include "store/Result.h"
#include "store/Regional.h"
#include "store/ScheduleRecord.h"

namespace store {
class ScheduleStore;
}

namespace eibi {

struct Row;
class RowReader;
class SiteTable;

struct ImportOptions
{
    Season season;
    bool french = true;
    bool english = true;
    ReadLimits limits = {};                      // the largest file and line that are read
    bool includeUtilities = false;               // rows in the utility bands imported too
    std::optional<QDate> endedBefore = {};       // records that ended before it are left out
    std::shared_ptr<const SiteTable> sites = {}; // the transmitter sites' names, when known
    QStringList warnings = {};                   // for the summary (a table that cannot be read)
};

struct MalformedRow
{
    int lineNo = 0;
    QString reason; // what the file holds is quoted in it as query::quotedText() gives
    QString text;   // the line as query::quotedText() gives it
};

struct SkipCount
{
    QString reason;
    int rows = 0;
};

// What an import read, wrote and left out.
struct ImportSummary
{
    static constexpr int MalformedShown = 5;

    QString season;
    QDate firstDay;
    QDate lastDay;
    int rowsRead = 0;
    int rowsImported = 0;      // rows that gave at least one record
    int records = 0;           // records written (to write, in a dry run)
    int programmesRenewed = 0; // records of the data file given a row's new programme text
    int utilityRemoved = 0;    // records of the data file matching a utility row, removed
    bool dryRun = false;
    QStringList warnings;
    std::vector<SkipCount> skipped; // largest count first
    int malformedRows = 0;
    std::vector<MalformedRow> firstMalformed; // the first MalformedShown

    int rowsSkipped() const;
    int skippedFor(const QString& reason) const; // 0 when none
    // The summary as lines of text, and as one JSON object.
    QStringList lines() const;
    QJsonObject toJson() const;
};

// Reasons for which a row gives no record, as the summary names them. A row is
// counted under the first that applies, in this order: malformed; control
// character; language; persistence; frequency (above the range, utility band);
// days; ended; duplicate.
namespace reason {
inline const QString Malformed = QStringLiteral("malformed row");
inline const QString ControlCharacter =
    QStringLiteral("control character in the station, country, site or target");
inline const QString OtherLanguage = QStringLiteral("language neither French nor English");
inline const QString LanguageNotChosen = QStringLiteral("language not chosen (--languages)");
inline const QString Inactive = QStringLiteral("persistence 8 (inactive)");
inline const QString WinterOnly = QStringLiteral("persistence 4 (winter only) in a summer season");
inline const QString SummerOnly = QStringLiteral("persistence 5 (summer only) in a winter season");
inline const QString AboveRange =
    QStringLiteral("frequency above %1 kHz").arg(store::HighestFrequency);
inline const QString Utility = QStringLiteral("utility station (aeronautical or maritime band)");
inline const QString UtilityName =
    QStringLiteral("utility station (its name names a mode or a utility service)");
inline const QString Ended = QStringLiteral("ended before today");
inline const QString InDataFile = QStringLiteral("already in the data file");
inline const QString EarlierRow = QStringLiteral("same record as an earlier row");
// An irregular days form, counted under the form itself: days "irr".
QString daysForm(QStringView form);
} // namespace reason

// Turns the rows of an EiBi schedule file into schedule records for the data
// file. One record per broadcast; a broadcast crossing midnight gives two, the
// second on the following days. A record equal, byte for byte, to one already in
// the data file or to one an earlier row gave is left out.
//
// A record of the data file equal to a row's on every field but the programme
// text, whose text is one that an import writes or wrote for that row (see
// programmeForms, or the station and any site's name: isNamedForm), is that
// row's schedule: it is not added again but renewed with the row's text (a
// name stays when this import knows none for the site); when the row is a
// utility left out, it is removed.
class EibiImport
{
public:
    explicit EibiImport(ImportOptions options);

    // Record `recordNo` of the data file: an equal one is not imported again.
    void addExisting(const store::ScheduleRecord& record, qint32 recordNo = 0);

    // Reads the whole file. Fails, keeping no record, when it is not an EiBi
    // schedule file (its header line) or passes the options' limits; a malformed
    // row is only left out.
    store::Result<> read(const QByteArray& fileBytes);
    // Reads the rows after the header that `reader` checked; fails, keeping no
    // record, when the reading fails.
    store::Result<> readRows(RowReader& reader);

    // The new records, to append.
    const std::vector<store::ScheduleRecord>& records() const { return m_records; }
    // Records of the data file, by number, with their new programme text.
    const std::map<qint32, store::ScheduleRecord>& renewed() const { return m_renewed; }
    // Records of the data file that match a utility row left out.
    const std::set<qint32>& removed() const { return m_removed; }
    ImportSummary summary() const;

private:
    struct Existing
    {
        qint32 recordNo = 0;
        std::string programme; // the stored ProgName bytes
    };

    void readRow(const Row& row);
    void skip(const QString& why);
    void malformed(const Row& row, const QString& why);
    // The records of the data file that are `part` under one of `forms`, or
    // under a text `alsoSame` accepts (when given).
    std::vector<qint32>
    sameSchedules(const store::ScheduleRecord& part, const std::vector<std::string>& forms,
                  const std::function<bool(const QString&)>& alsoSame = {}) const;

    ImportOptions m_options;
    store::Regional m_numbers; // the file's numbers: "." before the fraction
    std::unordered_set<std::string> m_inFile;
    std::unordered_multimap<std::string, Existing> m_byOtherFields; // key without ProgName
    std::unordered_set<std::string> m_produced;
    std::vector<store::ScheduleRecord> m_records;
    std::map<qint32, store::ScheduleRecord> m_renewed;
    std::set<qint32> m_removed;
    ImportSummary m_summary;
    std::vector<SkipCount> m_skipCounts;
};

// How an import of a file into a data folder ended: its summary, or why not,
// by kind: Input (the schedule file cannot be read or is no EiBi file), Busy
// (another program holds the data folder), ReadData (the data file cannot be
// opened or read), Write (the data file could not be written; it is as it was).
using ImportRun = store::Result<ImportSummary>;

// Whether `fileBytes` start with the header line of an EiBi schedule file; the
// failure names what such a file starts with.
store::Result<> checkHeader(const QByteArray& fileBytes);

// Imports the bytes of an EiBi schedule file (named `source` in messages) into
// an open store, all new records in one write (one rewrite of the data file
// when records are renewed or removed too); the caller holds the writer
// lock. A dry run writes nothing.
ImportRun importInto(store::ScheduleStore& scheduleStore, const QByteArray& fileBytes,
                     const QString& source, const ImportOptions& options, bool dryRun);

// The site table of an import of `csvPath` (empty for a download) into
// `dataFolder`: the file `named` when given; else a README.TXT beside the
// schedule file that lists sites; else the table kept in the data folder
// (SiteTableFileName). Sets `options.sites`, or adds a warning to
// `options.warnings` for a table that cannot be read; none found is no fault.
void findSiteTable(ImportOptions& options, const QString& named, const QString& csvPath,
                   const QString& dataFolder);

// Names the sites of an import with `table`: sets `options.sites`, and warns
// of the site names the table left out for a control character.
void useSiteTable(ImportOptions& options, SiteTable table);

// Imports the EiBi schedule file `csvPath` into the data file of `dataFolder`,
// holding the folder's writer lock, all new records in one write. A dry run
// reads the data file (if any) and writes nothing.
ImportRun importFile(const QString& csvPath, const QString& dataFolder,
                     const ImportOptions& options, bool dryRun);

} // namespace eibi
