#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QTime>

namespace base {
class SettingsService;
}

namespace store {

class Regional;
class UtcSetting;

// The offset stored in `setting`, read by `regional` as a whole number of hours
// to add to the local time to obtain UTC; none when "99" (not set) is stored,
// or a text that is no number.
std::optional<qint16> storedUtcOffset(const UtcSetting& setting, const Regional& regional);

// The UTC time of day at the local time `local`, `offset` hours added and the
// hour brought into 0..23; the minute kept, no seconds. 23:30 with 2 gives
// 01:30, 00:30 with -1 gives 23:30.
QTime utcTimeOfDay(QTime local, int offset);

// The settings of the program, organisation and application "Kelvoran": the
// UTC offset as text (group "TimeSet", key "UTC"; "99" means not set), and the
// folder the set-up chose (group "Install", key "Folder").
class UtcSetting
{
public:
    static const QString NotSet; // "99"
    // The key (for Settings) of the computer's offset that the user last
    // answered for, at the set-up or at the start-up question.
    static const QString AskedFor; // "TimeSet/AskedFor"

    // The offset to store for a clock `secondsAhead` of UTC (one hour ahead
    // gives -1); none when the clock is not a whole number of hours off.
    static std::optional<int> offsetForClock(int secondsAhead);

    virtual ~UtcSetting() = default;
    // The stored text, or "99" when none is stored.
    virtual QString read() const = 0;
    // Stores the text; false when the settings store refused it.
    virtual bool write(const QString& text) = 0;

    // The folder the set-up chose, or "" when none is stored.
    virtual QString installFolder() const = 0;
    virtual bool writeInstallFolder(const QString& folder) = 0;
};

// The per-user settings store (QSettings, native format), or a given file.
class QSettingsUtcSetting final : public UtcSetting
{
public:
    explicit QSettingsUtcSetting(base::SettingsService& service);
    QSettingsUtcSetting();                                // the user's native store
    explicit QSettingsUtcSetting(const QString& iniFile); // a file (tests, tools)
    ~QSettingsUtcSetting() override;

    QString read() const override;
    bool write(const QString& text) override;
    QString installFolder() const override;
    bool writeInstallFolder(const QString& folder) override;

private:
    std::unique_ptr<base::SettingsService> m_own;
    base::SettingsService& m_service;
};

} // namespace store
