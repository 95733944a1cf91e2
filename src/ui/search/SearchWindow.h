#pragma once

#include <QDialog>

namespace ui {

// The frame both search windows share: a modeless dialog with a fixed border,
// a title and a close button, no maximise button, and no cancel button, so
// that Esc leaves it open.
class SearchWindow : public QDialog
{
    Q_OBJECT

protected:
    explicit SearchWindow(QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ui
