#pragma once
#include <cstdint>
#include <string_view>

namespace dremo {

// Converts a typed hour or minute the way atoi reads a number: leading white
// space skipped, an optional sign, decimal digits up to the first other
// character, 0 when there are none. Unlike atoi it never overflows: a number
// beyond the 32-bit range gives INT32_MAX or INT32_MIN.
int32_t ToInt(std::string_view text) noexcept;

}  // namespace dremo
