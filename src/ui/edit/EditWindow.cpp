/*
 * Wires each window of the editing chain so that its finished signal runs Form_Unload, which
 * re-enables the opener if it still exists.
 */
#include "EditWindow.h"

namespace ui {

EditWindow::EditWindow(const QString& name, const QString& caption, QWidget* opener, Escape escape,
                       QWidget* parent)
    : ProgramWindow(name, caption, escape, parent), m_opener(opener)
{
    connect(this, &QDialog::finished, this, &EditWindow::Form_Unload);
}

void EditWindow::Form_Unload()
{
    if (m_opener)
        m_opener->setEnabled(true);
}

} // namespace ui
