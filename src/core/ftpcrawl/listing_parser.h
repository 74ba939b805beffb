#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <limits>

#include "core/ftpcrawl/listing_line.h"

namespace kelvane {

class DirectoryQueue;
class ElementList;
class Operations;

// Reads the directory listings of a crawl, one whole listing at a time:
// queues every subdirectory and lists every file of a
// wanted type as an element. A directory's rows go out when its listing ends,
// unless the listing is the same as one of its ancestors' (a link to "." or
// ".." that the listing could not show as a link): that one adds nothing, so
// no crawl goes on for ever.
class ListingParser {
 public:
  // The wanted-type test: the type of a file name ("ZIP"), empty when unwanted.
  using WantedType = std::function<QString(const QString&)>;
  // Directories deeper than this are not queued; the cut is reported.
  static constexpr int kDepthLimit = 100;

  ListingParser(const Operations& operations, DirectoryQueue& queue, ElementList& elements,
                WantedType wanted);

  // The site whose files the element addresses name. A login other than
  // "anonymous" appears as "user@"; a port other than the scheme's as ":port"; an IPv6
  // address in brackets.
  void SetSite(const QString& host, int port, const QString& user,
               const QString& scheme = QStringLiteral("ftp://"));
  // The shape of the listings that follow: LIST or MLSD.
  void SetFormat(ListingFormat format) { format_ = format; }
  // Forgets the listings and warnings of an earlier crawl.
  void Reset();
  // The most rows the elements list may hold: a file past them is not taken,
  // and RowLimitPassed tells the crawl to stop.
  void SetRowLimit(qint64 rows) { row_limit_ = rows; }
  bool RowLimitPassed() const { return row_limit_passed_; }

  const QString& CurrentFtpDir() const { return current_dir_; }
  void SetCurrentFtpDir(const QString& dir) { current_dir_ = dir; }

  // A whole listing of the current directory, as a connection of the crawl
  // hands it over; `completed` false for one that failed part-way. Given
  // over (moved), the text is freed before the rows are added.
  void TakeListing(QString text, bool completed);
  // Sorts one listing line: a subdirectory, a wanted file, or nothing. Takes
  // effect when the listing ends.
  void ProcessLine(QStringView line);

  // The name a long listing line gives (see ParseListingLine).
  static QString NameOfLine(const QString& line) { return NameOfLine(QStringView(line)); }
  static QString NameOfLine(QStringView line);

  // What the listing gave for an element address: its size and time, when told.
  ListedFile Listed(const QString& address) const { return listed_files_.value(address); }
  // What the user should know about the crawl's completeness.
  const QStringList& Warnings() const { return warnings_; }

 private:
  struct Pending {
    QString address;
    QString type;
    ListedFile listed;
  };

  void CommitListing(bool completed);
  bool SameAsAnAncestor(const QString& dir, size_t fingerprint) const;
  void EndCurrentDirWithSlash();

  const Operations& operations_;
  DirectoryQueue& queue_;
  ElementList& elements_;
  WantedType wanted_;
  ListingFormat format_ = ListingFormat::kLong;
  QString prefix_ = QStringLiteral("ftp://");  // of every element address: scheme, user, host, port
  QString current_dir_;
  // The listing under way, held until it ends.
  QList<Pending> pending_files_;
  QStringList pending_dirs_;
  size_t fingerprint_ = 0;
  QHash<QString, size_t> fingerprints_;  // of every directory listed, by path ending in "/"
  QHash<QString, ListedFile> listed_files_;
  QSet<QString> types_;  // the wanted types met, each held once
  qint64 row_limit_ = std::numeric_limits<qint64>::max();
  bool row_limit_passed_ = false;
  QStringList warnings_;
};

}  // namespace kelvane
