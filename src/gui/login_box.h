#pragma once

#include <QWidget>
#include <optional>

#include "core/run/login_question.h"

namespace kelvane {

// The box a server's request for a login opens: user, password (never shown)
// and "Remember for this session". nullopt when cancelled.
std::optional<LoginAnswer> AskLoginInBox(QWidget* parent, const LoginQuestion& question);

}  // namespace kelvane
