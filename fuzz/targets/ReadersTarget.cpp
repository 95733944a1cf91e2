// The date, time and whole-number readers under several locales: whatever the
// text, no crash; a text they accept, written back and read again, gives the
// same value.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "store/OleDate.h"
#include "store/Regional.h"
#include "store/TextForms.h"

namespace fuzz {

// The first byte picks the locale and the rest is read as UTF-8; empty input and input over 256
// bytes are skipped.
int fuzzReaders(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 256)
        return 0;
    const store::Regional regional(localeNumber(data[0]));
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // A date is a day number: it must equal its own dayNumber, fall in years 100 to 9999, and read
    // back unchanged from its own written form.
    if (const auto day = regional.readDate(text)) {
        const auto date = store::ole::toDate(*day);
        if (!date || *day != double(store::ole::dayNumber(*day).value_or(-1)) ||
            date->year() < 100 || date->year() > 9999)
            propertyFailed("date value", text);
        const QString written = regional.dateText(*day);
        const auto again = regional.readDate(written);
        if (!again || *again != *day)
            propertyFailed("date round trip", text + QStringLiteral(" -> ") + written);
    }

    if (const auto time = store::Regional::readTime(text)) {
        const auto seconds = store::ole::secondsOfDay(*time);
        // A time is a fraction of a day, so it must lie in [0, 1).
        if (!seconds || *time < 0 || *time >= 1)
            propertyFailed("time value", text);
        const QString written = store::timeText(*time); // seconds dropped
        const auto again = store::Regional::readTime(written);
        // The written form drops seconds, so the reread value is compared after rounding down to
        // the minute: 45296 s (12:34:56) becomes 45240.
        if (!again || store::ole::secondsOfDay(*again) != *seconds / 60 * 60)
            propertyFailed("time round trip", text + QStringLiteral(" -> ") + written);
    }

    // The range is exactly qint16's, so readInt16 must give the same value.
    if (const auto number = regional.readWholeNumber(text, -32768, 32767)) {
        const QString written = QString::number(*number);
        if (regional.readWholeNumber(written, -32768, 32767) != number ||
            regional.readInt16(written) != qint16(*number))
            propertyFailed("number round trip", text + QStringLiteral(" -> ") + written);
    }
    if (const auto wide = regional.readWholeNumber(text, -999999999999999, 999999999999999)) {
        if (regional.readWholeNumber(QString::number(*wide), -999999999999999, 999999999999999) !=
            wide)
            propertyFailed("wide number round trip", text);
    }
    if (const auto decimal = regional.readDecimal(text)) {
        // Only NaN compares unequal to itself.
        if (*decimal != *decimal)
            propertyFailed("decimal is NaN", text);
        // A number without a fraction reads the same both ways.
        if (const auto whole = regional.readWholeNumber(text, -32768, 32767);
            whole && *decimal == double(qint64(*decimal)) && double(*whole) != *decimal)
            propertyFailed("decimal and whole number differ", text);
    }
    return 0;
}

} // namespace fuzz
