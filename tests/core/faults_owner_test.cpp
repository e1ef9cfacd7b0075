// SPDX-License-Identifier: GPL-3.0-or-later
// Every save of a word file, and of the password file, as an ordinary account
// at the file system's edges: a file of another account (private, or readable
// by all) that the folder would let the player rename over, a symbolic link to
// a file, a dangling symbolic link, and a named pipe nobody reads. The game runs in a child process that
// has dropped to the player's account. Another account's file stays as it was
// and keeps its owner, and the save box says why; a link stays a link and the
// file it names gets what the save writes, with the mode a plain write gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_helpers.h"
#include "lists/password.h"
#include "store/files.h"
#include "support/as_account.h"
#include "support/fakes.h"
#include "support/fault_ops.h"
#include "support/texts.h"
#include "words/text.h"

namespace furba::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const WordFiles kTwoWords = {
    {"ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ"}},
    {"LWP1.txt", {"Пар", "Ход"}},
    {"LWU1.txt", {"Пора"}},
    {"Library.txt", {"Дар", "Род", "Хор"}},
};

// An editor that gets one more word and is closed with OK; strike runs while
// it is open.
std::function<bool(WordEditor&)> AddInEditor(Game& g, const std::function<void()>& strike) {
  return [&g, strike](WordEditor& e) {
    strike();
    g.dialogs.Type("мачта");
    e.BitBtn1Click();
    return true;
  };
}

// The awards step reads the stored list before it saves anything: strike
// once the step has saved `name`.
void StrikeAfterSaving(FaultOps& ops, const std::string& name, const std::function<void()>& strike) {
  ops.after = [&ops, name, strike](const FsCall& c) {
    if (c.kind != "rename" || c.file != name) return;
    strike();
    ops.after = nullptr;  // gone from here on, with this very function
  };
}

// The texts of the boxes that say a file could not be read or written, or was
// changed by somebody else since it was read.
Strings ErrorTexts(const Game& g) {
  Strings out;
  for (const auto& b : g.dialogs.shown)
    if (b.what == ShownBox::Message && b.kind == BoxKind::Error &&
        (b.text.starts_with("Не удалось") || b.text.starts_with("Файл ")))
      out.push_back(b.text);
  return out;
}

struct SavePath {
  const char* name;
  std::string file;
  // From the start of the window to the save; calls strike right before the
  // save, once the file was read. Returns the refusals: the error boxes'
  // texts, or for the password file the reason it was not written.
  std::function<Strings(Game&, const std::function<void()>& strike)> run;
  bool box = true;       // the refusal is the save box
  bool dangling = true;  // the path saves where the file is missing
};

std::vector<SavePath> SavePaths() {
  return {
      {"player's list at the game end", "LWU1.txt",
       [](Game& g, const std::function<void()>& strike) {
         TForm1& f = g.Start();
         PlayOneGame(g, f);
         strike();
         f.N8Click();
         return ErrorTexts(g);
       }},
      {"program's list at the awards", "LWP1.txt",
       [](Game& g, const std::function<void()>& strike) {
         FaultOps ops;
         TForm1& f = g.Start(&ops);
         PlayOneGame(g, f);
         f.N8Click();
         StrikeAfterSaving(ops, "LWU1.txt", strike);
         f.N9Click();
         return ErrorTexts(g);
       }},
      {"dictionary at the awards", "Library.txt",
       [](Game& g, const std::function<void()>& strike) {
         FaultOps ops;
         TForm1& f = g.Start(&ops);
         g.dialogs.Type("kolbex");
         f.N22Click();
         EXPECT_TRUE(f.dictionary.AutoExtend);
         PlayOneGame(g, f);
         f.N8Click();
         StrikeAfterSaving(ops, "LWU1.txt", strike);
         f.N9Click();
         return ErrorTexts(g);
       },
       true, true},
      {"reference list on adding", "ListWord.txt",
       [](Game& g, const std::function<void()>& strike) {
         TForm1& f = g.Start();
         OnFirstBox(g, strike);  // while the new word is asked for
         g.dialogs.Type("самолет");
         f.N15Click();
         return ErrorTexts(g);
       },
       true, true},
      {"reference list on deleting", "ListWord.txt",
       [](Game& g, const std::function<void()>& strike) {
         TForm1& f = g.Start();
         f.N16Click();
         strike();
         Click(f, 0);  // both questions answered OK
         // The word's list is back in its place, or gone with the word.
         EXPECT_EQ(g.dir.Exists("LWP1.txt"), !ErrorTexts(g).empty());
         return ErrorTexts(g);
       },
       true, false},
      {"program's list in the word-list editor", "LWP1.txt",
       [](Game& g, const std::function<void()>& strike) {
         TForm1& f = g.Start();
         g.dialogs.Type("kolbex");
         f.N17Click();
         g.dialogs.editor = AddInEditor(g, strike);
         Click(f, 0);
         return ErrorTexts(g);
       },
       true, true},
      {"dictionary in its editor", "Library.txt",
       [](Game& g, const std::function<void()>& strike) {
         TForm1& f = g.Start();
         g.dialogs.editor = AddInEditor(g, strike);
         f.N23Click();
         return ErrorTexts(g);
       },
       true, true},
      {"password file", PasswordStore::kFileName,
       [](Game& g, const std::function<void()>& strike) {
         strike();
         const int error = PasswordStore(g.dir.path()).Change(C("новый")).error;
         // As furba-passwd tells it.
         return error ? Strings{U(ReasonAt(g.dir / PasswordStore::kFileName, error))} : Strings{};
       },
       false},
  };
}

enum class Edge { StrangersPrivate, StrangersReadable, Link, DanglingLink, Pipe };

const char* EdgeName(Edge e) {
  switch (e) {
    case Edge::StrangersPrivate:
      return "another account's file, mode 0600";
    case Edge::StrangersReadable:
      return "another account's file, mode 0644";
    case Edge::Link:
      return "symbolic link to a file";
    case Edge::DanglingLink:
      return "dangling symbolic link";
    case Edge::Pipe:
      return "a named pipe in the file's place";
  }
  return "";
}

bool IsLink(Edge e) { return e == Edge::Link || e == Edge::DanglingLink; }

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Names starting with '.' in the folder or its store: temporary files.
Strings TemporaryFiles(const std::string& dir) {
  Strings out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') out.push_back(e.path().string());
  return out;
}

// The folder of a path before its run: a link's target lives in "store/".
void ShapeFolder(Game& g, const SavePath& p, Edge edge) {
  WriteFolder(g.dir, kTwoWords);
  if (!p.box) {
    ASSERT_EQ(PasswordStore(g.dir.path()).Change(C("старый")).error, 0);
  }
  if (!IsLink(edge)) return;
  fs::create_directory(g.dir / "store");
  if (edge == Edge::Link) {
    fs::rename(g.dir / p.file, g.dir / ("store/" + p.file));
    ::chmod((g.dir / ("store/" + p.file)).c_str(), 0640);
  } else {
    fs::remove(g.dir / p.file);
  }
  fs::create_symlink("store/" + p.file, g.dir / p.file);
}

// What the path writes where nothing stands in its way, from the same start.
std::string CleanBytes(const SavePath& p, Edge edge) {
  Game g;
  ShapeFolder(g, p, edge);
  const Strings refusals = p.run(g, [] {});
  EXPECT_TRUE(refusals.empty()) << p.name << ": " << (refusals.empty() ? "" : refusals[0]);
  return g.dir.Read(p.file);
}

void GiveToPlayer(const std::string& dir) {
  ::chown(dir.c_str(), kPlayer, kPlayerGroup);
  for (const auto& e : fs::recursive_directory_iterator(dir)) ::lchown(e.path().c_str(), kPlayer, kPlayerGroup);
}

void RunEdge(const SavePath& p, Edge edge, mode_t umask) {
  const std::string clean = p.box ? CleanBytes(p, edge) : "";
  Game g;
  ShapeFolder(g, p, edge);
  GiveToPlayer(g.dir.path());
  const std::string file = g.dir / p.file;
  const std::string before = g.dir.Read(p.file);
  const mode_t strangersMode = edge == Edge::StrangersPrivate ? 0600 : 0644;
  const ChildRun run = Account::Run([&](Account& a) {
    ::umask(umask);
    auto strike = [&] {
      if (IsLink(edge)) return;
      if (edge == Edge::Pipe) {
        // Nobody reads it: a save that opened it would wait for ever.
        ::unlink(file.c_str());
        EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0);
        return;
      }
      Account::AsRoot([&] {
        ::chown(file.c_str(), kStranger, kStrangerGroup);
        ::chmod(file.c_str(), strangersMode);
      });
    };
    for (const std::string& r : p.run(g, strike)) a.Report(r + "\n");
  });
  ASSERT_EQ(run.status, 0) << "the child's run failed";
  Strings refusals;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) refusals.push_back(line);

  if (!IsLink(edge)) {
    const std::string reason = edge == Edge::Pipe ? kFifoNotFile : kNoWriteRight;
    ASSERT_EQ(refusals.size(), 1u);
    // A pipe in place of the file the list was read from is no file to ask
    // about: the save refuses it.
    EXPECT_EQ(refusals[0], p.box ? SaveFailed(file, reason) : reason);
    const struct stat st = StatOf(file);
    if (edge == Edge::Pipe) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      EXPECT_TRUE(TemporaryFiles(g.dir.path()).empty());
      return;
    }
    EXPECT_EQ(g.dir.Read(p.file), before);
    EXPECT_EQ(st.st_uid, kStranger);
    EXPECT_EQ(st.st_gid, kStrangerGroup);
    EXPECT_EQ(st.st_mode & 07777, strangersMode);
  } else {
    EXPECT_TRUE(refusals.empty()) << refusals[0];
    ASSERT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "store/" + p.file);
    const std::string target = g.dir / ("store/" + p.file);
    const struct stat st = StatOf(target);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    if (p.box) {
      EXPECT_EQ(g.dir.Read("store/" + p.file), clean);
    } else {
      EXPECT_EQ(PasswordStore(g.dir.path()).Check(C("новый")), PasswordStore::Verdict::Accepted);
    }
    const mode_t mode = !p.box ? 0600 : edge == Edge::Link ? 0640 : (0666 & ~umask);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(st.st_uid, kPlayer);
  }
  EXPECT_TRUE(TemporaryFiles(g.dir.path()).empty());
}

TEST(FaultsOwner, EverySavePathAtTheFileSystemsEdges) {
  if (const std::string why = NoAccountsHere(); !why.empty()) GTEST_SKIP() << why;
  for (mode_t umask : {022, 007}) {
    for (const SavePath& p : SavePaths()) {
      for (Edge edge : {Edge::StrangersPrivate, Edge::StrangersReadable, Edge::Link, Edge::DanglingLink, Edge::Pipe}) {
        if (edge == Edge::DanglingLink && !p.dangling) continue;
        SCOPED_TRACE(std::string(p.name) + ", " + EdgeName(edge) + ", umask 0" + std::to_string(umask / 8) +
                     std::to_string(umask % 8));
        RunEdge(p, edge, umask);
      }
    }
  }
}

}  // namespace
}  // namespace furba::test
