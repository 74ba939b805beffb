#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

#include "core/text/forward_finder.h"

namespace kelvane {

// The e-mail harvest: the address of every "mailto:" link of a page, in
// order. A link's text runs from the "mailto:" to the next double quote; the
// link is skipped (an empty address) when that text holds a "/" or "\" or no
// "@" with a "." after it; otherwise it is cut at the first "_" after the "@"
// and its plain text (StripTags) is the address.
//
// Every search moves forward only, and a link's text is read only as far as
// it decides the address: up to its last "&", "%" or ">" (markup that can
// change what comes before it) and then until the address is complete. When
// such markup lies more than kLinkReadLimit characters into the link, the
// address is the plain text of the link's first kLinkReadLimit characters.
// So a page costs time in proportion to its length, however its links run on.
class PageEmails {
 public:
  static constexpr qsizetype kLinkReadLimit = 512;

  // `source` must outlive the reader.
  explicit PageEmails(QStringView source);

  // The address of the next link (empty when the link is skipped); nullopt
  // when no link is left.
  std::optional<QString> Next();

  // How many characters of link text were read so far to find the addresses.
  qsizetype CharactersRead() const { return characters_read_; }

 private:
  QString AddressOf(qsizetype start, qsizetype end);
  // The last "&", "%" or ">" before `end` (ends never go backwards); -1 when none.
  qsizetype LastMarkupBefore(qsizetype end);

  QStringView text_;
  qsizetype from_ = 0;
  ForwardFinder quote_;
  ForwardFinder slash_;
  ForwardFinder backslash_;
  ForwardFinder at_;
  ForwardFinder dot_;
  ForwardFinder underscore_;
  qsizetype markup_scanned_to_ = 0;
  qsizetype last_markup_ = -1;
  qsizetype characters_read_ = 0;
};

// The address that one link gives, from the text that follows its "mailto:"
// up to the end of the page.
QString EmailFromLink(QStringView rest);

// Every address the page links to, in order, as Save Email Addresses writes
// them; stops early when `stop` (asked between links) says so.
QStringList PageEmailAddresses(const QString& source,
                               const std::function<bool()>& stop = nullptr);

}  // namespace kelvane
