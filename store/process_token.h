#pragma once

#include <cstdint>

// What tells this process from a child it made by fork, without a system call on each ask: the
// process id, kept in a page that the system empties in the child at the fork (MADV_WIPEONFORK)
// and asked again there on first use. Where pages cannot be emptied so, the id is asked each
// time. Never 0.
std::uint64_t ProcessToken();
