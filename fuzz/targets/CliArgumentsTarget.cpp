// The command line's words: the argument reader and every command of the
// table, on a small data file that the writing commands may change. The
// commands that name files (import, export, the season update) and the radio
// commands are kept to this machine: their words never name a path outside
// the scratch folder ("%NAME" names a file of a local source folder that
// holds two seasons' files and the code tables), the season update always
// reads that folder, and a radio is always 127.0.0.1:1, where nothing listens.

#include <QDir>
#include <QFile>
#include <QSet>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "radio/RigClient.h"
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

// A few rows of a season's file and the code tables that name their sites.
const QByteArray SeasonFile =
    "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;"
    "Stop:60;\n"
    "5995;0600-0700;;F;RFI;F;WAf;i;1;;\n"
    "9410;2200-0100;Sa;G;BBC;E;ME;w;1;;\n"
    "7205;1900-2000;Mo-Fr;CHN;China Radio Int.;E;Eu;/ALB;1;;[1124]\n"
    "6000;0000-2400;1245;USA;X;E,F;Eu;;4;0101;3112\n";
const QByteArray SiteTable = "IV) Transmitter-site codes\n"
                             "   F:   i-Issoudun 46N57-01E59\n"
                             "   G:   w-Woofferton 52N19-02W43\n";

// The local source folder, made once.
QString sourceFolder()
{
    static const QString folder = [] {
        const QString path = scratchFolder() + QStringLiteral("/source");
        QDir().mkpath(path);
        for (const auto& [name, bytes] : {std::pair{QStringLiteral("sked-b25.csv"), SeasonFile},
                                          std::pair{QStringLiteral("sked-a26.csv"), SeasonFile},
                                          std::pair{QStringLiteral("README.TXT"), SiteTable}}) {
            QFile file(QDir(path).filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                propertyFailed("source folder", file.errorString());
        }
        return path;
    }();
    return folder;
}

// A word that names no path outside the scratch folder: "/" taken out, and
// "%NAME" (alone or as an option's value) made a file of the source folder.
QString confined(const QString& word)
{
    const qsizetype equals = word.startsWith(u"--") ? word.indexOf(u'=') : -1;
    QString value = word.mid(equals + 1).replace(u'/', u'_');
    if (value.startsWith(u'%'))
        value = sourceFolder() + u'/' + value.mid(1);
    return word.left(equals + 1) + value;
}

// The words of a command that reaches files or a radio, kept to this machine.
QStringList keptLocal(QStringList words)
{
    const QString command = words.first();
    for (qsizetype i = 1; i < words.size(); ++i)
        words[i] = confined(words[i]);
    bool source = false;
    bool radio = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString name = words[i].section(u'=', 0, 0);
        source = source || name == u"--source";
        if (name != u"--radio")
            continue;
        radio = true;
        // A radio that could be reached is made the one where nothing listens.
        if (words[i].contains(u'=')) {
            if (radio::Endpoint::parse(words[i].section(u'=', 1)))
                words[i] = QStringLiteral("--radio=127.0.0.1:1");
        } else if (i + 1 < words.size() && radio::Endpoint::parse(words[i + 1])) {
            words[i + 1] = QStringLiteral("127.0.0.1:1");
        }
    }
    // The season update never reads the default source on the web. It is
    // told from the record update as the command tells it: no whole number
    // once the season's value is taken.
    cli::Arguments update(words.mid(1));
    (void)update.value(QStringLiteral("--season"));
    if (command == u"update" && !source && !update.hasWholeNumberWord())
        words << QStringLiteral("--source") << sourceFolder();
    if ((command == u"tune" || command == u"radio") && !radio)
        words << QStringLiteral("--radio") << QStringLiteral("127.0.0.1:1");
    return words;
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

    static const QSet<QString> reaching{QStringLiteral("import"), QStringLiteral("export"),
                                        QStringLiteral("update"), QStringLiteral("tune"),
                                        QStringLiteral("radio")};
    if (words.isEmpty())
        return 0;
    ensureApplication();
    if (reaching.contains(words.first()))
        words = keptLocal(words);
    const QString folder = scratchFolder() + QStringLiteral("/cli");
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(store::ScheduleStore::DataFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(seedFile()) < 0)
        propertyFailed("scratch data file", file.errorString());
    file.close();
    // Relative paths land in the scratch folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    const int exitCode = runCommand(folder, words, size % 2 == 1);
    QDir::setCurrent(before);
    if (exitCode < cli::ExitOk || exitCode > cli::ExitOutput)
        propertyFailed("exit code", QString::number(exitCode));
    return 0;
}

} // namespace fuzz
