#include "EditWindow.h"

#include <QKeyEvent>

namespace ui {

EditWindow::EditWindow(const QString& name, const QString& caption, QWidget* opener, Escape escape,
                       QWidget* parent)
    : QDialog(parent), m_opener(opener), m_escape(escape)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    connect(this, &QDialog::finished, this, [this] {
        Form_Unload();
        deleteLater();
    });
}

void EditWindow::Form_Unload()
{
    if (m_opener)
        m_opener->setEnabled(true);
}

void EditWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_escape == Escape::Ignored) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
