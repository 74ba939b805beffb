#pragma once

#include <QSet>
#include <QString>

namespace kelvane {

class RowList;

// The crawl's queue of directories still to list, kept in `crawl_queue`. The list
// control finds rows ignoring letter case, but "/pub/Docs" and "/pub/docs" are
// two directories on most servers, so the queue keeps its own exact set.
class DirectoryQueue {
 public:
  explicit DirectoryQueue(RowList& rows) : rows_(rows) {}

  void Clear();
  // Appends the path unless exactly the same path is already waiting.
  bool Add(const QString& path);
  bool Contains(const QString& path) const { return waiting_.contains(path); }
  int Count() const;
  QString Front() const;
  // The path `index` places behind the front.
  QString At(int index) const;
  void PopFront();

 private:
  RowList& rows_;
  QSet<QString> waiting_;
};

}  // namespace kelvane
