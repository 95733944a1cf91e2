#include "SortOrder.h"

#include <algorithm>

namespace query {

bool listLess(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return a < b;
}

void sortLines(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(), listLess);
}

} // namespace query
