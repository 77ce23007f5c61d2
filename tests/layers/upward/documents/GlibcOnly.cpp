// A documents file that needs a header of one C library: the layer check
// must refuse it.
#include <iconv.h>
