#pragma once

#include <QString>

namespace store {
class Clock;
class Regional;
class ScheduleStore;
class Settings;
class UtcSetting;
class WriterLock;
} // namespace store

namespace radio {
class RadioSettings;
}

namespace ui {

class PromptService;

// What every window is handed: the one shared store and the platform services.
struct Services
{
    store::ScheduleStore& store;
    store::WriterLock& writerLock; // one writer at a time on the store's data file
    const store::Clock& clock;
    const store::Regional& regional;
    store::UtcSetting& utcSetting;
    PromptService& prompt;
    QString programFolder; // the folder the program runs from
    // The radio's settings; without them no radio is set up and "Radio..."
    // cannot be opened.
    radio::RadioSettings* radio = nullptr;
    store::Settings* settings = nullptr; // the other settings ("Schedules/..."); none: not kept
};

} // namespace ui
