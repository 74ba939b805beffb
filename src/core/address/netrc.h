#pragma once

#include <QString>
#include <optional>

namespace kelvane {

// What a ~/.netrc file says about one login.
struct NetrcAnswer {
  std::optional<QString> password;
  // Why a file that is there was not used ("readable by others"); empty otherwise.
  QString problem;
};

// The password the netrc file at `path` gives for `user` on `host`: the
// "machine" entry of the host with that login, else the "default" entry with
// that login. Like ftp(1), a file that holds passwords and that anybody but its
// owner may read or write is not used.
NetrcAnswer NetrcPassword(const QString& path, const QString& user, const QString& host);

// The login name the netrc file at `path` gives for `host`: that of the
// host's "machine" entry, else that of the "default" entry; empty when none.
QString NetrcLoginName(const QString& path, const QString& host);

// $HOME/.netrc.
QString DefaultNetrcPath();

}  // namespace kelvane
