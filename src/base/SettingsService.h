#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariant>

#include "base/Result.h"

class QSettings;

namespace base {

// Every setting the program keeps, organisation and application "Kelvoran".
enum class Setting
{
    UtcOffset,        // "TimeSet/UTC": hours to add to the local time; "99" is not set
    ClockAskedFor,    // "TimeSet/AskedFor": the computer's offset last answered for
    InstallFolder,    // "Install/Folder": the data folder the set-up chose
    ScheduleSource,   // "Schedules/Source": the base address of the season files
    ScheduleSeason,   // "Schedules/Season": the last season updated
    ScheduleUpdated,  // "Schedules/Updated": its local time, ISO
    ScheduleDeclined, // "Schedules/Declined": the season whose download was declined
    RadioEnabled,     // "Radio/Enabled"
    RadioHost,        // "Radio/Host"
    RadioPort,        // "Radio/Port"
    RadioSetMode,     // "Radio/SetMode": AM set when tuning
    RemindersEnabled, // "Reminders/Enabled": remind before a favourite starts
    RemindersMinutes, // "Reminders/Minutes": how long before
    RemindersTune,    // "Reminders/Tune": tune the radio when it starts
};

enum class SettingType
{
    Text,
    Flag,
    Number,
};

// One row of the settings table: the setting, its "Section/Key" in the file,
// its type and the value read when none is stored.
struct SettingEntry
{
    Setting setting;
    QString key;
    SettingType type;
    QVariant defaultValue;
};

// The table of every setting, in the order of Setting.
const std::vector<SettingEntry>& settingsTable();
const SettingEntry& entryOf(Setting setting);
// The setting stored under "Section/Key", if the program has one.
std::optional<Setting> settingAt(const QString& key);
// A flag as a write of one leaves it: "true" or "false" (any case, blanks
// around), or "1" or "0"; nullopt for any other text.
std::optional<bool> flagFromText(const QString& text);

// The one settings service over the user's settings file (QSettings, native
// format) or a given file: typed reads that fall back to the table's default
// (a value of the wrong type too), writes that say whether the file took
// them, and changed() after each write that did.
class SettingsService : public QObject
{
    Q_OBJECT

public:
    // The user's store (the registry on Windows), or the INI file that the
    // environment variable KELVORAN_SETTINGS names (a portable copy's own).
    SettingsService();
    explicit SettingsService(const QString& iniFile); // a file (tests, tools)
    ~SettingsService() override;

    QString text(Setting setting) const;
    bool flag(Setting setting) const;
    int number(Setting setting) const;
    // Whether the file holds a value for it.
    bool isStored(Setting setting) const;

    // Writes the values at once; a failure when the file did not take them.
    Result<> set(const std::vector<std::pair<Setting, QVariant>>& values);
    Result<> set(Setting setting, const QVariant& value) { return set({{setting, value}}); }

Q_SIGNALS:
    void changed(base::Setting setting);

private:
    QVariant stored(Setting setting) const;

    std::unique_ptr<QSettings> m_settings;
};

} // namespace base
