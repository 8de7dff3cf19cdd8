#pragma once

#include "computer/draft_prompts.h"
#include "computer/one_shot.h"

#include <chrono>
#include <memory>

// Draft prompts that stay open until the test answers them, and count what was asked.
class FakeDraftPrompts final : public DraftPrompts {
public:
    int confirms = 0;
    int picks = 0;
    Question lastQuestion;

    QCoro::Task<bool> confirm(Question question) override
    {
        ++confirms;
        lastQuestion = question;
        co_await waitForAnswer();
        co_return m_yes;
    }
    QCoro::Task<std::optional<QString>> chooseOpenFile() override
    {
        ++picks;
        co_await waitForAnswer();
        co_return m_path;
    }

    bool open() const { return m_open && !m_open->isDone(); }
    void answer(bool yes)
    {
        m_yes = yes;
        m_open->complete();
    }
    void pick(std::optional<QString> path)
    {
        m_path = std::move(path);
        m_open->complete();
    }

private:
    QCoro::Task<> waitForAnswer()
    {
        auto shot = m_open = std::make_shared<OneShot>();
        co_await OneShot::wait(shot, std::chrono::minutes(1));
    }

    std::shared_ptr<OneShot> m_open;
    bool m_yes = false;
    std::optional<QString> m_path;
};
