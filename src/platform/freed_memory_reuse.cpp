#include "platform/freed_memory_reuse.h"

#include <malloc.h>

namespace kelvane {

void KeepFreedMemoryForReuse() {
  constexpr int kKeptBytes = 32 * 1024 * 1024;
  // Blocks below this come from the heap rather than from a mapping of their own...
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  // ...and the heap's free top is kept until it is twice that.
  mallopt(M_TRIM_THRESHOLD, 2 * kKeptBytes);
}

}  // namespace kelvane
