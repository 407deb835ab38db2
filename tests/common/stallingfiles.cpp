/*
 * Puts its own open() before the C library's: a path holding "stalled" first blocks on a condition
 * variable shared by the process, then the call goes on to the next open(). release() sets a flag
 * that is never cleared, so stalling ends for good.
 */
#include "stallingfiles.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

constexpr auto LongestStall = std::chrono::seconds(20);

struct Stalls {
    std::mutex mutex;
    std::condition_variable releasing;
    bool released = false;
    std::atomic<int> waiting{0};
};

// Never destroyed: a stalled open may still wait while the process exits.
Stalls &stalls()
{
    static Stalls *state = new Stalls;
    return *state;
}

void stallIfAsked(const char *path)
{
    if (!path || !std::strstr(path, "stalled"))
        return;
    Stalls &state = stalls();
    ++state.waiting;
    std::unique_lock<std::mutex> locker(state.mutex);
    state.releasing.wait_for(locker, LongestStall, [&state] { return state.released; });
    --state.waiting;
}

} // namespace

namespace StallingFiles {

int held()
{
    return stalls().waiting;
}

void release()
{
    Stalls &state = stalls();
    {
        // The flag changes under the mutex, so that a waiter between checking it and falling
        // asleep cannot miss the wake-up.
        const std::lock_guard<std::mutex> locker(state.mutex);
        state.released = true;
    }
    state.releasing.notify_all();
}

} // namespace StallingFiles

extern "C" __attribute__((visibility("default"))) int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    // O_TMPFILE includes the O_DIRECTORY bit, so all its bits are compared: a plain directory open
    // passes no mode to read.
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    stallIfAsked(path);
    using Open = int (*)(const char *, int, ...);
    static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}
