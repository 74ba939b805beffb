/*
 * Keeps the directories waiting to be listed as rows of the shared list, in order. waiting_ holds
 * exactly the paths now queued, so Add refuses exact duplicates while paths differing only in
 * letter case both go in. A path popped from the front leaves the set too and may be queued again.
 */
#include "core/ftpcrawl/directory_queue.h"

#include "core/lists/row_list.h"

namespace kelvane {

void DirectoryQueue::Clear() {
  rows_.Clear();
  waiting_.clear();
}

bool DirectoryQueue::Add(const QString& path) {
  if (waiting_.contains(path)) return false;
  waiting_.insert(path);
  rows_.Append(path);
  return true;
}

int DirectoryQueue::Count() const { return rows_.Count(); }

QString DirectoryQueue::Front() const { return rows_.Text(0); }

QString DirectoryQueue::At(int index) const { return rows_.Text(index); }

void DirectoryQueue::PopFront() {
  if (rows_.Count() == 0) return;
  waiting_.remove(rows_.Text(0));
  rows_.Remove(0);
}

}  // namespace kelvane
