// The one settings service: its table, typed reads, writes that tell their
// result, and the views of it that the windows and commands use.

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "base/SettingsService.h"
#include "radio/RadioSettings.h"
#include "store/Settings.h"
#include "store/UtcSetting.h"

using base::Setting;

// Each slot that reads or writes builds its own SettingsService on a file in a fresh
// QTemporaryDir, so no slot sees another slot's writes or the user's own settings.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table, row by row, in the order of the enum: its key, type and default.
    void tableNamesEverySettingOnce()
    {
        // Each row is "key type default". An empty default still leaves the trailing blank, as in
        // "TimeSet/AskedFor text ", so a default that stopped being empty would fail the
        // comparison.
        const QStringList expected{
            u"TimeSet/UTC text 99"_qs,        u"TimeSet/AskedFor text "_qs,
            u"Install/Folder text "_qs,       u"Schedules/Source text "_qs,
            u"Schedules/Season text "_qs,     u"Schedules/Updated text "_qs,
            u"Schedules/Declined text "_qs,   u"Radio/Enabled flag false"_qs,
            u"Radio/Host text localhost"_qs,  u"Radio/Port number 4532"_qs,
            u"Radio/SetMode flag true"_qs,    u"Reminders/Enabled flag true"_qs,
            u"Reminders/Minutes number 5"_qs, u"Reminders/Tune flag false"_qs,
        };
        QStringList rows;
        // Row i must belong to the setting whose enum value is i. A lookup by setting depends on
        // that order, and a row inserted out of place would fail here before any read goes wrong.
        for (std::size_t i = 0; i < base::settingsTable().size(); ++i) {
            const base::SettingEntry& entry = base::settingsTable()[i];
            QCOMPARE(static_cast<std::size_t>(entry.setting), i);
            // Any type that is neither Text nor Flag prints as "number", which holds while the
            // enum has just these three types.
            const QString type = entry.type == base::SettingType::Text   ? u"text"_qs
                                 : entry.type == base::SettingType::Flag ? u"flag"_qs
                                                                         : u"number"_qs;
            rows.append(u"%1 %2 %3"_qs.arg(entry.key, type, entry.defaultValue.toString()));
            // The key must lead back to its own setting, so two rows that shared a key would fail
            // here.
            QCOMPARE(base::settingAt(entry.key), std::optional<Setting>(entry.setting));
        }
        // The whole list is compared, so a missing, extra or reordered row fails, not just a wrong
        // field.
        QCOMPARE(rows, expected);
        // A key absent from the table gives no setting at all, rather than some default one.
        QCOMPARE(base::settingAt(u"Radio/Volume"_qs), std::nullopt);
    }

    // Every key read from a file written by hand: a value of its type reads
    // as written, a value of the wrong type as the table's default (a flag
    // that is neither true nor false included).
    void everyKeyFromAHandWrittenFile_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<QByteArray>("stored"); // the line's value in the file
        QTest::addColumn<QVariant>("expected");
        // The lambda keeps each data row to a single call: name, setting, the raw file value and
        // the value expected back.
        const auto row = [](const char* name, Setting setting, const QByteArray& stored,
                            const QVariant& expected) {
            QTest::newRow(name) << setting << stored << expected;
        };
        // Text settings come back exactly as written, with no trimming or check of their form.
        row("TimeSet/UTC", Setting::UtcOffset, "-1", u"-1"_qs);
        row("TimeSet/AskedFor", Setting::ClockAskedFor, "2", u"2"_qs);
        row("Install/Folder", Setting::InstallFolder, "/srv/kelvoran", u"/srv/kelvoran"_qs);
        row("Schedules/Source", Setting::ScheduleSource, "http://127.0.0.1:8080/",
            u"http://127.0.0.1:8080/"_qs);
        row("Schedules/Season", Setting::ScheduleSeason, "B26", u"B26"_qs);
        row("Schedules/Updated", Setting::ScheduleUpdated, "2026-11-02T10:00:00",
            u"2026-11-02T10:00:00"_qs);
        row("Schedules/Declined", Setting::ScheduleDeclined, "A27", u"A27"_qs);
        row("Radio/Host", Setting::RadioHost, "sdr.local", u"sdr.local"_qs);

        // The flag rows are chosen against each default. RadioEnabled defaults to false, so only
        // "true" and "1" prove a read. RadioSetMode defaults to true, so "false", "FALSE" and
        // "off" separate a read value from the default. "FALSE" reads as false, so case does not
        // count.
        row("Radio/Enabled true", Setting::RadioEnabled, "true", true);
        row("Radio/Enabled 1", Setting::RadioEnabled, "1", true);
        row("Radio/Enabled maybe: the default", Setting::RadioEnabled, "maybe", false);
        row("Radio/Enabled yes: the default", Setting::RadioEnabled, "yes", false);
        row("Radio/SetMode false", Setting::RadioSetMode, "false", false);
        row("Radio/SetMode FALSE", Setting::RadioSetMode, "FALSE", false);
        row("Radio/SetMode empty: the default", Setting::RadioSetMode, "", true);
        row("Radio/SetMode off: the default", Setting::RadioSetMode, "off", true);
        row("Reminders/Enabled 0", Setting::RemindersEnabled, "0", false);
        row("Reminders/Enabled 2: the default", Setting::RemindersEnabled, "2", true);
        row("Reminders/Tune true", Setting::RemindersTune, "true", true);
        row("Reminders/Tune maybe: the default", Setting::RemindersTune, "maybe", false);

        // Numbers must be whole. "2.5" gives the default 5, and "true" gives the default 4532
        // rather than 1.
        row("Radio/Port", Setting::RadioPort, "4533", 4533);
        row("Radio/Port no number: the default", Setting::RadioPort, "no number", 4532);
        row("Radio/Port true: the default", Setting::RadioPort, "true", 4532);
        row("Reminders/Minutes", Setting::RemindersMinutes, "30", 30);
        row("Reminders/Minutes 2.5: the default", Setting::RemindersMinutes, "2.5", 5);
    }

    void everyKeyFromAHandWrittenFile()
    {
        QFETCH(Setting, setting);
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Kelvoran.conf"_qs);
        // The key is split into INI group and name. This relies on every table key having exactly
        // one slash, as the expected rows above do.
        const QStringList key = base::entryOf(setting).key.split(u'/');
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The file is written by hand, for example "[Radio]\nPort=4533\n", so the service reads a
        // file it did not write itself.
        ini.write("[" + key.at(0).toUtf8() + "]\n" + key.at(1).toUtf8() + "=" + stored + "\n");
        ini.close();
        base::SettingsService service(file);
        // "Stored" means present in the file, even when the value is of the wrong type and reads
        // as the default.
        QVERIFY(service.isStored(setting));
        // The table's type picks the typed accessor, so every row runs through exactly one check.
        switch (base::entryOf(setting).type) {
        case base::SettingType::Text:
            QCOMPARE(service.text(setting), expected.toString());
            break;
        case base::SettingType::Flag:
            QCOMPARE(service.flag(setting), expected.toBool());
            // The radio's view reads the same.
            if (setting == Setting::RadioEnabled)
                QCOMPARE(radio::QSettingsRadioSettings(service).read().enabled, expected.toBool());
            break;
        case base::SettingType::Number:
            QCOMPARE(service.number(setting), expected.toInt());
            break;
        }
    }

    // A file written before the service (by hand, or an earlier version)
    // reads the same; what is missing or of the wrong type reads as the default.
    void existingFileReadsAsBefore()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Kelvoran.conf"_qs);
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // SetMode, Minutes and Updated are left out on purpose, and Port holds a value that is no
        // number. Between them they cover both ways of falling back to the default.
        ini.write("[TimeSet]\nUTC=-1\n[Install]\nFolder=/srv/kelvoran\n"
                  "[Radio]\nEnabled=true\nHost=sdr.local\nPort=no number\n"
                  "[Schedules]\nSeason=B26\n");
        ini.close();
        base::SettingsService service(file);
        QCOMPARE(service.text(Setting::UtcOffset), u"-1"_qs);
        QCOMPARE(service.text(Setting::InstallFolder), u"/srv/kelvoran"_qs);
        QVERIFY(service.flag(Setting::RadioEnabled));
        // "no number" cannot be read as a port, so the table's 4532 is used.
        QCOMPARE(service.number(Setting::RadioPort), 4532); // the default
        QVERIFY(service.flag(Setting::RadioSetMode));       // missing: the default
        QCOMPARE(service.number(Setting::RemindersMinutes), 5);

        // The views read the same values.
        QCOMPARE(store::QSettingsUtcSetting(service).read(), u"-1"_qs);
        // UserSettings reads by key string. The missing Schedules/Updated gives an empty QString,
        // not its key or an error.
        QCOMPARE(store::UserSettings(service).value(u"Schedules/Season"_qs), u"B26"_qs);
        QCOMPARE(store::UserSettings(service).value(u"Schedules/Updated"_qs), QString());
        const radio::RadioConfig radio = radio::QSettingsRadioSettings(service).read();
        QCOMPARE(radio.endpoint.host, u"sdr.local"_qs);
        // The radio view applies the same fallback to its quint16 port.
        QCOMPARE(radio.endpoint.port, quint16(4532));
    }

    // A write tells whether the file took it, and changed() follows one that did.
    void writesTellTheirResult()
    {
        QTemporaryDir dir;
        base::SettingsService service(dir.filePath(u"Kelvoran.conf"_qs));
        // The spy counts changed() emissions, and each one carries the setting that was written.
        QSignalSpy changed(&service, &base::SettingsService::changed);
        QVERIFY(service.set(Setting::ScheduleDeclined, u"B26"_qs));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<Setting>(), Setting::ScheduleDeclined);
        // A key that is not in the table is refused by the string-keyed view and reports false.
        QVERIFY(!store::UserSettings(service).setValue(u"Nowhere/Key"_qs, u"x"_qs));

        // A file whose folder is a file cannot be written.
        QFile blocker(dir.filePath(u"file"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The folder part of this path is a plain file, so the settings file can never be created
        // there.
        base::SettingsService refusing(dir.filePath(u"file/Kelvoran.conf"_qs));
        QSignalSpy none(&refusing, &base::SettingsService::changed);
        // The Result carries both success and a message for the user, checked below.
        const base::Result<> written = refusing.set(Setting::UtcOffset, u"2"_qs);
        QVERIFY(!written);
        QVERIFY(written.message().contains(u"cannot be saved"_qs));
        // A refused write emits no changed(), so listeners never act on a value that was not
        // saved.
        QCOMPARE(none.count(), 0);
    }
};

// No widgets are needed, so a QCoreApplication-based main is enough.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
