// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of sessions.h: a thread for each piece of work. Windows has no fork, and a
// thread cannot be ended safely from outside: a stopped session ends by the stop flag that
// every one of its waits looks at, the flag of the threads started apart (thread_stop.h).
#include "gateway/system/sessions.h"

#include <winsock2.h>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "gateway/win32/thread_stop.h"
#include "process/system_error.h"

namespace qeltra::gateway {

namespace {

// How often the stopped listener looks whether its sessions have ended.
constexpr DWORD END_CHECK_MS = 50;

// The work that has ended and not yet been reaped, written by the threads and taken by the
// loop.
struct Ended {
    std::mutex mutex;
    std::vector<ApartId> ids;
};

// Never destroyed: a thread still running when the gateway exits may record its end then.
Ended& ended() {
    static auto* const list = new Ended();
    return *list;
}

// The stop flag of every thread started apart: set by stop_apart, once the listener has said
// how many sessions it tells to end.
StopFlag apart_stop = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

std::atomic<ApartId> next_id{1};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// What a thread is given; the thread owns it.
struct Start {
    std::function<int()> work;
    std::optional<StreamHandle> connection;
    ApartId id;
};

DWORD WINAPI run_apart(void* start_pointer) {
    const std::unique_ptr<Start> start(static_cast<Start*>(start_pointer));
    win32::use_stop_flag(apart_stop);
    // The thread ends with work's status, as a session process does on POSIX; one that fails
    // still has its connection closed and its end recorded.
    int status = 1;
    try {
        status = start->work();
    } catch (const std::exception&) {
        status = 1;
    }
    if (start->connection) {
        ::closesocket(static_cast<SOCKET>(*start->connection));
    }
    Ended& list = ended();
    const std::lock_guard<std::mutex> hold(list.mutex);
    list.ids.push_back(start->id);
    return static_cast<DWORD>(status);
}

}  // namespace

std::optional<ApartId> start_apart(std::function<int()> work,
                                   std::optional<StreamHandle> connection,
                                   const std::vector<StreamHandle>& /*loop_handles*/,
                                   std::string& problem) {
    const ApartId id = next_id++;
    auto start = std::make_unique<Start>(Start{std::move(work), connection, id});
    HANDLE thread = ::CreateThread(nullptr, 0, run_apart, start.get(), 0, nullptr);
    if (thread == nullptr) {
        problem = process::system_error_text(static_cast<int>(::GetLastError()));
        return std::nullopt;
    }
    static_cast<void>(start.release());  // the thread has it now
    ::CloseHandle(thread);
    return id;
}

std::vector<ApartId> reap_apart() {
    Ended& list = ended();
    const std::lock_guard<std::mutex> hold(list.mutex);
    return std::exchange(list.ids, {});
}

std::size_t stop_apart(const std::vector<ApartId>& running,
                       std::chrono::steady_clock::time_point deadline) {
    apart_stop = 1;
    std::vector<ApartId> left = running;
    const auto forget_ended = [&left] {
        for (const ApartId id : reap_apart()) {
            std::erase(left, id);
        }
    };
    forget_ended();
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        ::Sleep(END_CHECK_MS);
        forget_ended();
    }
    return left.size();
}

}  // namespace qeltra::gateway
