#pragma once

#include <memory>

#include <QString>

#include "radio/RigClient.h"

namespace base {
class SettingsService;
}

namespace radio {

// The radio as set up in "Radio...".
struct RadioConfig
{
    bool enabled = false; // "Use a radio through rigctld"
    Endpoint endpoint;    // localhost:4532
    bool setMode = true;  // "Set AM mode when tuning"
};

// The radio settings: section "Radio", keys "Enabled", "Host", "Port" and
// "SetMode"; what is missing or unreadable reads as the default.
class RadioSettings
{
public:
    virtual ~RadioSettings() = default;
    virtual RadioConfig read() const = 0;
    // False when the settings store refused it.
    virtual bool write(const RadioConfig& config) = 0;
    // How long a client of this radio waits (2 s; tests give less).
    virtual Timeouts timeouts() const { return {}; }
};

// The per-user settings store (QSettings, native format), or a given file.
class QSettingsRadioSettings final : public RadioSettings
{
public:
    explicit QSettingsRadioSettings(base::SettingsService& service);
    QSettingsRadioSettings(); // the user's native store
    // A file (tests, tools), with the waits of its clients.
    explicit QSettingsRadioSettings(const QString& iniFile, Timeouts timeouts = {});
    ~QSettingsRadioSettings() override;

    RadioConfig read() const override;
    bool write(const RadioConfig& config) override;
    Timeouts timeouts() const override { return m_timeouts; }

private:
    std::unique_ptr<base::SettingsService> m_own;
    base::SettingsService& m_service;
    Timeouts m_timeouts;
};

} // namespace radio
