#pragma once

#include <QString>

namespace kelvane {

// A server's request for a login (an HTTP 401): who asks, and the user the
// address named, if any.
struct LoginQuestion {
  QString host;
  QString server;  // as shown: "host", or "host:port" for a port not the scheme's own
  QString realm;
  QString user;    // from the address; empty when it named none
};

// A user name and its password. The password is never written into a row,
// an export, the settings or a message.
struct Login {
  QString user;
  QString password;
  bool operator==(const Login&) const = default;
};

struct LoginAnswer {
  Login login;
  bool remember = true;  // kept for this session, not only for the requests waiting now
};

}  // namespace kelvane
