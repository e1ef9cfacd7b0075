// SPDX-License-Identifier: GPL-3.0-or-later
// A crash in the middle of deleting a reference word: a child process runs the
// deletion and is killed (SIGKILL) before or after one of its file-system
// calls, every one in turn. A fresh start then finishes or undoes the
// deletion, says which, and leaves every word with exactly its own files and
// "ListWord.txt" in step with them. The same holds when that start is itself
// killed at any of its calls and the game is started once more.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "core/game_helpers.h"
#include "store/files.h"
#include "store/renumber.h"
#include "support/fakes.h"
#include "support/fault_ops.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

// Six words; word 4 has no player's list, and word 5's program list carries
// its name in other letters. Word 2 is deleted.
const Strings kWords = {"ПЕРВОЕ", "ВТОРОЕ", "ТРЕТЬЕ", "ЧЕТВЕРТОЕ", "ПЯТОЕ", "ШЕСТОЕ"};
constexpr int kDeleted = 2;

WordFiles Folder() {
  WordFiles files = {{"ListWord.txt", kWords}};
  for (int k = 1; k <= 6; ++k) {
    const std::string& w = kWords[k - 1];
    files.push_back({k == 5 ? "lwp5.TXT" : ProgramListName(k), {"п" + w}});
    if (k != 4) files.push_back({PlayerListName(k), {"и" + w}});
  }
  return files;
}

// The word files as a start must leave them: the reference list, and each of
// its words with exactly its own lists under its number (names matched
// without regard to letter case), and nothing else but temporary files of an
// interrupted save.
void ExpectInStep(const TempDir& dir, const Strings& words) {
  EXPECT_EQ(dir.ReadWords("ListWord.txt"), words);
  std::map<std::string, std::string> wordFiles;  // key -> name
  for (const std::string& name : dir.Files()) {
    if (name[0] == '.') {
      EXPECT_TRUE(name.rfind(".ListWord.txt.", 0) == 0 || name.rfind(std::string(".") + kRenumberJournal + ".", 0) == 0)
          << "left behind: " << name;
      continue;
    }
    EXPECT_NE(name, kRenumberJournal);
    const std::string key = NameKey(name);
    if (key.rfind("LWP", 0) == 0 || key.rfind("LWU", 0) == 0) wordFiles[key] = name;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    const std::string& w = words[i];
    const int old = static_cast<int>(std::find(kWords.begin(), kWords.end(), w) - kWords.begin()) + 1;
    for (const std::string& name : {ProgramListName(n), PlayerListName(n)}) {
      const bool own = name[2] == 'P' || old != 4;
      const auto it = wordFiles.find(NameKey(name));
      ASSERT_EQ(it != wordFiles.end(), own) << name << " of " << w;
      if (own) {
        EXPECT_EQ(dir.ReadWords(it->second), Strings{(name[2] == 'P' ? "п" : "и") + w}) << it->second;
        wordFiles.erase(it);
      }
    }
  }
  for (const auto& [key, name] : wordFiles) ADD_FAILURE() << "a file of no word: " << name;
}

Strings Deleted() {
  Strings w = kWords;
  w.erase(w.begin() + (kDeleted - 1));
  return w;
}

void Delete(TForm1& f) {
  f.N16Click();
  Click(f, kDeleted - 1);  // both questions answered OK
}

// Runs `act` in a child over FaultOps and kills it before or after its nth
// call (1-based). False when the child got through without reaching it.
bool KilledAt(int nth, bool after, const std::function<void(FileOps&)>& act) {
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    FaultOps ops;
    ops.maxWrite = 40;
    // Reads change nothing on disk: only the calls that write are counted.
    int seen = 0;
    ops.before = [&](const FsCall& c) {
      if (c.kind != "read" && ++seen == nth && !after) ::raise(SIGKILL);
      return 0;
    };
    ops.after = [&](const FsCall& c) {
      if (c.kind != "read" && seen == nth && after) ::raise(SIGKILL);
    };
    act(ops);
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return false;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  return true;
}

// What a fresh start said about the deletion: "" for nothing.
std::string StartAndTell(Game& g) {
  g.ClearRecords();
  g.Start();
  for (const std::string& m : g.dialogs.Messages()) {
    if (m.find("доведено до конца") != std::string::npos) return "finished";
    if (m.find("вернулись на свои номера") != std::string::npos) return "undone";
    return "other: " + m;
  }
  return "";
}

struct Step {
  FsCall call;
  bool after;
};

std::string Name(const Step& s) {
  return std::string(s.after ? "after  " : "before ") + s.call.kind + " " + s.call.file;
}

// The calls of a clean deletion.
std::vector<FsCall> CleanDeletion() {
  Game g;
  WriteFolder(g.dir, Folder());
  FaultOps ops;
  ops.maxWrite = 40;
  TForm1& f = g.Start(&ops);
  ops.calls.clear();
  Delete(f);
  for (const auto& b : g.dialogs.shown) EXPECT_EQ(b.kind, BoxKind::Confirmation) << b.text;
  ExpectInStep(g.dir, Deleted());
  std::vector<FsCall> writes;
  for (const FsCall& c : ops.calls)
    if (c.kind != "read") writes.push_back(c);
  return writes;
}

TEST(FaultsDeleteCrash, KilledAtEveryCallOfADeletionThenStarted) {
  const std::vector<FsCall> calls = CleanDeletion();
  auto index = [&](const std::string& kind, const std::string& file) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].kind == kind && calls[i].file == file) return static_cast<int>(i);
    ADD_FAILURE() << "no " << kind << " " << file;
    return -1;
  };
  const int journalWritten = index("rename", kRenumberJournal);
  const int listSaved = index("rename", "ListWord.txt");
  const int journalRemoved = index("unlink", kRenumberJournal);
  ASSERT_LT(journalWritten, index("rename-noreplace", "LWP2.txt")) << "the journal comes before the first move";
  ASSERT_GE(std::count(calls.begin(), calls.end(), FsCall{"write", kRenumberJournal}), 2);

  std::ostringstream table;
  std::map<std::string, int> outcomes;
  int points = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    for (const bool after : {false, true}) {
      const Step step{calls[i], after};
      SCOPED_TRACE(Name(step) + " (call " + std::to_string(i + 1) + ")");
      const int at = static_cast<int>(i);
      auto done = [&](int call) { return call < at || (call == at && after); };
      const bool committed = done(listSaved);
      const bool journal = done(journalWritten) && !done(journalRemoved);
      const std::string expected = journal ? (committed ? "finished" : "undone") : "";

      Game g;
      WriteFolder(g.dir, Folder());
      ASSERT_TRUE(KilledAt(at + 1, after, [&](FileOps& ops) { Delete(g.Start(&ops)); }));
      EXPECT_EQ(g.dir.Exists(kRenumberJournal), journal);
      // The folder as the kill left it, its files linked rather than copied:
      // the journal knows each file by its inode.
      TempDir killed;
      for (const std::string& name : g.dir.Files()) {
        ASSERT_EQ(::link((g.dir / name).c_str(), (killed / name).c_str()), 0) << name;
      }

      const std::string told = StartAndTell(g);
      EXPECT_EQ(told, expected);
      ExpectInStep(g.dir, committed ? Deleted() : kWords);
      EXPECT_EQ(Game::Items(g.f().ListProg), committed ? Deleted() : kWords);
      EXPECT_EQ(StartAndTell(g), "") << "told once";
      ++points;
      ++outcomes[told.empty() ? "nothing to do" : told];
      table << "  " << std::left << std::setw(40) << Name(step) << (told.empty() ? "-" : told) << ", "
            << (committed ? "word deleted" : "word kept") << "\n";

      // The start that puts things right, killed at each of its own calls.
      if (!journal) continue;
      for (int nth = 1;; ++nth) {
        bool reached = true;
        for (const bool afterToo : {false, true}) {
          Game again;
          for (const std::string& name : killed.Files()) {
            if (!again.dir.Exists(name)) {
              ASSERT_EQ(::link((killed / name).c_str(), (again.dir / name).c_str()), 0);
            }
          }
          reached = KilledAt(nth, afterToo, [&](FileOps& ops) { again.Start(&ops); });
          if (!reached) break;
          SCOPED_TRACE("its start killed at call " + std::to_string(nth));
          const std::string second = StartAndTell(again);
          EXPECT_TRUE(second == expected || second.empty()) << second;
          ExpectInStep(again.dir, committed ? Deleted() : kWords);
          ++points;
        }
        if (!reached) break;
      }
    }
  }
  std::cout << "[ kill     ] deletion of word " << kDeleted << " of " << kWords.size() << ", " << calls.size()
            << " calls; what the next start did:\n"
            << table.str();
  std::cout << "[ kill     ] " << points << " kill points (starts killed too), all in step;";
  for (const auto& [what, count] : outcomes) std::cout << " " << what << " " << count << ";";
  std::cout << "\n";
}

}  // namespace
}  // namespace furba::test
