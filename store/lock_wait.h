#pragma once

#include <chrono>

// Takes an OFD lock of the whole file open as `fd`, waiting in the kernel's queue for at most
// `timeout`: a waiter is woken the moment the holder lets go, so a program that takes and drops
// the lock again and again cannot starve it, as it could one that polls. False when the lock was
// still held by another when the time ran out; other failures throw std::system_error.
bool WaitForLock(int fd, short type, std::chrono::milliseconds timeout);
