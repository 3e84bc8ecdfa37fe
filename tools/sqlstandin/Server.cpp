#include "tools/sqlstandin/Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace korvane::sqlstandin {
namespace {

[[noreturn]] void throwSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

Server::Server(std::uint16_t port, ServerContext& context)
    : m_context(context) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        throwSystemError("cannot create a socket");
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only, never other interfaces
    address.sin_port = htons(port);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int reason = errno;
        ::close(m_listener);
        errno = reason;
        throwSystemError("cannot listen on 127.0.0.1");
    }
    if (::listen(m_listener, SOMAXCONN) != 0)
        throwSystemError("cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

Server::~Server() {
    stopAll();
    ::close(m_listener);
}

void Server::run(int stopFd) {
    for (;;) {
        pollfd descriptors[] = {{m_listener, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throwSystemError("cannot wait for connections");
        }
        if (descriptors[1].revents != 0)
            break;
        if (descriptors[0].revents & POLLIN)
            accept();
        reapFinished();
    }
    stopAll();
}

void Server::accept() {
    const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
        // Out of descriptors or memory: the connection waits in the backlog a while, rather
        // than the loop spinning on it. Other failures are a client that gave up.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            std::cerr << "sqlstandin: cannot accept a connection: " << std::strerror(errno) << "\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return;
    }
    const std::uint16_t spid = m_nextSpid++;
    if (m_nextSpid == 0)
        m_nextSpid = 51;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, socket, spid, finished] {
        Session(socket, spid, m_context).run();
        *finished = true;
    });
    m_workers.push_back({socket, std::move(thread), std::move(finished)});
}

void Server::reapFinished() {
    for (auto worker = m_workers.begin(); worker != m_workers.end();) {
        if (!*worker->finished) {
            ++worker;
            continue;
        }
        worker->thread.join();
        ::close(worker->socket);
        worker = m_workers.erase(worker);
    }
}

void Server::stopAll() {
    // Shutting a socket down wakes its session wherever it waits.
    for (Worker& worker : m_workers)
        ::shutdown(worker.socket, SHUT_RDWR);
    for (Worker& worker : m_workers) {
        worker.thread.join();
        ::close(worker.socket);
    }
    m_workers.clear();
}

} // namespace korvane::sqlstandin
