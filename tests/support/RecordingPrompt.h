#pragma once

#include <deque>
#include <vector>

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include "ui/common/PromptService.h"

namespace testing {

// Records every message box and answers as told (OK, or Yes to a Yes/No
// question, when told nothing).
class RecordingPrompt final : public ui::PromptService
{
public:
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
        QString over;         // the object name of the window the box belongs to
        QStringList onScreen; // the object names of the windows shown meanwhile
    };

    Answer show(QWidget* parent, const QString& title, const QString& text, Icon icon,
                Buttons buttons) override
    {
        QStringList windows;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                windows.append(window->objectName());
        }
        shown.push_back({title, text, icon, buttons,
                         parent ? parent->window()->objectName() : QString(), windows});
        if (answers.empty())
            return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<Answer> answers;
};

} // namespace testing
