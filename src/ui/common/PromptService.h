#pragma once

#include <QString>

class QWidget;

namespace ui {

// Every message box of the program goes through this service, so that tests can
// record and answer them without a modal loop.
class PromptService
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Critical,
    };
    enum class Buttons
    {
        Ok,
        OkCancel,
        YesNo,
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No,
    };

    virtual ~PromptService() = default;
    // An empty title stands for the program's title ("Kelvoran"). A Yes/No
    // question closed without an answer (Esc, the close box) answers Cancel.
    virtual Answer show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                        Buttons buttons = Buttons::Ok) = 0;
};

// The real one: a QMessageBox showing its text as plain text.
class MessageBoxPrompt final : public PromptService
{
public:
    Answer show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                Buttons buttons) override;
};

} // namespace ui
