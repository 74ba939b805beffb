#pragma once

#include <QString>
#include <QStringView>
#include <functional>

#include "core/net/ftp_client.h"

namespace kelvane {

class DirectoryQueue;
class ElementList;
struct RunState;

// Reads the directory listings of a crawl as the crawling client hands them
// over, piece by piece: queues every subdirectory and lists every file of a
// wanted type as an element.
class ListingParser {
 public:
  // The wanted-type test: the type of a file name ("ZIP"), empty when unwanted.
  using WantedType = std::function<QString(const QString&)>;

  ListingParser(RunState& run, DirectoryQueue& queue, ElementList& elements, WantedType wanted);

  // The site whose files the element addresses name. A login other than
  // "anonymous" appears as "user@"; a port other than 21 as ":port".
  void SetSite(const QString& host, int port, const QString& user);

  const QString& CurrentFtpDir() const { return current_dir_; }
  void SetCurrentFtpDir(const QString& dir) { current_dir_ = dir; }

  // Received text that is not yet a whole line.
  const QString& ListingBuffer() const { return buffer_; }
  void ClearListingBuffer() { buffer_.clear(); }

  // The handler of the client's data event.
  void OnDataEvent(const FtpTransferData& data);
  // Sorts one listing line: a subdirectory, a wanted file, or nothing.
  void ProcessLine(QStringView line);

  // The name a listing line gives: the text after its eighth field, without a
  // carriage return, and for a symbolic link without the " -> target" part.
  static QString NameOfLine(const QString& line) { return NameOfLine(QStringView(line)); }
  static QString NameOfLine(QStringView line);

 private:
  void TakeWholeLines();
  void EndListing(bool completed);
  void EndCurrentDirWithSlash();

  RunState& run_;
  DirectoryQueue& queue_;
  ElementList& elements_;
  WantedType wanted_;
  QString prefix_ = QStringLiteral("ftp://");  // of every element address: scheme, user, host, port
  QString current_dir_;
  QString buffer_;
};

}  // namespace kelvane
