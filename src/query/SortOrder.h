#pragma once

#include <QString>
#include <QStringList>

namespace query {

// The one order of every sorted list: by text ignoring case, ties broken by
// plain code-unit order.
bool listLess(const QString& a, const QString& b);

// Sorts in that order, equal lines keeping their order.
void sortLines(QStringList& lines);

} // namespace query
