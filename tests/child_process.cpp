/*
 * Runs a callable in a forked child that leaves through _exit, so it never returns into the
 * caller's code, and collects its exit status.
 */
#include "tests/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

pid_t Spawn(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 0;
        try {
            work();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    return child;
}

int ExitStatusOf(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
