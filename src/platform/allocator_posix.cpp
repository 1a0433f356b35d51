#include <malloc.h>

#include "platform/allocator.h"

void prepareAllocatorForArchiving() {}
