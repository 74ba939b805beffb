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

#include "core/text/decode_percent.h"

#include <array>
#include <cstdint>
#include <memory>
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

// Heads of the occurrence lists of the runs, by run key: open addressing,
// since a text can hold a hundred thousand different runs.
class RunHeads {
 public:
  RunHeads() : keys_(64, 0), heads_(64, -1) {}

  int& operator[](uint32_t key) {
    if (2 * (count_ + 1) > keys_.size()) Grow();
    size_t at = Slot(key);
    if (keys_[at] == 0) {
      keys_[at] = key;
      ++count_;
    }
    return heads_[at];
  }

 private:
  // Fibonacci hashing: the high bits of the product mix every byte of the key.
  size_t Slot(uint32_t key) const {
    const size_t mask = keys_.size() - 1;
    size_t at = uint32_t(key * 2654435761u) >> shift_;
    while (keys_[at] != 0 && keys_[at] != key) at = (at + 1) & mask;
    return at;
  }

  void Grow() {
    std::vector<uint32_t> old_keys(keys_.size() * 2, 0);
    std::vector<int> old_heads(heads_.size() * 2, -1);
    --shift_;
    old_keys.swap(keys_);
    old_heads.swap(heads_);
    for (size_t i = 0; i < old_keys.size(); ++i) {
      if (old_keys[i] == 0) continue;
      const size_t at = Slot(old_keys[i]);
      keys_[at] = old_keys[i];
      heads_[at] = old_heads[i];
    }
  }

  std::vector<uint32_t> keys_;
  std::vector<int> heads_;
  int shift_ = 32 - 6;  // 64 slots
  size_t count_ = 0;
};

class PercentDecoder {
 public:
  PercentDecoder(QStringView text, BlankEscapes blanks);
  QString Run();

 private:
  struct Node {
    char16_t c;
    int16_t escape;
    int next;
    int prev;
    uint32_t generation;  // changes whenever the node's character does
    uint32_t run;         // key of the run that starts here, or 0
  };
  // Occurrence lists: a "%" is entered when its escape or run becomes valid;
  // an entry whose node has changed since is passed over.
  struct Entry {
    int node;
    uint32_t generation;
    int next;
  };

  int Skip(int node, int count) const;
  int ReadEscape(int node) const;
  uint32_t ReadRun(int node) const;
  bool InRun(int node) const;
  void Enter(int& head, int node);
  bool Refresh(int node);
  void RefreshRun(int node);
  void ReplaceAt(int node, int consumed, char16_t first, char16_t second);
  void ReplaceEscape(int node);
  void ReplaceRun(int node);
  void SinglePass(int first_percent);
  void RunPass(int first_percent);
  bool Current(const Entry& entry) const;
  // Whether the node is a "%" that a pass may start at.
  bool PassStart(int node) const;

  std::unique_ptr<Node[]> nodes_;
  int size_;
  std::vector<Entry> entries_;
  std::array<int, kEscapeKinds> singles_;
  RunHeads runs_;
  bool keep_blank_escapes_;
};

PercentDecoder::PercentDecoder(QStringView text, BlankEscapes blanks)
    : nodes_(new Node[text.size()]),
      size_(int(text.size())),
      keep_blank_escapes_(blanks == BlankEscapes::Keep) {
  singles_.fill(-1);
  for (int i = 0; i < size_; ++i) {
    nodes_[i] = {text[i].unicode(), kNone, i + 1 < size_ ? i + 1 : kEnd, i - 1, 0, 0};
  }
  for (int i = 0; i < size_; ++i) Refresh(i);
  for (int i = 0; i < size_; ++i) RefreshRun(i);
}

int PercentDecoder::Skip(int node, int count) const {
  while (node != kEnd && count-- > 0) node = nodes_[node].next;
  return node;
}

int PercentDecoder::ReadEscape(int node) const {
  if (nodes_[node].c != u'%') return kNone;
  const int a = nodes_[node].next;
  if (a == kEnd) return kNone;
  const int high = HexValue(nodes_[a].c);
  if (high < 0) return kNone;
  const int b = nodes_[a].next;
  if (b == kEnd) return kLoneDigit + high;
  const int low = HexValue(nodes_[b].c);
  return low < 0 ? kNone : high * 16 + low;
}

uint32_t PercentDecoder::ReadRun(int node) const {
  const int lead = nodes_[node].escape;
  const int count = lead >= 0 && lead < kLoneDigit ? ContinuationCount(lead) : 0;
  if (count == 0) return 0;
  uint32_t key = uint32_t(lead) << 24;
  auto [low, high] = FirstContinuationRange(lead);
  int at = node;
  for (int k = 1; k <= count; ++k) {
    at = Skip(at, 3);
    if (at == kEnd || nodes_[at].c != u'%') return 0;
    const int byte = nodes_[at].escape;
    if (byte < low || byte > high) return 0;
    key |= uint32_t(byte) << (24 - 8 * k);
    low = 0x80;
    high = 0xBF;
  }
  return key;
}

bool PercentDecoder::InRun(int node) const {
  if (nodes_[node].run != 0) return true;
  int at = node;
  for (int k = 1; k <= 3; ++k) {
    for (int step = 0; step < 3 && at != kEnd; ++step) at = nodes_[at].prev;
    if (at == kEnd) return false;
    const Node& lead = nodes_[at];
    if (lead.c == u'%' && lead.run != 0 && RunLength(lead.run) > k) return true;
  }
  return false;
}

void PercentDecoder::Enter(int& head, int node) {
  entries_.push_back({node, nodes_[node].generation, head});
  head = int(entries_.size()) - 1;
}

// True when the node became a valid escape.
bool PercentDecoder::Refresh(int node) {
  const int escape = ReadEscape(node);
  if (escape == nodes_[node].escape) return false;
  nodes_[node].escape = int16_t(escape);
  if (escape == kNone) return false;
  Enter(singles_[escape], node);
  return true;
}

void PercentDecoder::RefreshRun(int node) {
  const uint32_t key = nodes_[node].c == u'%' ? ReadRun(node) : 0;
  if (key == nodes_[node].run) return;
  nodes_[node].run = key;
  if (key != 0) Enter(runs_[key], node);
}

// Puts one or two characters in place of the node and the consumed nodes
// after it, then looks again at every "%" whose escape or run reads them.
void PercentDecoder::ReplaceAt(int node, int consumed, char16_t first, char16_t second) {
  auto renew = [this](int at, char16_t c) {
    Node& n = nodes_[at];
    n.c = c;
    ++n.generation;
    n.escape = kNone;
    n.run = 0;
  };
  renew(node, first);
  int last = node;
  if (second != 0) {
    last = nodes_[node].next;
    renew(last, second);
    --consumed;
  }
  for (; consumed > 0; --consumed) {
    const int gone = nodes_[last].next;
    ++nodes_[gone].generation;
    const int after = nodes_[gone].next;
    nodes_[last].next = after;
    if (after != kEnd) nodes_[after].prev = last;
  }
  bool new_escape = Refresh(node);
  for (int at = nodes_[node].prev, k = 0; at != kEnd && k < 2; at = nodes_[at].prev, ++k) {
    new_escape = Refresh(at) || new_escape;
  }
  // A run can only come to be through a new escape: escapes never turn
  // invalid, and a run is replaced only as a whole.
  if (!new_escape) return;
  for (int at = node, k = 0; at != kEnd && k <= kRunLookBack; at = nodes_[at].prev, ++k) {
    RefreshRun(at);
  }
}

void PercentDecoder::ReplaceEscape(int node) {
  const int escape = nodes_[node].escape;
  if (escape >= kLoneDigit) {
    ReplaceAt(node, 1, char16_t(escape - kLoneDigit), 0);
  } else {
    ReplaceAt(node, 2, char16_t(escape), 0);  // 128 to 255 as Latin-1
  }
}

void PercentDecoder::ReplaceRun(int node) {
  const uint32_t key = nodes_[node].run;
  const char32_t cp = RunCodePoint(key);
  const int consumed = 3 * RunLength(key) - 1;
  if (cp > 0xFFFF) {
    ReplaceAt(node, consumed, QChar::highSurrogate(cp), QChar::lowSurrogate(cp));
  } else {
    ReplaceAt(node, consumed, char16_t(cp), 0);
  }
}

bool PercentDecoder::Current(const Entry& entry) const {
  const Node& n = nodes_[entry.node];
  return n.generation == entry.generation && n.c == u'%';
}

// The occurrences are those the list held when the pass began; an escape
// that a replacement of this pass creates waits for a later pass.
void PercentDecoder::SinglePass(int first_percent) {
  const int key = nodes_[first_percent].escape;
  int entry = std::exchange(singles_[key], -1);
  ReplaceEscape(first_percent);
  const bool may_be_in_run = key >= 0x80 && key < kLoneDigit;
  for (; entry >= 0; entry = entries_[entry].next) {
    const Entry found = entries_[entry];
    if (!Current(found) || nodes_[found.node].escape != key) continue;
    if (may_be_in_run && InRun(found.node)) continue;  // decodes with its run
    ReplaceEscape(found.node);
  }
}

void PercentDecoder::RunPass(int first_percent) {
  const uint32_t key = nodes_[first_percent].run;
  int entry = std::exchange(runs_[key], -1);
  ReplaceRun(first_percent);
  for (; entry >= 0; entry = entries_[entry].next) {
    const Entry found = entries_[entry];
    if (Current(found) && nodes_[found.node].run == key) ReplaceRun(found.node);
  }
}

bool PercentDecoder::PassStart(int node) const {
  return nodes_[node].c == u'%' && !(keep_blank_escapes_ && nodes_[node].escape == 0x20);
}

// A kept "%20" never changes (its digits are no "%"), so no pass ever starts
// before the first "%" that is not one.
QString PercentDecoder::Run() {
  if (size_ == 0) return {};
  int first = 0;  // the first node never goes: only nodes after a "%" do
  while (true) {
    while (first != kEnd && !PassStart(first)) first = nodes_[first].next;
    if (first == kEnd || nodes_[first].escape == kNone) break;
    if (nodes_[first].run != 0) {
      RunPass(first);
    } else {
      SinglePass(first);
    }
  }
  QString out(size_, Qt::Uninitialized);
  QChar* write = out.data();
  for (int at = 0; at != kEnd; at = nodes_[at].next) *write++ = QChar(nodes_[at].c);
  out.truncate(write - out.constData());
  return out;
}

}  // namespace

QString DecodePercent(const QString& text, BlankEscapes blanks) {
  // Text before the first "%" never changes.
  const qsizetype first = text.indexOf(u'%');
  if (first < 0) return text;
  return text.left(first) + PercentDecoder(QStringView(text).mid(first), blanks).Run();
}

void AppendPercentEscape(QString& text, unsigned char byte) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  text += u'%';
  text += QLatin1Char(kHexDigits[byte >> 4]);
  text += QLatin1Char(kHexDigits[byte & 0xf]);
}

int EscapedByte(QStringView text, qsizetype at) {
  if (at + 2 >= text.size() || text[at] != u'%') return -1;
  const int high = HexValue(text[at + 1].unicode());
  const int low = HexValue(text[at + 2].unicode());
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace kelvane
