/*
 * Parses the text in one pass, stopping early once the running value leaves the 32-bit range.
 */
#include "Atoi.h"

#include <limits>

namespace dremo {

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

int32_t ToInt(std::string_view text) noexcept {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude as a negative number so that INT32_MIN fits.
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 - (text[i] - '0');
    // Testing after each digit keeps value within about ten times the 32-bit range, so the 64-bit
    // arithmetic cannot overflow.
    if (value < kMin) {
      return negative ? static_cast<int32_t>(kMin) : static_cast<int32_t>(kMax);
    }
  }
  if (negative) return static_cast<int32_t>(value);
  // Unsigned text 2147483648 leaves the loop as exactly kMin, so it is clamped here.
  return value < -kMax ? static_cast<int32_t>(kMax) : static_cast<int32_t>(-value);
}

}  // namespace dremo
