// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/names.h"

#include <algorithm>
#include <array>

#include "words/cp1251.h"
#include "words/text.h"

namespace furba {
namespace {

// Folds a name to upper-case Windows-1251 bytes. Both sides of a comparison must pass through it,
// which is why Plain also folds the constants: "listword.TXT" and kReferenceListName then give the
// same key.
std::string Key(std::string_view name) {
  std::string key = Utf8ToCp1251(std::string(name));
  UpperWord(key);
  return key;
}

// "<prefix><n>.txt" in any letter case, n without leading zeros; 0 otherwise.
int Numbered(std::string_view key, std::string_view prefix) {
  constexpr size_t kMaxDigits = 9;  // every number of an int
  // The 5 stands for one digit plus ".TXT", so digits below has at least one character and front()
  // is valid.
  if (key.size() < prefix.size() + 5 || key.substr(0, prefix.size()) != prefix ||
      key.substr(key.size() - 4) != ".TXT") {
    return 0;
  }
  const std::string_view digits = key.substr(prefix.size(), key.size() - prefix.size() - 4);
  // Refusing a leading zero also refuses 0 itself, which leaves 0 free to mean no match. Nine
  // digits reach at most 999999999, which fits an int, so stoi cannot throw. "LWP12.TXT" gives 12,
  // "LWP012.TXT" gives 0.
  if (digits.size() > kMaxDigits || digits.front() < '1' || digits.front() > '9' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(std::string(digits));
}

bool RandomTail(std::string_view tail) {
  return tail.size() == 6 && std::all_of(tail.begin(), tail.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

FileName Plain(std::string_view name) {
  const std::string key = Key(name);
  struct Fixed {
    const char* name;
    FileKind kind;
  };
  static const std::array kFixed{
      Fixed{kReferenceListName, FileKind::ReferenceList},   Fixed{kDictionaryName, FileKind::Dictionary},
      Fixed{kPasswordFileName, FileKind::Password},         Fixed{kRenumberJournal, FileKind::Journal},
      Fixed{kShippedDigestsName, FileKind::ShippedDigests},
  };
  for (const Fixed& f : kFixed) {
    if (key == Key(f.name)) return {f.kind};
  }
  // kShippedDigestsName begins with this prefix too, but the table above has already matched it.
  // Any other ending falls through and comes out as Other.
  const std::string copyPrefix = Key(kShippedCopyPrefix);
  if (key.compare(0, copyPrefix.size(), copyPrefix) == 0) {
    const std::string rest = key.substr(copyPrefix.size());
    if (rest == Key(kReferenceListName) || rest == Key(kDictionaryName)) return {FileKind::ShippedCopy};
  }
  if (const int n = Numbered(key, "LWP")) return {FileKind::ProgramList, n};
  if (const int n = Numbered(key, "LWU")) return {FileKind::PlayerList, n};
  return {};
}

}  // namespace

FileName ParseName(std::string_view name) {
  const std::string_view infix = kTemporaryInfix;
  constexpr size_t kTail = 6;
  // The strict comparison leaves at least one byte for the inner name. In
  // ".LWP3.txt~furba-tmp~Ab12Cd", 26 bytes, the infix starts at 9 and the inner name is the 8
  // bytes "LWP3.txt", giving Temporary with number 3 and of ProgramList. The infix itself must
  // match in exact letter case.
  if (name.size() > 1 + infix.size() + kTail && name.front() == '.' &&
      name.substr(name.size() - kTail - infix.size(), infix.size()) == infix &&
      RandomTail(name.substr(name.size() - kTail))) {
    // Plain knows no temporary names, so a temporary made for another temporary is Other.
    const FileName inner = Plain(name.substr(1, name.size() - 1 - infix.size() - kTail));
    if (inner.kind == FileKind::Other) return {};
    return {FileKind::Temporary, inner.number, inner.kind};
  }
  return Plain(name);
}

std::string ProgramListName(int n) { return "LWP" + std::to_string(n) + ".txt"; }
std::string PlayerListName(int n) { return "LWU" + std::to_string(n) + ".txt"; }

int ListFileNumber(const std::string& name, char& kind) {
  const FileName parsed = ParseName(name);
  // A temporary for LWP3.txt also carries the number 3, so the kind is tested, not the number.
  // When the answer is 0, the caller's kind is left unwritten.
  if (!IsWordFile(parsed.kind)) return 0;
  kind = parsed.kind == FileKind::ProgramList ? 'P' : 'U';
  return parsed.number;
}

std::string TemporaryPrefix(const std::string& name) { return "." + name + kTemporaryInfix; }

}  // namespace furba
