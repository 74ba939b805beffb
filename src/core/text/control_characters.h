#pragma once

namespace kelvane {

// C0 and C1 control characters and DEL: what a terminal or a file name must
// never receive raw from a server.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

}  // namespace kelvane
