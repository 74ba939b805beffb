#pragma once

#include <QObject>
#include <functional>
#include <vector>

namespace kelvane {

// Everything the program remembers that lets it in somewhere: the session's
// cookies, the browser's, the passwords given in this run. Each part that
// remembers a login adds how to forget it; "Forget cookies and logins" forgets
// them all at once.
class LoginMemory : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void AddForgetter(std::function<void()> forget) { forgetters_.push_back(std::move(forget)); }
  void ForgetAll();

 signals:
  void Forgotten();

 private:
  std::vector<std::function<void()>> forgetters_;
};

}  // namespace kelvane
