#include "UtcSetting.h"

#include <QSettings>

#include "Settings.h"

namespace store {

const QString UtcSetting::NotSet = QStringLiteral("99");

namespace {
const QString Key = QStringLiteral("TimeSet/UTC");
}

QSettingsUtcSetting::QSettingsUtcSetting() : m_settings(UserSettings::open()) {}

QSettingsUtcSetting::QSettingsUtcSetting(const QString& iniFile)
    : m_settings(UserSettings::open(iniFile))
{
}

QSettingsUtcSetting::~QSettingsUtcSetting() = default;

QString QSettingsUtcSetting::read() const
{
    m_settings->sync();
    return m_settings->value(Key, NotSet).toString();
}

bool QSettingsUtcSetting::write(const QString& text)
{
    m_settings->setValue(Key, text);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace store
