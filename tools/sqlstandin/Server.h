#pragma once

#include "tools/sqlstandin/Session.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <thread>

namespace korvane::sqlstandin {

// Listens on 127.0.0.1 and serves each connection on a thread of its own.
class Server {
public:
    // Binds the port (0: a free one chosen by the system). Throws std::system_error.
    Server(std::uint16_t port, ServerContext& context);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t port() const { return m_port; }

    // Accepts connections until stopFd becomes readable, then ends every connection and returns
    // once their threads have finished.
    void run(int stopFd);

private:
    struct Worker {
        int socket;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void accept();
    void reapFinished();
    void stopAll();

    ServerContext& m_context;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::uint16_t m_nextSpid = 51; // the first user connection's number on a real server
    std::list<Worker> m_workers;
};

} // namespace korvane::sqlstandin
