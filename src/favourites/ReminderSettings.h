#pragma once

#include <optional>

namespace store {
class Settings;
}

namespace favourites {

// The reminders' settings: "Reminders/Enabled" (default true),
// "Reminders/Minutes" (1..120, default 5) and "Reminders/Tune" (default
// false). What is missing or unreadable reads as the default.
struct ReminderSettings
{
    static constexpr int DefaultMinutes = 5;
    static constexpr int MinMinutes = 1;
    static constexpr int MaxMinutes = 120;

    bool enabled = true;
    int minutes = DefaultMinutes;
    bool tune = false;

    static ReminderSettings read(const store::Settings* settings);
    // The minutes of the calendar's alarms: none while the reminders are off.
    std::optional<int> alarmMinutes() const
    {
        return enabled ? std::optional<int>(minutes) : std::nullopt;
    }
    // False when the settings store refused it.
    bool write(store::Settings& settings) const;
};

} // namespace favourites
