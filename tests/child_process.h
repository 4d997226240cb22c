#pragma once

#include <functional>
#include <sys/types.h>

// Another program on the same files, made by fork: its exit status is 0 when `work` returned
// normally, 1 when it threw.
pid_t Spawn(const std::function<void()>& work);
// Waits for the child; -1 when it did not exit normally.
int ExitStatusOf(pid_t child);
