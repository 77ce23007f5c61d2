// How the process's memory allocator serves documents of many megabytes.
#pragma once

// To be called once at the start of a program that loads documents. glibc
// raises its threshold for giving a large block a mapping of its own each
// time such a block is freed, so that later large blocks come from its
// heaps instead; the record chunks of a second load (the read-back of a
// save) then left megabytes there that it could not hand back. Fixed at its
// usual value, every large block keeps a mapping of its own and goes back
// to the system when freed. Elsewhere it does nothing.
void KeepLargeBlocksMapped();
