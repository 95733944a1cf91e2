#pragma once

#include <deque>
#include <vector>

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
    };

    Answer show(QWidget*, const QString& title, const QString& text, Icon icon,
                Buttons buttons) override
    {
        shown.push_back({title, text, icon, buttons});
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
