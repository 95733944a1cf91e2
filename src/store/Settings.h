#pragma once

#include <memory>

#include <QString>

namespace base {
class SettingsService;
}

namespace store {

// Texts kept in the per-user settings under "Section/Key" (organisation and
// application "Kelvoran"), such as "Schedules/Season".
class Settings
{
public:
    virtual ~Settings() = default;
    // The stored text, or an empty one when none is stored.
    virtual QString value(const QString& key) const = 0;
    // Stores the text; false when the settings store refused it.
    virtual bool setValue(const QString& key, const QString& text) = 0;
};

// The settings of the program's settings table (base::settingsTable()), by
// their keys: a key the table does not hold is neither read nor written.
class UserSettings final : public Settings
{
public:
    explicit UserSettings(base::SettingsService& service);
    UserSettings();                                // the user's native store
    explicit UserSettings(const QString& iniFile); // a file (tests, tools)
    ~UserSettings() override;

    QString value(const QString& key) const override;
    bool setValue(const QString& key, const QString& text) override;

private:
    std::unique_ptr<base::SettingsService> m_own;
    base::SettingsService& m_service;
};

} // namespace store
