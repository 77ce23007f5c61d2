// Fresh memory made present by a thread of its own, ahead of the first
// writes to it: the system's work of providing pages (zeroing them, mapping
// them) moves off the thread that fills them.
#pragma once

#include <cstddef>

// Asks for the pages of [Start, Start + Bytes) to be made present soon. The
// contents are not touched, so the memory may be in use already. Does
// nothing where the system cannot do this or threads are missing.
void WarmPagesAhead(void* Start, std::size_t Bytes);
