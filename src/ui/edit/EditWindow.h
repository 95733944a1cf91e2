#pragma once

#include <QPointer>

#include "ui/common/ProgramWindow.h"

namespace ui {

// A window of the editing chain. Every way of closing it (the close box, a
// cancel button, Esc where there is one) runs Form_Unload once, which enables
// the window that opened it; then it is gone, as every program window.
class EditWindow : public ProgramWindow
{
protected:
    EditWindow(const QString& name, const QString& caption, QWidget* opener, Escape escape,
               QWidget* parent);
    virtual void Form_Unload();

    QPointer<QWidget> m_opener;
};

} // namespace ui
