#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "SearchFixture.h"

namespace testing {

// Shows a window and makes it the active one, so that focus moves as for a person.
inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Types `text` key by key, characters beyond ASCII included.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Clicks into a box, types over its text, then tabs out of it.
inline void typeAndLeave(QWidget* window, const QString& boxName, const QString& text)
{
    auto* box = child<QLineEdit>(window, boxName);
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        typeText(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

inline QString boxText(QWidget* window, const QString& boxName)
{
    return child<QLineEdit>(window, boxName)->text();
}

inline void clickButton(QWidget* window, const QString& name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

// The visible top-level window of that object name, or null.
inline QWidget* openWindow(const QString& name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

// Deletes the windows that closed themselves.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The record number each line carries, top to bottom.
inline QList<int> lineNumbers(const QListWidget* list)
{
    QList<int> numbers;
    for (int i = 0; i < list->count(); ++i)
        numbers.append(list->item(i)->data(Qt::UserRole).toInt());
    return numbers;
}

// The seven day toggles, Sunday first.
inline const char* const DayToggles[] = {"ChkDimanche", "ChkLundi",    "ChkMardi", "ChkMercredi",
                                         "ChkJeudi",    "ChkVendredi", "ChkSamedi"};

inline const QString ErrorText =
    QStringLiteral("Attention, vous avez fait une erreur en remplissant le formulaire. Les erreurs "
                   "sont signalées par un caractère '#'. Veuillez les corriger, puis re-appuyer "
                   "sur 'Enregistrer'.");

} // namespace testing
