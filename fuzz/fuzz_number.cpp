// SPDX-License-Identifier: GPL-3.0-or-later
// Number reading: ReadNumber agrees with a reader written apart from it, on
// whether a text is a number and on its value.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.h"
#include "settings/number.h"

namespace {

bool AllOf(const std::string& s, const char* allowed) {
  return !s.empty() && s.find_first_not_of(allowed) == std::string::npos;
}

// Blanks (0x20 only) off both ends, an optional sign, then decimal digits, or
// "$" and hexadecimal digits that fit in 32 bits (a two's-complement pattern,
// which a sign negates). The digits are checked here, so strtoull sees digits
// only and cannot skip anything of its own accord.
bool ReferenceRead(std::string text, int32_t& value) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.erase(0, 1);
  }
  const bool hex = !text.empty() && text[0] == '$';
  if (hex) text.erase(0, 1);
  if (!AllOf(text, hex ? "0123456789abcdefABCDEF" : "0123456789")) return false;
  errno = 0;
  const unsigned long long n = std::strtoull(text.c_str(), nullptr, hex ? 16 : 10);
  if (errno == ERANGE) return false;
  if (hex) {
    if (n > 0xFFFFFFFFull) return false;
    const auto pattern = static_cast<uint32_t>(n);
    value = static_cast<int32_t>(negative ? 0u - pattern : pattern);
    return true;
  }
  if (n > (negative ? 2147483648ull : 2147483647ull)) return false;
  value = static_cast<int32_t>(negative ? -static_cast<long long>(n) : static_cast<long long>(n));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t got = 0;
  int32_t want = 0;
  const bool ok = furba::ReadNumber(text, got);
  FUZZ_CHECK(ok == ReferenceRead(text, want));
  if (ok) {
    FUZZ_CHECK(got == want);
    // The number written back in decimal reads as the same number.
    int32_t again = 0;
    FUZZ_CHECK(furba::ReadNumber(std::to_string(got), again) && again == got);
  }
  return 0;
}
