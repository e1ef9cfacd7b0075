// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of shipped words and upgrades share: a list from UTF-8
// words, XDG_DATA_HOME for one test, and a folder's files with their bytes.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/files.h"
#include "support/fakes.h"
#include "words/wordlist.h"

namespace furba::test {

inline WordList ListOf(const std::vector<std::string>& utf8, bool sorted = false) {
  WordList list(sorted);
  for (const auto& w : utf8) list.Add(C(w));
  return list;
}

// XDG_DATA_HOME for one test.
class DataHome {
 public:
  explicit DataHome(const std::string& dir) {
    if (const char* v = std::getenv("XDG_DATA_HOME")) old_ = v;
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  ~DataHome() { old_ ? (void)::setenv("XDG_DATA_HOME", old_->c_str(), 1) : (void)::unsetenv("XDG_DATA_HOME"); }
  DataHome(const DataHome&) = delete;
  DataHome& operator=(const DataHome&) = delete;

 private:
  std::optional<std::string> old_;
};

// Every file under dir (by its path) with its bytes; folders and other
// things with none.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    std::string bytes;
    if (e.is_regular_file()) ReadFileBytes(e.path(), bytes);
    out[e.path()] = bytes;
  }
  return out;
}

}  // namespace furba::test
