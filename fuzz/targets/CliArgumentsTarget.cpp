// The command line's words: the argument reader and every command of the
// table but import (which reads a file the words name), update (which
// downloads) and the radio commands (which talk to a radio over the network),
// on a small data file
// that the writing commands may change.

#include <QDir>
#include <QFile>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "store/ScheduleRecord.h"
#include "store/ScheduleStore.h"

namespace fuzz {

namespace {

// Two records, as the program writes them.
QByteArray seedFile()
{
    QByteArray bytes(2 * store::ScheduleRecord::Size, '\0');
    for (int i = 0; i < 2; ++i) {
        store::ScheduleRecord record = store::ScheduleRecord::blank();
        store::setFixedText(record.Station, QByteArray("Radio Nova"));
        record.STime = 0.25 + i * 0.1;
        record.ETime = 0.5;
        record.SDate = 46000;
        record.EDate = 46400;
        record.Days = store::AllDays;
        record.Freq = qint16(6000 + i);
        record.toBytes(bytes.data() + i * store::ScheduleRecord::Size);
    }
    return bytes;
}

} // namespace

int fuzzCliArguments(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024)
        return 0;
    // Words split at NUL bytes, as the system hands them over.
    QStringList words;
    for (const QByteArray& word :
         QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'))
        words.append(QString::fromUtf8(word));

    // The argument reader alone: each call in the order the words suggest.
    cli::Arguments arguments(words);
    for (const QString& word : words) {
        if (word.startsWith(u"--")) {
            (void)arguments.value(word.section(u'=', 0, 0));
            (void)arguments.flag(word);
            (void)arguments.dateValue(word);
        } else {
            (void)arguments.optionalPositional();
            (void)cli::Arguments::wholeNumber(word, -5, 100000);
        }
    }
    const bool finished = arguments.finish();
    if (finished != arguments.ok() || (!finished && arguments.error().isEmpty()))
        propertyFailed("finish", arguments.error());

    // import reads a file the words name; update downloads; tune and radio
    // talk to a radio.
    static const QStringList skipped{QStringLiteral("import"), QStringLiteral("update"),
                                     QStringLiteral("tune"), QStringLiteral("radio")};
    if (words.isEmpty() || skipped.contains(words.first()))
        return 0;
    const QString folder = scratchFolder() + QStringLiteral("/cli");
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(store::ScheduleStore::DataFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(seedFile()) < 0)
        propertyFailed("scratch data file", file.errorString());
    file.close();
    const int exitCode = runCommand(folder, words, size % 2 == 1);
    if (exitCode < cli::ExitOk || exitCode > cli::ExitBusy)
        propertyFailed("exit code", QString::number(exitCode));
    return 0;
}

} // namespace fuzz
