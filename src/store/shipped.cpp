// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/shipped.h"

#include <sodium.h>

#include <array>
#include <sstream>
#include <unordered_set>

#include "store/files.h"
#include "words/text.h"

namespace furba {
namespace {

// 1.0 shipped these two lists, and seeded players' folders with them.
struct FirstRelease {
  std::string_view name;
  std::string_view sha256;
};
constexpr std::array kFirstRelease{
    FirstRelease{kReferenceListName, "f155a4f06387b9c8a46883370ccf63244cd641d1c98e0911345a77ff74bfbd21"},
    FirstRelease{kDictionaryName, "7c2c01d7c50394a4a841f9240ea77b130e5907e11fb68fca21e1c02b8edad395"},
};

// The word files a build may ship: the two lists and the program's lists.
bool IsShippableName(std::string_view name) {
  const FileKind kind = ParseName(name).kind;
  return kind == FileKind::ReferenceList || kind == FileKind::Dictionary || kind == FileKind::ProgramList;
}

std::string WithSlash(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

}  // namespace

bool SharedInstall(const std::string& programDir) {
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
    const std::string name = line.substr(66);
    if (IsShippableName(name)) names.push_back(name);
  }
  return names;
}

std::string SeededCopyName(std::string_view name) { return "furba-shipped-" + std::string(name); }

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

bool LoadFirstReleaseList(const std::string& programDir, std::string_view name, WordList& list, FileOps& ops) {
  std::string_view digest;
  for (const FirstRelease& f : kFirstRelease) {
    if (f.name == name) digest = f.sha256;
  }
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

std::vector<std::string> NewShippedWords(const WordList& before, const WordList& now, const WordList& player) {
  std::unordered_set<std::string> known;
  for (const WordList* list : {&before, &player}) {
    for (int i = 0; i < list->Count(); ++i) known.insert(ComparisonForm(list->View(i)));
  }
  std::vector<std::string> fresh;
  for (int i = 0; i < now.Count(); ++i) {
    std::string key = ComparisonForm(now.View(i));
    if (key.empty()) continue;
    if (known.insert(std::move(key)).second) fresh.push_back(now.Get(i));
  }
  return fresh;
}

}  // namespace furba
