/*
 * Maps ReminderSettings to text values under three "Reminders/" keys. Anything missing or unusable
 * falls back to the struct's defaults.
 */
#include "ReminderSettings.h"

#include <QString>

#include "base/SettingsService.h"
#include "store/Settings.h"

namespace favourites {

namespace {

const QString EnabledKey = QStringLiteral("Reminders/Enabled");
const QString MinutesKey = QStringLiteral("Reminders/Minutes");
const QString TuneKey = QStringLiteral("Reminders/Tune");

bool readFlag(const store::Settings& settings, const QString& key, bool fallback)
{
    // An absent or unrecognised flag text gives no value, so value_or returns `fallback`.
    return base::flagFromText(settings.value(key)).value_or(fallback);
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ReminderSettings ReminderSettings::read(const store::Settings* settings)
{
    ReminderSettings values;
    // Without a settings store, the defaults are returned.
    if (!settings)
        return values;
    values.enabled = readFlag(*settings, EnabledKey, values.enabled);
    values.tune = readFlag(*settings, TuneKey, values.tune);
    bool number = false;
    const int minutes = settings->value(MinutesKey).trimmed().toInt(&number);
    // A non-number, or a value such as 0 or 121 outside 1..120, keeps the default of 5.
    if (number && minutes >= MinMinutes && minutes <= MaxMinutes)
        values.minutes = minutes;
    return values;
}

bool ReminderSettings::write(store::Settings& settings) const
{
    // && stops at the first value the store refuses, so later keys are not written in that call.
    return settings.setValue(EnabledKey, flagText(enabled)) &&
           settings.setValue(MinutesKey, QString::number(minutes)) &&
           settings.setValue(TuneKey, flagText(tune));
}

} // namespace favourites
