#pragma once

#include "platform/Host.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace korvane {

class ServiceEvents;

// Long work refused or broken off because the service is stopping.
class ServiceStopping : public std::runtime_error {
public:
    ServiceStopping()
        : std::runtime_error("Serviciul se opreste; lucrarea a fost intrerupta.") {}
};

// The host of a program without a window. A message is a line in its log and a question is
// answered No at once, since nobody is there to answer. Long work runs on a worker thread while
// the service's thread goes on with its minute checks and signals, as a window's thread would.
// Once a stop is asked for, long work breaks off at its next checkpoint and no new long work
// starts.
class ServiceHost : public Host {
public:
    explicit ServiceHost(ServiceEvents& events);

    // The text of a box.
    std::function<void(const std::string& text)> onMessage;
    // Runs on the service's thread, again and again while long work runs: waits a while for
    // events and handles them. It must not throw.
    std::function<void()> whileWorking;
    // Runs at processPendingMessages on the service's thread: handles pending events at once.
    std::function<void()> onPendingMessages;

    void requestStop() { m_stopping = true; }
    bool stopping() const { return m_stopping; }

    void setWaitCursor(bool) override {}
    void processPendingMessages() override;
    void longOperationCheckpoint() override;

protected:
    void showMessageBox(const std::string& text) override;
    bool showQuestionBox(const std::string& text) override;
    void runLongOperation(const std::function<void()>& work) override;

private:
    ServiceEvents& m_events;
    const std::thread::id m_serviceThread = std::this_thread::get_id();
    std::atomic<bool> m_stopping = false;
};

} // namespace korvane
