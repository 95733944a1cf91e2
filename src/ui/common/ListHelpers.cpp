#include "ListHelpers.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace ui {

namespace {

class TrailingBlanksDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        QString text = QStyledItemDelegate::displayText(value, locale);
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        text.truncate(end);
        return text;
    }
};

} // namespace

void hideTrailingBlanks(QAbstractItemView* list)
{
    list->setItemDelegate(new TrailingBlanksDelegate(list));
}

QFont fixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    return font;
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
