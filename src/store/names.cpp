// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/names.h"

#include "store/files.h"

namespace furba {

std::string ProgramListName(int n) { return "LWP" + std::to_string(n) + ".txt"; }
std::string PlayerListName(int n) { return "LWU" + std::to_string(n) + ".txt"; }

int ListFileNumber(const std::string& name, char& kind) {
  constexpr size_t kMaxDigits = 9;  // every number of an int
  if (name.size() < 8 || name.size() > 7 + kMaxDigits) return 0;
  const std::string digits = name.substr(3, name.size() - 7);
  if (digits[0] < '1' || digits[0] > '9' || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int n = std::stoi(digits);
  const std::string key = NameKey(name);
  for (const char c : {'P', 'U'}) {
    if (NameKey(c == 'P' ? ProgramListName(n) : PlayerListName(n)) == key) {
      kind = c;
      return n;
    }
  }
  return 0;
}

std::string TemporaryPrefix(const std::string& name) { return "." + name + "."; }

}  // namespace furba
