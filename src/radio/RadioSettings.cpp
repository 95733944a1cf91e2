/*
 * Reads and writes the radio setup through a settings service, either one the caller lends or one
 * the object owns for the user's native store or for a given file.
 */
#include "RadioSettings.h"

#include "base/SettingsService.h"

namespace radio {

using base::Setting;

QSettingsRadioSettings::QSettingsRadioSettings(base::SettingsService& service) : m_service(service)
{
}

// m_own is declared before m_service, so it is built first and m_service can bind to it.
QSettingsRadioSettings::QSettingsRadioSettings()
    : m_own(std::make_unique<base::SettingsService>()), m_service(*m_own)
{
}

QSettingsRadioSettings::QSettingsRadioSettings(const QString& iniFile, Timeouts timeouts)
    : m_own(std::make_unique<base::SettingsService>(iniFile)), m_service(*m_own),
      m_timeouts(timeouts)
{
}

QSettingsRadioSettings::~QSettingsRadioSettings() = default;

RadioConfig QSettingsRadioSettings::read() const
{
    RadioConfig config;
    config.enabled = m_service.flag(Setting::RadioEnabled);
    const QString host = m_service.text(Setting::RadioHost).trimmed();
    if (!host.isEmpty())
        config.endpoint.host = host;
    const int port = m_service.number(Setting::RadioPort);
    // A port outside 1 to 65535, such as 0 or 70000, keeps the endpoint's default.
    if (port >= 1 && port <= 65535)
        config.endpoint.port = static_cast<quint16>(port);
    config.setMode = m_service.flag(Setting::RadioSetMode);
    return config;
}

bool QSettingsRadioSettings::write(const RadioConfig& config)
{
    // All four keys go in one set call, whose ok() is the result.
    return m_service
        .set({{Setting::RadioEnabled, config.enabled},
              {Setting::RadioHost, config.endpoint.host},
              {Setting::RadioPort, config.endpoint.port},
              {Setting::RadioSetMode, config.setMode}})
        .ok();
}

} // namespace radio
