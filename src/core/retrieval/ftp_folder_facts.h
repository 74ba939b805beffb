#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include "core/net/ftp_session_pool.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/run/operation.h"

namespace kelvane {

class FtpCredentials;

// Learns the size and modification time of FTP files about to be retrieved
// from one machine listing (MLSD) of their folder, when several come from the
// same folder: a listing costs a few replies, where asking each file's time
// costs a reply per file, which a far server makes dear. Items that carry a
// time already, folders with fewer files, servers without MLSD and every
// failure leave the items as they were: the retrieval then asks as usual.
// Only the facts of the items' own names are kept, however long the listing.
class FtpFolderFacts : public Operation {
  Q_OBJECT

 public:
  // A folder is listed for at least this many of its files.
  static constexpr int kFewestFiles = 4;

  struct Parts {
    Operations& operations;
    FtpCredentials& credentials;
    FtpSessionPool& sessions;
  };

  explicit FtpFolderFacts(const Parts& parts, QObject* parent = nullptr);
  ~FtpFolderFacts() override;

  // The next items; set before Start. True when a folder is worth listing.
  bool SetItems(const QList<RetrievalItem>& items, const QString& anonymous_password,
                FtpEncryption encryption, int timeout_seconds);
  // The items with what the listings told.
  const QList<RetrievalItem>& Items() const { return items_; }

 signals:
  // What the status line shows: the session's opening.
  void Phase(const QString& text);

 protected:
  void Begin() override;
  void Halt() override;

 private:
  struct Folder {
    FtpLogin login;
    QString path;
    QHash<QString, QList<int>> items_by_name;  // as address text
  };

  void NextFolder();
  void OnOpened();
  void OnBusyEnded();
  void TakeText(const QString& text);
  void TakeLine(QStringView line);
  void EndFolder();
  void Unhook();

  Parts parts_;
  QList<RetrievalItem> items_;
  QList<Folder> folders_;
  int timeout_seconds_ = 30;
  FtpSession* session_ = nullptr;
  enum class Step { kOpening, kFeatures, kListing } step_ = Step::kOpening;
  QString unfinished_line_;
  QList<QMetaObject::Connection> hooks_;
};

}  // namespace kelvane
