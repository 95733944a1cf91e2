#include "PromptService.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

PromptService::Answer MessageBoxPrompt::show(QWidget* parent, const QString& title,
                                             const QString& text, Icon icon, Buttons buttons)
{
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Kelvoran") : title);
    // Whatever the text holds (a file's first line, a server's reply), it is
    // shown as it stands, never read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Esc and the close box answer neither: a hidden button of their own.
        QAbstractButton* neither = box.addButton(QMessageBox::Cancel);
        neither->hide();
        box.setEscapeButton(neither);
        box.exec();
        if (box.clickedButton() == box.button(QMessageBox::Yes))
            return Answer::Yes;
        return box.clickedButton() == box.button(QMessageBox::No) ? Answer::No : Answer::Cancel;
    }
    }
    const int answer = box.exec();
    return answer == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

} // namespace ui
