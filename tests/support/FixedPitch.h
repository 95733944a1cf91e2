#pragma once

// Whether the lines of a list line up in columns in a font: the program's own
// measure of equal advances, never Qt's fixed-pitch flag (which calls Noto Sans
// Mono proportional). For window tests, which link the windows' library.

#include <QFont>
#include <QFontInfo>
#include <QString>

#include "ui/common/ListHelpers.h"

namespace testing {

// Empty when the characters of the lines have equal advances in `font`; else
// which family and characters differ, for QVERIFY2.
inline QString fixedPitchProblem(const QFont& font)
{
    const QString unequal = ui::unequalAdvances(font);
    if (unequal.isEmpty())
        return {};
    return QStringLiteral("in %1 these characters have another advance than \"0\": %2")
        .arg(QFontInfo(font).family(), unequal);
}

} // namespace testing
