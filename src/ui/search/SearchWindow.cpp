/*
 * Builds the modeless frame the search windows share and swallows a bare Esc so it never closes
 * them; any other key goes to QDialog.
 */
#include "SearchWindow.h"

#include <QKeyEvent>

namespace ui {

SearchWindow::SearchWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setModal(false);
}

void SearchWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
