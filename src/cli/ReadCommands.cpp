// The read-only commands: what the windows show, from the data file.

#include "Arguments.h"
#include "Commands.h"

namespace cli {

namespace {

int notYet(CliContext& context, Arguments& arguments)
{
    if (const int bad = checkArguments(context, arguments))
        return bad;
    context.err << "kelvoran-cli: not implemented yet" << Qt::endl;
    return ExitFailed;
}

int runOnAir(CliContext& context, Arguments& arguments)
{
    return notYet(context, arguments);
}
int runFreq(CliContext& context, Arguments& arguments)
{
    return notYet(context, arguments);
}
int runStations(CliContext& context, Arguments& arguments)
{
    return notYet(context, arguments);
}
int runHours(CliContext& context, Arguments& arguments)
{
    return notYet(context, arguments);
}
int runHour(CliContext& context, Arguments& arguments)
{
    return notYet(context, arguments);
}
int runList(CliContext& context, Arguments& arguments)
{
    return notYet(context, arguments);
}
int runDump(CliContext& context, Arguments& arguments)
{
    return notYet(context, arguments);
}

} // namespace

static const Registration registerOnAir{
    QStringLiteral("on-air"), runOnAir,
    QStringLiteral("[--time HH:MM] [--lang all|fr|en] [--date YYYY-MM-DD]")};
static const Registration registerFreq{QStringLiteral("freq"), runFreq,
                                       QStringLiteral("KHZ [--date YYYY-MM-DD]")};
static const Registration registerStations{QStringLiteral("stations"), runStations, QString()};
static const Registration registerHours{QStringLiteral("hours"), runHours,
                                        QStringLiteral("STATION")};
static const Registration registerHour{QStringLiteral("hour"), runHour,
                                       QStringLiteral("H [--date YYYY-MM-DD]")};
static const Registration registerList{QStringLiteral("list"), runList, QStringLiteral("STATION")};
static const Registration registerDump{QStringLiteral("dump"), runDump, QString()};

} // namespace cli
