#include "Settings.h"

#include <QSettings>

namespace store {

std::unique_ptr<QSettings> UserSettings::open(const QString& iniFile)
{
    if (!iniFile.isEmpty())
        return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Kelvoran"), QStringLiteral("Kelvoran"));
}

UserSettings::UserSettings() : m_settings(open()) {}

UserSettings::UserSettings(const QString& iniFile) : m_settings(open(iniFile)) {}

UserSettings::~UserSettings() = default;

QString UserSettings::value(const QString& key) const
{
    m_settings->sync();
    return m_settings->value(key).toString();
}

bool UserSettings::setValue(const QString& key, const QString& text)
{
    m_settings->setValue(key, text);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace store
