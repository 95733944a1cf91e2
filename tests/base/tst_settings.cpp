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

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table holds every setting once, in the order of the enum.
    void tableNamesEverySettingOnce()
    {
        QStringList keys;
        for (std::size_t i = 0; i < base::settingsTable().size(); ++i) {
            const base::SettingEntry& entry = base::settingsTable()[i];
            QCOMPARE(static_cast<std::size_t>(entry.setting), i);
            QVERIFY2(!keys.contains(entry.key), qPrintable(entry.key));
            keys.append(entry.key);
            QCOMPARE(base::settingAt(entry.key), std::optional<Setting>(entry.setting));
        }
        QCOMPARE(base::settingAt(u"Radio/Volume"_qs), std::nullopt);
    }

    // A file written before the service (by hand, or an earlier version)
    // reads the same; what is missing or of the wrong type reads as the default.
    void existingFileReadsAsBefore()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Kelvoran.conf"_qs);
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[TimeSet]\nUTC=-1\n[Install]\nFolder=/srv/kelvoran\n"
                  "[Radio]\nEnabled=true\nHost=sdr.local\nPort=no number\n"
                  "[Schedules]\nSeason=B26\n");
        ini.close();
        base::SettingsService service(file);
        QCOMPARE(service.text(Setting::UtcOffset), u"-1"_qs);
        QCOMPARE(service.text(Setting::InstallFolder), u"/srv/kelvoran"_qs);
        QVERIFY(service.flag(Setting::RadioEnabled));
        QCOMPARE(service.number(Setting::RadioPort), 4532); // the default
        QVERIFY(service.flag(Setting::RadioSetMode));       // missing: the default
        QCOMPARE(service.number(Setting::RemindersMinutes), 5);

        // The views read the same values.
        QCOMPARE(store::QSettingsUtcSetting(service).read(), u"-1"_qs);
        QCOMPARE(store::UserSettings(service).value(u"Schedules/Season"_qs), u"B26"_qs);
        QCOMPARE(store::UserSettings(service).value(u"Schedules/Updated"_qs), QString());
        const radio::RadioConfig radio = radio::QSettingsRadioSettings(service).read();
        QCOMPARE(radio.endpoint.host, u"sdr.local"_qs);
        QCOMPARE(radio.endpoint.port, quint16(4532));
    }

    // A write tells whether the file took it, and changed() follows one that did.
    void writesTellTheirResult()
    {
        QTemporaryDir dir;
        base::SettingsService service(dir.filePath(u"Kelvoran.conf"_qs));
        QSignalSpy changed(&service, &base::SettingsService::changed);
        QVERIFY(service.set(Setting::ScheduleDeclined, u"B26"_qs));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<Setting>(), Setting::ScheduleDeclined);
        QVERIFY(!store::UserSettings(service).setValue(u"Nowhere/Key"_qs, u"x"_qs));

        // A file whose folder is a file cannot be written.
        QFile blocker(dir.filePath(u"file"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        base::SettingsService refusing(dir.filePath(u"file/Kelvoran.conf"_qs));
        QSignalSpy none(&refusing, &base::SettingsService::changed);
        const base::Result<> written = refusing.set(Setting::UtcOffset, u"2"_qs);
        QVERIFY(!written);
        QVERIFY(written.message().contains(u"cannot be saved"_qs));
        QCOMPARE(none.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
