#pragma once

#include <QQueue>
#include <QString>
#include <QStringList>

#include "core/outputs/file_dialogs.h"

namespace kelvane::testing {

// File dialogs answered from a script; an unscripted dialog is cancelled.
// Records the filter of every dialog shown.
class ScriptedFileDialogs : public FileDialogs {
 public:
  void QueuePath(const QString& path) { paths_.enqueue(path); }

  QString SaveFileName(const QString& filter) override { return Answer("save", filter); }
  QString OpenFileName(const QString& filter) override { return Answer("open", filter); }

  // "save: <filter>" or "open: <filter>" for each dialog, in order.
  const QStringList& Shown() const { return shown_; }

 private:
  QString Answer(const QString& kind, const QString& filter) {
    shown_ << kind + ": " + filter;
    return paths_.isEmpty() ? QString() : paths_.dequeue();
  }

  QQueue<QString> paths_;
  QStringList shown_;
};

}  // namespace kelvane::testing
