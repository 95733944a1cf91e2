/*
 * Maps each Setting to a key, type and default through one static table, and reads and writes
 * those keys through a QSettings the service owns. Each read syncs first, so a value another
 * process wrote is seen. Typed reads fall back to the table's default when the stored text has the
 * wrong form. Writes go in as a batch and are synced once. changed() is emitted for each setting
 * only when the file reported no error.
 */
#include "SettingsService.h"

#include <QSettings>

namespace base {

const std::vector<SettingEntry>& settingsTable()
{
    using enum SettingType;
    // Rows stay in the order of the Setting enum because entryOf() indexes this vector by the
    // enum's integer value; a row out of place would give another setting's key, type and default.
    static const std::vector<SettingEntry> table{
        {Setting::UtcOffset, QStringLiteral("TimeSet/UTC"), Text, QStringLiteral("99")},
        {Setting::ClockAskedFor, QStringLiteral("TimeSet/AskedFor"), Text, QString()},
        {Setting::InstallFolder, QStringLiteral("Install/Folder"), Text, QString()},
        {Setting::ScheduleSource, QStringLiteral("Schedules/Source"), Text, QString()},
        {Setting::ScheduleSeason, QStringLiteral("Schedules/Season"), Text, QString()},
        {Setting::ScheduleUpdated, QStringLiteral("Schedules/Updated"), Text, QString()},
        {Setting::ScheduleDeclined, QStringLiteral("Schedules/Declined"), Text, QString()},
        {Setting::RadioEnabled, QStringLiteral("Radio/Enabled"), Flag, false},
        {Setting::RadioHost, QStringLiteral("Radio/Host"), Text, QStringLiteral("localhost")},
        {Setting::RadioPort, QStringLiteral("Radio/Port"), Number, 4532},
        {Setting::RadioSetMode, QStringLiteral("Radio/SetMode"), Flag, true},
        {Setting::RemindersEnabled, QStringLiteral("Reminders/Enabled"), Flag, true},
        {Setting::RemindersMinutes, QStringLiteral("Reminders/Minutes"), Number, 5},
        {Setting::RemindersTune, QStringLiteral("Reminders/Tune"), Flag, false},
    };
    return table;
}

const SettingEntry& entryOf(Setting setting)
{
    // at() throws std::out_of_range for an index past the table instead of reading beyond it.
    return settingsTable().at(static_cast<std::size_t>(setting));
}

std::optional<Setting> settingAt(const QString& key)
{
    // A linear search on the exact, case-sensitive key text; the first row with that key wins.
    for (const SettingEntry& entry : settingsTable()) {
        if (entry.key == key)
            return entry.setting;
    }
    return std::nullopt;
}

namespace {

std::unique_ptr<QSettings> usersSettings()
{
    // An unset or empty variable means the user's native store; any other value is taken as the
    // path of an INI file.
    const QString file = qEnvironmentVariable("KELVORAN_SETTINGS");
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kelvoran"), QStringLiteral("Kelvoran"));
}

} // namespace

SettingsService::SettingsService() : m_settings(usersSettings()) {}

SettingsService::SettingsService(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

SettingsService::~SettingsService() = default;

QVariant SettingsService::stored(Setting setting) const
{
    m_settings->sync(); // another program (the command line) may have written it
    const SettingEntry& entry = entryOf(setting);
    // The table's default comes back only when the key is absent; a stored value of any form is
    // returned as stored, and the typed readers below judge its form.
    return m_settings->value(entry.key, entry.defaultValue);
}

QString SettingsService::text(Setting setting) const
{
    return stored(setting).toString();
}

std::optional<bool> flagFromText(const QString& text)
{
    // For example, " TRUE " becomes "true" and reads true; "yes" or "" give nullopt, so the
    // caller's default applies.
    const QString word = text.trimmed().toLower();
    if (word == u"true" || word == u"1")
        return true;
    if (word == u"false" || word == u"0")
        return false;
    return std::nullopt;
}

bool SettingsService::flag(Setting setting) const
{
    const QVariant value = stored(setting);
    // When the key is absent, the table's default comes back as a real bool and is taken here.
    // Stored text goes through flagFromText, and unreadable text falls back to the default.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return flagFromText(value.toString()).value_or(entryOf(setting).defaultValue.toBool());
}

int SettingsService::number(Setting setting) const
{
    bool ok = false;
    // For example, " 4532 " reads 4532, while "45x" or an empty value fails toInt, so RadioPort
    // reads its default 4532; no range is checked here.
    const int value = stored(setting).toString().trimmed().toInt(&ok);
    return ok ? value : entryOf(setting).defaultValue.toInt();
}

bool SettingsService::isStored(Setting setting) const
{
    m_settings->sync();
    // Only a stored key counts; a default in the table does not make this true.
    return m_settings->contains(entryOf(setting).key);
}

Result<> SettingsService::set(const std::vector<std::pair<Setting, QVariant>>& values)
{
    // Every value is set before the single sync, so the file is written once for the whole batch.
    for (const auto& [setting, value] : values)
        m_settings->setValue(entryOf(setting).key, value);
    m_settings->sync();
    // A failed sync returns the error, and no changed() signal is emitted.
    if (m_settings->status() != QSettings::NoError)
        return failure(
            QStringLiteral("the settings cannot be saved in %1").arg(m_settings->fileName()));
    // Signals go out only after a successful sync, one per entry, so a setting given twice in the
    // batch signals twice.
    for (const auto& [setting, value] : values)
        Q_EMIT changed(setting);
    return {};
}

} // namespace base
