#pragma once

#include <QString>

namespace store {
class Clock;
class Regional;
class ScheduleStore;
class Settings;
class UtcSetting;
} // namespace store

namespace ui {

class PromptService;

// What every window is handed: the one shared store and the platform services.
struct Services
{
    store::ScheduleStore& store;
    const store::Clock& clock;
    const store::Regional& regional;
    store::UtcSetting& utcSetting;
    PromptService& prompt;
    QString programFolder;               // the folder the program runs from
    store::Settings* settings = nullptr; // the other settings ("Schedules/..."); none: not kept
};

} // namespace ui
