#pragma once

#include "core/retrieval/file_job.h"

namespace kelvane {

// A "mailto:" item is not fetched: a one-line text file holding the link,
// named by its e-mail address, stands for it.
class MailtoFileJob : public FileJob {
  Q_OBJECT

 public:
  MailtoFileJob(const QString& address, const QString& path, QObject* parent = nullptr);

  void Start() override;
  void Stop() override { stopped_ = true; }

 private:
  QString address_;
  QString path_;
  bool stopped_ = false;
};

}  // namespace kelvane
