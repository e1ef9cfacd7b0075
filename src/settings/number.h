// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a number typed into an input box: trimmed of blanks, an optional "+"
// or "-", then decimal digits or "$" and hexadecimal digits (a 32-bit
// two's-complement pattern); nothing may follow. Decimal numbers must lie in
// -2147483648..2147483647.
#include <cstdint>
#include <string>

namespace furba {

bool ReadNumber(const std::string& text, int32_t& value);

}  // namespace furba
