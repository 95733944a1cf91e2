/*
 * Maps text keys to base::Setting values with base::settingAt and passes only known keys on to a
 * SettingsService, which is either borrowed or owned.
 */
#include "Settings.h"

#include "base/SettingsService.h"

namespace store {

UserSettings::UserSettings(base::SettingsService& service) : m_service(service) {}

// m_own is declared before m_service, so it is built first and the reference binds to a live
// service.
UserSettings::UserSettings() : m_own(std::make_unique<base::SettingsService>()), m_service(*m_own)
{
}

UserSettings::UserSettings(const QString& iniFile)
    : m_own(std::make_unique<base::SettingsService>(iniFile)), m_service(*m_own)
{
}

UserSettings::~UserSettings() = default;

QString UserSettings::value(const QString& key) const
{
    const std::optional<base::Setting> setting = base::settingAt(key);
    return setting && m_service.isStored(*setting) ? m_service.text(*setting) : QString();
}

bool UserSettings::setValue(const QString& key, const QString& text)
{
    const std::optional<base::Setting> setting = base::settingAt(key);
    return setting && m_service.set(*setting, text).ok();
}

} // namespace store
