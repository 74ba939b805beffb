#pragma once

namespace kelvane {

// How a batch's items ended.
struct BatchCounts {
  int retrieved = 0;
  int resumed = 0;  // of the retrieved, those that continued an earlier file
  int skipped = 0;  // the stored file was the server's copy
  int failed = 0;
};

}  // namespace kelvane
