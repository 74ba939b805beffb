#include "core/ftpcrawl/listing_parser.h"

#include <QStringMatcher>

#include "core/ftpcrawl/directory_queue.h"
#include "core/harvest/element_list.h"
#include "core/shell/event_wait.h"
#include "core/shell/run_state.h"

namespace kelvane {
namespace {

constexpr int kLeadingFields = 8;  // rights, links, owner, group, size, month, day, time/year

QStringView TrimBlanks(QStringView text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first) == u' ') ++first;
  while (last > first && text.at(last - 1) == u' ') --last;
  return text.sliced(first, last - first);
}

}  // namespace

ListingParser::ListingParser(RunState& run, DirectoryQueue& queue, ElementList& elements,
                             WantedType wanted)
    : run_(run), queue_(queue), elements_(elements), wanted_(std::move(wanted)) {}

void ListingParser::SetSite(const QString& host, int port, const QString& user) {
  // The password never goes into a row: retrieval finds it by user, host and port.
  prefix_ = QStringLiteral("ftp://");
  if (user != QStringLiteral("anonymous")) prefix_ += user + u'@';
  prefix_ += host;
  if (port != 21) prefix_ += u':' + QString::number(port);
}

void ListingParser::OnDataEvent(const FtpTransferData& data) {
  if (run_.StopRequested) return;
  switch (data.state) {
    case FtpTransferData::kBegun:
      run_.FtpTransferActive = true;
      break;
    case FtpTransferData::kEnded:
      EndListing(true);
      break;
    case FtpTransferData::kFailed:
      EndListing(false);
      break;
    case FtpTransferData::kDataArrived:
      // Appended before the yield, so pieces keep their order even when the
      // next one is handled inside it.
      buffer_ += data.GetData();
      YieldToEvents();
      TakeWholeLines();
      break;
    default:
      break;
  }
}

void ListingParser::TakeWholeLines() {
  qsizetype start = 0;
  while (!run_.StopRequested) {
    const qsizetype feed = buffer_.indexOf(u'\n', start);
    if (feed < 0) break;
    ProcessLine(QStringView(buffer_).sliced(start, feed - start));
    start = feed + 1;
  }
  buffer_.remove(0, start);
}

// A last line without a line feed belongs to this directory: it is read now,
// so it is neither lost nor glued to the next listing. A failed listing's
// unfinished line may be cut anywhere and is dropped.
void ListingParser::EndListing(bool completed) {
  if (completed) {
    TakeWholeLines();
    if (!buffer_.isEmpty() && !run_.StopRequested) ProcessLine(buffer_);
  }
  buffer_.clear();
  run_.FtpTransferActive = false;
}

QString ListingParser::NameOfLine(QStringView line) {
  // Views, not copies: this runs for every line of every listing.
  QStringView name = line;
  for (int field = 0; field < kLeadingFields; ++field) {
    const qsizetype blank = name.indexOf(QChar(u' '));
    if (blank < 0) break;
    name = TrimBlanks(name.sliced(blank + 1));
  }
  const qsizetype cr = name.indexOf(QChar(u'\r'));
  if (cr >= 0) name.truncate(cr);
  if (line.startsWith(u'l')) {
    const qsizetype arrow = name.indexOf(u" -> ");
    if (arrow >= 0) name.truncate(arrow);
  }
  return name.toString();
}

void ListingParser::EndCurrentDirWithSlash() {
  if (!current_dir_.endsWith(u'/')) current_dir_ = current_dir_.trimmed() + u'/';
}

void ListingParser::ProcessLine(QStringView line) {
  const bool directory_line = line.startsWith(u'd');
  static const QStringMatcher total(u"total");
  if (total.indexIn(line) >= 0) return;
  const QString name = NameOfLine(line);
  if (current_dir_.isEmpty()) return;
  if (name.isEmpty() || name.startsWith(u'.')) return;

  if (directory_line) {
    EndCurrentDirWithSlash();
    QString path = current_dir_ + name;
    path.replace(QStringLiteral("/./"), QStringLiteral("/"));
    queue_.Add(path);
    return;
  }
  EndCurrentDirWithSlash();
  current_dir_.replace(QStringLiteral("/./"), QStringLiteral("/"));
  const QString type = wanted_(name);
  if (type.isEmpty()) return;
  elements_.AddElement(prefix_ + current_dir_ + name, type);
}

}  // namespace kelvane
