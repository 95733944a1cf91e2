#pragma once

#include <QDialog>
#include <QPointer>

namespace ui {

// A window of the editing chain: modeless, fixed border without minimise and
// maximise buttons, gone after its unload. Every way of closing it (the close
// box, a cancel button, Esc where there is one) runs Form_Unload once, which
// enables the window that opened it.
class EditWindow : public QDialog
{
public:
    enum class Escape
    {
        Closes, // the window has a cancel button
        Ignored,
    };

protected:
    EditWindow(const QString& name, const QString& caption, QWidget* opener, Escape escape,
               QWidget* parent);
    virtual void Form_Unload();
    void keyPressEvent(QKeyEvent* event) override;

    QPointer<QWidget> m_opener;

private:
    Escape m_escape;
};

} // namespace ui
