#pragma once

#include <QDialog>

namespace ui {

// The frame of every window of the program: a modeless dialog (so that a
// default button answers Enter) with a fixed border, a title and a close box,
// no minimise or maximise button. Esc closes only a window that has a cancel
// button.
//
// The one rule for a window's life: it is deleted once it has closed, however
// it closed (close box, button, Esc, its opener), when control is back in the
// event loop that closed it, so never under a running message box. Whoever
// keeps a window holds it in a QPointer, which turns null then. A window made
// on the stack (a test) must therefore not be closed.
class ProgramWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Escape
    {
        Closes,  // the window has a cancel button
        Ignored, // it has none: Esc leaves it open
    };

protected:
    ProgramWindow(const QString& name, const QString& caption, Escape escape, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;

private:
    Escape m_escape;
};

} // namespace ui
