#include "service/ServiceEvents.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace korvane {
namespace {

void take(ServiceSignals& into, const ServiceSignals& signals) {
    if (into.stop.empty())
        into.stop = signals.stop;
    into.reread = into.reread || signals.reread;
}

ServiceSignals meaningOf(std::uint32_t number) {
    if (number == SIGHUP)
        return {"", true};
    return {number == SIGINT ? "SIGINT" : "SIGTERM"};
}

} // namespace

ServiceEvents::ServiceEvents(std::initializer_list<int> signals) {
    m_wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeDescriptor < 0)
        throw std::runtime_error(std::string("Cannot make an event descriptor: ") +
                                 std::strerror(errno));
    if (signals.size() == 0)
        return;
    sigset_t set;
    sigemptyset(&set);
    for (int number : signals)
        sigaddset(&set, number);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_signalDescriptor = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_signalDescriptor < 0)
        throw std::runtime_error(std::string("Cannot read signals: ") + std::strerror(errno));
}

ServiceEvents::~ServiceEvents() {
    if (m_signalDescriptor >= 0)
        ::close(m_signalDescriptor);
    ::close(m_wakeDescriptor);
}

ServiceSignals ServiceEvents::wait(std::chrono::milliseconds timeout) {
    pollfd descriptors[2] = {{m_wakeDescriptor, POLLIN, 0}, {m_signalDescriptor, POLLIN, 0}};
    const nfds_t count = m_signalDescriptor >= 0 ? 2 : 1;
    const int milliseconds = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
        0, std::min<std::chrono::milliseconds::rep>(timeout.count(), 24 * 3600 * 1000)));
    if (::poll(descriptors, count, milliseconds) < 0 && errno != EINTR)
        throw std::runtime_error(std::string("Cannot wait for events: ") + std::strerror(errno));
    ServiceSignals signals;
    std::uint64_t wakes = 0;
    while (::read(m_wakeDescriptor, &wakes, sizeof wakes) > 0) {
    }
    readSignals(signals);
    takePosted(signals);
    return signals;
}

void ServiceEvents::readSignals(ServiceSignals& signals) {
    if (m_signalDescriptor < 0)
        return;
    signalfd_siginfo information{};
    while (::read(m_signalDescriptor, &information, sizeof information) ==
           static_cast<ssize_t>(sizeof information))
        take(signals, meaningOf(information.ssi_signo));
}

void ServiceEvents::takePosted(ServiceSignals& signals) {
    const std::lock_guard lock(m_postedMutex);
    for (const ServiceSignals& posted : m_posted)
        take(signals, posted);
    m_posted.clear();
}

void ServiceEvents::wake() {
    const std::uint64_t one = 1;
    while (::write(m_wakeDescriptor, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void ServiceEvents::post(const ServiceSignals& signals) {
    {
        const std::lock_guard lock(m_postedMutex);
        m_posted.push_back(signals);
    }
    wake();
}

} // namespace korvane
