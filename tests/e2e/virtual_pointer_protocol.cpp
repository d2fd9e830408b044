// The protocol's generated glue, compiled as C++ with the rest: its header
// first, so that the interfaces it defines keep their external linkage.
// Their visibility, which the header's declarations fixed already, is the
// one thing the compiler then ignores.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "wlr-virtual-pointer-unstable-v1-protocol.c"
#pragma GCC diagnostic pop
