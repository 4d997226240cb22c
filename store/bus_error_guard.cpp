#include "store/bus_error_guard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>

namespace {

// What the running guarded work of this thread may fault on, and where to jump back to.
struct Guard {
    sigjmp_buf* jump = nullptr;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
};

thread_local Guard guard;

struct sigaction previousAction {};

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
    if (guard.jump != nullptr && info->si_code > 0 && address >= guard.begin && address < guard.end) {
        sigjmp_buf* jump = guard.jump;
        guard.jump = nullptr;
        siglongjmp(*jump, 1);
    }
    // Not ours: the handler that was there before has it, and this one stays for the next
    // guarded work.
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // The default ends the process: a fault happens again when the handler returns, now under
    // the default; a signal sent by a program is sent again.
    ::sigaction(SIGBUS, &previousAction, nullptr);
    if (info->si_code <= 0) {
        std::raise(signal);
    }
}

bool InstallHandler()
{
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // Not blocked while handled: the jump back leaves the signal mask as it was, so the guard
    // never pays a system call to save or restore it.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previousAction) == 0;
}

} // namespace

bool RunUnlessBusError(const std::uint8_t* begin, const std::uint8_t* end, void (*work)(void*), void* context)
{
    // Without the handler nothing is guarded, and the caller reads another way.
    static const bool installed = InstallHandler();
    if (!installed) {
        return false;
    }
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) {
        return false;
    }
    guard = {&jump, begin, end};
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    guard.jump = nullptr;
    return true;
}
