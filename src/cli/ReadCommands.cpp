// The read-only commands: what the windows show, read from the data file.
// They open the store read-only: a missing data file reads as empty and
// nothing is ever written.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "Arguments.h"
#include "Commands.h"
#include "query/Listings.h"
#include "query/RecordFilters.h"
#include "store/Clock.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/TextForms.h"
#include "store/UtcSetting.h"

namespace cli {

namespace {

const QString DateForm = QStringLiteral("yyyy-MM-dd");

QJsonArray jsonLines(const QStringList& lines)
{
    return QJsonArray::fromStringList(lines);
}

// Ends the argument reading, then opens the data folder's store read-only.
int startReading(CliContext& context, Arguments& arguments)
{
    if (const int bad = checkArguments(context, arguments))
        return bad;
    return openForReading(context);
}

// Prints {key: array} or the text lines of a scan that read the whole file.
int printResult(CliContext& context, const QString& key, const QJsonArray& array,
                const QStringList& lines)
{
    if (context.json)
        printJson(context, QJsonObject{{key, array}});
    else
        printLines(context, lines);
    return ExitOk;
}

// Prints {"lines": [...]} or the lines, one a line; or the read error of the
// scan, whose list would be incomplete.
int printLineSet(CliContext& context, const store::Result<QStringList>& lines)
{
    if (!lines)
        return readFailure(context, lines);
    return printResult(context, QStringLiteral("lines"), jsonLines(*lines), *lines);
}

// The day that --date names, today by default.
std::optional<QDate> dateOption(CliContext& context, Arguments& arguments)
{
    return arguments.dateValue(QStringLiteral("--date"), context.clock.today());
}

} // namespace

int runOnAir(CliContext& context, Arguments& arguments)
{
    const OnAirOptions options = readOnAirOptions(context, arguments);
    const QDate* day = &options.day;
    const int seconds = options.seconds;
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = startReading(context, arguments))
        return failed;

    const query::OnAirQuery query = options.query();
    const store::Result<std::vector<query::OnAirStation>> listing =
        query::onAirListing(scheduleStore, query);
    if (!listing)
        return readFailure(context, listing);
    const std::vector<query::OnAirStation>& stations = *listing;

    const QString timeOfDay = QTime::fromMSecsSinceStartOfDay(seconds * 1000).toString(u"HH:mm");
    if (context.json) {
        QJsonArray list;
        for (const query::OnAirStation& station : stations)
            list.append(QJsonObject{{QStringLiteral("station"), station.station},
                                    {QStringLiteral("lines"), jsonLines(station.frequencies.lines)},
                                    {QStringLiteral("programme"), station.frequencies.programme}});
        printJson(context, QJsonObject{{QStringLiteral("date"), day->toString(DateForm)},
                                       {QStringLiteral("time"), timeOfDay},
                                       {QStringLiteral("stations"), list}});
        return ExitOk;
    }
    QStringList lines{QStringLiteral("List of stations broadcasting on %1 at %2 UTC")
                          .arg(day->toString(DateForm), timeOfDay)};
    for (const query::OnAirStation& station : stations) {
        lines.append(QString());
        lines.append(station.station);
        for (const QString& line : station.frequencies.lines)
            lines.append(QStringLiteral("  ") + line);
        lines.append(QStringLiteral("  Program: ") + station.frequencies.programme);
    }
    printLines(context, lines);
    return ExitOk;
}

int runFreq(CliContext& context, Arguments& arguments)
{
    const std::optional<QDate> day = dateOption(context, arguments);
    const std::optional<QString> text = arguments.positional(QStringLiteral("KHZ"));
    const std::optional<double> freq = text ? context.regional.readDecimal(*text) : std::nullopt;
    if (text && !freq)
        arguments.fail(QStringLiteral("KHZ: \"%1\" is no number").arg(*text));
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = startReading(context, arguments))
        return failed;
    return printLineSet(
        context, query::frequencySearchLines(scheduleStore, *freq, store::ole::dayNumberOf(*day)));
}

int runStations(CliContext& context, Arguments& arguments)
{
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = startReading(context, arguments))
        return failed;
    const store::Result<QStringList> stations = query::stationSearchNames(scheduleStore);
    if (!stations)
        return readFailure(context, stations);
    return printResult(context, QStringLiteral("stations"), jsonLines(*stations), *stations);
}

int runHours(CliContext& context, Arguments& arguments)
{
    const std::optional<QString> station = arguments.positional(QStringLiteral("STATION"));
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = startReading(context, arguments))
        return failed;
    const store::Result<std::array<bool, 24>> lit = query::litHours(scheduleStore, *station);
    if (!lit)
        return readFailure(context, lit);

    QJsonArray hours;
    QStringList lines;
    for (int hour = 0; hour < 24; ++hour) {
        if (!(*lit)[static_cast<std::size_t>(hour)])
            continue;
        hours.append(hour);
        lines.append(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    }
    return printResult(context, QStringLiteral("hours"), hours, lines);
}

int runHour(CliContext& context, Arguments& arguments)
{
    const std::optional<QDate> day = dateOption(context, arguments);
    const std::optional<QString> text = arguments.positional(QStringLiteral("H"));
    const std::optional<int> hour = text ? Arguments::wholeNumber(*text, 0, 23) : std::nullopt;
    if (text && !hour)
        arguments.fail(QStringLiteral("H: \"%1\" is no hour 0..23").arg(*text));
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = startReading(context, arguments))
        return failed;
    const store::Result<std::vector<query::FrequencyLine>> listed =
        query::hourListLines(scheduleStore, *hour, store::ole::dayNumberOf(*day));
    if (!listed)
        return readFailure(context, listed);
    QStringList lines;
    for (const query::FrequencyLine& line : *listed)
        lines.append(line.line);
    return printResult(context, QStringLiteral("lines"), jsonLines(lines), lines);
}

int runList(CliContext& context, Arguments& arguments)
{
    const std::optional<QString> station = arguments.positional(QStringLiteral("STATION"));
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = startReading(context, arguments))
        return failed;
    const store::Result<std::vector<query::NumberedLine>> listed =
        query::scheduleListLines(scheduleStore, *station, context.regional);
    if (!listed)
        return readFailure(context, listed);
    const std::vector<query::NumberedLine>& lines = *listed;

    if (context.json) {
        QJsonArray list;
        for (const query::NumberedLine& line : lines)
            list.append(QJsonObject{{QStringLiteral("record"), line.recordNo},
                                    {QStringLiteral("line"), line.line}});
        printJson(context, QJsonObject{{QStringLiteral("lines"), list}});
        return ExitOk;
    }
    QStringList text;
    for (const query::NumberedLine& line : lines)
        text.append(QString::number(line.recordNo) + u'\t' + line.line);
    printLines(context, text);
    return ExitOk;
}

namespace {

// "HH:mm:ss" of a time value, or nullopt for no time.
std::optional<QString> dumpTime(double value)
{
    const std::optional<int> seconds = store::ole::secondsOfDay(value);
    if (!seconds)
        return std::nullopt;
    return QTime::fromMSecsSinceStartOfDay(*seconds * 1000).toString(u"HH:mm:ss");
}

// "yyyy-MM-dd" of a day value, or nullopt for no date.
std::optional<QString> dumpDate(double value)
{
    const std::optional<QDate> date = store::ole::toDate(value);
    if (!date)
        return std::nullopt;
    return date->toString(DateForm);
}

QJsonValue jsonOrNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}


// Writes the elements of {"records": [...]} one by one, laid out as
// printJson() lays out the whole document, so that no listing is held whole.
class JsonRecordsWriter
{
public:
    explicit JsonRecordsWriter(QTextStream& out) : m_out(out)
    {
        m_out << "{\n    \"records\": [\n";
    }
    void add(const QJsonObject& record)
    {
        if (m_count++ > 0)
            m_out << ",\n";
        const QList<QByteArray> lines =
            QJsonDocument(record).toJson(QJsonDocument::Indented).trimmed().split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            m_out << (i > 0 ? "\n" : "") << "        " << lines.at(i);
    }
    void finish()
    {
        m_out << (m_count > 0 ? "\n" : "") << "    ]\n}\n";
        m_out.flush();
    }

private:
    QTextStream& m_out;
    int m_count = 0;
};

} // namespace

int runDump(CliContext& context, Arguments& arguments)
{
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = startReading(context, arguments))
        return failed;

    std::optional<JsonRecordsWriter> json;
    if (context.json)
        json.emplace(context.out);
    const store::Result<> scanned =
        scheduleStore.scanRecords([&](const store::ScheduleRecord& record) {
            const QString station = withoutTrailingBlanks(store::fullText(record.Station));
            const QString programme = withoutTrailingBlanks(store::fullText(record.ProgName));
            const QString zone = withoutTrailingBlanks(store::fullText(record.Zone));
            const std::optional<QString> start = dumpTime(record.STime);
            const std::optional<QString> end = dumpTime(record.ETime);
            const std::optional<QString> from = dumpDate(record.SDate);
            const std::optional<QString> until = dumpDate(record.EDate);
            const qint32 number = scheduleStore.currentRecordNo();
            if (json) {
                json->add(QJsonObject{{QStringLiteral("record"), number},
                                      {QStringLiteral("station"), station},
                                      {QStringLiteral("programme"), programme},
                                      {QStringLiteral("zone"), zone},
                                      {QStringLiteral("freq"), record.Freq},
                                      {QStringLiteral("start"), jsonOrNull(start)},
                                      {QStringLiteral("end"), jsonOrNull(end)},
                                      {QStringLiteral("from"), jsonOrNull(from)},
                                      {QStringLiteral("until"), jsonOrNull(until)},
                                      {QStringLiteral("days"), record.Days},
                                      {QStringLiteral("language"), record.Langue}});
                return;
            }
            const QString noTime = QStringLiteral("??:??:??");
            const QString noDate = QStringLiteral("????-??-??");
            printLine(context,
                      QStringList{QString::number(number), station, programme, zone,
                                  store::frequencyText(record.Freq), start.value_or(noTime),
                                  end.value_or(noTime), from.value_or(noDate),
                                  until.value_or(noDate), store::daysText(record.Days),
                                  store::languageCode(record.Langue)}
                          .join(u'\t'));
        });
    if (json)
        json->finish();
    context.out.flush();
    if (!scanned)
        return readFailure(context, scanned);
    return ExitOk;
}

} // namespace cli
