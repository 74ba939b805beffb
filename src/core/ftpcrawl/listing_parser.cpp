#include "core/ftpcrawl/listing_parser.h"

#include "core/address/ftp_address.h"
#include "core/address/ftp_name_text.h"
#include "core/ftpcrawl/directory_queue.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/run/operations.h"

namespace kelvane {
namespace {

int DepthOf(const QString& dir) { return int(dir.count(u'/')) - 1; }

}  // namespace

ListingParser::ListingParser(const Operations& operations, DirectoryQueue& queue,
                             ElementList& elements, WantedType wanted)
    : operations_(operations), queue_(queue), elements_(elements), wanted_(std::move(wanted)) {}

void ListingParser::SetSite(const QString& host, int port, const QString& user,
                            const QString& scheme) {
  // The password never goes into a row: retrieval finds it by user, host and port.
  prefix_ = scheme;
  if (user != QStringLiteral("anonymous")) prefix_ += user + u'@';
  prefix_ += host.contains(u':') ? u'[' + host + u']' : host;
  if (port != DefaultFtpPort(scheme)) prefix_ += u':' + QString::number(port);
}

void ListingParser::Reset() {
  fingerprints_.clear();
  listed_files_.clear();
  warnings_.clear();
  pending_files_.clear();
  pending_dirs_.clear();
  types_.clear();
  fingerprint_ = 0;
  row_limit_passed_ = false;
}

// A last line without a line feed belongs to this directory: it is read
// too, so it is neither lost nor glued to the next listing. A failed
// listing's unfinished line may be cut anywhere and is dropped.
void ListingParser::TakeListing(QString text, bool completed) {
  if (operations_.StopRequested()) return;
  const QStringView listing(text);
  qsizetype start = 0;
  for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', start)) {
    ProcessLine(listing.sliced(start, feed - start));
    start = feed + 1;
  }
  if (completed && start < text.size()) ProcessLine(listing.sliced(start));
  text = QString();  // a listing of a million lines takes as much as its rows
  CommitListing(completed);
}

QString ListingParser::NameOfLine(QStringView line) { return ParseListingLine(line).name; }

void ListingParser::EndCurrentDirWithSlash() {
  current_dir_.replace(QStringLiteral("/./"), QStringLiteral("/"));
  if (!current_dir_.endsWith(u'/')) current_dir_ += u'/';
}

void ListingParser::ProcessLine(QStringView line) {
  if (current_dir_.isEmpty()) return;
  const ListingEntry entry = ParseListingLine(line, format_);
  fingerprint_ = qHashMulti(fingerprint_, line);
  if (entry.kind == ListingEntry::Kind::kNone) return;
  if (entry.name.isEmpty() || entry.name.startsWith(u'.')) return;

  EndCurrentDirWithSlash();
  // Directories are queued as address text too: the client sends them back as bytes.
  const QString name = FtpNameText(entry.name);
  if (entry.kind == ListingEntry::Kind::kDirectory) {
    pending_dirs_ << current_dir_ + name;
    return;
  }
  QString type = wanted_(entry.name);
  if (type.isEmpty()) return;
  // One text per type, shared by its rows: a million rows hold a few types.
  type = *types_.insert(type);
  if (row_limit_passed_ || elements_.Rows().Count() + pending_files_.size() >= row_limit_) {
    row_limit_passed_ = true;
    return;
  }
  pending_files_ << Pending{prefix_ + current_dir_ + name, type, {entry.size, entry.modified}};
}

bool ListingParser::SameAsAnAncestor(const QString& dir, size_t fingerprint) const {
  for (qsizetype slash = dir.lastIndexOf(u'/', -2); slash >= 0;
       slash = slash > 0 ? dir.lastIndexOf(u'/', slash - 1) : -1) {
    const auto found = fingerprints_.constFind(dir.left(slash + 1));
    if (found != fingerprints_.cend() && *found == fingerprint) return true;
  }
  return false;
}

void ListingParser::CommitListing(bool completed) {
  const size_t fingerprint = fingerprint_;
  fingerprint_ = 0;
  QList<Pending> files = std::move(pending_files_);
  QStringList dirs = std::move(pending_dirs_);
  pending_files_.clear();
  pending_dirs_.clear();
  if (current_dir_.isEmpty()) return;
  QString dir = current_dir_;
  dir.replace(QStringLiteral("/./"), QStringLiteral("/"));
  if (!dir.endsWith(u'/')) dir += u'/';
  if (completed) {
    if (SameAsAnAncestor(dir, fingerprint)) return;
    fingerprints_.insert(dir, fingerprint);
  }
  for (const Pending& file : files) {
    elements_.AddElement(file.address, file.type, ElementOrigin::Crawl);
    if (file.listed.size >= 0 || file.listed.modified.isValid())
      listed_files_.insert(file.address, file.listed);
  }
  if (!dirs.isEmpty() && DepthOf(dir) >= kDepthLimit) {
    warnings_ << QStringLiteral("%1: deeper than %2 levels, %3 subdirectories not listed")
                     .arg(dir)
                     .arg(kDepthLimit)
                     .arg(dirs.size());
    return;
  }
  for (const QString& dir : dirs) queue_.Add(dir);
}

}  // namespace kelvane
