#include "platform/InlineHost.h"

#include <stdexcept>

namespace korvane {

void InlineHost::showMessageBox(const std::string& text) {
    m_events.push_back({EventKind::Message, text});
}

bool InlineHost::showQuestionBox(const std::string& text) {
    if (m_answers.empty())
        throw std::logic_error("InlineHost: no answer scripted for the question: " + text);
    const bool answer = m_answers.front();
    m_answers.pop_front();
    m_events.push_back({EventKind::Question, text, answer});
    return answer;
}

void InlineHost::setWaitCursor(bool on) {
    m_waitCursor = on;
    m_events.push_back({on ? EventKind::WaitCursorOn : EventKind::WaitCursorOff, {}});
}

void InlineHost::processPendingMessages() {
    ++m_pendingMessageRuns;
    if (onPendingMessages)
        onPendingMessages();
}

void InlineHost::runLongOperation(const std::function<void()>& work) {
    ++m_longOperations;
    if (onLongOperation)
        onLongOperation();
    work();
}

std::vector<std::string> InlineHost::messages() const {
    return textsOf(EventKind::Message);
}

std::vector<std::string> InlineHost::questions() const {
    return textsOf(EventKind::Question);
}

std::vector<std::string> InlineHost::textsOf(EventKind kind) const {
    std::vector<std::string> texts;
    for (const Event& event : m_events)
        if (event.kind == kind)
            texts.push_back(event.text);
    return texts;
}

} // namespace korvane
