#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kelvane {

// Tab and Shift+Tab go through the main window's panes in the order given,
// passing over those hidden, and nowhere else. A web page would keep Tab for
// its own links and fields and never hand it back: Tab leaves the browser too.
class PaneFocusChain : public QObject {
  Q_OBJECT

 public:
  explicit PaneFocusChain(QList<QWidget*> panes, QObject* parent = nullptr);
  // A pane built after the window, last in the order.
  void AddPane(QWidget* pane);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  qsizetype PaneOf(const QWidget* widget) const;
  void Watch(QWidget* now);

  QList<QPointer<QWidget>> panes_;
  QList<QPointer<QWidget>> watched_;  // the panes' inner widgets that have had the focus
};

}  // namespace kelvane
