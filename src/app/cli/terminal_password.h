#pragma once

#include <QString>
#include <optional>

namespace kelvane {

// Asks for the password of "user@host" on the controlling terminal, with echo
// off; nullopt when neither standard input nor standard error is a terminal
// (a script, a cron job) or nothing is typed.
std::optional<QString> AskPasswordOnTerminal(const QString& user_at_host);
// As AskPasswordOnTerminal, for the user name a server wants, with echo on.
std::optional<QString> AskUserOnTerminal(const QString& server);

}  // namespace kelvane
