#pragma once

namespace kelvane {

// What the engine calls itself in its web requests when no browser lends it its own.
inline constexpr char kProgramUserAgent[] = "Kelvane/3.6";

}  // namespace kelvane
