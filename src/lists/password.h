#pragma once
// The edit password. It is never kept in the clear: the settings file in the
// program folder holds a salted, slow hash of it (Argon2id). Without that file
// the default password applies. A damaged settings file refuses every password.
#include <string>

#include "words/fileops.h"

namespace furba {

class PasswordStore {
 public:
  // The settings file's name in the program folder.
  static constexpr const char* kFileName = "furba-password.conf";
  static constexpr const char* kDefault = "kolbex";

  explicit PasswordStore(std::string programDir = {}) : dir_(std::move(programDir)) {}
  void SetProgramDir(std::string dir) { dir_ = std::move(dir); }

  enum class Verdict { Accepted, Refused, Damaged };
  // `typed` is the answer after TrimSpaces, Windows-1251; letter case counts.
  Verdict Check(const std::string& typed) const;
  // Stores a new password (as its hash). Returns errno, 0 on success.
  int Change(const std::string& newPassword, FileOps& ops = RealFileOps()) const;

  std::string FilePath() const { return dir_ + kFileName; }

 private:
  std::string dir_;
};

}  // namespace furba
