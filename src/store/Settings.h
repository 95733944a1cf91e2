#pragma once

#include <memory>

#include <QString>

class QSettings;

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

// The per-user settings store (QSettings, native format), or a given file.
class UserSettings final : public Settings
{
public:
    UserSettings();                                // the user's native store
    explicit UserSettings(const QString& iniFile); // a file (tests, tools)
    ~UserSettings() override;

    QString value(const QString& key) const override;
    bool setValue(const QString& key, const QString& text) override;

    // The QSettings behind both constructors: the user's store, or `iniFile`.
    static std::unique_ptr<QSettings> open(const QString& iniFile = QString());

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace store
