/*
 * Builds the frame shared by the program's windows: a modeless dialog that deletes itself on
 * close, with a title bar, system menu and close box, and that swallows a bare Esc when made with
 * Escape::Ignored.
 */
#include "ProgramWindow.h"

#include <QKeyEvent>

namespace ui {

ProgramWindow::ProgramWindow(const QString& name, const QString& caption, Escape escape,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_escape(escape)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ProgramWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_escape == Escape::Ignored) {
        // Accepting the event keeps the Esc from reaching QDialog or the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
