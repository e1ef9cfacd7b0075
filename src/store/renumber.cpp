// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/renumber.h"

#include <dirent.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "store/files.h"
#include "store/reasons.h"
#include "words/cp1251.h"

namespace furba {
namespace {

constexpr char kJournalHeader[] = "furba delete journal 2";

std::string Digest(const std::string& bytes) {
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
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
  auto refuse = [&](FileMove move, FileResult why) {
    plan.moves.clear();
    plan.refused = true;
    plan.refusedMove = std::move(move);
    plan.result = why;
    return plan;
  };

  for (const std::string& asked : {ProgramListName(n), PlayerListName(n)}) {
    const std::string from = listing.Find(asked);
    if (from.empty()) continue;
    const std::string base = "." + from + ".deleted";
    std::string aside = base;
    for (int attempt = 2; listing.HasExactly(aside); ++attempt) aside = base + "." + std::to_string(attempt);
    FileMove move = Identified({from, aside, asked, true}, dir);
    if (readOnly) return refuse(std::move(move), FileResult{EACCES});
    listing.Move(from, aside);
    plan.moves.push_back(std::move(move));
  }
  for (int k = n + 1; k <= c; ++k) {
    for (const auto& [asked, to] :
         {std::pair{ProgramListName(k), ProgramListName(k - 1)}, std::pair{PlayerListName(k), PlayerListName(k - 1)}}) {
      const std::string from = listing.Find(asked);
      if (from.empty()) continue;
      FileMove move = Identified({from, to, asked, false}, dir);
      if (listing.Taken(to)) return refuse(std::move(move), FileResult{EEXIST});
      if (readOnly) return refuse(std::move(move), FileResult{EACCES});
      listing.Move(from, to);
      plan.moves.push_back(std::move(move));
    }
  }
  return plan;
}

std::string ListDigest(const std::string& bytes) { return Digest(bytes); }

std::string JournalBytes(const Journal& journal) {
  std::string out = std::string(kJournalHeader) + "\n";
  out += "list\t" + journal.listName + "\t" + journal.before + "\t" + journal.after + "\n";
  out += "word\t" + std::to_string(journal.n) + "\t" + std::to_string(journal.c) + "\n";
  for (const FileMove& m : journal.moves) {
    out += (m.aside ? "aside\t" : "move\t") + m.from + "\t" + m.to + "\t" + Identity(m) + "\n";
  }
  out += "end\n";
  return out;
}

namespace {

using Fields = std::vector<std::string>;

// The journal's lines split at tabs; false when a line has no end.
bool SplitLines(const std::string& bytes, std::vector<Fields>& lines) {
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t stop = bytes.find('\n', start);
    if (stop == std::string::npos) return false;
    Fields fields;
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
  return true;
}

bool ParseNumber(const std::string& text, int& n) {
  const char* const end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, n);
  return r.ec == std::errc() && r.ptr == end && !text.empty() && text[0] != '0' && text[0] != '-';
}

bool IsDigest(const std::string& text) {
  return text.size() == 2 * crypto_generichash_BYTES && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// "." + from + ".deleted", or that followed by "." and a number from 2 on, as
// PlanRenumbering names the deleted word's files.
bool IsAsideName(const std::string& from, const std::string& to) {
  const std::string base = "." + from + ".deleted";
  if (to.compare(0, base.size(), base) != 0) return false;
  if (to.size() == base.size()) return true;
  int attempt = 0;
  return to[base.size()] == '.' && ParseNumber(to.substr(base.size() + 1), attempt) && attempt >= 2;
}

// Each move is one the deletion of word n of c makes, and no file moves twice.
bool MovesOfTheDeletion(const Journal& j) {
  std::unordered_set<std::string> from, to;
  for (const FileMove& m : j.moves) {
    char kind = 0;
    const int k = ListFileNumber(m.from, kind);
    if (k == 0) return false;
    if (m.aside) {
      if (k != j.n || !IsAsideName(m.from, m.to)) return false;
    } else {
      const std::string target = kind == 'P' ? ProgramListName(k - 1) : PlayerListName(k - 1);
      if (k <= j.n || k > j.c || m.to != target) return false;
    }
    if (!from.insert(NameKey(m.from)).second || !to.insert(m.to).second) return false;
  }
  return true;
}

bool ParseJournalLines(const std::string& bytes, Journal& journal) {
  std::vector<Fields> lines;
  if (!SplitLines(bytes, lines)) return false;
  if (lines.size() < 4 || lines.front() != Fields{kJournalHeader} || lines.back() != Fields{"end"}) return false;
  const Fields& list = lines[1];
  if (list.size() != 4 || list[0] != "list" || list[1] != kReferenceListName || !IsDigest(list[2]) ||
      !IsDigest(list[3])) {
    return false;
  }
  journal.listName = list[1];
  journal.before = list[2];
  journal.after = list[3];
  const Fields& word = lines[2];
  if (word.size() != 3 || word[0] != "word" || !ParseNumber(word[1], journal.n) || !ParseNumber(word[2], journal.c) ||
      journal.n > journal.c) {
    return false;
  }
  for (size_t i = 3; i + 1 < lines.size(); ++i) {
    const Fields& l = lines[i];
    if (l.size() != 4 || (l[0] != "aside" && l[0] != "move") || !PlainName(l[1]) || !PlainName(l[2])) return false;
    FileMove m{l[1], l[2], l[1], l[0] == "aside"};
    if (!ParseIdentity(l[3], m)) return false;
    journal.moves.push_back(std::move(m));
  }
  return MovesOfTheDeletion(journal);
}

}  // namespace

bool ParseJournal(const std::string& bytes, Journal& journal) {
  journal = {};
  try {
    if (ParseJournalLines(bytes, journal)) return true;
  } catch (const std::exception&) {
    // Memory ran out over a journal: it is not trusted, like a damaged one.
  }
  journal = {};
  return false;
}

FileResult Renumbering::WriteJournal(const Journal& journal) {
  const std::string bytes = JournalBytes(journal);
  if (bytes.size() > kMaxJournalBytes) return FileResult{EFBIG};
  const FileResult r = SaveFileAtomic(bytes, dir_ + kRenumberJournal, ops_);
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
      failures.push_back({dir_ + it->to, dir_ + it->from, r});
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
    if (const FileResult r = ops_.Unlink(dir_ + m.to); FailedRemoval(r)) failures.push_back({dir_ + m.to, "", r});
  }
  done_.clear();
  if (journal_) RemoveJournal(ops_, dir_);
  return failures;
}

bool RenumberingPending(const std::string& dir) {
  struct stat st {};
  return Exists(dir + kRenumberJournal, st);
}

namespace {

// Whether the file at path may be taken for a journal of this account's game:
// a plain file of this account, not larger than a journal can be.
Recovery::Refused JournalFileRefusal(const struct stat& st) {
  using Refused = Recovery::Refused;
  if (!S_ISREG(st.st_mode)) return Refused::kNotPlain;
  if (st.st_uid != ::geteuid()) return Refused::kForeign;
  if (static_cast<unsigned long long>(st.st_size) > kMaxJournalBytes) return Refused::kTooBig;
  return Refused::kNo;
}

// The reference list was saved without the word: every move was made before
// it, and only the moved-aside files are left to remove, each only when it is
// still the file that was put aside.
void Finish(const std::string& dir, const Journal& journal, FileOps& ops, Recovery& rec) {
  for (const FileMove& m : journal.moves) {
    if (!m.aside) continue;
    struct stat st {};
    if (!IsTheFile(dir + m.to, m)) {
      if (Exists(dir + m.to, st)) rec.failures.push_back({dir + m.to, "", kReplacedSince});
      continue;
    }
    if (const FileResult r = ops.Unlink(dir + m.to); FailedRemoval(r)) rec.failures.push_back({dir + m.to, "", r});
  }
  RemoveJournal(ops, dir);
  rec.outcome = Recovery::kFinished;
}

// The reference list still has the word: every file goes back, newest move
// first. A move was made when the very file planned stands under its new
// name. It was not made when the file is still under its old name, or when
// neither name is there; a file of the new name that is another one while the
// old name is gone is not the game's to move, and is told.
void Undo(const std::string& dir, const Journal& journal, FileOps& ops, Recovery& rec) {
  for (auto it = journal.moves.rbegin(); it != journal.moves.rend(); ++it) {
    const std::string from = dir + it->from, to = dir + it->to;
    if (!IsTheFile(to, *it)) {
      struct stat st {};
      if (Exists(to, st) && !Exists(from, st)) rec.failures.push_back({to, from, kReplacedSince});
      continue;
    }
    // Cut off between the link and the unlink of a move without rename, the
    // file has both names: the new one goes. A file of the old name that is
    // another one is not moved over: the rename refuses.
    const FileResult r = IsTheFile(from, *it) ? ops.Unlink(to) : ops.RenameNoReplace(to, from);
    if (!r) rec.failures.push_back({to, from, r});
  }
  if (rec.failures.empty()) {
    RemoveJournal(ops, dir);
    rec.outcome = Recovery::kUndone;
  }
}

void Recover(const std::string& dir, FileOps& ops, Recovery& rec) {
  struct stat st {};
  const std::string journalPath = dir + kRenumberJournal;
  if (!Exists(journalPath, st)) return;
  rec.outcome = Recovery::kStuck;
  if ((rec.refused = JournalFileRefusal(st)) != Recovery::Refused::kNo) return;

  std::string bytes;
  if (const FileResult r = ReadFileBytes(journalPath, bytes, ops); !r) {
    rec.unreadable = journalPath;
    rec.read = r;
    return;
  }
  Journal journal;
  if (bytes.size() > kMaxJournalBytes) {
    rec.refused = Recovery::Refused::kTooBig;  // it grew since
    return;
  }
  if (!ParseJournal(bytes, journal)) {
    rec.refused = Recovery::Refused::kDamaged;
    return;
  }
  std::string list;
  if (const FileResult r = ReadFileBytes(dir + journal.listName, list, ops); !r && r.error != ENOENT) {
    rec.unreadable = dir + journal.listName;
    rec.read = r;
    return;
  }
  const std::string now = Digest(list);
  if (now == journal.after) {
    Finish(dir, journal, ops, rec);
  } else if (now == journal.before) {
    Undo(dir, journal, ops, rec);
  } else {
    // Changed since by someone else: which numbers the files should have is
    // not the game's to guess, so they stay where they are.
    rec.listChanged = true;
  }
}

}  // namespace

Recovery RecoverRenumbering(const std::string& dir, FileOps& ops) {
  Recovery rec;
  try {
    Recover(dir, ops, rec);
  } catch (const std::exception&) {
    rec.outcome = Recovery::kStuck;
    rec.refused = Recovery::Refused::kDamaged;
  }
  return rec;
}

namespace {

std::string MoveReason(FileResult result) {
  if (result == kReplacedSince) return W("это уже не тот файл, что был при удалении");
  return ReasonText(result.error);
}

}  // namespace

// "<from> в <to>, <from> в <to> (<reason>)" (a removal names only <from>),
// one group a reason, groups joined by "; ". At most kNamed files are named
// in all, the rest of each group counted, so that a box about hundreds of
// files still fits the screen.
std::string ListedFailures(const std::vector<MoveFailure>& failures) {
  constexpr size_t kNamed = 10;
  std::vector<std::pair<std::string, std::vector<const MoveFailure*>>> groups;
  for (const MoveFailure& f : failures) {
    const std::string reason = MoveReason(f.result);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == reason; });
    if (it == groups.end()) it = groups.insert(groups.end(), {reason, {}});
    it->second.push_back(&f);
  }
  size_t named = 0;
  std::string text;
  for (const auto& [reason, members] : groups) {
    if (!text.empty()) text += "; ";
    std::string names;
    size_t left = 0;
    for (const MoveFailure* f : members) {
      if (named == kNamed) {
        ++left;
        continue;
      }
      ++named;
      if (!names.empty()) names += ", ";
      names += PathToCp1251(f->from);
      if (!f->to.empty()) names += W(" в ") + PathToCp1251(f->to);
    }
    if (left > 0) {
      names += names.empty() ? std::string(W("файлов: ")) : std::string(W(" и еще файлов: "));
      names += std::to_string(left);
    }
    text += names + " (" + reason + ")";
  }
  return text;
}

}  // namespace furba
