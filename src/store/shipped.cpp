// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/shipped.h"

#include <dirent.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <unordered_set>

#include "store/files.h"
#include "store/reasons.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {
namespace {

// 1.0 shipped these two lists, and seeded players' folders with them.
struct FirstRelease {
  std::string_view name;
  std::string_view sha256;
};
// The digests are kept as lower-case hex text because LoadFirstReleaseList compares them as
// strings with what Sha256Hex gives.
constexpr std::array kFirstRelease{
    FirstRelease{kReferenceListName, "f155a4f06387b9c8a46883370ccf63244cd641d1c98e0911345a77ff74bfbd21"},
    FirstRelease{kDictionaryName, "7c2c01d7c50394a4a841f9240ea77b130e5907e11fb68fca21e1c02b8edad395"},
};

// The word files a build may ship: the two lists and the program's lists.
bool IsShippableName(std::string_view name) {
  const FileKind kind = ParseName(name).kind;
  return kind == FileKind::ReferenceList || kind == FileKind::Dictionary || kind == FileKind::ProgramList;
}

// An empty folder stays empty: adding the slash would turn it into "/", the root folder.
std::string WithSlash(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

bool IsHexDigest(std::string_view s) {
  // Upper-case digits are refused, since digests are compared as plain text and Sha256Hex writes
  // only lower case.
  return s.size() == 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The letters Ё, ё and Е, е in Windows-1251.
constexpr char kYo = '\xA8', kYoSmall = '\xB8', kYe = '\xC5', kYeSmall = '\xE5';

}  // namespace

bool SharedInstall(const std::string& programDir) {
  // The empty test comes first, as the mark's bare name would otherwise be looked up in the
  // working folder.
  return !programDir.empty() && IsRegularFile(WithSlash(programDir) + std::string(kSharedInstallMark));
}

std::vector<std::string> ShippedNames(const std::string& programDir) {
  std::string bytes;
  if (!ReadFileBytes(WithSlash(programDir) + std::string(kShippedListName), bytes)) {
    return {std::string(kReferenceListName), std::string(kDictionaryName)};
  }
  std::vector<std::string> names;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    // "<64 hex digits>  <name>"; anything else is no entry.
    if (line.size() < 67 || line.compare(64, 2, "  ") != 0) continue;
    // The name starts after 64 digits and two blanks, at offset 66; the least length of 67 leaves
    // it at least one character.
    const std::string name = line.substr(66);
    if (IsShippableName(name)) names.push_back(name);
  }
  return names;
}

std::string SeededCopyName(std::string_view name) { return kShippedCopyPrefix + std::string(name); }

ShippedDigests ParseShippedDigests(std::string_view bytes) {
  ShippedDigests digests;
  std::istringstream lines{std::string(bytes)};
  for (std::string line; std::getline(lines, line);) {
    // getline takes off only the LF. A CR left on the line would become part of the name, which
    // would then equal neither list's name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "<64 hex digits>  <name>"; anything else is no entry.
    if (line.size() < 67 || line.compare(64, 2, "  ") != 0 || !IsHexDigest(std::string_view(line).substr(0, 64))) {
      continue;
    }
    std::string name = line.substr(66);
    // When a name has several lines the last one wins, because the assignment overwrites the
    // earlier digest.
    if (name == kReferenceListName || name == kDictionaryName) digests[std::move(name)] = line.substr(0, 64);
  }
  return digests;
}

ShippedDigests BuildDigests(const std::string& programDir) {
  std::string bytes;
  if (programDir.empty() || !ReadFileBytes(WithSlash(programDir) + std::string(kShippedListName), bytes)) return {};
  return ParseShippedDigests(bytes);
}

WordList ShippedDigestLines(const ShippedDigests& digests) {
  WordList lines;
  // The map is walked in name order, so equal digests give equal lines whatever order the build's
  // list had.
  for (const auto& [name, digest] : digests) lines.Add(digest + "  " + name);
  return lines;
}

// The empty view doubles as "no such list", which LoadFirstReleaseList tests for. A digest
// returned is a view of a string literal, so it stays valid for the whole run.
std::string_view FirstReleaseDigest(std::string_view name) {
  for (const FirstRelease& f : kFirstRelease) {
    if (f.name == name) return f.sha256;
  }
  return {};
}

std::string ShippedCopyRefusal(const std::string& path) {
  if (std::string kind = KindReason(path); !kind.empty()) return kind;
  struct stat st {};
  // stat follows a link, so the owner compared is that of the file the link leads to, not of the
  // link. A stat that fails adds no refusal of its own.
  if (::stat(ResolveCase(path).c_str(), &st) == 0 && st.st_uid != ::geteuid()) {
    return W("его владелец - другая учетная запись");
  }
  return {};
}

std::string NotShippedReason() { return W("в нем не тот список, что поставила Фурба: файл поврежден или изменен"); }

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : digest) {
    // The high half of the byte goes first: 0xA8 gives 10 and then 8, so "a8". The 32 bytes make
    // 64 characters, the length IsHexDigest asks for.
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

// Tries the kept 1.0 copy before the shipped file itself. A file that cannot be read or has
// another digest only passes the search on to the next path. The list is written to only after a
// digest has matched, so on false it is as the caller gave it.
bool LoadFirstReleaseList(const std::string& programDir, std::string_view name, WordList& list, FileOps& ops) {
  const std::string_view digest = FirstReleaseDigest(name);
  if (digest.empty() || programDir.empty()) return false;
  const std::string dir = WithSlash(programDir);
  for (const std::string& path : {dir + "furba-1.0/" + std::string(name), dir + std::string(name)}) {
    std::string bytes;
    if (ReadFileBytes(path, bytes, ops) && Sha256Hex(bytes) == digest) {
      ParseWordFile(std::move(bytes), list);
      return true;
    }
  }
  return false;
}

// One set of comparison forms does both jobs: it starts with the words of `before` and `player`,
// and each word taken from `now` joins it. With A in `before`, B in `player` and A, B, C, C in
// `now`, the result is a single C.
std::vector<std::string> NewShippedWords(const WordList& before, const WordList& now, const WordList& player) {
  std::unordered_set<std::string> known;
  for (const WordList* list : {&before, &player}) {
    for (int i = 0; i < list->Count(); ++i) known.insert(ComparisonForm(list->View(i)));
  }
  std::vector<std::string> fresh;
  for (int i = 0; i < now.Count(); ++i) {
    std::string key = ComparisonForm(now.View(i));
    if (key.empty()) continue;
    // insert reports true only for a form not yet in the set. What is given back is the entry as
    // `now` spells it, not its comparison form.
    if (known.insert(std::move(key)).second) fresh.push_back(now.Get(i));
  }
  return fresh;
}

// Entries with the same form collapse into one key. The empty form of a blank entry is not
// filtered out here, so callers that must not match it test for it themselves.
std::unordered_set<std::string> ComparisonForms(const WordList& list) {
  std::unordered_set<std::string> keys;
  keys.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) keys.insert(ComparisonForm(list.View(i)));
  return keys;
}

std::unordered_set<std::string> DroppedShippedWords(const WordList& before, const WordList& now) {
  const std::unordered_set<std::string> kept = ComparisonForms(now);
  std::unordered_set<std::string> dropped;
  for (int i = 0; i < before.Count(); ++i) {
    std::string key = ComparisonForm(before.View(i));
    // A blank entry must not count as dropped: its empty form in the result would make
    // RemoveDroppedWords take the blank entries out of the list it is given.
    if (!key.empty() && kept.count(key) == 0) dropped.insert(std::move(key));
  }
  return dropped;
}

// Sorts the entries into removed and rest first and touches the list only when something is to go.
// `kept` wins over `dropped`: with x and y dropped and y kept, a list of x, y, z loses only x. The
// result has one form for each entry removed, so two entries of the same form appear twice, and
// Respelled counts both.
std::vector<std::string> RemoveDroppedWords(WordList& list, const std::unordered_set<std::string>& dropped,
                                            const std::unordered_set<std::string>& kept) {
  std::vector<std::string> removed, rest;
  if (dropped.empty()) return removed;
  for (int i = 0; i < list.Count(); ++i) {
    std::string key = ComparisonForm(list.View(i));
    if (dropped.count(key) != 0 && kept.count(key) == 0) {
      removed.push_back(std::move(key));
    } else {
      rest.push_back(list.Get(i));
    }
  }
  if (removed.empty()) return removed;
  // One pass: the rest keeps its order (a sorted list stays sorted).
  list.Clear();
  list.AddMany(rest);
  return removed;
}

// Works on its own copy of the key. In Windows-1251 each of these letters is one byte, so they are
// replaced in place and the length stays the same.
std::string SpeltWithE(std::string key) {
  for (char& c : key) {
    if (c == kYo) c = kYe;
    if (c == kYoSmall) c = kYeSmall;
  }
  return key;
}

int Respelled(const std::vector<std::string>& removed, const std::unordered_set<std::string>& now) {
  return static_cast<int>(std::count_if(removed.begin(), removed.end(), [&](const std::string& key) {
    const std::string e = SpeltWithE(key);
    // The first test leaves out words without Ё, whose spelling does not change. "ЁЛКА" counts
    // when `now` has "ЕЛКА"; "КОТ" does not count, whatever `now` has.
    return e != key && now.count(e) != 0;
  }));
}

std::vector<int> ProgramListNumbers(const std::string& dir) {
  std::vector<int> numbers;
  // opendir fails on an empty path, so an empty dir is read as the working folder. A folder that
  // cannot be opened gives the same empty result as one without program lists.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return numbers;
  while (const dirent* e = ::readdir(d)) {
    const FileName name = ParseName(e->d_name);
    if (name.kind == FileKind::ProgramList) numbers.push_back(name.number);
  }
  ::closedir(d);
  std::sort(numbers.begin(), numbers.end());
  // readdir promises no order and unique drops only equal neighbours, so the sort must come first:
  // 4, 2, 4 becomes 2, 4, 4 and then 2, 4.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace furba
