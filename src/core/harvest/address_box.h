#pragma once

#include <QObject>
#include <QString>
#include <QStringListModel>

namespace kelvane {

// The address box: the text it shows and its drop-down history. The history
// keeps addresses in the order added, never removes one and is not saved.
class AddressBox : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  QString Text() const { return text_; }
  void SetText(const QString& text);

  QStringListModel& History() { return history_; }
  QStringList Entries() const { return history_.stringList(); }

  // Adds the address unless an entry already contains it (letter case ignored):
  // a shorter address is not added after a longer one that holds it.
  void AddToHistory(const QString& address);

 signals:
  void TextChanged(const QString& text);

 private:
  QString text_;
  QStringListModel history_;
};

}  // namespace kelvane
