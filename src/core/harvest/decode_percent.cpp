// Percent decoding in one sweep with the results of the pass-by-pass rule.
//
// The rule: while the text holds a "%", take the escape at the first "%"; stop
// if it is not hexadecimal; otherwise replace every occurrence of it (letter
// case ignored) and start again from the first "%". Rescanning the whole text
// for every pass is quadratic, so the text lives in a linked list of
// characters, and every "%" whose escape is valid sits in a bucket keyed by
// that escape. A pass then touches only the occurrences it replaces.
//
// Why buckets stay right: an escape whose two characters are hex digits cannot
// change until it is replaced itself (only a "%" is ever replaced, and only its
// own two characters go with it). The only "%" whose meaning can change is one
// whose next two characters hold a "%": when that inner escape is replaced,
// the outer one is looked at again. New "%" characters appear only where an
// escape decodes to "%", and again they are looked at right away.
//
// UTF-8: a valid multi-byte sequence of escapes ("%C3%A9") is a run. A pass
// whose first "%" starts a run replaces every occurrence of that run; a pass
// for a single escape of 128 to 255 leaves the escapes that belong to a run
// alone, since they decode with their run.

#include "core/harvest/url_toolkit.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvane {

namespace {

constexpr int kNone = -1;
constexpr int kEnd = -1;
// Escape states of a "%": kNone, 0 to 255 for two hex digits, kLoneDigit + d
// for a single hex digit d that ends the text.
constexpr int kLoneDigit = 256;
constexpr int kEscapeKinds = kLoneDigit + 16;
// How many characters before a change may hold a "%" whose escape or run
// reads that change: a run spans at most 12 characters, and the escape
// states of the two characters before the change may have moved.
constexpr int kRunLookBack = 14;

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Number of continuation bytes a lead byte asks for; 0 when it is no lead.
int ContinuationCount(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Allowed range of the first continuation byte; the limits keep out overlong
// forms, surrogates and code points above U+10FFFF.
std::pair<int, int> FirstContinuationRange(int lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

// A run key packs its bytes, lead first, into the high end of 32 bits; the
// lead byte tells the length, and no valid key is 0.
int RunLength(uint32_t key) { return 1 + ContinuationCount(int(key >> 24)); }

char32_t RunCodePoint(uint32_t key) {
  const int length = RunLength(key);
  const int lead = int(key >> 24);
  char32_t cp = char32_t(lead & (0xFF >> (length + 1)));
  for (int k = 1; k < length; ++k) cp = (cp << 6) | ((key >> (24 - 8 * k)) & 0x3F);
  return cp;
}

class PercentDecoder {
 public:
  explicit PercentDecoder(const QString& text);
  QString Run();

 private:
  struct Entry {
    int node;
    uint32_t generation;
  };

  int Skip(int node, int count) const;
  int ReadEscape(int node) const;
  uint32_t ReadRun(int node) const;
  bool InRun(int node) const;
  void Refresh(int node);
  void RefreshRun(int node);
  void ReplaceAt(int node, int consumed, char16_t first, char16_t second);
  void ReplaceEscape(int node);
  void ReplaceRun(int node);
  void SinglePass(int first_percent);
  void RunPass(int first_percent);
  bool Current(const Entry& entry) const;

  std::vector<char16_t> chars_;
  std::vector<int> next_;
  std::vector<int> prev_;
  std::vector<uint32_t> generation_;  // changes whenever a node's character does
  std::vector<int16_t> escape_;
  std::vector<uint32_t> run_;  // run key of the run that starts here, or 0
  std::vector<std::vector<Entry>> singles_;
  std::unordered_map<uint32_t, std::vector<Entry>> runs_;
};

PercentDecoder::PercentDecoder(const QString& text)
    : chars_(text.size()),
      next_(text.size()),
      prev_(text.size()),
      generation_(text.size(), 0),
      escape_(text.size(), kNone),
      run_(text.size(), 0),
      singles_(kEscapeKinds) {
  const int size = int(text.size());
  for (int i = 0; i < size; ++i) {
    chars_[i] = text[i].unicode();
    next_[i] = i + 1 < size ? i + 1 : kEnd;
    prev_[i] = i - 1;
  }
  for (int i = 0; i < size; ++i) Refresh(i);
  for (int i = 0; i < size; ++i) RefreshRun(i);
}

int PercentDecoder::Skip(int node, int count) const {
  while (node != kEnd && count-- > 0) node = next_[node];
  return node;
}

int PercentDecoder::ReadEscape(int node) const {
  if (chars_[node] != u'%') return kNone;
  const int a = next_[node];
  if (a == kEnd) return kNone;
  const int high = HexValue(chars_[a]);
  if (high < 0) return kNone;
  const int b = next_[a];
  if (b == kEnd) return kLoneDigit + high;
  const int low = HexValue(chars_[b]);
  return low < 0 ? kNone : high * 16 + low;
}

uint32_t PercentDecoder::ReadRun(int node) const {
  const int lead = escape_[node];
  const int count = lead >= 0 && lead < kLoneDigit ? ContinuationCount(lead) : 0;
  if (count == 0) return 0;
  uint32_t key = uint32_t(lead) << 24;
  auto [low, high] = FirstContinuationRange(lead);
  int at = node;
  for (int k = 1; k <= count; ++k) {
    at = Skip(at, 3);
    if (at == kEnd || chars_[at] != u'%') return 0;
    const int byte = escape_[at];
    if (byte < low || byte > high) return 0;
    key |= uint32_t(byte) << (24 - 8 * k);
    low = 0x80;
    high = 0xBF;
  }
  return key;
}

bool PercentDecoder::InRun(int node) const {
  if (run_[node] != 0) return true;
  int at = node;
  for (int k = 1; k <= 3; ++k) {
    for (int step = 0; step < 3 && at != kEnd; ++step) at = prev_[at];
    if (at == kEnd) return false;
    if (chars_[at] == u'%' && run_[at] != 0 && RunLength(run_[at]) > k) return true;
  }
  return false;
}

void PercentDecoder::Refresh(int node) {
  const int escape = ReadEscape(node);
  if (escape == escape_[node]) return;
  escape_[node] = int16_t(escape);
  if (escape != kNone) singles_[escape].push_back({node, generation_[node]});
}

void PercentDecoder::RefreshRun(int node) {
  const uint32_t key = chars_[node] == u'%' ? ReadRun(node) : 0;
  if (key == run_[node]) return;
  run_[node] = key;
  if (key != 0) runs_[key].push_back({node, generation_[node]});
}

// Puts one or two characters in place of the node and the consumed nodes
// after it, then looks again at every "%" whose escape or run reads them.
void PercentDecoder::ReplaceAt(int node, int consumed, char16_t first, char16_t second) {
  auto renew = [this](int at, char16_t c) {
    chars_[at] = c;
    ++generation_[at];
    escape_[at] = kNone;
    run_[at] = 0;
  };
  renew(node, first);
  int last = node;
  if (second != 0) {
    last = next_[node];
    renew(last, second);
    --consumed;
  }
  for (; consumed > 0; --consumed) {
    const int gone = next_[last];
    ++generation_[gone];
    const int after = next_[gone];
    next_[last] = after;
    if (after != kEnd) prev_[after] = last;
  }
  Refresh(node);
  for (int at = prev_[node], k = 0; at != kEnd && k < 2; at = prev_[at], ++k) Refresh(at);
  for (int at = node, k = 0; at != kEnd && k <= kRunLookBack; at = prev_[at], ++k) {
    RefreshRun(at);
  }
}

void PercentDecoder::ReplaceEscape(int node) {
  const int escape = escape_[node];
  if (escape >= kLoneDigit) {
    ReplaceAt(node, 1, char16_t(escape - kLoneDigit), 0);
  } else {
    ReplaceAt(node, 2, char16_t(escape), 0);  // 128 to 255 as Latin-1
  }
}

void PercentDecoder::ReplaceRun(int node) {
  const uint32_t key = run_[node];
  const char32_t cp = RunCodePoint(key);
  const int consumed = 3 * RunLength(key) - 1;
  if (cp > 0xFFFF) {
    ReplaceAt(node, consumed, QChar::highSurrogate(cp), QChar::lowSurrogate(cp));
  } else {
    ReplaceAt(node, consumed, char16_t(cp), 0);
  }
}

bool PercentDecoder::Current(const Entry& entry) const {
  return generation_[entry.node] == entry.generation && chars_[entry.node] == u'%';
}

// The occurrences are those the bucket held when the pass began; an escape
// that a replacement of this pass creates waits for a later pass.
void PercentDecoder::SinglePass(int first_percent) {
  const int key = escape_[first_percent];
  std::vector<Entry> found = std::exchange(singles_[key], {});
  ReplaceEscape(first_percent);
  const bool may_be_in_run = key >= 0x80 && key < kLoneDigit;
  for (const Entry& entry : found) {
    if (!Current(entry) || escape_[entry.node] != key) continue;
    if (may_be_in_run && InRun(entry.node)) continue;  // decodes with its run
    ReplaceEscape(entry.node);
  }
}

void PercentDecoder::RunPass(int first_percent) {
  const uint32_t key = run_[first_percent];
  std::vector<Entry> found = std::exchange(runs_[key], {});
  ReplaceRun(first_percent);
  for (const Entry& entry : found) {
    if (Current(entry) && run_[entry.node] == key) ReplaceRun(entry.node);
  }
}

QString PercentDecoder::Run() {
  if (chars_.empty()) return {};
  int first = 0;  // the first node never goes: only nodes after a "%" do
  while (true) {
    while (first != kEnd && chars_[first] != u'%') first = next_[first];
    if (first == kEnd || escape_[first] == kNone) break;
    if (run_[first] != 0) {
      RunPass(first);
    } else {
      SinglePass(first);
    }
  }
  QString out;
  out.reserve(qsizetype(chars_.size()));
  for (int at = 0; at != kEnd; at = next_[at]) out.append(QChar(chars_[at]));
  return out;
}

}  // namespace

QString DecodePercent(const QString& text) {
  if (!text.contains(u'%')) return text;
  return PercentDecoder(text).Run();
}

}  // namespace kelvane
