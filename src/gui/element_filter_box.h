#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class QLineEdit;
class QWidget;

namespace kelvane {

class ElementList;
class ElementTable;

// The filter box on the elements header (Ctrl+Shift+F goes to it): the table
// shows the rows its text lets through (see ElementFilter), and the header
// counts them: "  Elements (120 of 2,031)". A regular expression that does
// not compile shows its reason as the box's tooltip.
class ElementFilterBox : public QObject {
  Q_OBJECT

 public:
  ElementFilterBox(QLabel& header, ElementTable& table, ElementList& elements, QWidget& window);

  QLineEdit* Edit() const { return edit_; }
  // Applies the text at once rather than after the typing pause.
  void ApplyNow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  void ShowValidity();

  QLabel& header_;
  ElementTable& table_;
  ElementList& elements_;
  QLineEdit* edit_;
  QTimer typing_pause_;
};

}  // namespace kelvane
