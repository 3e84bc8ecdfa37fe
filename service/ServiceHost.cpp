#include "service/ServiceHost.h"

#include "service/ServiceEvents.h"

namespace korvane {

ServiceHost::ServiceHost(ServiceEvents& events)
    : m_events(events) {}

void ServiceHost::processPendingMessages() {
    if (std::this_thread::get_id() == m_serviceThread && onPendingMessages)
        onPendingMessages();
}

void ServiceHost::longOperationCheckpoint() {
    if (m_stopping)
        throw ServiceStopping();
}

void ServiceHost::showMessageBox(const std::string& text) {
    if (onMessage)
        onMessage(text);
}

bool ServiceHost::showQuestionBox(const std::string& text) {
    showMessageBox(text + " (fara raspuns: Nu)");
    return false;
}

// Throws ServiceStopping, without running the work, once a stop has been asked for.
void ServiceHost::runLongOperation(const std::function<void()>& work) {
    if (m_stopping)
        throw ServiceStopping();
    std::atomic<bool> ended = false;
    std::thread worker([&] {
        work();
        ended = true;
        m_events.wake();
    });
    while (!ended)
        if (whileWorking)
            whileWorking();
        else
            m_events.wait(std::chrono::milliseconds(100));
    worker.join();
}

} // namespace korvane
