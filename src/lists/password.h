// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edit password. It is never kept in the clear: the settings file in the
// program folder holds a salted, slow hash of it (Argon2id). Without that file
// the default password applies. A damaged settings file refuses every password.
//
// The settings file is a small text file; blank lines and lines starting with
// '#' are comments, and its one setting is
//   edit-password = $argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>
// Any other line, a second setting or a hash of another shape makes it damaged.
#include <string>

#include "store/fileops.h"
#include "store/names.h"

namespace furba {

class PasswordStore {
 public:
  // The settings file's name in the program folder.
  static constexpr const char* kFileName = kPasswordFileName;
  static constexpr const char* kDefault = "kolbex";
  static constexpr const char* kKey = "edit-password";

  // Every read and write of the settings file goes through `ops`.
  explicit PasswordStore(std::string programDir = {}, FileOps& ops = RealFileOps())
      : dir_(std::move(programDir)), ops_(&ops) {}
  void SetProgramDir(std::string dir) { dir_ = std::move(dir); }

  enum class Verdict { Accepted, Refused, Damaged };
  // `typed` is the answer after TrimSpaces, Windows-1251; letter case counts.
  // Compares in constant time; a damaged or unreadable settings file refuses.
  Verdict Check(const std::string& typed) const;
  // Stores a new password (as its hash), Windows-1251; blanks around it are
  // trimmed, as they are from every typed answer. The file is written whole
  // (a failed write keeps the old one) and readable by its owner only.
  // EINVAL for an empty or over-long password.
  FileResult Change(const std::string& newPassword) const;

  // An empty folder (the program's is unknown) has no settings file: the
  // default applies and no change can be stored.
  std::string FilePath() const { return dir_ + kFileName; }

 private:
  std::string dir_;
  FileOps* ops_;
};

}  // namespace furba
