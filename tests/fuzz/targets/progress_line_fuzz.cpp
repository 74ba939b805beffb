// The terminal's progress lines from any figures: they fit the width.
#include <cstring>

#include "core/run/progress_line.h"
#include "fuzz_support.h"

namespace {

// Reads sizeof(T) bytes and copies their bits into T. Any pattern can reach the code this way,
// including negative counts and NaN or infinite rates.
template <typename T>
T Take(kelvane::fuzz::Input& input) {
  unsigned char bytes[sizeof(T)];
  for (unsigned char& b : bytes) b = input.Byte();
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  fuzz::Input input(data, size);
  TransferFigures figures;
  figures.done = Take<qint64>(input);
  figures.total = Take<qint64>(input);
  figures.bytes_per_second = Take<double>(input);
  // The width runs from 1 to 256, since a uint8_t plus one is never zero.
  const int width = Take<uint8_t>(input) + 1;
  const int done = Take<int>(input);
  const int left = Take<int>(input);
  figures.name = input.Line();
  const QString directory = input.Rest();

  ByteCountText(figures.done);
  const QString line = TransferProgressLine(figures, width);
  const QString crawl = CrawlProgressLine(done, left, directory, width);
  FitKeepingEnd(directory, width);
  // Only widths of 40 or more are checked for fit. Narrower widths are still run, for crashes
  // only.
  if (width >= 40) {
    // The line stays at least one column short of the width.
    FUZZ_CHECK(line.size() <= width - 1);
    FUZZ_CHECK(crawl.size() <= width - 1);
  }
  return 0;
}
