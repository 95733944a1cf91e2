#pragma once

#include <QString>
#include <QStringList>

namespace query {

// The one order of every sorted list: by text ignoring case, ties broken by
// plain code-unit order.
bool listLess(const QString& a, const QString& b);

// The index at which `text` goes in a list kept in that order (after equal lines).
qsizetype sortedInsertIndex(const QStringList& lines, const QString& text);

// Sorts in that order, equal lines keeping their order.
void sortLines(QStringList& lines);

} // namespace query
