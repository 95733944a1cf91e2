#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

#include "store/Result.h"

namespace ui {

class PromptService;

// Tells the user when a list could not be read whole, once per user action:
// the key press and the release of one key stroke refresh a list twice, and
// the user hears of the failure once. A new key press or mouse press starts a
// new action.
class ReadErrorNotice : public QObject
{
public:
    ReadErrorNotice(PromptService& prompt, QWidget* window);
    ~ReadErrorNotice() override;

    // True when the listing read the whole file. Otherwise shows its read
    // error (unless this action showed it already) and gives false: the caller
    // then shows no list, as an incomplete one is no answer.
    template <typename T> bool readWhole(const store::Result<T>& listed)
    {
        return listed.ok() || tell(listed.error());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the error once per user action; false.
    bool tell(const store::Error& error);

    PromptService& m_prompt;
    QPointer<QWidget> m_window;
    bool m_shown = false;
};

} // namespace ui
