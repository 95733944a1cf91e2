#include "ListHelpers.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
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

// Opens the right-button menu of a list from the keyboard: Shift+F10 and the
// Menu key, at the current line, with the menu's first item active.
class KeyboardMenuOpener final : public QObject
{
public:
    explicit KeyboardMenuOpener(QAbstractItemView* list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const bool menuKey =
                key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
            if (menuKey) {
                open();
                return true;
            }
        }
        // The context menu event the system makes of the Menu key: the
        // position it gives is no line's.
        if (event->type() == QEvent::ContextMenu &&
            static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            open();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void open()
    {
        const QRect line = m_list->visualRect(m_list->currentIndex());
        if (!line.isValid())
            return;
        Q_EMIT m_list->customContextMenuRequested(line.center());
        // The menu just opened: the last visible one the handler made.
        const QList<QMenu*> menus = m_list->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
        for (auto menu = menus.crbegin(); menu != menus.crend(); ++menu) {
            if (!(*menu)->isVisible())
                continue;
            for (QAction* action : (*menu)->actions()) {
                if (action->isEnabled() && !action->isSeparator()) {
                    (*menu)->setActiveAction(action);
                    break;
                }
            }
            break;
        }
    }

    QAbstractItemView* m_list;
};

} // namespace

void openMenuFromKeyboard(QAbstractItemView* list)
{
    list->installEventFilter(new KeyboardMenuOpener(list));
}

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
