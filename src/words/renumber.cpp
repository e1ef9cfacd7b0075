// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/renumber.h"

#include <dirent.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "words/wordfile.h"

namespace furba {
namespace {

constexpr char kJournalHeader[] = "furba delete journal 1";

std::string Digest(const std::string& bytes) {
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                     nullptr, 0);
  char hex[2 * sizeof out + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

// A name the journal may hold: one plain part of a path in the folder.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The names of a folder, found by their letter-case-free key.
class Listing {
 public:
  explicit Listing(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) Add(e->d_name);
    ::closedir(d);
  }
  // The name that answers to `name`: the name itself when it is there, else
  // the first one listed with the same key; empty when none does.
  std::string Find(const std::string& name) const {
    if (names_.count(name)) return name;
    const auto it = byKey_.find(NameKey(name));
    return it == byKey_.end() || it->second.empty() ? std::string() : it->second.front();
  }
  bool Taken(const std::string& name) const {
    const auto it = byKey_.find(NameKey(name));
    return it != byKey_.end() && !it->second.empty();
  }
  bool HasExactly(const std::string& name) const { return names_.count(name) != 0; }
  void Move(const std::string& from, const std::string& to) {
    names_.erase(from);
    auto& same = byKey_[NameKey(from)];
    std::erase(same, from);
    Add(to);
  }

 private:
  void Add(const std::string& name) {
    names_.insert(name);
    byKey_[NameKey(name)].push_back(name);
  }
  std::unordered_set<std::string> names_;
  std::unordered_map<std::string, std::vector<std::string>> byKey_;
};

bool Exists(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

FileMove Identified(FileMove move, const std::string& dir) {
  struct stat st {};
  if (Exists(dir + move.from, st)) {
    move.dev = st.st_dev;
    move.ino = st.st_ino;
  }
  return move;
}

// The file planned for the move stands at path.
bool IsTheFile(const std::string& path, const FileMove& m) {
  struct stat st {};
  return Exists(path, st) && st.st_dev == m.dev && st.st_ino == m.ino;
}

std::string Identity(const FileMove& m) { return std::to_string(m.dev) + ":" + std::to_string(m.ino); }

bool ParseIdentity(const std::string& text, FileMove& m) {
  const char* const end = text.data() + text.size();
  const auto dev = std::from_chars(text.data(), end, m.dev);
  if (dev.ec != std::errc() || dev.ptr == text.data() || dev.ptr == end || *dev.ptr != ':') return false;
  const auto ino = std::from_chars(dev.ptr + 1, end, m.ino);
  return ino.ec == std::errc() && ino.ptr == end && ino.ptr != dev.ptr + 1;
}

FileResult RemoveJournal(FileOps& ops, const std::string& dir) {
  const FileResult r = ops.Unlink(dir + kRenumberJournal);
  if (!r && r.error != ENOENT) return r;
  ops.SyncDir(dir);
  return {};
}

// A removal that failed for another reason than the file being gone already.
bool FailedRemoval(const FileResult& r) { return !r && r.error != ENOENT; }

}  // namespace

RenumberPlan PlanRenumbering(const std::string& dir, int n, int c) {
  RenumberPlan plan;
  Listing listing(dir);
  // As the saves do: nothing moves in a folder without any write permission bit.
  const bool readOnly = HasNoWriteBits(dir);
  auto refuse = [&](FileMove move, int error) {
    plan.moves.clear();
    plan.refused = true;
    plan.refusedMove = std::move(move);
    plan.error = error;
    return plan;
  };

  for (const std::string& asked : {ProgramListName(n), PlayerListName(n)}) {
    const std::string from = listing.Find(asked);
    if (from.empty()) continue;
    const std::string base = "." + from + ".deleted";
    std::string aside = base;
    for (int attempt = 2; listing.HasExactly(aside); ++attempt) aside = base + "." + std::to_string(attempt);
    FileMove move = Identified({from, aside, asked, true}, dir);
    if (readOnly) return refuse(std::move(move), EACCES);
    listing.Move(from, aside);
    plan.moves.push_back(std::move(move));
  }
  for (int k = n + 1; k <= c; ++k) {
    for (const auto& [asked, to] : {std::pair{ProgramListName(k), ProgramListName(k - 1)},
                                    std::pair{PlayerListName(k), PlayerListName(k - 1)}}) {
      const std::string from = listing.Find(asked);
      if (from.empty()) continue;
      FileMove move = Identified({from, to, asked, false}, dir);
      if (listing.Taken(to)) return refuse(std::move(move), EEXIST);
      if (readOnly) return refuse(std::move(move), EACCES);
      listing.Move(from, to);
      plan.moves.push_back(std::move(move));
    }
  }
  return plan;
}

std::string JournalBytes(const std::vector<FileMove>& moves, const std::string& listName,
                         const std::string& listBytes) {
  std::string out = std::string(kJournalHeader) + "\n";
  out += "list\t" + listName + "\t" + Digest(listBytes) + "\n";
  for (const FileMove& m : moves) {
    out += (m.aside ? "aside\t" : "move\t") + m.from + "\t" + m.to + "\t" + Identity(m) + "\n";
  }
  out += "end\n";
  return out;
}

bool ParseJournal(const std::string& bytes, Journal& journal) {
  journal = {};
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t stop = bytes.find('\n', start);
    if (stop == std::string::npos) return false;  // every line ends
    std::vector<std::string> fields;
    size_t f = start;
    for (;;) {
      const size_t tab = bytes.find('\t', f);
      if (tab == std::string::npos || tab > stop) {
        fields.push_back(bytes.substr(f, stop - f));
        break;
      }
      fields.push_back(bytes.substr(f, tab - f));
      f = tab + 1;
    }
    lines.push_back(std::move(fields));
    start = stop + 1;
  }
  if (lines.size() < 3 || lines.front() != std::vector<std::string>{kJournalHeader} ||
      lines.back() != std::vector<std::string>{"end"}) {
    return false;
  }
  const auto& list = lines[1];
  if (list.size() != 3 || list[0] != "list" || !PlainName(list[1]) || list[2].size() != 2 * crypto_generichash_BYTES) {
    return false;
  }
  journal.listName = list[1];
  journal.listDigest = list[2];
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    const auto& l = lines[i];
    if (l.size() != 4 || (l[0] != "aside" && l[0] != "move") || !PlainName(l[1]) || !PlainName(l[2])) return false;
    FileMove m{l[1], l[2], l[1], l[0] == "aside"};
    if (!ParseIdentity(l[3], m)) return false;
    journal.moves.push_back(std::move(m));
  }
  return true;
}

FileResult Renumbering::WriteJournal(const std::vector<FileMove>& moves, const std::string& listName,
                                     const std::string& listBytes) {
  const FileResult r = SaveFileAtomic(JournalBytes(moves, listName, listBytes), dir_ + kRenumberJournal, ops_);
  journal_ = static_cast<bool>(r);
  return r;
}

FileResult Renumbering::Run(const std::vector<FileMove>& moves, FileMove& failed) {
  for (const FileMove& m : moves) {
    const FileResult r = ops_.RenameNoReplace(dir_ + m.from, dir_ + m.to);
    if (r.error == ENOENT) continue;  // gone meanwhile: a missing file is no error
    if (!r) {
      failed = m;
      return r;
    }
    done_.push_back(m);
  }
  return {};
}

std::vector<MoveFailure> Renumbering::Undo() {
  std::vector<MoveFailure> failures;
  for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
    if (const FileResult r = ops_.RenameNoReplace(dir_ + it->to, dir_ + it->from); !r) {
      failures.push_back({dir_ + it->to, dir_ + it->from, r.error});
    }
  }
  done_.clear();
  if (failures.empty() && journal_) RemoveJournal(ops_, dir_);
  return failures;
}

std::vector<MoveFailure> Renumbering::Discard() {
  std::vector<MoveFailure> failures;
  for (const FileMove& m : done_) {
    if (!m.aside) continue;
    if (const FileResult r = ops_.Unlink(dir_ + m.to); FailedRemoval(r)) failures.push_back({dir_ + m.to, "", r.error});
  }
  done_.clear();
  if (journal_) RemoveJournal(ops_, dir_);
  return failures;
}

bool RenumberingPending(const std::string& dir) {
  struct stat st {};
  return Exists(dir + kRenumberJournal, st);
}

Recovery RecoverRenumbering(const std::string& dir, FileOps& ops) {
  Recovery rec;
  struct stat st {};
  const std::string journalPath = dir + kRenumberJournal;
  if (!Exists(journalPath, st)) return rec;
  rec.outcome = Recovery::kStuck;

  std::string bytes;
  if (const FileResult r = ReadFileBytes(journalPath, bytes, ops); !r) {
    rec.unreadable = journalPath;
    rec.readError = r.error;
    return rec;
  }
  Journal journal;
  if (!ParseJournal(bytes, journal)) {
    rec.damaged = true;
    return rec;
  }
  std::string list;
  if (const FileResult r = ReadFileBytes(dir + journal.listName, list, ops); !r && r.error != ENOENT) {
    rec.unreadable = dir + journal.listName;
    rec.readError = r.error;
    return rec;
  }

  if (Digest(list) == journal.listDigest) {
    // The reference list was saved without the word: every move was made
    // before it, and only the moved-aside files are left to remove.
    for (const FileMove& m : journal.moves) {
      if (!m.aside) continue;
      if (const FileResult r = ops.Unlink(dir + m.to); FailedRemoval(r)) {
        rec.failures.push_back({dir + m.to, "", r.error});
      }
    }
    RemoveJournal(ops, dir);
    rec.outcome = Recovery::kFinished;
    return rec;
  }

  // The reference list still has the word: every file goes back, newest move
  // first. A move was made when its new name is there and its old one is
  // gone, or when the very file planned stands under its new name (then a
  // file under the old name is someone else's, and is not moved over).
  for (auto it = journal.moves.rbegin(); it != journal.moves.rend(); ++it) {
    const std::string from = dir + it->from, to = dir + it->to;
    struct stat st {};
    if (!Exists(to, st)) continue;  // not made
    const bool hasFrom = Exists(from, st);
    if (hasFrom && !IsTheFile(to, *it)) continue;  // not made
    // Cut off between the link and the unlink of a move without rename, the
    // file has both names: the new one goes.
    const FileResult r = hasFrom && IsTheFile(from, *it) ? ops.Unlink(to) : ops.RenameNoReplace(to, from);
    if (!r) rec.failures.push_back({to, from, r.error});
  }
  if (rec.failures.empty()) {
    RemoveJournal(ops, dir);
    rec.outcome = Recovery::kUndone;
  }
  return rec;
}

}  // namespace furba
