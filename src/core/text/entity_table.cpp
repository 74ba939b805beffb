/*
 * Builds on first use a table of named character references and a case-blind index into it. The
 * table holds the four markup names, then the Latin-1 names for codes 160 to 255. FindEntityRow
 * folds a name to upper case and packs it into an integer key. It then picks between the one or
 * two rows that share that key.
 */
#include "core/text/entity_table.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/text/text_search.h"

namespace kelvane {

namespace {

// Names of the codes 160 to 255, in code order.
constexpr std::array<QStringView, 96> kLatin1Names = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",
    u"uml",    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",
    u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot",
    u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest",
    u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",
    u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",
    u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",  u"szlig",
    u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
    u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide",
    u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};

// Decoded text for each Latin-1 code is the code itself, with a few exceptions: 160 gives a plain
// space, both guillemets give a straight quote, and 172 and 182 give empty text, which
// DecodeEntities treats as a reference that vanishes.
QString Latin1Text(int code) {
  switch (code) {
    case 160: return QStringLiteral(" ");   // an ordinary space
    case 171:                                // laquo
    case 187: return QStringLiteral("\"");  // raquo
    case 172:                                // not
    case 182: return QString();              // para
    default: return QString(QChar(char16_t(code)));
  }
}

std::vector<EntityRow> BuildTable() {
  std::vector<EntityRow> rows = {
      {u"quot", QStringLiteral("\" ")},
      {u"amp", QStringLiteral("&")},
      {u"lt", QStringLiteral("<")},
      {u"gt", QStringLiteral(">")},
  };
  // Row i + 4 holds code 160 + i. For example, Agrave (192) lands at row 36 and agrave (224) at
  // row 68, after it.
  for (int code = 160; code <= 255; ++code) rows.push_back({kLatin1Names[code - 160], Latin1Text(code)});
  return rows;
}

// Six characters at eight bits each take 48 bits, so a whole name fits in the key.
constexpr qsizetype kLongestName = 6;

// Folded name packed into 64 bits; 0 for anything that cannot be a name.
uint64_t NameKey(QStringView name) {
  if (name.isEmpty() || name.size() > kLongestName) return 0;
  uint64_t key = 0;
  for (QChar c : name) {
    const char16_t u = FoldAscii(c.unicode());
    // FoldAscii changes only a to z, so any non-ASCII character stays above 0x7F and rules the
    // name out.
    if (u > 0x7F) return 0;
    // Each folded character lies between 1 and 0x7F. So a non-empty name never gives 0, and two
    // different folded spellings never share a key. "agrave" and "AGRAVE" share one.
    key = (key << 8) | u;
  }
  return key;
}

struct Rows {
  int first = -1;
  int second = -1;  // the lower-case twin, after its upper-case row
};

const std::unordered_map<uint64_t, Rows>& RowsByName() {
  static const std::unordered_map<uint64_t, Rows> rows_by_name = [] {
    std::unordered_map<uint64_t, Rows> map;
    const auto table = EntityTable();
    for (int row = 0; row < int(table.size()); ++row) {
      // operator[] starts a key at two -1 values. The first row with that key goes to first and
      // the next to second, so the upper-case spelling, which comes earlier in the table, is
      // always first.
      Rows& rows = map[NameKey(table[row].name)];
      (rows.first < 0 ? rows.first : rows.second) = row;
    }
    return map;
  }();
  return rows_by_name;
}

}  // namespace

std::span<const EntityRow> EntityTable() {
  static const std::vector<EntityRow> table = BuildTable();
  return table;
}

int FindEntityRow(QStringView name) {
  const uint64_t key = NameKey(name);
  if (key == 0) return -1;
  const auto& map = RowsByName();
  const auto found = map.find(key);
  if (found == map.end()) return -1;
  const Rows& rows = found->second;
  // Only the exact lower-case spelling selects the second row. For example, "agrave" gives 68,
  // while "AGRAVE" or "aGrave" give 36.
  if (rows.second >= 0 && name == EntityTable()[rows.second].name) return rows.second;
  return rows.first;
}

}  // namespace kelvane
