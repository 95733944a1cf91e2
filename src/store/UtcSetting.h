#pragma once

#include <memory>

#include <QString>

class QSettings;

namespace store {

// The one setting: the UTC offset as text, organisation and application
// "Kelvoran", group "TimeSet", key "UTC"; "99" means not set.
class UtcSetting
{
public:
    static const QString NotSet; // "99"

    virtual ~UtcSetting() = default;
    // The stored text, or "99" when none is stored.
    virtual QString read() const = 0;
    // Stores the text; false when the settings store refused it.
    virtual bool write(const QString& text) = 0;
};

// The per-user settings store (QSettings, native format), or a given file.
class QSettingsUtcSetting final : public UtcSetting
{
public:
    QSettingsUtcSetting();                                // the user's native store
    explicit QSettingsUtcSetting(const QString& iniFile); // a file (tests, tools)
    ~QSettingsUtcSetting() override;

    QString read() const override;
    bool write(const QString& text) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace store
