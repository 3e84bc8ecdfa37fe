#pragma once

#include "platform/Host.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

// A host for tests and command-line tools: no window, long operations run in place, questions
// answered from a script, and a record of everything shown.
class InlineHost : public Host {
public:
    enum class EventKind { Message, Question, WaitCursorOn, WaitCursorOff };
    struct Event {
        EventKind kind;
        std::string text;    // the message or question; empty for cursor changes
        bool answer = false; // Yes or No, for a question
    };

    void setWaitCursor(bool on) override;
    void processPendingMessages() override;
    void longOperationCheckpoint() override { processPendingMessages(); }

    // The answer to the next question not yet answered. A question with no answer scripted
    // throws std::logic_error, which fails the test that asked it.
    void queueAnswer(bool yes) { m_answers.push_back(yes); }

    // Runs at every processPendingMessages: a test puts here what a window would do meanwhile
    // (a timer tick, a click).
    std::function<void()> onPendingMessages;
    // Runs at the start of every long operation, before its work.
    std::function<void()> onLongOperation;

    const std::vector<Event>& events() const { return m_events; }
    std::vector<std::string> messages() const;
    std::vector<std::string> questions() const;
    bool waitCursorShown() const { return m_waitCursor; }
    int pendingMessageRuns() const { return m_pendingMessageRuns; }
    int longOperations() const { return m_longOperations; }

protected:
    void showMessageBox(const std::string& text) override;
    bool showQuestionBox(const std::string& text) override;
    void runLongOperation(const std::function<void()>& work) override;

private:
    std::vector<std::string> textsOf(EventKind kind) const;

    std::vector<Event> m_events;
    std::deque<bool> m_answers;
    bool m_waitCursor = false;
    int m_pendingMessageRuns = 0;
    int m_longOperations = 0;
};

} // namespace korvane
