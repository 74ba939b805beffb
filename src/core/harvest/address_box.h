#pragma once

#include <QObject>
#include <QString>
#include <QStringListModel>

namespace kelvane {

// How many addresses the history keeps, in the run and across runs.
inline constexpr int kRecentAddressLimit = 20;
// The history's last entry while it holds addresses: picking it empties the history.
inline const QString kClearRecent = QStringLiteral("Clear recent");

// The address box: the text it shows and its drop-down history. The history
// holds the latest kRecentAddressLimit addresses that connected, newest
// first, followed by a "Clear recent" entry.
class AddressBox : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  QString Text() const { return text_; }
  // Ignored while the history changes: a view of it may show an entry meanwhile.
  void SetText(const QString& text);

  // The drop-down's rows: the addresses, then "Clear recent".
  QStringListModel& History() { return history_; }
  // The addresses alone, newest first.
  QStringList Entries() const;
  // The history's row `row` is its "Clear recent" entry.
  bool IsClearEntry(int row) const;

  // Puts the address first. One already there (letter case ignored) moves up;
  // one inside another entry is not added: a shorter address does not join a
  // longer one that holds it. The oldest beyond the limit goes.
  void AddToHistory(const QString& address);
  void ClearHistory();

 signals:
  // Also after the history changed, for a view to show the text again.
  void TextChanged(const QString& text);

 private:
  void SetEntries(const QStringList& entries);

  QString text_;
  QStringListModel history_;
  bool changing_history_ = false;
};

}  // namespace kelvane
