// The favourites and the exports: marking stations, listing what the
// favourites broadcast next, and writing schedules for other programs.

#include <set>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "Arguments.h"
#include "Commands.h"
#include "export/Exports.h"
#include "favourites/FavouriteListing.h"
#include "favourites/FavouritesFile.h"
#include "favourites/ReminderSettings.h"
#include "favourites/Schedule.h"
#include "query/SortOrder.h"
#include "store/Clock.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/ScheduleStore.h"
#include "store/Settings.h"
#include "store/TextForms.h"
#include "store/UtcSetting.h"
#include "store/WriterLock.h"

namespace cli {

namespace {

// Prints a failure of the favourites file and gives ExitDataFile.
int favouritesFailed(CliContext& context, const store::Error& error)
{
    // Used both for failures of the favourites file and for failed scans of the data file in
    // findStation, so every such error ends as ExitDataFile whatever its kind.
    context.err << "kelvoran-cli: " << error.message << Qt::endl;
    return ExitDataFile;
}

// Whether the data file holds a station that `name` names, and when not,
// the stations it may mean: the same name in another case, or names that
// begin with it ignoring case (at most three, in the list order).
struct StationMatch
{
    // Set as soon as one record's station is named by the given text, as favourites::namesStation
    // decides.
    bool found = false;
    // Sorted and cut to MaxNear entries; it may be filled even when found is true, from other
    // records' stations.
    QStringList near;
};

// Makes one full scan of the data file. A record counts as a match when favourites::namesStation
// accepts the name as given. Otherwise its station is a suggestion when it begins with the name
// (trailing blanks removed), ignoring case. The std::set drops repeats, since many records carry
// the same station.
store::Result<StationMatch> findStation(store::ScheduleStore& scheduleStore, const QString& name)
{
    constexpr qsizetype MaxNear = 3;
    StationMatch match;
    std::set<QString> near;
    // Trailing blanks are removed so that "BBC  " still suggests stations beginning with "BBC"; an
    // empty or all-blank name suggests nothing.
    const QString given = store::withoutTrailingBlanks(name);
    const store::Result<> scanned =
        scheduleStore.scanRecords([&](const store::ScheduleRecord& record) {
            const QString station = favourites::stationOf(record);
            if (favourites::namesStation(name, station))
                match.found = true;
            else if (!given.isEmpty() && station.startsWith(given, Qt::CaseInsensitive))
                near.insert(station);
        });
    // On a failed scan the partial suggestions are dropped and only the error is passed on.
    if (!scanned)
        return scanned.error();
    // The set is ordered by plain string comparison, so the list is re-sorted with
    // query::sortLines before the first three are kept: four candidates give the first three in
    // sortLines order.
    match.near = QStringList(near.begin(), near.end());
    query::sortLines(match.near);
    match.near = match.near.mid(0, MaxNear);
    return match;
}

// "no station named bbc; did you mean \"BBC World Service\"?"
QString noStationText(const QString& name, const QStringList& near)
{
    // Example: near ["A", "B", "C"] gives "no station named x; did you mean \"A\", \"B\" or
    // \"C\"?"; with one entry only that one is quoted, with none the sentence stops after the
    // name.
    QString text = QStringLiteral("no station named %1").arg(name);
    if (near.isEmpty())
        return text;
    QStringList quoted;
    for (const QString& station : near)
        quoted.append(u'"' + station + u'"');
    // The last suggestion is joined with " or ", the ones before it with commas.
    const QString last = quoted.takeLast();
    return text + QStringLiteral("; did you mean %1?")
                      .arg(quoted.isEmpty()
                               ? last
                               : quoted.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last);
}

// How far the local time is ahead of UTC for the program: the stored offset
// taken back, else the computer's clock.
int localAheadSeconds(const CliContext& context)
{
    // The stored offset is what is added to the local time to get UTC, so its negation is how far
    // local time is ahead: a stored -2 gives 7200 seconds.
    if (const std::optional<qint16> offset =
            store::storedUtcOffset(context.utcSetting, context.regional))
        return -*offset * 3600;
    return context.clock.utcOffsetSeconds();
}

} // namespace

// Both positionals are read before checkArguments so that all argument problems are reported
// together; action and name are dereferenced only after it returned ExitOk.
int runFavourite(CliContext& context, Arguments& arguments)
{
    const std::optional<QString> action = arguments.positional(QStringLiteral("add|remove"));
    const std::optional<QString> name = arguments.positional(QStringLiteral("NAME"));
    // A wrong action only marks `arguments` as failed; checkArguments below prints it and gives
    // ExitBadArguments.
    if (action && *action != u"add" && *action != u"remove")
        arguments.fail(QStringLiteral("\"%1\" is neither add nor remove").arg(*action));
    if (const int bad = checkArguments(context, arguments))
        return bad;
    const bool adding = *action == u"add";

    // The favourites file is written under the writer lock, as the data file is.
    const store::Result<session::WriteAccess> access = context.session.openForWriting(false);
    if (!access)
        return changeFailed(context, access.error());
    store::ScheduleStore& scheduleStore = context.session.store();
    const favourites::FavouritesFile file(context.session.folder());
    // Only adding checks the data file: a name can be removed even when no station carries it any
    // more.
    if (adding) {
        const store::Result<StationMatch> known = findStation(scheduleStore, *name);
        if (!known)
            return favouritesFailed(context, known.error());
        // An unknown station is refused with up to three suggestions and nothing is written.
        if (!known->found)
            return badArguments(context, noStationText(*name, known->near));
    }
    // Only a failure is checked: adding a name already present or removing an absent one still
    // gives ExitOk, whatever the bool says.
    const store::Result<bool> changed = adding ? file.add(*name) : file.remove(*name);
    if (!changed)
        return favouritesFailed(context, changed.error());
    return ExitOk;
}

int runFavourites(CliContext& context, Arguments& arguments)
{
    const std::optional<QString> timeText = arguments.value(QStringLiteral("--time"));
    const std::optional<QDate> dateGiven = arguments.dateValue(QStringLiteral("--date"));
    std::optional<double> time;
    if (timeText) {
        // Regional::readTime gives a time value, turned into seconds of the day further down; text
        // it cannot read fails the arguments.
        time = store::Regional::readTime(*timeText);
        if (!time)
            arguments.fail(QStringLiteral("option --time: \"%1\" is no time of the form HH:MM")
                               .arg(*timeText));
    }
    if (const int bad = checkArguments(context, arguments))
        return bad;
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = openForReading(context))
        return failed;

    // The moment: the program's UTC now, or the date and time given (UTC).
    const int ahead = localAheadSeconds(context);
    // The clock's local date and time are labelled UTC and then moved back by the offset. Example:
    // local 14:37:52 with 7200 seconds ahead gives 12:37:52 UTC, and the next line drops the
    // seconds, leaving 12:37.
    QDateTime now =
        QDateTime(context.clock.today(), context.clock.timeOfDay(), Qt::UTC).addSecs(-ahead);
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    // --date replaces only the date and --time only the time, so either can be given without the
    // other.
    if (dateGiven)
        now.setDate(*dateGiven);
    if (time)
        now.setTime(
            QTime::fromMSecsSinceStartOfDay(store::ole::secondsOfDay(*time).value_or(0) * 1000));

    // The favourites file is read without the writer lock; only runFavourite and exports through
    // --favourites use it.
    const store::Result<QStringList> names = favourites::FavouritesFile(context.session.folder()).read();
    if (!names)
        return favouritesFailed(context, names.error());
    const store::Result<std::vector<favourites::Schedule>> schedules =
        favourites::loadStationSchedules(scheduleStore, *names);
    if (!schedules) {
        context.err << "kelvoran-cli: " << schedules.message() << Qt::endl;
        return ExitDataFile;
    }
    // The listing splits the favourites into broadcasts, each with an occurrence and whether it is
    // on at `now`, and idle stations.
    const favourites::FavouriteListing listing =
        favourites::listFavourites(*names, *schedules, now);

    if (context.json) {
        const auto utcText = [](const QDateTime& moment) {
            // Each occurrence is printed in UTC with a trailing Z, and again in local time shifted
            // by `ahead`.
            return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mmZ"));
        };
        const auto localText = [ahead](const QDateTime& moment) {
            return favourites::localTime(moment, ahead)
                .toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
        };
        QJsonArray broadcasts;
        for (const favourites::Broadcast& broadcast : listing.broadcasts) {
            const favourites::Occurrence& on = broadcast.occurrence;
            broadcasts.append(
                QJsonObject{{QStringLiteral("station"), broadcast.schedule.station},
                            {QStringLiteral("frequencyKhz"), broadcast.schedule.freqKhz},
                            {QStringLiteral("startUtc"), utcText(on.start)},
                            {QStringLiteral("endUtc"), utcText(on.end)},
                            {QStringLiteral("startLocal"), localText(on.start)},
                            {QStringLiteral("endLocal"), localText(on.end)},
                            {QStringLiteral("programme"), broadcast.schedule.programme},
                            {QStringLiteral("zone"), broadcast.schedule.zone},
                            {QStringLiteral("onNow"), broadcast.onNow},
                            {QStringLiteral("startsInMinutes"), broadcast.startsInMinutes}});
        }
        printJson(context, QJsonObject{{QStringLiteral("favourites"),
                                        QJsonArray::fromStringList(listing.favourites)},
                                       {QStringLiteral("broadcasts"), broadcasts}});
        return ExitOk;
    }
    // The header shows the moment used, so a listing made with --date or --time says which moment
    // it answers.
    QStringList lines{QStringLiteral("Favourites at %1 UTC")
                          .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")))};
    for (const favourites::Broadcast& broadcast : listing.broadcasts)
        lines.append(favourites::broadcastLine(broadcast, ahead));
    // Idle favourites come after all broadcasts.
    for (const QString& name : listing.idle)
        lines.append(favourites::idleLine(listing, name));
    printLines(context, lines);
    return ExitOk;
}

int runExport(CliContext& context, Arguments& arguments)
{
    const QStringList stations = arguments.values(QStringLiteral("--station"));
    const bool favouritesChosen = arguments.flag(QStringLiteral("--favourites"));
    const bool onAir = arguments.flag(QStringLiteral("--on-air"));
    const std::optional<QString> output = arguments.value(QStringLiteral("--output"));
    std::optional<OnAirOptions> onAirOptions;
    // The on-air options are read only with --on-air; without it no on-air filter is applied.
    if (onAir) {
        onAirOptions = readOnAirOptions(context, arguments);
    }
    const std::optional<QString> formatText = arguments.positional(QStringLiteral("FORMAT"));
    const std::optional<exports::Format> format =
        formatText ? exports::formatNamed(*formatText) : std::nullopt;
    // An unknown format fails the arguments and names every accepted format.
    if (formatText && !format)
        arguments.fail(QStringLiteral("FORMAT: \"%1\" is not one of %2")
                           .arg(*formatText, exports::formatNames().join(QStringLiteral(", "))));
    // "--output" given with an empty value is refused here rather than failing when the file is
    // written.
    if (output && output->isEmpty())
        arguments.fail(QStringLiteral("option --output needs a file name"));
    if (const int bad = checkArguments(context, arguments))
        return bad;
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int failed = openForReading(context))
        return failed;

    // The stations chosen: those named and the favourites; none chosen: all.
    std::set<QString> chosen;
    // Each --station is checked in a full scan of its own before anything is exported, so one
    // unknown name stops the export.
    for (const QString& station : stations) {
        // A name that names no station is refused, as `favourite add` refuses it.
        const store::Result<StationMatch> known = findStation(scheduleStore, station);
        if (!known)
            return favouritesFailed(context, known.error());
        if (!known->found)
            return badArguments(context, QStringLiteral("option --station: ") +
                                             noStationText(station, known->near));
        // The name is stored without trailing blanks, the form compared with stationOf(record)
        // below.
        chosen.insert(store::withoutTrailingBlanks(station));
    }
    if (favouritesChosen) {
        const store::Result<QStringList> names = favourites::FavouritesFile(context.session.folder()).read();
        if (!names)
            return favouritesFailed(context, names.error());
        // Favourites and named stations share the set, so a station chosen both ways is exported
        // once.
        chosen.insert(names->begin(), names->end());
    }
    // Only when neither option is given are all stations taken: --favourites with an empty
    // favourites file chooses none and exports no schedule.
    const bool allStations = stations.isEmpty() && !favouritesChosen;
    const std::optional<query::OnAirQuery> onAirQuery =
        onAirOptions ? std::optional(onAirOptions->query()) : std::nullopt;
    int unusable = 0;
    // A record is kept when its station is chosen (or all are) and, with --on-air, when it is on
    // air at the given moment; `unusable` counts records left out because a time or date is no
    // value.
    const store::Result<std::vector<favourites::Schedule>> schedules = favourites::loadSchedules(
        scheduleStore,
        [&](const store::ScheduleRecord& record) {
            if (!allStations && chosen.count(favourites::stationOf(record)) == 0)
                return false;
            return !onAirQuery || query::isOnAir(record, *onAirQuery);
        },
        &unusable);
    if (!schedules) {
        context.err << "kelvoran-cli: " << schedules.message() << Qt::endl;
        return ExitDataFile;
    }

    exports::ExportOptions options;
    // The export is stamped with the program's UTC now, the same moment runFavourites starts from.
    options.stamp = QDateTime(context.clock.today(), context.clock.timeOfDay(), Qt::UTC)
                        .addSecs(-localAheadSeconds(context));
    // Reminder minutes are used only for a favourites export, from the user's reminder settings.
    if (favouritesChosen) {
        const store::UserSettings settings;
        options.alarmMinutes = favourites::ReminderSettings::read(&settings).alarmMinutes();
    }
    const exports::ExportOutput written = exports::exportSchedules(*format, *schedules, options);
    // These warnings go to stderr and do not change the exit code: the export is still written.
    if (unusable > 0)
        context.err << "kelvoran-cli: " << exports::schedulesText(unusable)
                    << " left out: a time or a date is no value" << Qt::endl;
    for (const QString& line : exports::leftOutLines(written.leftOut))
        context.err << "kelvoran-cli: " << line << Qt::endl;
    // Without --output the bytes are decoded as UTF-8 and written to stdout.
    if (!output) {
        context.out << QString::fromUtf8(written.bytes);
        return ExitOk;
    }
    if (const store::Result<> saved =
            exports::writeExportFile(*output, written.bytes, context.session.folder());
        !saved) {
        context.err << "kelvoran-cli: " << saved.message() << Qt::endl;
        // An Input error (a bad file name or place) is reported as an argument error; any other
        // write failure gives ExitOutput.
        return saved.kind() == store::ErrorKind::Input ? ExitBadArguments : ExitOutput;
    }
    return ExitOk;
}

} // namespace cli
