#include "ListHelpers.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>

#include "query/SortOrder.h"

namespace ui {

QFont fixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    return font;
}

int insertSorted(QListWidget* list, const QString& text, int recordNo)
{
    // Binary search for the first line that sorts after `text`.
    int low = 0;
    int high = list->count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (query::listLess(text, list->item(mid)->text()))
            high = mid;
        else
            low = mid + 1;
    }
    auto* item = new QListWidgetItem(text);
    if (recordNo >= 0)
        item->setData(Qt::UserRole, recordNo);
    list->insertItem(low, item);
    return low;
}

bool addSortedUnique(QComboBox* box, const QString& text)
{
    int low = 0;
    int high = box->count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (query::listLess(text, box->itemText(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    // Equal texts sort next to each other, just before the insertion point.
    for (int i = low - 1; i >= 0; --i) {
        const QString existing = box->itemText(i);
        if (existing == text)
            return false;
        if (existing.compare(text, Qt::CaseInsensitive) != 0)
            break;
    }
    box->insertItem(low, text);
    return true;
}

QStringList listLines(const QListWidget* list)
{
    QStringList lines;
    lines.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

} // namespace ui
