// Tuning of the C library's memory allocator for the work the tool does.
#pragma once

// Keeps the memory that each archive entry's compressor allocates and frees inside the
// process instead of returning it to the system after every entry.
void prepareAllocatorForArchiving();
