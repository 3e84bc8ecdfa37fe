#pragma once

#include <chrono>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace korvane {

// What a signal asks of the service.
struct ServiceSignals {
    std::string stop; // the name of the signal that asks it to stop (SIGTERM, SIGINT); empty: none
    bool reread = false; // SIGHUP: read backup.ini again
};

// What the service's thread waits for: the signals that stop it or have it read its settings
// again, the end of long work on another thread, or time passing. The signals given are blocked
// in the calling thread, and so in every thread it starts later, and read through a descriptor
// instead of a handler, so that nothing is interrupted halfway; construct it before any thread.
class ServiceEvents {
public:
    explicit ServiceEvents(std::initializer_list<int> signals);
    virtual ~ServiceEvents();
    ServiceEvents(const ServiceEvents&) = delete;
    ServiceEvents& operator=(const ServiceEvents&) = delete;

    // Waits up to timeout, or until a signal comes or wake() is called; what the signals ask.
    ServiceSignals wait(std::chrono::milliseconds timeout);
    // Waits for the next minute check between jobs; a test passes the time on its own clock.
    virtual ServiceSignals letTimePass(std::chrono::milliseconds timeout) { return wait(timeout); }
    // From any thread: the wait under way, or else the next one, returns at once.
    void wake();
    // From any thread: what a signal would ask, without one.
    void post(const ServiceSignals& signals);

private:
    void readSignals(ServiceSignals& signals);
    void takePosted(ServiceSignals& signals);

    int m_signalDescriptor = -1;
    int m_wakeDescriptor = -1;
    std::mutex m_postedMutex;
    std::vector<ServiceSignals> m_posted;
};

} // namespace korvane
