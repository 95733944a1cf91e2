// The command line's commands, in the order the usage text lists them.

#include "Commands.h"

namespace cli {

// The table is built on the first call and returned by reference; findCommand and usageText walk
// it in this order, so the usage text lists commands as they stand here.
const std::vector<Command>& commands()
{
    // Each row pairs the command word, the function that runs it and the usage shown after the
    // word; an empty usage prints the name alone because usageText trims the joined line. The add
    // row takes ExitBusy's number through arg(), so the printed exit code follows the constant.
    // The update row's second line starts with two blanks and "update", matching the layout
    // usageText gives each command.
    static const std::vector<Command> table{
        {QStringLiteral("add"), runAdd,
         QStringLiteral("--station S --lang fr|en --from DATE --until DATE [--days SMTWTFS] "
                        "--freq KHZ --start HH:MM --end HH:MM [--programme P] [--zone Z]  "
                        "(exit %1: the program is running)")
             .arg(ExitBusy)},
        {QStringLiteral("delete"), runDelete,
         QStringLiteral("N [N ...]  (numbers as before the command; one rewrite)")},
        {QStringLiteral("dump"), runDump, QString()},
        {QStringLiteral("export"), runExport,
         QStringLiteral("ical|gqrx|sdrpp|kiwi|csv [--station NAME]... [--favourites] [--on-air "
                        "[--time HH:MM] [--date YYYY-MM-DD] [--lang all|fr|en]] [--output FILE]")},
        {QStringLiteral("favourite"), runFavourite, QStringLiteral("add|remove NAME")},
        {QStringLiteral("favourites"), runFavourites,
         QStringLiteral("[--date YYYY-MM-DD] [--time HH:MM]  (UTC)")},
        {QStringLiteral("freq"), runFreq, QStringLiteral("KHZ [--date YYYY-MM-DD]")},
        {QStringLiteral("hour"), runHour, QStringLiteral("H [--date YYYY-MM-DD]")},
        {QStringLiteral("hours"), runHours, QStringLiteral("STATION")},
        {QStringLiteral("import"), runImport,
         QStringLiteral("FILE [--season A26|B25|...] [--languages fr,en] [--sites FILE] "
                        "[--include-utilities] [--dry-run]")},
        {QStringLiteral("list"), runList, QStringLiteral("STATION")},
        {QStringLiteral("on-air"), runOnAir,
         QStringLiteral("[--time HH:MM] [--lang all|fr|en] [--date YYYY-MM-DD]")},
        {QStringLiteral("radio"), runRadio, QStringLiteral("[--radio HOST:PORT]")},
        {QStringLiteral("remove-expired"), runRemoveExpired,
         QStringLiteral("[--before YYYY-MM-DD]")},
        {QStringLiteral("stations"), runStations, QString()},
        {QStringLiteral("tune"), runTune, QStringLiteral("KHZ [--radio HOST:PORT] [--no-mode]")},
        {QStringLiteral("update"), runUpdate,
         QStringLiteral("N [any option of add]  (the fields not given are kept)\n"
                        "  update [--season S] [--source URL] [--languages fr,en] [--sites FILE] "
                        "[--include-utilities] [--dry-run] [--remove-expired]  (the current EiBi "
                        "season downloaded and imported)")},
    };
    // findCommand returns the first row whose name matches, so a second row with the same name
    // would never be reached.
    return table;
}

} // namespace cli
