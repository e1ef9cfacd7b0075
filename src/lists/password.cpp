// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/password.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "store/files.h"
#include "words/text.h"

namespace furba {
namespace {

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A settings file larger than this is not ours.
constexpr size_t kMaxFile = 64 * 1024;

// A settings line or part of one without the blanks and tabs around it, and
// without the CR of a CR LF line end.
std::string_view Strip(std::string_view s) { return TrimmedView(s, " \t", " \t\r"); }

bool IsBase64(std::string_view s) {
  for (char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')) {
      return false;
    }
  }
  return true;
}

bool TakeNumber(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && n < 10 && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == 0) return false;
  s.remove_prefix(n);
  return true;
}

bool TakePrefix(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// The shape crypto_pwhash_str gives with Argon2id: a 16-byte salt and a
// 32-byte hash in unpadded base64. Checked strictly, because a verification
// cannot tell a damaged hash from a wrong password.
std::optional<HashText> ParseHash(std::string_view v) {
  if (v.size() >= crypto_pwhash_STRBYTES) return std::nullopt;
  std::string_view s = v;
  if (!TakePrefix(s, "$argon2id$v=19$m=") || !TakeNumber(s) || !TakePrefix(s, ",t=") || !TakeNumber(s) ||
      !TakePrefix(s, ",p=") || !TakeNumber(s) || !TakePrefix(s, "$")) {
    return std::nullopt;
  }
  if (s.size() != 22 + 1 + 43 || s[22] != '$' || !IsBase64(s.substr(0, 22)) || !IsBase64(s.substr(23))) {
    return std::nullopt;
  }
  HashText text{};
  std::memcpy(text.data(), v.data(), v.size());
  if (crypto_pwhash_str_needs_rehash(text.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0) {
    return std::nullopt;
  }
  return text;
}

// The hash of a settings file's text, or nothing when the text is damaged.
std::optional<HashText> ParseSettings(std::string_view text) {
  std::optional<HashText> hash;
  bool seen = false;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Strip(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || seen || Strip(line.substr(0, eq)) != PasswordStore::kKey) {
      return std::nullopt;
    }
    seen = true;
    hash = ParseHash(Strip(line.substr(eq + 1)));
    if (!hash) return std::nullopt;
  }
  return hash;
}

enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome ReadSettings(const std::string& path, std::string& bytes, FileOps& ops) {
  // The read never blocks: a FIFO (or a device) in its place is read as
  // missing but leaves its stamp, and is no settings file of ours.
  // One too big is not even read.
  if (StampOf(path).size > static_cast<int64_t>(kMaxFile)) return ReadOutcome::Failed;
  FileStamp stamp;
  const FileResult r = ReadFileBytes(path, bytes, ops, &stamp);
  if (r.error == ENOENT) return stamp.exists ? ReadOutcome::Failed : ReadOutcome::Missing;
  return r && bytes.size() <= kMaxFile ? ReadOutcome::Read : ReadOutcome::Failed;
}

}  // namespace

PasswordStore::Verdict PasswordStore::Check(const std::string& typed) const {
  if (!SodiumReady()) return Verdict::Damaged;
  std::string bytes;
  // Without a folder there is no settings file (never one in the working folder).
  switch (dir_.empty() ? ReadOutcome::Missing : ReadSettings(FilePath(), bytes, *ops_)) {
    case ReadOutcome::Missing: {
      // No settings file: the default applies. Its length is no secret.
      const size_t n = std::strlen(kDefault);
      return typed.size() == n && sodium_memcmp(typed.data(), kDefault, n) == 0 ? Verdict::Accepted : Verdict::Refused;
    }
    case ReadOutcome::Failed:
      return Verdict::Damaged;
    case ReadOutcome::Read:
      break;
  }
  const std::optional<HashText> hash = ParseSettings(bytes);
  if (!hash) return Verdict::Damaged;
  return crypto_pwhash_str_verify(hash->data(), typed.data(), typed.size()) == 0 ? Verdict::Accepted : Verdict::Refused;
}

FileResult PasswordStore::Change(const std::string& newPassword) const {
  if (dir_.empty()) return FileResult{ENOENT};
  if (!SodiumReady()) return FileResult{EIO};
  std::string password = Trimmed(newPassword);
  const bool usable = !password.empty() && password.size() <= kMaxWord;
  HashText hash{};
  const int hashed = usable ? crypto_pwhash_str(hash.data(), password.data(), password.size(),
                                                crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
                            : -1;
  sodium_memzero(password.data(), password.size());
  if (!usable) return FileResult{EINVAL};
  if (hashed != 0) return FileResult{ENOMEM};

  const std::string text = std::string(
                               "# The edit password of the game, as a salted Argon2id hash.\n"
                               "# Set it with furba-passwd; without this file the default applies.\n") +
                           kKey + " = " + hash.data() + "\n";
  // Private from its creation on, whatever mode an old file had.
  return SaveFileAtomic(text, FilePath(), *ops_, FileAccess::OwnerOnly);
}

}  // namespace furba
