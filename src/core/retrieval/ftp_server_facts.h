#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include "core/net/stored_copy.h"

namespace kelvane {

class FtpClient;

// Learns a remote file's size and time on a logged-in session: SIZE, then
// MDTM, each only when not known already. A refusal, or any other failure,
// leaves that fact unknown; whatever broke shows again at the retrieval.
class FtpServerFacts : public QObject {
  Q_OBJECT

 public:
  FtpServerFacts(FtpClient& client, const QString& remote_path, const CopyFacts& known,
                 QObject* parent = nullptr);
  ~FtpServerFacts() override;

  void Start();

 signals:
  void Known(const kelvane::CopyFacts& facts);

 private:
  void Next();

  FtpClient& client_;
  QString remote_path_;
  CopyFacts facts_;
  enum class Asked { Nothing, Size, Time } asked_ = Asked::Nothing;
  QMetaObject::Connection busy_ended_;
};

}  // namespace kelvane
