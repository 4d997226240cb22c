#pragma once

// The window runs one command after another, and some of them (a district's delete with its
// thousands of records) allocate and free megabytes. Left as it starts, the C library hands
// a freed top of the heap back to the system at once and maps each large block anew, so the
// small command after a large one pays for unmapping its memory and for flushing the other
// cores' address caches, which costs as much as the command's own work. This keeps up to
// 32 MiB of freed memory in the process for the next command instead; call it first in main.
void KeepFreedMemoryForReuse();
