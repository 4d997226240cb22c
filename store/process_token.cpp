/*
 * Gives the process id from a cached atomic, which reads zero again in a forked child and is then
 * filled anew.
 */
#include "store/process_token.h"

#include <atomic>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using TokenSlot = std::atomic<std::uint64_t>;

// The slot in a page emptied at every fork; null when the system cannot empty one.
TokenSlot* SlotWipedAtFork()
{
    // The child inherits this pointer, and the page stays mapped there.
    static TokenSlot* const slot = []() -> TokenSlot* {
        const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* page = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) {
            return nullptr;
        }
        if (::madvise(page, size, MADV_WIPEONFORK) != 0) {
            ::munmap(page, size);
            return nullptr;
        }
        return new (page) TokenSlot(0);
    }();
    return slot;
}

} // namespace

std::uint64_t ProcessToken()
{
    TokenSlot* slot = SlotWipedAtFork();
    if (slot == nullptr) {
        return static_cast<std::uint64_t>(::getpid());
    }
    std::uint64_t token = slot->load(std::memory_order_relaxed);
    // Zero means no use yet in this process, or a fork since. Threads that meet here at once store
    // the same id, so relaxed order is enough.
    if (token == 0) {
        token = static_cast<std::uint64_t>(::getpid());
        slot->store(token, std::memory_order_relaxed);
    }
    return token;
}
