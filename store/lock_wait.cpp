#include "store/lock_wait.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <unistd.h>

// timer_create(2) names the thread a SIGEV_THREAD_ID timer signals by this field; the C
// library may declare the field without giving it that name (Debian 12's does).
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace {

[[noreturn]] void ThrowSystem(int error, const char* call)
{
    throw std::system_error(error, std::generic_category(), call);
}

// The signal that interrupts a waiting lock request. Its handler does nothing; being caught
// without SA_RESTART is what makes the request return EINTR.
int WakeSignal()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        if (::sigaction(SIGRTMIN, &action, nullptr) != 0) {
            ThrowSystem(errno, "sigaction");
        }
    });
    return SIGRTMIN;
}

timespec TimespecOf(std::chrono::nanoseconds span)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// A timer that sends the wake signal to this thread alone, first at `first` and then every
// `every`, so that a signal that came just before the request began to wait is followed by
// another. Deleted when the wait ends.
class WakeTimer {
public:
    WakeTimer(std::chrono::nanoseconds first, std::chrono::nanoseconds every)
    {
        sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = WakeSignal();
        event.sigev_notify_thread_id = ::gettid();
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
            ThrowSystem(errno, "timer_create");
        }
        const itimerspec times{TimespecOf(every), TimespecOf(first)};
        if (::timer_settime(timer_, 0, &times, nullptr) != 0) {
            const int error = errno;
            ::timer_delete(timer_);
            ThrowSystem(error, "timer_settime");
        }
    }
    ~WakeTimer() { ::timer_delete(timer_); }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

private:
    timer_t timer_ {};
};

} // namespace

bool WaitForLock(int fd, short type, std::chrono::milliseconds timeout)
{
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &request) == 0) {
        return true;
    }
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
        ThrowSystem(errno, "fcntl");
    }
    if (timeout.count() <= 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const WakeTimer timer(timeout, std::chrono::milliseconds(10));
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLKW, &request) == 0) {
            return true;
        }
        if (errno != EINTR) {
            ThrowSystem(errno, "fcntl");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
}
