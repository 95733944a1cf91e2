#include "ListHelpers.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace ui {

namespace {

constexpr double FixedPitchPoints = 9.75;

// The characters of the list lines: times, dates, frequencies, days, the
// "???" of an unreadable value and the texts of stations and programmes.
const QString& lineCharacters()
{
    static const QString characters =
        QStringLiteral("0123456789 :/-?.,;'()#&+*"
                       "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                       "àâäçéèêëîïôöùûüÿÀÂÇÉÈÊÔÙÜñÑß€");
    return characters;
}

} // namespace

const QStringList& fixedPitchFamilies()
{
    static const QStringList families{QStringLiteral("Noto Sans Mono"),
                                      QStringLiteral("DejaVu Sans Mono"),
                                      QStringLiteral("Liberation Mono"),
                                      QStringLiteral("Courier New"), QStringLiteral("Courier")};
    return families;
}

QString unequalAdvances(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(u'0');
    QString unequal;
    for (const QChar c : lineCharacters()) {
        if (std::abs(metrics.horizontalAdvance(c) - width) > 0.01)
            unequal += c;
    }
    return unequal;
}

QFont fixedPitchFontFrom(const QFont& preferred)
{
    QFont font = preferred;
    font.setPointSizeF(FixedPitchPoints);
    if (unequalAdvances(font).isEmpty())
        return font;
    for (const QString& family : fixedPitchFamilies()) {
        QFont candidate(family);
        candidate.setStyleHint(QFont::TypeWriter);
        candidate.setPointSizeF(FixedPitchPoints);
        if (unequalAdvances(candidate).isEmpty())
            return candidate;
    }
    return font; // none better: the lines as close to columns as the system allows
}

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

namespace {

// Swallows the right button's presses, releases and drags on a list's viewport.
class RightClickKeeper final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton)
                return true;
            break;
        case QEvent::MouseMove:
            if (static_cast<const QMouseEvent*>(event)->buttons() & Qt::RightButton)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepHighlightOnRightClick(QAbstractItemView* list)
{
    list->viewport()->installEventFilter(new RightClickKeeper(list));
}

void hideTrailingBlanks(QAbstractItemView* list)
{
    list->setItemDelegate(new TrailingBlanksDelegate(list));
}

QFont fixedPitchFont()
{
    static const QFont chosen =
        fixedPitchFontFrom(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return chosen;
}

} // namespace ui
