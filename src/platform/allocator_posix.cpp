#include <malloc.h>

#include "platform/allocator.h"

namespace {

constexpr int kMiB = 1 << 20;

}  // namespace

void prepareAllocatorForArchiving() {
  // Each entry's compressor allocates about half a MiB in blocks of 64 to 128 KiB and frees
  // it when the entry is done. Left to its dynamic thresholds, glibc may serve such blocks
  // with mmap, or hand the top of the heap back to the system after an entry and fault the
  // same pages in again for the next one; which it does depends on the order of the other
  // allocations around it. Fixed thresholds keep that memory in the heap for reuse whatever
  // the order; it is a few MiB at most, since the archive streams to disk.
  ::mallopt(M_MMAP_THRESHOLD, 4 * kMiB);
  ::mallopt(M_TRIM_THRESHOLD, 16 * kMiB);
  ::mallopt(M_TOP_PAD, kMiB);
}
