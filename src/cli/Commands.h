#pragma once

#include <vector>

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "query/RecordFilters.h"
#include "store/ScheduleStore.h"
#include "session/Session.h"

namespace store {
class Clock;
class Regional;
class UtcSetting;
} // namespace store

namespace cli {

class Arguments;

// Exit codes of every command.
enum ExitCode
{
    ExitOk = 0,
    ExitFailed = 1,       // the command ran and was refused (a write that failed)
    ExitBadArguments = 2, // one line on stderr naming what is wrong
    ExitDataFile = 3,     // the data file cannot be read (or written)
    ExitBusy = 4,         // the program holds the data file: nothing written
    ExitDownload = 5,     // the schedule could not be downloaded
    ExitRadio = 6,        // the radio could not be reached or refused
    ExitOutput = 7,       // the output could not be written; the command itself was done
};

// What every command is handed.
struct CliContext
{
    session::Session& session; // its folder is the folder of "Kelvo.Dat"
    bool json = false;
    QTextStream& out;
    QTextStream& err;
    const store::Clock& clock;
    const store::Regional& regional;
    store::UtcSetting& utcSetting;
};

// A command: reads its own arguments (see Arguments), does its work, returns an
// exit code.
using CommandRunner = int (*)(CliContext&, Arguments&);

struct Command
{
    QString name; // "on-air"
    CommandRunner run = nullptr;
    QString usage; // its arguments, for the usage text: "[--date YYYY-MM-DD]"
};

// Every command, in the order of the usage text (CommandTable.cpp).
const std::vector<Command>& commands();
const Command* findCommand(const QString& name);

// The commands of the table, each in the file named.
int runAdd(CliContext& context, Arguments& arguments);           // WriteCommands.cpp
int runDelete(CliContext& context, Arguments& arguments);        // WriteCommands.cpp
int runDump(CliContext& context, Arguments& arguments);          // ReadCommands.cpp
int runExport(CliContext& context, Arguments& arguments);        // FavouriteCommands.cpp
int runFavourite(CliContext& context, Arguments& arguments);     // FavouriteCommands.cpp
int runFavourites(CliContext& context, Arguments& arguments);    // FavouriteCommands.cpp
int runFreq(CliContext& context, Arguments& arguments);          // ReadCommands.cpp
int runHour(CliContext& context, Arguments& arguments);          // ReadCommands.cpp
int runHours(CliContext& context, Arguments& arguments);         // ReadCommands.cpp
int runImport(CliContext& context, Arguments& arguments);        // ImportCommand.cpp
int runList(CliContext& context, Arguments& arguments);          // ReadCommands.cpp
int runOnAir(CliContext& context, Arguments& arguments);         // ReadCommands.cpp
int runRadio(CliContext& context, Arguments& arguments);         // RadioCommands.cpp
int runRemoveExpired(CliContext& context, Arguments& arguments); // UpdateCommands.cpp
int runStations(CliContext& context, Arguments& arguments);      // ReadCommands.cpp
int runTune(CliContext& context, Arguments& arguments);          // RadioCommands.cpp
int runUpdate(CliContext& context, Arguments& arguments);        // UpdateCommands.cpp

// The usage text of the program (every command).
QString usageText();

// ---- Helpers for commands --------------------------------------------------

// Ends the argument reading: when `arguments` met a problem (or finish() finds
// one), prints it on stderr and gives ExitBadArguments; else ExitOk.
int checkArguments(CliContext& context, Arguments& arguments);
// Prints one line on stderr and gives ExitBadArguments.
int badArguments(CliContext& context, const QString& message);

// Opens the data folder's store read-only (a missing file reads as empty and
// nothing is created); on failure prints the reason on stderr and gives
// ExitDataFile, else ExitOk.
int openForReading(CliContext& context);
// The exit code of a change of the data that was refused or failed, its reason
// printed on stderr: ExitBusy, ExitDataFile or ExitFailed.
int changeFailed(CliContext& context, const store::Error& error);

// ExitDataFile, with the reason on stderr: a read of the data file failed (a
// list from that scan is incomplete and is not printed).
int readFailure(CliContext& context, const store::Error& error);
template <typename T> int readFailure(CliContext& context, const store::Result<T>& failed)
{
    return readFailure(context, failed.error());
}

// A writer lock that was refused: the reason on stderr; ExitBusy when another
// program holds it, ExitDataFile when the lock file cannot be made.
int lockRefused(CliContext& context, const store::Error& refusal);

// Text output: each line without its trailing blanks.
void printLines(CliContext& context, const QStringList& lines);
void printLine(CliContext& context, const QString& line);
// JSON output: one indented document.
void printJson(CliContext& context, const QJsonObject& document);

// The on-air filter's options of a command: --time HH:MM (UTC; default the
// time the main window starts with), --lang all|fr|en and --date YYYY-MM-DD
// (the local date; default today). A wrong one fails `arguments`.
struct OnAirOptions
{
    int languageIndex = 0;
    QDate day;
    int seconds = 0;
    query::OnAirQuery query() const;
};
OnAirOptions readOnAirOptions(CliContext& context, Arguments& arguments);

// The UTC time of day that the main window's time box starts with: the local
// time plus the stored offset, the hour brought into 0..23; the system's UTC
// time when no offset is stored.
QTime defaultUtcTime(const CliContext& context);

// A text without its trailing blanks.
QString withoutTrailingBlanks(const QString& text);

} // namespace cli
