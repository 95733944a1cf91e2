/*
 * Reads and writes the stored UTC offset and install folder through a SettingsService, and
 * converts between clock offsets, stored texts and UTC times of day. The QSettingsUtcSetting
 * constructors either borrow a service or own one, with m_own built before the reference binds to
 * it.
 */
#include "UtcSetting.h"

#include "Regional.h"
#include "base/SettingsService.h"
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
    // In C++ the remainder keeps the sign of the left side, so 0 + (-1) gives -1, which is lifted
    // to 23.
    int hour = (local.hour() + offset) % 24;
    if (hour < 0)
        hour += 24;
    return QTime(hour, local.minute());
}

const QString UtcSetting::NotSet = QStringLiteral("99");
const QString UtcSetting::AskedFor = base::entryOf(base::Setting::ClockAskedFor).key;

std::optional<int> UtcSetting::offsetForClock(int secondsAhead)
{
    constexpr int Hour = 3600;
    if (secondsAhead % Hour != 0)
        return std::nullopt;
    // 7200 seconds ahead gives -2; 5400 seconds, an hour and a half, is refused by the check
    // above.
    return -secondsAhead / Hour;
}

QSettingsUtcSetting::QSettingsUtcSetting(base::SettingsService& service) : m_service(service) {}

QSettingsUtcSetting::QSettingsUtcSetting()
    : m_own(std::make_unique<base::SettingsService>()), m_service(*m_own)
{
}

QSettingsUtcSetting::QSettingsUtcSetting(const QString& iniFile)
    : m_own(std::make_unique<base::SettingsService>(iniFile)), m_service(*m_own)
{
}

QSettingsUtcSetting::~QSettingsUtcSetting() = default;

QString QSettingsUtcSetting::read() const
{
    return m_service.text(base::Setting::UtcOffset);
}

bool QSettingsUtcSetting::write(const QString& text)
{
    return m_service.set(base::Setting::UtcOffset, text).ok();
}

QString QSettingsUtcSetting::installFolder() const
{
    return m_service.text(base::Setting::InstallFolder);
}

bool QSettingsUtcSetting::writeInstallFolder(const QString& folder)
{
    return m_service.set(base::Setting::InstallFolder, folder).ok();
}

} // namespace store
