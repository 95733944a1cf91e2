#include "RadioSettings.h"

#include <QSettings>

namespace radio {

namespace {
const QString Enabled = QStringLiteral("Radio/Enabled");
const QString Host = QStringLiteral("Radio/Host");
const QString Port = QStringLiteral("Radio/Port");
const QString SetMode = QStringLiteral("Radio/SetMode");
} // namespace

QSettingsRadioSettings::QSettingsRadioSettings()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Kelvoran"),
                                             QStringLiteral("Kelvoran")))
{
}

QSettingsRadioSettings::QSettingsRadioSettings(const QString& iniFile, Timeouts timeouts)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)), m_timeouts(timeouts)
{
}

QSettingsRadioSettings::~QSettingsRadioSettings() = default;

RadioConfig QSettingsRadioSettings::read() const
{
    m_settings->sync();
    RadioConfig config;
    config.enabled = m_settings->value(Enabled, config.enabled).toBool();
    const QString host = m_settings->value(Host, config.endpoint.host).toString().trimmed();
    if (!host.isEmpty())
        config.endpoint.host = host;
    bool ok = false;
    const uint port = m_settings->value(Port, config.endpoint.port).toUInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        config.endpoint.port = static_cast<quint16>(port);
    config.setMode = m_settings->value(SetMode, config.setMode).toBool();
    return config;
}

bool QSettingsRadioSettings::write(const RadioConfig& config)
{
    m_settings->setValue(Enabled, config.enabled);
    m_settings->setValue(Host, config.endpoint.host);
    m_settings->setValue(Port, config.endpoint.port);
    m_settings->setValue(SetMode, config.setMode);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace radio
