// The command-line companion, run as a separate process on data files made here.

#include <csignal>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "store/ScheduleRecord.h"
#include "support/CliProcess.h"
#include "support/RigDaemon.h"
#include "support/TestSupport.h"

using testing::AllDays;
using testing::makeRecord;

namespace {

using Result = testing::CliResult;

const QDate Today(2026, 3, 11); // a Wednesday (weekday 4, mask bit 16)
constexpr quint8 Wednesday = 16;
constexpr quint8 Thursday = 32;

QString pad(const QString& text, int width)
{
    return text.leftJustified(width, u' ');
}

QStringList stringList(const QJsonValue& value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& item : array)
        list.append(item.toString());
    return list;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private:
    // Runs kelvoran-cli with `arguments` after "--data-dir <data folder>".
    Result run(const QStringList& arguments, bool withDataDir = true) const
    {
        QStringList all;
        if (withDataDir)
            all << QStringLiteral("--data-dir") << m_data->path();
        // The event loop runs meanwhile: the fake radio answers from it.
        const Result result = testing::runCliServing(all + arguments, m_home->path());
        if (result.crashed)
            qFatal("kelvoran-cli did not finish");
        return result;
    }

    void writeUtcSetting(const QString& text)
    {
        QSettings settings(m_home->filePath(u"config/Kelvoran/Kelvoran.conf"_qs),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("TimeSet/UTC"), text);
        settings.sync();
    }

    QString dataFile() const { return m_data->filePath(u"Kelvo.Dat"_qs); }

    // A small schedule file: the on-air cases of one day at 10:30 UTC.
    void writeFixture()
    {
        const QDate from(2026, 1, 1);
        const QDate until(2026, 12, 31);
        testing::writeDataFile(
            m_data->path(),
            {
                // 1: on the air, English
                makeRecord(u"Radio Alpha"_qs, 1, from, until, AllDays, 9999, u"10:00"_qs,
                           u"11:00"_qs, u"Morning news"_qs, u"Europe"_qs),
                // 2: same station, also on, later in the file: its programme is not shown
                makeRecord(u"Radio Alpha"_qs, 1, from, until, Wednesday, 15400, u"10:30"_qs,
                           u"12:00"_qs, u"Second programme"_qs, u"Africa"_qs),
                // 3: another station, French, on the air
                makeRecord(u"Beta Radio"_qs, 0, from, until, AllDays, 6090, u"09:00"_qs,
                           u"10:31"_qs, u"Journal"_qs, u"Amérique"_qs),
                // 4: only the case differs from 1: its own station
                makeRecord(u"radio alpha"_qs, 1, from, until, AllDays, 7200, u"10:00"_qs,
                           u"10:45"_qs, u"Lower"_qs, u"Asia"_qs),
                // 5: not on today's weekday
                makeRecord(u"Gamma"_qs, 1, from, until, Thursday, 9999, u"10:00"_qs, u"11:00"_qs,
                           u"Thursday show"_qs, u"Pacific"_qs),
                // 6: validity ended yesterday
                makeRecord(u"Delta"_qs, 0, from, Today.addDays(-1), AllDays, 9999, u"06:00"_qs,
                           u"11:00"_qs, u"Old"_qs, u"Europe"_qs),
                // 7: ends at 10:30, the end does not belong to the broadcast
                makeRecord(u"Epsilon"_qs, 0, Today, Today, AllDays, 11000, u"06:30"_qs, u"10:30"_qs,
                           u"Until half past"_qs, u"Europe"_qs),
            });
    }

    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_home;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid() && m_home->isValid());
    }

    void onAirJsonListsStationsLinesAndProgramme()
    {
        writeFixture();
        const Result result = run({u"--json"_qs, u"on-air"_qs, u"--time"_qs, u"10:30"_qs,
                                   u"--date"_qs, Today.toString(Qt::ISODate)});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject json = result.json();
        QCOMPARE(json.value(u"date").toString(), u"2026-03-11"_qs);
        QCOMPARE(json.value(u"time").toString(), u"10:30"_qs);
        const QJsonArray stations = json.value(u"stations").toArray();
        QStringList names;
        for (const QJsonValue& station : stations)
            names.append(station.toObject().value(u"station").toString());
        // Station list order (ignoring case, ties by code unit), full 52 characters.
        QCOMPARE(names, (QStringList{pad(u"Beta Radio"_qs, 52), pad(u"Radio Alpha"_qs, 52),
                                     pad(u"radio alpha"_qs, 52)}));
        const QJsonObject alpha = stations.at(1).toObject();
        QCOMPARE(stringList(alpha.value(u"lines")),
                 (QStringList{pad(u"Africa"_qs, 32) + u" 15400  10:30-12:00"_qs,
                              pad(u"Europe"_qs, 32) + u"  9999  10:00-11:00"_qs}));
        QCOMPARE(alpha.value(u"programme").toString(), pad(u"Morning news"_qs, 52));
    }

    void onAirLanguageFilter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("stations");
        QTest::newRow("all") << u"all"_qs << 3;
        QTest::newRow("fr") << u"fr"_qs << 1;
        QTest::newRow("en") << u"en"_qs << 2;
    }
    void onAirLanguageFilter()
    {
        QFETCH(QString, language);
        QFETCH(int, stations);
        writeFixture();
        const Result result = run({u"on-air"_qs, u"--json"_qs, u"--time=10:30"_qs, u"--lang"_qs,
                                   language, u"--date"_qs, u"2026-03-11"_qs});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.json().value(u"stations").toArray().size(), stations);
    }

    void onAirTextHasNoTrailingBlanks()
    {
        writeFixture();
        const Result result =
            run({u"on-air"_qs, u"--time"_qs, u"10:30"_qs, u"--date"_qs, u"2026-03-11"_qs});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.out.split(u'\n');
        QVERIFY(lines.contains(u"Radio Alpha"_qs));
        QVERIFY(lines.contains(u"  "_qs + pad(u"Africa"_qs, 32) + u" 15400  10:30-12:00"_qs));
        QVERIFY(lines.contains(u"  Program: Morning news"_qs));
        for (const QString& line : lines)
            QVERIFY2(!line.endsWith(u' '), qPrintable(line));
    }

    void onAirDefaultTime_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("hoursAhead");
        QTest::newRow("no setting: system UTC") << QString() << 0;
        QTest::newRow("99: system UTC") << u"99"_qs << 0;
        QTest::newRow("not a number: system UTC") << u"abc"_qs << 0;
        QTest::newRow("offset 2") << u"2"_qs << 2;
        QTest::newRow("offset -3") << u"-3"_qs << -3;
        QTest::newRow("offset 30 wraps") << u"30"_qs << 6;
    }
    void onAirDefaultTime()
    {
        QFETCH(QString, setting);
        QFETCH(int, hoursAhead);
        if (!setting.isNull())
            writeUtcSetting(setting);
        // The child runs with TZ=UTC: local time is UTC.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(hoursAhead * 3600);
        const Result result = run({u"--json"_qs, u"on-air"_qs});
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(hoursAhead * 3600);
        QCOMPARE(result.exitCode, 0);
        const QString time = result.json().value(u"time").toString();
        const QStringList expected{before.time().toString(u"HH:mm"),
                                   after.time().toString(u"HH:mm")};
        QVERIFY2(expected.contains(time), qPrintable(time + u" not in "_qs + expected.join(u',')));
        QCOMPARE(result.json().value(u"date").toString(),
                 QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
    }

    void freqListsValidSchedulesWhateverTimeAndDay()
    {
        writeFixture();
        const Result json =
            run({u"--json"_qs, u"freq"_qs, u"09999"_qs, u"--date"_qs, u"2026-03-11"_qs});
        QCOMPARE(json.exitCode, 0);
        // Gamma (not today's weekday) counts; Delta (expired) does not.
        QCOMPARE(stringList(json.json().value(u"lines")),
                 (QStringList{pad(u"Gamma"_qs, 52) + u" at 10:00 - 11:00 ----T-- "_qs +
                                  pad(u"Pacific"_qs, 32),
                              pad(u"Radio Alpha"_qs, 52) + u" at 10:00 - 11:00 SMTWTFS "_qs +
                                  pad(u"Europe"_qs, 32)}));
        const Result text = run({u"freq"_qs, u"9999"_qs, u"--date"_qs, u"2026-03-11"_qs});
        QCOMPARE(
            text.lines(),
            (QStringList{pad(u"Gamma"_qs, 52) + u" at 10:00 - 11:00 ----T-- Pacific"_qs,
                         pad(u"Radio Alpha"_qs, 52) + u" at 10:00 - 11:00 SMTWTFS Europe"_qs}));
        const Result fraction = run({u"freq"_qs, u"9999,5"_qs, u"--date"_qs, u"2026-03-11"_qs});
        QCOMPARE(fraction.exitCode, 0);
        QCOMPARE(fraction.out, QString());
    }

    void stationsListsEveryDistinctFullText()
    {
        writeFixture();
        const Result json = run({u"--json"_qs, u"stations"_qs});
        QCOMPARE(json.exitCode, 0);
        const QStringList names{u"Beta Radio"_qs, u"Delta"_qs,       u"Epsilon"_qs,
                                u"Gamma"_qs,      u"Radio Alpha"_qs, u"radio alpha"_qs};
        QStringList padded;
        for (const QString& name : names)
            padded.append(pad(name, 52));
        QCOMPARE(stringList(json.json().value(u"stations")), padded);
        QCOMPARE(run({u"stations"_qs}).lines(), names);
    }

    void hoursOfAStation_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QList<int>>("hours");
        QTest::newRow("name as typed") << u"Radio Alpha"_qs << QList<int>{10, 11};
        QTest::newRow("full 52 characters") << pad(u"Radio Alpha"_qs, 52) << QList<int>{10, 11};
        QTest::newRow("case counts") << u"radio alpha"_qs << QList<int>{10};
        QTest::newRow("expired still lights") << u"Delta"_qs << QList<int>{6, 7, 8, 9, 10};
        QTest::newRow("unknown") << u"Nobody"_qs << QList<int>{};
        QTest::newRow("prefix is no match") << u"Radio"_qs << QList<int>{};
        QTest::newRow("not Windows-1252") << u"Radio Alpha\u4e00"_qs << QList<int>{};
    }
    void hoursOfAStation()
    {
        QFETCH(QString, station);
        QFETCH(QList<int>, hours);
        writeFixture();
        const Result json = run({u"--json"_qs, u"hours"_qs, station});
        QCOMPARE(json.exitCode, 0);
        QList<int> got;
        const QJsonArray array = json.json().value(u"hours").toArray();
        for (const QJsonValue& hour : array)
            got.append(hour.toInt());
        QCOMPARE(got, hours);
        QStringList text;
        for (int hour : hours)
            text.append(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
        QCOMPARE(run({u"hours"_qs, station}).lines(), text);
    }

    void hourListsEveryStationValidToday()
    {
        writeFixture();
        const Result json =
            run({u"--json"_qs, u"hour"_qs, u"10"_qs, u"--date"_qs, u"2026-03-11"_qs});
        QCOMPARE(json.exitCode, 0);
        const QStringList lines = stringList(json.json().value(u"lines"));
        QCOMPARE(lines.size(), 6); // all but Delta (expired)
        QCOMPARE(lines.first(),
                 u"06:30 - 10:30 SMTWTFS 11000 kHz "_qs + pad(u"Until half past"_qs, 52));
        QVERIFY(
            lines.contains(u"10:00 - 11:00 ----T--  9999 kHz "_qs + pad(u"Thursday show"_qs, 52)));
        // Hour 11 needs an end at 11:01 or later: a schedule ending at 11:00 is not in it.
        const Result text = run({u"hour"_qs, u"11"_qs, u"--date"_qs, u"2026-03-11"_qs});
        QCOMPARE(text.lines(), QStringList{u"10:30 - 12:00 ---W--- 15400 kHz Second programme"_qs});
    }

    void listShowsRecordNumbersAndLines()
    {
        writeFixture();
        const QString first =
            u"From 01/01/2026 until 31/12/2026  10:00-11:00 SMTWTFS on  9999 kHz  "_qs;
        const QString second =
            u"From 01/01/2026 until 31/12/2026  10:30-12:00 ---W--- on 15400 kHz  "_qs;
        const Result json = run({u"--json"_qs, u"list"_qs, u"Radio Alpha"_qs});
        QCOMPARE(json.exitCode, 0);
        const QJsonArray lines = json.json().value(u"lines").toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toObject().value(u"record").toInt(), 1);
        QCOMPARE(lines.at(0).toObject().value(u"line").toString(),
                 first + pad(u"Morning news"_qs, 52));
        QCOMPARE(lines.at(1).toObject().value(u"record").toInt(), 2);
        QCOMPARE(lines.at(1).toObject().value(u"line").toString(),
                 second + pad(u"Second programme"_qs, 52));
        QCOMPARE(run({u"list"_qs, u"Radio Alpha"_qs}).lines(),
                 (QStringList{u"1\t"_qs + first + u"Morning news"_qs,
                              u"2\t"_qs + second + u"Second programme"_qs}));
        // Matched exactly as cut: case counts, a padded name is no cut name.
        QCOMPARE(run({u"list"_qs, u"radio alpha"_qs}).lines().size(), 1);
        QCOMPARE(run({u"list"_qs, pad(u"Radio Alpha"_qs, 52)}).lines().size(), 0);
    }

    void listMatchesTheCutAtTheFirstDoubleBlank()
    {
        testing::writeDataFile(m_data->path(), {makeRecord(u"Voice  of Nowhere"_qs, 0, Today, Today,
                                                           AllDays, 6000, u"01:00"_qs, u"02:00"_qs),
                                                makeRecord(u"Voice"_qs, 0, Today, Today, AllDays,
                                                           7000, u"01:00"_qs, u"02:00"_qs)});
        QStringList numbers;
        for (const QString& line : run({u"list"_qs, u"Voice"_qs}).lines())
            numbers.append(line.section(u'\t', 0, 0));
        QCOMPARE(numbers, (QStringList{u"1"_qs, u"2"_qs}));
    }

    void dumpShowsEveryRecord()
    {
        auto broken = makeRecord(u"Broken"_qs, 7, Today, Today, 1, -5, u"00:00"_qs, u"00:00"_qs);
        broken.STime = std::numeric_limits<double>::quiet_NaN();
        broken.EDate = 1e12;
        testing::writeDataFile(
            m_data->path(),
            {makeRecord(u"Radio Alpha"_qs, 1, QDate(2026, 1, 1), QDate(2026, 12, 31), Wednesday,
                        15400, u"10:30"_qs, u"12:00"_qs, u"News"_qs, u"Africa"_qs),
             broken});
        const Result json = run({u"--json"_qs, u"dump"_qs});
        QCOMPARE(json.exitCode, 0);
        const QJsonArray records = json.json().value(u"records").toArray();
        QCOMPARE(records.size(), 2);
        const QJsonObject expected{{u"record"_qs, 1},
                                   {u"station"_qs, u"Radio Alpha"_qs},
                                   {u"programme"_qs, u"News"_qs},
                                   {u"zone"_qs, u"Africa"_qs},
                                   {u"freq"_qs, 15400},
                                   {u"start"_qs, u"10:30:00"_qs},
                                   {u"end"_qs, u"12:00:00"_qs},
                                   {u"from"_qs, u"2026-01-01"_qs},
                                   {u"until"_qs, u"2026-12-31"_qs},
                                   {u"days"_qs, 16},
                                   {u"language"_qs, 1}};
        QCOMPARE(records.at(0).toObject(), expected);
        const QJsonObject second = records.at(1).toObject();
        QVERIFY(second.value(u"start").isNull());
        QVERIFY(second.value(u"until").isNull());
        QCOMPARE(second.value(u"end").toString(), u"00:00:00"_qs);
        QCOMPARE(second.value(u"freq").toInt(), -5);
        QCOMPARE(second.value(u"language").toInt(), 7);

        // Written record by record, laid out as one document.
        QCOMPARE(json.out.toUtf8(), QJsonDocument(json.json()).toJson());
        const Result text = run({u"dump"_qs});
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(
            text.lines(),
            (QStringList{
                u"1\tRadio Alpha\tNews\tAfrica\t15400\t10:30:00\t12:00:00\t2026-01-01\t2026-12-31\t---W---\ten"_qs,
                u"2\tBroken\t\t\t-5\t??:??:??\t00:00:00\t2026-03-11\t????-??-??\t-------\t7"_qs}));
    }

    void emptyDumpIsOneDocument()
    {
        testing::writeDataFile(m_data->path(), {});
        const Result json = run({u"--json"_qs, u"dump"_qs});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.out.toUtf8(),
                 QJsonDocument(QJsonObject{{u"records"_qs, QJsonArray()}}).toJson());
    }

    // Output that does not reach its file fails the command (exit 5), with the reason.
    void outputThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output"); // "full": /dev/full, "closed", "pipe": a closed pipe
        QTest::addColumn<QString>("reason");
        const QString full = u"No space left on device"_qs;
        const QString closed = u"standard output is closed"_qs;
        const QStringList add{u"add"_qs,        u"--station"_qs, u"Zeta"_qs,       u"--lang"_qs,
                              u"en"_qs,         u"--from"_qs,    u"2026-01-01"_qs, u"--until"_qs,
                              u"2026-12-31"_qs, u"--freq"_qs,    u"6070"_qs,       u"--start"_qs,
                              u"06:00"_qs,      u"--end"_qs,     u"07:00"_qs};
        QTest::newRow("dump > /dev/full") << QStringList{u"dump"_qs} << u"full"_qs << full;
        QTest::newRow("--json dump > /dev/full")
            << QStringList{u"--json"_qs, u"dump"_qs} << u"full"_qs << full;
        QTest::newRow("on-air > /dev/full")
            << QStringList{u"on-air"_qs, u"--time"_qs, u"10:30"_qs} << u"full"_qs << full;
        QTest::newRow("dump >&-") << QStringList{u"dump"_qs} << u"closed"_qs << closed;
        QTest::newRow("--help >&-") << QStringList{u"--help"_qs} << u"closed"_qs << closed;
        QTest::newRow("add >&-: the record is written, the message is not")
            << add << u"closed"_qs << closed;
        // "| head -c0": the reader has gone, as a shell leaves it (SIGPIPE not ignored).
        QTest::newRow("dump | head -c0")
            << QStringList{u"dump"_qs} << u"pipe"_qs << u"Broken pipe"_qs;
        QTest::newRow("add | head -c0: the record is written, the message is not")
            << add << u"pipe"_qs << u"Broken pipe"_qs;
    }

    void outputThatCannotBeWrittenFails()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QString, reason);
#ifdef Q_OS_WIN
        LINUX_ONLY("/dev/full, and standard numbers closed or piped in the child");
#else
        writeFixture();
        const QByteArray before = testing::readBytes(dataFile());
        // The C locale: the reason is the system's text, which a French
        // locale, where it is installed, would translate.
        const Result result =
            // The system's reasons in English, whatever locales the machine has.
            testing::runCli(QStringList{u"--data-dir"_qs, m_data->path()} + arguments,
                            m_home->path(), u"C.UTF-8"_qs, [output](QProcess& process) {
                                if (output == u"closed") {
                                    process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
                                } else if (output == u"pipe") {
                                    process.setChildProcessModifier([] {
                                        int ends[2];
                                        if (::pipe(ends) != 0)
                                            ::_exit(99);
                                        ::close(ends[0]);
                                        ::dup2(ends[1], STDOUT_FILENO);
                                        ::close(ends[1]);
                                        ::signal(SIGPIPE, SIG_DFL);
                                    });
                                } else {
                                    process.setStandardOutputFile(u"/dev/full"_qs);
                                }
                            });
        QVERIFY2(!result.crashed, "killed by a signal");
        QCOMPARE(result.err, u"kelvoran-cli: cannot write the output: "_qs + reason + u'\n');
        QCOMPARE(result.exitCode, 7); // the output could not be written
        // With standard output closed, the data file does not take its place.
        const QByteArray after = testing::readBytes(dataFile());
        QCOMPARE(after.left(before.size()), before);
        const bool added = arguments.first() == u"add";
        QCOMPARE(after.size() - before.size(), added ? store::ScheduleRecord::Size : 0);
#endif
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("no command") << QStringList{} << u"COMMAND"_qs;
        QTest::newRow("unknown command") << QStringList{u"play"_qs} << u"play"_qs;
        QTest::newRow("unknown option")
            << QStringList{u"stations"_qs, u"--fast"_qs} << u"--fast"_qs;
        QTest::newRow("unknown leading option")
            << QStringList{u"--fast"_qs, u"stations"_qs} << u"--fast"_qs;
        QTest::newRow("extra argument") << QStringList{u"dump"_qs, u"more"_qs} << u"more"_qs;
        QTest::newRow("bad time") << QStringList{u"on-air"_qs, u"--time"_qs, u"24:00"_qs}
                                  << u"--time"_qs;
        QTest::newRow("time without value")
            << QStringList{u"on-air"_qs, u"--time"_qs} << u"--time"_qs;
        QTest::newRow("bad language")
            << QStringList{u"on-air"_qs, u"--lang"_qs, u"de"_qs} << u"--lang"_qs;
        QTest::newRow("bad date") << QStringList{u"on-air"_qs, u"--date"_qs, u"2026-02-31"_qs}
                                  << u"--date"_qs;
        QTest::newRow("date twice") << QStringList{u"hour"_qs, u"3"_qs, u"--date"_qs,
                                                   u"2026-01-01"_qs, u"--date=2026-01-02"_qs}
                                    << u"--date"_qs;
        QTest::newRow("freq missing") << QStringList{u"freq"_qs} << u"KHZ"_qs;
        QTest::newRow("freq no number") << QStringList{u"freq"_qs, u"abc"_qs} << u"KHZ"_qs;
        QTest::newRow("hours missing") << QStringList{u"hours"_qs} << u"STATION"_qs;
        QTest::newRow("hour 24") << QStringList{u"hour"_qs, u"24"_qs} << u"H"_qs;
        QTest::newRow("hour no number") << QStringList{u"hour"_qs, u"x"_qs} << u"H"_qs;
        QTest::newRow("list missing") << QStringList{u"list"_qs} << u"STATION"_qs;
        QTest::newRow("flag with value")
            << QStringList{u"--json=yes"_qs, u"dump"_qs} << u"--json"_qs;
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        writeFixture();
        const QByteArray before = testing::readBytes(dataFile());
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QString());
        const QStringList errors = result.err.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!errors.isEmpty());
        QVERIFY2(errors.last().contains(named), qPrintable(result.err));
        QCOMPARE(testing::readBytes(dataFile()), before);
    }

    // Every command that reads the data file, with what it prints over no
    // schedule (a null text: not compared; "RADIO": the fake radio's address).
    void everyCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("emptyOut");
        QTest::addColumn<bool>("json"); // whether --json gives a document
        QTest::newRow("on-air") << QStringList{u"on-air"_qs} << QString() << true;
        QTest::newRow("freq") << QStringList{u"freq"_qs, u"9999"_qs} << u""_qs << true;
        QTest::newRow("stations") << QStringList{u"stations"_qs} << u""_qs << true;
        QTest::newRow("hours") << QStringList{u"hours"_qs, u"Radio Alpha"_qs} << u""_qs << true;
        QTest::newRow("hour") << QStringList{u"hour"_qs, u"10"_qs} << u""_qs << true;
        QTest::newRow("list") << QStringList{u"list"_qs, u"Radio Alpha"_qs} << u""_qs << true;
        QTest::newRow("dump") << QStringList{u"dump"_qs} << u""_qs << true;
        QTest::newRow("favourites") << QStringList{u"favourites"_qs, u"--date"_qs, u"2026-03-11"_qs,
                                                   u"--time"_qs, u"10:30"_qs}
                                    << u"Favourites at 2026-03-11 10:30 UTC\n"_qs << true;
        QTest::newRow("export")
            << QStringList{u"export"_qs, u"csv"_qs}
            << u"station,frequency_khz,start_utc,end_utc,days,first_day,last_day,language,"
               "programme,zone\r\n"_qs
            << false;
        QTest::newRow("radio") << QStringList{u"radio"_qs, u"--radio"_qs, u"RADIO"_qs}
                               << u"Frequency: 9410 kHz\nMode: AM (passband 6000 Hz)\n\n"_qs
                               << true;
    }

    // Runs `arguments` with a fake radio at "RADIO" that answers every read.
    Result runWithRadio(QStringList arguments) const
    {
        testing::FakeRig fake;
        fake.replies.insert("f", "9410000\n");
        fake.replies.insert("m", "AM\n6000\n");
        arguments.replaceInStrings(u"RADIO"_qs, fake.endpoint().text());
        return run(arguments);
    }

    void missingDataFileReadsEmptyAndIsNotCreated_data()
    {
        everyCommand_data();
    }
    void missingDataFileReadsEmptyAndIsNotCreated()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, emptyOut);
        QFETCH(bool, json);
        if (json) {
            const Result result = runWithRadio(QStringList{u"--json"_qs} + arguments);
            QCOMPARE(result.exitCode, 0);
            const QJsonObject document = result.json();
            QVERIFY2(!document.isEmpty(), qPrintable(result.out));
            for (const QString& key : document.keys()) {
                if (document.value(key).isArray())
                    QVERIFY2(document.value(key).toArray().isEmpty(), qPrintable(key));
            }
        }
        const Result text = runWithRadio(arguments);
        QVERIFY2(text.exitCode == 0, qPrintable(text.err));
        if (!emptyOut.isNull())
            QCOMPARE(text.out, emptyOut);
        QCOMPARE(QDir(m_data->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void unreadableDataFileExitsWithThree_data()
    {
        everyCommand_data();
    }
    void unreadableDataFileExitsWithThree()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(QDir(m_data->path()).mkdir(u"Kelvo.Dat"_qs));
        const Result result = runWithRadio(arguments);
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains(u"Kelvo.Dat"_qs), qPrintable(result.err));
    }

    void dataFolderThatIsNoFolderExitsWithThree()
    {
        QFile file(m_data->filePath(u"plain"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const Result result =
            run({u"--data-dir"_qs, file.fileName(), u"stations"_qs}, /*withDataDir=*/false);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(u"plain"_qs), qPrintable(result.err));
    }

    void dataFileNameIgnoresCase()
    {
        testing::writeDataFile(m_data->path(), {makeRecord(u"Lower"_qs, 0, Today, Today, AllDays,
                                                           6000, u"01:00"_qs, u"02:00"_qs)});
        QVERIFY(QFile::rename(dataFile(), m_data->filePath(u"kelvo.dat"_qs)));
        QCOMPARE(run({u"stations"_qs}).lines(), QStringList{u"Lower"_qs});
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
