#include "UtcSetting.h"

#include <QSettings>

#include "Regional.h"
#include "Settings.h"

namespace store {

std::optional<qint16> storedUtcOffset(const UtcSetting& setting, const Regional& regional)
{
    const QString text = setting.read();
    if (text == UtcSetting::NotSet)
        return std::nullopt;
    return regional.readInt16(text);
}

QTime utcTimeOfDay(QTime local, int offset)
{
    int hour = (local.hour() + offset) % 24;
    if (hour < 0)
        hour += 24;
    return QTime(hour, local.minute());
}

const QString UtcSetting::NotSet = QStringLiteral("99");
const QString UtcSetting::AskedFor = QStringLiteral("TimeSet/AskedFor");

std::optional<int> UtcSetting::offsetForClock(int secondsAhead)
{
    constexpr int Hour = 3600;
    if (secondsAhead % Hour != 0)
        return std::nullopt;
    return -secondsAhead / Hour;
}

namespace {
const QString Key = QStringLiteral("TimeSet/UTC");
const QString FolderKey = QStringLiteral("Install/Folder");
} // namespace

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
    return store(Key, text);
}

QString QSettingsUtcSetting::installFolder() const
{
    m_settings->sync();
    return m_settings->value(FolderKey).toString();
}

bool QSettingsUtcSetting::writeInstallFolder(const QString& folder)
{
    return store(FolderKey, folder);
}

bool QSettingsUtcSetting::store(const QString& key, const QString& text)
{
    m_settings->setValue(key, text);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace store
