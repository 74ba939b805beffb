#pragma once

#include <QObject>
#include <QString>

namespace kelvane {

// The embedded browser as the harvest sees it. The gui implements it on its
// web view. Events concern the main frame; NavigateComplete carries the
// address of the page that was loaded.
class Browser : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual void Navigate(const QString& address) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Stop() = 0;
  virtual bool Busy() const = 0;

 signals:
  void BeforeNavigate(const QString& address);
  void NavigateComplete(const QString& address);
  // What the browser would show in its status line: the address of a hovered link.
  void StatusTextChange(const QString& text);
};

}  // namespace kelvane
