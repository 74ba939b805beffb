#pragma once

// What the fuzz targets share: a way to take an input apart, a check that
// stops the run like a crash (so the fuzzer keeps the input), and the Qt
// application object that event-driven routines need.

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kelvane::fuzz {

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(condition) ::kelvane::fuzz::Check((condition), #condition)

inline void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "kelvane-fuzz";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// Hands out the input piece by piece; a piece past the end is empty or 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size)
      : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }

  uint8_t Byte() { return AtEnd() ? 0 : uint8_t(bytes_[pos_++]); }

  // The bytes up to the next line feed (not included), or all that is left.
  QByteArray LineBytes() {
    qsizetype end = bytes_.indexOf('\n', pos_);
    if (end < 0) end = bytes_.size();
    const QByteArray line = bytes_.mid(pos_, end - pos_);
    pos_ = end + 1;
    return line;
  }
  QString Line() { return QString::fromUtf8(LineBytes()); }

  QByteArray RestBytes() {
    const QByteArray rest = AtEnd() ? QByteArray() : bytes_.mid(pos_);
    pos_ = bytes_.size();
    return rest;
  }
  QString Rest() { return QString::fromUtf8(RestBytes()); }
  // Every 16-bit unit as it comes, lone surrogates and all.
  QString RestAsUnits() {
    const QByteArray rest = RestBytes();
    QString text;
    for (qsizetype i = 0; i + 1 < rest.size(); i += 2)
      text += QChar(char16_t(uint8_t(rest[i]) | (uint8_t(rest[i + 1]) << 8)));
    return text;
  }
  // The first byte chooses: UTF-8 text, or 16-bit units (text that no valid
  // UTF-8 can give).
  QString Text() { return Byte() % 4 == 3 ? RestAsUnits() : Rest(); }

 private:
  QByteArray bytes_;
  qsizetype pos_ = 0;
};

// Cut points for feeding `size` bytes in pieces, chosen by `seed`.
inline QList<qsizetype> PieceEnds(qsizetype size, uint32_t seed) {
  QList<qsizetype> ends;
  qsizetype at = 0;
  while (at < size) {
    seed = seed * 1103515245u + 12345u;
    at += 1 + qsizetype((seed >> 16) % 17);
    ends.append(at < size ? at : size);
  }
  return ends;
}

}  // namespace kelvane::fuzz
