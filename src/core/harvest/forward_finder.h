#pragma once

#include <QString>
#include <QStringView>
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/harvest/text_search.h"

namespace kelvane {

// The next occurrence of a character at or after a position, for positions
// that never go backwards: each search starts where the last one stopped, so
// all the searches of a pass together read the text once.
class ForwardFinder {
 public:
  ForwardFinder(QStringView text, QChar wanted) : text_(text), wanted_(wanted) {}

  // Position of the first `wanted` at or after `from`, -1 when none.
  qsizetype Next(qsizetype from) {
    if (exhausted_ || (found_ >= from && found_ >= 0)) return exhausted_ ? -1 : found_;
    found_ = text_.indexOf(wanted_, from);
    exhausted_ = found_ < 0;
    return found_;
  }

 private:
  QStringView text_;
  QChar wanted_;
  qsizetype found_ = -1;
  bool exhausted_ = false;
};

// The next occurrence of a word of ASCII letters, letter case ignored, at or
// after a position. One tight pass over the text: a letter and its other case
// differ only in bit 0x20, so each character costs one comparison, and with
// SSE2 the first two letters are compared at eight places at once.
class ForwardWordFinder {
 public:
  ForwardWordFinder(QStringView text, QStringView word) : text_(text), word_(word) {}

  qsizetype Next(qsizetype from) const {
    const qsizetype size = word_.size();
    if (size == 0 || from < 0) return -1;
    const char16_t first = char16_t(word_[0].unicode() | 0x20);
    const char16_t second = size > 1 ? char16_t(word_[1].unicode() | 0x20) : 0;
    const char16_t* data = reinterpret_cast<const char16_t*>(text_.data());
    const qsizetype last = text_.size() - size;
    qsizetype i = from;
#ifdef __SSE2__
    if (size > 1) {
      const __m128i fold = _mm_set1_epi16(0x20);
      const __m128i want_first = _mm_set1_epi16(short(first));
      const __m128i want_second = _mm_set1_epi16(short(second));
      // The eight places i to i + 7 read up to i + 8, which lies at or before `last`.
      for (; i + 8 <= last; i += 8) {
        const __m128i a = _mm_or_si128(Load(data + i), fold);
        const __m128i b = _mm_or_si128(Load(data + i + 1), fold);
        unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(a, want_first), _mm_cmpeq_epi16(b, want_second))));
        while (mask != 0) {
          const int bit = std::countr_zero(mask);
          mask &= ~(3u << bit);  // each place sets two bits
          const qsizetype at = i + bit / 2;
          if (StartsWithFolded(text_.mid(at, size), word_)) return at;
        }
      }
    }
#endif
    for (; i <= last; ++i) {
      if (char16_t(data[i] | 0x20) != first) continue;
      if (size > 1 && char16_t(data[i + 1] | 0x20) != second) continue;
      if (StartsWithFolded(text_.mid(i, size), word_)) return i;
    }
    return -1;
  }

 private:
#ifdef __SSE2__
  static __m128i Load(const char16_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
#endif

  QStringView text_;
  QStringView word_;
};

}  // namespace kelvane
