#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace korvane {

// What the engine needs from a window. Each window implements it; tests use InlineHost.
class Host {
public:
    virtual ~Host() = default;

    // A plain information box with one OK button, titled with the program's title. Pending
    // messages run before and after it, so that the window repaints.
    void showMessage(const std::string& text);
    // A confirmation box with Yes and No, with pending messages around it; true for Yes.
    bool askYesNo(const std::string& text);
    // The application-wide wait cursor on or off.
    virtual void setWaitCursor(bool on) = 0;
    // Lets pending window messages run: timers, menu commands and clicks may run inside.
    virtual void processPendingMessages() = 0;

    // Runs blocking work (a server command, packing an archive) while the window keeps handling
    // its messages; returns the work's result or rethrows its error here.
    template <typename Work>
    std::invoke_result_t<Work&> runLong(Work&& work);

    // Long work calls this between its blocks (from whatever thread runs it). A host whose window
    // thread runs freely during long work has nothing to do here; the inline host lets pending
    // messages run, as a window would between the blocks. A host that is ending throws here to
    // break the work off, which then leaves everything as a failure would.
    virtual void longOperationCheckpoint() {}

protected:
    virtual void showMessageBox(const std::string& text) = 0;
    virtual bool showQuestionBox(const std::string& text) = 0;
    // Runs the work to its end before returning. The work never throws. A host that is ending
    // may throw instead, without starting the work.
    virtual void runLongOperation(const std::function<void()>& work) = 0;
};

// The wait cursor for the lifetime of a scope, back to normal however the scope ends.
class WaitCursor {
public:
    explicit WaitCursor(Host& host)
        : m_host(host) {
        m_host.setWaitCursor(true);
    }
    ~WaitCursor() { m_host.setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Host& m_host;
};

inline void Host::showMessage(const std::string& text) {
    processPendingMessages();
    showMessageBox(text);
    processPendingMessages();
}

inline bool Host::askYesNo(const std::string& text) {
    processPendingMessages();
    const bool yes = showQuestionBox(text);
    processPendingMessages();
    return yes;
}

template <typename Work>
std::invoke_result_t<Work&> Host::runLong(Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    std::exception_ptr error;
    if constexpr (std::is_void_v<Result>) {
        runLongOperation([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<Result> result;
        runLongOperation([&] {
            try {
                result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace korvane
