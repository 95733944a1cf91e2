#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace store {
class ScheduleStore;
}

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

    // True when the store's last scan read the whole file. Otherwise shows its
    // error (unless this action showed it already) and gives false: the caller
    // then empties the list it built, which is incomplete.
    bool readWhole(const store::ScheduleStore& scheduleStore);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PromptService& m_prompt;
    QPointer<QWidget> m_window;
    bool m_shown = false;
};

} // namespace ui
