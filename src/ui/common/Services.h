#pragma once

#include <QString>

namespace store {
class Clock;
class Regional;
class ScheduleStore;
class Settings;
class UtcSetting;
} // namespace store

namespace session {
class Session;
}

namespace radio {
class RadioSettings;
}

namespace ui {

class PromptService;

// What every window is handed: the one shared store and the platform services.
struct Services
{
    store::ScheduleStore& store; // the one store, with the shared record buffer
    session::Session& session;   // the data folder and every change of the data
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
