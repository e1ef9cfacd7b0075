// SPDX-License-Identifier: GPL-3.0-or-later
// Every save of a word file under faults, driven through the window's
// handlers: a read-only file, a read-only folder, the program folder gone, a
// full disk and an I/O error at each call of the save. After each fault the
// old file is byte for byte as it was, no temporary file is left, one error
// box names the file and the reason, and the next try succeeds once the fault
// is gone.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "core/game_helpers.h"
#include "store/files.h"
#include "support/fakes.h"
#include "support/fault_ops.h"
#include "support/texts.h"
#include "words/text.h"

namespace furba::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// Every file of a folder with its bytes.
Files FolderAt(const std::string& dir) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out[e.path().filename().string()] = ss.str();
  }
  return out;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The failures the running test has had so far.
int Failures() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

Strings HiddenFiles(const std::string& dir) {
  Strings out;
  for (const auto& [name, bytes] : FolderAt(dir))
    if (name[0] == '.') out.push_back(name);
  return out;
}

enum Kind : unsigned {
  kNone = 0,
  kReadOnlyFile = 1,
  kReadOnlyFolder = 2,
  kMissingFolder = 4,
  kDiskFull = 8,
  kIoError = 16,
  kAll = 31,
};

const char* KindName(Kind k) {
  switch (k) {
    case kReadOnlyFile:
      return "read-only file";
    case kReadOnlyFolder:
      return "read-only folder";
    case kMissingFolder:
      return "folder gone";
    case kDiskFull:
      return "disk full";
    case kIoError:
      return "I/O error";
    default:
      return "none";
  }
}

std::string ReasonOf(Kind k) {
  switch (k) {
    case kReadOnlyFile:
    case kReadOnlyFolder:
      return kNoWriteRight;
    case kMissingFolder:
      return "папка не найдена";
    case kDiskFull:
      return kNoSpace;
    case kIoError:
      return kIoFailed;
    default:
      return "";
  }
}

struct Ctx {
  Game& g;
  FaultOps& ops;
  std::function<void()> fault;  // makes the fault strike from now on
  TForm1& f() { return g.f(); }
  // Makes the fault strike once the save of `name` has replaced its file.
  void FaultAfterSaving(const std::string& name) {
    ops.after = [this, name](const FsCall& c) {
      if (c.kind == "rename" && c.file == name) {
        Ctx* self = this;
        self->ops.after = nullptr;  // this hook is gone from here on
        self->fault();
      }
    };
  }
};

struct WritePath {
  const char* name;
  std::string file;       // the word file whose save is under test
  unsigned kinds = kAll;  // the faults that can strike it
  std::function<void(Game&)> setup = [](Game& g) { WriteFolder(g.dir, kThreeWords); };
  std::function<void(Ctx&)> prepare;  // after the start, up to the action
  std::function<void(Ctx&)> act;      // the action; calls fault() where the fault strikes
  std::function<void(Ctx&)> again;    // the next try (default: the action once more)
  Strings savedBefore;                // files the action saves before `file`
  std::function<void(Ctx&)> state;    // the window's state after a failure
};

std::vector<WritePath> MakeWritePaths() {
  std::vector<WritePath> paths;
  {
    WritePath& p = paths.emplace_back();
    p.name = "player's list at the game end";
    p.file = "LWU1.txt";
    p.prepare = [](Ctx& c) { PlayOneGame(c.g, c.f()); };
    p.act = [](Ctx& c) {
      c.fault();
      c.f().N8Click();
    };
    p.again = [](Ctx& c) {
      PlayOneGame(c.g, c.f());
      c.f().N8Click();
    };
    p.state = [](Ctx& c) {
      EXPECT_FALSE(c.f().Playing());
      EXPECT_EQ(Game::Items(c.f().ListUser), (Strings{"Пар", "Хорда"}));
      EXPECT_EQ(c.g.dialogs.LastMessage(), kProgramWins);
    };
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "player's list at the awards";
    p.file = "LWU1.txt";
    // No stored list, so that the step still runs when the folder is gone.
    p.setup = [](Game& g) {
      WriteFolder(g.dir, kThreeWords);
      fs::remove(g.dir / "LWP1.txt");
    };
    p.prepare = [](Ctx& c) {
      PlayOneGame(c.g, c.f());
      c.f().N8Click();
      // The player takes a wrong word out before the awards.
      c.f().ListUser.itemIndex = 1;
      c.f().ListUserClick();
      ASSERT_EQ(Game::Items(c.f().ListUser), (Strings{"Пар"}));
    };
    p.act = [](Ctx& c) {
      c.fault();
      c.f().N9Click();
    };
    p.state = [](Ctx& c) { EXPECT_EQ(Game::Items(c.f().ListUser), (Strings{"Пар"})); };
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "program's list at the awards";
    p.file = "LWP1.txt";
    p.prepare = [](Ctx& c) {
      PlayOneGame(c.g, c.f());
      c.f().N8Click();
    };
    p.act = [](Ctx& c) {
      c.FaultAfterSaving("LWU1.txt");
      c.f().N9Click();
    };
    p.savedBefore = {"LWU1.txt"};
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "dictionary at the awards";
    p.file = "Library.txt";
    p.prepare = [](Ctx& c) {
      c.g.dialogs.Type("kolbex");
      c.f().N22Click();
      ASSERT_TRUE(c.f().dictionary.AutoExtend);
      PlayOneGame(c.g, c.f());
      c.f().N8Click();
    };
    p.act = [](Ctx& c) {
      c.FaultAfterSaving("LWU1.txt");
      c.f().N9Click();
    };
    p.savedBefore = {"LWU1.txt"};
    p.state = [](Ctx& c) { EXPECT_EQ(Game::Items(c.f().dictionary.ListMyWord), c.g.dir.ReadWords("Library.txt")); };
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "program's list in the word-list editor";
    p.file = "LWP1.txt";
    p.prepare = [](Ctx& c) {
      c.g.dialogs.Type("kolbex");
      c.f().N17Click();
      ASSERT_EQ(c.f().ListMode(), Mode::Editing);
    };
    p.act = [](Ctx& c) {
      c.g.dialogs.editor = [&c](WordEditor& e) {
        c.fault();  // while the editor is open
        c.g.dialogs.Type("мачта");
        e.BitBtn1Click();
        return true;
      };
      Click(c.f(), 0);
    };
    p.state = [](Ctx& c) { EXPECT_EQ(c.f().ListMode(), Mode::Editing); };
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "new program's list in the word-list editor";
    p.file = "LWP3.txt";
    p.kinds = kAll & ~kReadOnlyFile;
    p.setup = [](Game& g) {
      WriteFolder(g.dir, kThreeWords);
      fs::remove(g.dir / "LWP3.txt");
    };
    p.prepare = [](Ctx& c) {
      c.g.dialogs.Type("kolbex");
      c.f().N17Click();
    };
    p.act = [](Ctx& c) {
      c.g.dialogs.editor = [&c](WordEditor& e) {
        c.fault();
        c.g.dialogs.Type("карта");
        e.BitBtn1Click();
        return true;
      };
      Click(c.f(), 2);
    };
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "reference list on adding";
    p.file = "ListWord.txt";
    p.act = [](Ctx& c) {
      // While the new word is asked for.
      c.g.dialogs.whileWaiting = [&c] {
        Ctx* self = &c;
        self->g.dialogs.whileWaiting = nullptr;  // this hook is gone from here on
        self->fault();
      };
      c.g.dialogs.Type("самолет");
      c.f().N15Click();
    };
    p.state = [](Ctx& c) {
      EXPECT_EQ(Game::Items(c.f().ListProg), c.g.dir.ReadWords("ListWord.txt"));
      EXPECT_EQ(c.f().ListMode(), Mode::Adding);
    };
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "reference list on deleting";
    p.file = "ListWord.txt";
    // A read-only folder stops the deletion at its first move (see the
    // renumbering's own test).
    p.kinds = kAll & ~kReadOnlyFolder;
    p.prepare = [](Ctx& c) { c.f().N16Click(); };
    p.act = [](Ctx& c) {
      c.fault();
      Click(c.f(), 1);
    };  // both questions answered OK
    p.state = [](Ctx& c) {
      EXPECT_EQ(Game::Items(c.f().ListProg), c.g.dir.ReadWords("ListWord.txt"));
      EXPECT_EQ(c.f().ListMode(), Mode::Deleting);
    };
  }
  {
    WritePath& p = paths.emplace_back();
    p.name = "dictionary in its editor";
    p.file = "Library.txt";
    p.act = [](Ctx& c) {
      c.g.dialogs.editor = [&c](WordEditor& e) {
        c.fault();
        c.g.dialogs.Type("мачта");
        e.BitBtn1Click();
        return true;
      };
      c.f().N23Click();
    };
    p.state = [](Ctx& c) { EXPECT_EQ(Game::Items(c.f().dictionary.ListMyWord), c.g.dir.ReadWords("Library.txt")); };
  }
  return paths;
}

const std::vector<WritePath>& WritePaths() {
  static const std::vector<WritePath> paths = MakeWritePaths();
  return paths;
}

std::vector<const ShownBox*> ErrorBoxes(const Game& g) {
  std::vector<const ShownBox*> out;
  for (const auto& b : g.dialogs.shown)
    if (b.what == ShownBox::Message && b.kind == BoxKind::Error) out.push_back(&b);
  return out;
}

// What a clean run of a path saves, and the calls of its save.
struct Clean {
  std::string bytes;
  std::vector<FsCall> calls;
  int writes = 0;
};

// Each save is spread over several write calls.
constexpr size_t kWriteSize = 4;

Clean RunClean(const WritePath& p) {
  Game g;
  p.setup(g);
  FaultOps ops;
  ops.maxWrite = kWriteSize;
  g.Start(&ops);
  Ctx ctx{g, ops, [&] { ops.calls.clear(); }};
  p.prepare ? p.prepare(ctx) : void();
  const Files before = g.dir.Exists(p.file) ? Files{{p.file, g.dir.Read(p.file)}} : Files{};
  g.ClearRecords();
  p.act(ctx);
  Clean clean;
  for (const FsCall& c : ops.calls) {
    if (c.file != p.file || !IsSaveCall(c.kind)) continue;
    clean.calls.push_back(c);
    if (c.kind == "write") ++clean.writes;
  }
  clean.bytes = g.dir.Read(p.file);
  EXPECT_TRUE(ErrorBoxes(g).empty()) << p.name;
  EXPECT_NE(before.count(p.file) ? before.at(p.file) : "-", clean.bytes) << p.name << ": the save changes it";
  EXPECT_GE(clean.writes, 2) << p.name;
  EXPECT_TRUE(!clean.calls.empty() && clean.calls.back().kind == "syncdir") << p.name;
  return clean;
}

// One fault on one path: `nth` picks the call for the injected kinds.
// `lands` when the failing call comes after the file was replaced (the sync
// of the folder): then the save has succeeded.
void RunFault(const WritePath& p, const Clean& clean, Kind kind, int nth, bool lands) {
  Game g;
  p.setup(g);
  FaultOps ops;
  ops.maxWrite = kWriteSize;
  g.Start(&ops);
  const std::string dir = g.dir.path().substr(0, g.dir.path().size() - 1);
  const std::string gone = dir + ".gone";
  const std::string target = g.dir / p.file;
  bool struck = false;
  auto strike = [&] {
    struck = true;
    switch (kind) {
      case kReadOnlyFile:
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        break;
      case kReadOnlyFolder:
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        break;
      case kMissingFolder:
        fs::rename(dir, gone);
        break;
      case kDiskFull:
        ops.before = FailNth([&p](const FsCall& c) { return c.kind == "write" && c.file == p.file; }, nth, ENOSPC);
        break;
      case kIoError:
        ops.before = FailNth([&p](const FsCall& c) { return c.file == p.file && IsSaveCall(c.kind); }, nth, EIO);
        break;
      default:
        break;
    }
  };
  Ctx ctx{g, ops, strike};
  p.prepare ? p.prepare(ctx) : void();
  const Files before = FolderAt(dir);
  g.ClearRecords();
  p.act(ctx);
  ASSERT_TRUE(struck);

  // The folder as the fault left it, and then the fault taken away.
  if (kind == kMissingFolder) {
    EXPECT_FALSE(fs::exists(dir)) << "nothing may make the folder anew";
  }
  const Files after = FolderAt(kind == kMissingFolder ? gone : dir);
  ops.before = nullptr;
  ops.after = nullptr;
  if (kind == kMissingFolder) fs::rename(gone, dir);
  if (kind == kReadOnlyFolder) ::chmod(dir.c_str(), 0755);
  if (kind == kReadOnlyFile) ::chmod(target.c_str(), 0644);

  const auto errors = ErrorBoxes(g);
  if (lands) {
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(after.at(p.file), clean.bytes);
  } else {
    ASSERT_EQ(errors.size(), 1u) << "exactly one error box";
    EXPECT_EQ(errors[0]->text, SaveFailed(target, ReasonOf(kind)));
    // Every file as it was (but those saved before it), and nothing more.
    Files expected = before;
    for (const auto& name : p.savedBefore) expected[name] = after.count(name) ? after.at(name) : "";
    EXPECT_EQ(after, expected);
    if (p.state) p.state(ctx);
  }
  EXPECT_TRUE(HiddenFiles(dir).empty());
  if (lands) return;

  // The fault is gone: the next try saves.
  g.ClearRecords();
  Ctx calm{g, ops, [] {}};
  (p.again ? p.again : p.act)(calm);
  EXPECT_TRUE(ErrorBoxes(g).empty()) << (g.dialogs.Messages().empty() ? "" : g.dialogs.LastMessage());
  EXPECT_EQ(g.dir.Read(p.file), clean.bytes);
  EXPECT_TRUE(HiddenFiles(dir).empty());
}

TEST(FaultsSave, EveryWritePathUnderEveryFault) {
  int injected = 0, survived = 0;
  for (const WritePath& p : WritePaths()) {
    SCOPED_TRACE(p.name);
    const int failures = Failures();
    const Clean clean = RunClean(p);
    if (Failures() != failures) continue;
    auto run = [&](Kind kind, int nth, bool lands) {
      SCOPED_TRACE(std::string(KindName(kind)) + (nth ? " at call " + std::to_string(nth) : ""));
      const int before = Failures();
      RunFault(p, clean, kind, nth, lands);
      ++injected;
      survived += Failures() == before;
    };
    for (Kind k : {kReadOnlyFile, kReadOnlyFolder, kMissingFolder}) {
      if (p.kinds & k) run(k, 0, false);
    }
    for (int w = 1; w <= clean.writes; ++w) run(kDiskFull, w, false);
    for (int n = 1; n <= static_cast<int>(clean.calls.size()); ++n) {
      // A failing sync of the folder comes after the file was replaced.
      run(kIoError, n, clean.calls[static_cast<size_t>(n - 1)].kind == "syncdir");
    }
  }
  std::cout << "[ faults   ] " << WritePaths().size() << " write paths, " << injected << " faults injected, "
            << survived << " survived\n";
  EXPECT_EQ(survived, injected);
}

// ---- the renumbering of a deletion ----

std::string ReadOnlyText(const std::string& dir) {
  return NotDeleted("Не удалось удалить файл " + dir + "LWP2.txt", kNoWriteRight);
}

TEST(FaultsSave, RenumberingMovesUnderFaults) {
  // Deleting word 2 of four moves LWP2 and LWU2 aside and 3 and 4 down.
  auto setup = [](Game& g) {
    WriteFolder(g.dir, kThreeWords);
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ", "КАРАНДАШ", "САМОЛЕТ"});
    g.dir.WriteWords("LWP4.txt", {"Мел"});
    g.dir.WriteWords("LWU4.txt", {"Лето"});
  };
  const Strings moves = {"LWP2.txt", "LWU2.txt", "LWP3.txt", "LWU3.txt", "LWP4.txt", "LWU4.txt"};
  const Strings targets = {".LWP2.txt.deleted", ".LWU2.txt.deleted", "LWP2.txt", "LWU2.txt", "LWP3.txt", "LWU3.txt"};
  Files cleanAfter;
  {
    Game g;
    setup(g);
    FaultOps ops;
    TForm1& f = g.Start(&ops);
    f.N16Click();
    ops.calls.clear();
    Click(f, 1);
    Strings moved;
    for (const FsCall& c : ops.calls)
      if (c.kind == "rename-noreplace") moved.push_back(c.file);
    ASSERT_EQ(moved, moves);
    cleanAfter = FolderAt(g.dir.path());
    ASSERT_EQ(cleanAfter.at("LWP2.txt"), C("Шар\r\n"));
    ASSERT_EQ(cleanAfter.at("LWU3.txt"), C("Лето\r\n"));
  }
  int injected = 0, survived = 0;
  for (int error : {EIO, ENOSPC, EACCES, EXDEV}) {
    for (int k = 1; k <= static_cast<int>(moves.size()); ++k) {
      SCOPED_TRACE(std::string(strerror(error)) + " at move " + std::to_string(k));
      const int failures = Failures();
      Game g;
      setup(g);
      FaultOps ops;
      TForm1& f = g.Start(&ops);
      f.N16Click();
      const Files before = FolderAt(g.dir.path());
      g.ClearRecords();
      ops.before = FailNth([](const FsCall& c) { return c.kind == "rename-noreplace"; }, k, error);
      Click(f, 1);
      ops.before = nullptr;
      const auto errors = ErrorBoxes(g);
      ASSERT_EQ(errors.size(), 1u);
      const std::string d = g.dir.path();
      const std::string& from = moves[static_cast<size_t>(k - 1)];
      const std::string what = k <= 2 ? "Не удалось удалить файл " + d + from
                                      : "Не удалось переименовать файл " + d + from + " в " + d +
                                            targets[static_cast<size_t>(k - 1)];
      EXPECT_EQ(errors[0]->text, NotDeleted(what, U(ReasonText(error))));
      EXPECT_EQ(FolderAt(d), before);  // every list back with its own word, nothing left aside
      EXPECT_EQ(Game::Items(f.ListProg), g.dir.ReadWords("ListWord.txt"));
      // And the deletion goes through once the disk is fine.
      g.ClearRecords();
      Click(f, 1);
      EXPECT_TRUE(ErrorBoxes(g).empty());
      EXPECT_EQ(FolderAt(d), cleanAfter);
      ++injected;
      survived += Failures() == failures;
    }
  }
  // The moved-aside lists cannot be removed at the end: the word is gone, the
  // box names what is left over, and what is left is that word's own list.
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE("unlink " + std::to_string(k));
    const int failures = Failures();
    Game g;
    setup(g);
    FaultOps ops;
    TForm1& f = g.Start(&ops);
    f.N16Click();
    g.ClearRecords();
    ops.before = FailNth([](const FsCall& c) { return c.kind == "unlink"; }, k, EIO);
    Click(f, 1);
    const std::string& left = targets[static_cast<size_t>(k - 1)];
    const auto errors = ErrorBoxes(g);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->text, "Слово удалено, но не удалось стереть его старые файлы: " + g.dir / left +
                                   " (ошибка ввода-вывода). Сотрите их сами.");
    Files expected = cleanAfter;
    expected[left] = k == 1 ? C("Мотор\r\n") : C("Авто\r\n");
    EXPECT_EQ(FolderAt(g.dir.path()), expected);
    ++injected;
    survived += Failures() == failures;
  }
  // A read-only folder: nothing moves. Read-only files move with their word.
  {
    Game g;
    setup(g);
    TForm1& f = g.Start();
    f.N16Click();
    const Files before = FolderAt(g.dir.path());
    ASSERT_EQ(::chmod(g.dir.path().c_str(), 0555), 0);
    g.ClearRecords();
    Click(f, 1);
    ::chmod(g.dir.path().c_str(), 0755);
    ASSERT_EQ(ErrorBoxes(g).size(), 1u);
    EXPECT_EQ(ErrorBoxes(g)[0]->text, ReadOnlyText(g.dir.path()));
    EXPECT_EQ(FolderAt(g.dir.path()), before);
    ++injected;
    survived += Failures() == 0;
  }
  {
    Game g;
    setup(g);
    for (const auto& name : moves) ::chmod((g.dir / name).c_str(), 0444);
    TForm1& f = g.Start();
    f.N16Click();
    g.ClearRecords();
    Click(f, 1);
    EXPECT_TRUE(ErrorBoxes(g).empty());
    EXPECT_EQ(FolderAt(g.dir.path()), cleanAfter);
    EXPECT_EQ(ModeOf(g.dir / "LWP2.txt"), 0444u);
    ++injected;
    survived += Failures() == 0;
  }
  std::cout << "[ faults   ] renumbering: " << injected << " faults injected, " << survived << " survived\n";
  EXPECT_EQ(survived, injected);
}

// ---- the password settings file ----

TEST(FaultsSave, PasswordFileUnderEveryFault) {
  struct Case {
    Kind kind;
    int nth;
  };
  std::vector<Case> cases = {{kReadOnlyFile, 0}, {kReadOnlyFolder, 0}, {kMissingFolder, 0}};
  int calls = 0, writes = 0;
  std::string oldFile;
  {
    TempDir dir;
    const PasswordStore store(dir.path());
    ASSERT_EQ(store.Change(C("старый")).error, 0);
    oldFile = dir.Read(PasswordStore::kFileName);
    FaultOps ops;
    ops.maxWrite = 64;
    ASSERT_EQ(PasswordStore(dir.path(), ops).Change("new").error, 0);
    for (const FsCall& c : ops.calls) {
      ++calls;
      writes += c.kind == "write";
    }
    ASSERT_GE(writes, 2);
  }
  for (int w = 1; w <= writes; ++w) cases.push_back({kDiskFull, w});
  for (int n = 1; n <= calls; ++n) cases.push_back({kIoError, n});
  int survived = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " " + std::to_string(c.nth));
    const int failures = Failures();
    TempDir dir;
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    const PasswordStore store(dir.path());
    dir.Write(PasswordStore::kFileName, oldFile);
    ::chmod(store.FilePath().c_str(), 0600);
    const Files before = FolderAt(folder);
    FaultOps ops;
    ops.maxWrite = 64;
    int expected = 0;
    switch (c.kind) {
      case kReadOnlyFile:
        ::chmod(store.FilePath().c_str(), 0400);
        expected = EACCES;
        break;
      case kReadOnlyFolder:
        ::chmod(folder.c_str(), 0555);
        expected = EACCES;
        break;
      case kMissingFolder:
        fs::rename(folder, folder + ".gone");
        expected = ENOENT;
        break;
      case kDiskFull:
        ops.before = FailNth([](const FsCall& f) { return f.kind == "write"; }, c.nth, ENOSPC);
        expected = ENOSPC;
        break;
      default:
        ops.before = FailNth([](const FsCall&) { return true; }, c.nth, EIO);
        expected = EIO;
        break;
    }
    const int r = PasswordStore(dir.path(), ops).Change(C("новый")).error;
    if (c.kind == kMissingFolder) {
      EXPECT_FALSE(fs::exists(folder));
      fs::rename(folder + ".gone", folder);
    }
    ::chmod(folder.c_str(), 0755);
    ::chmod(store.FilePath().c_str(), 0600);
    const bool lands = c.kind == kIoError && c.nth == calls;  // the folder's sync, after the rename
    if (lands) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(store.Check(C("новый")), PasswordStore::Verdict::Accepted);
    } else {
      EXPECT_EQ(r, expected);
      EXPECT_EQ(FolderAt(folder), before);
    }
    EXPECT_TRUE(HiddenFiles(folder).empty());
    EXPECT_EQ(store.Change(C("новый")).error, 0);
    EXPECT_EQ(store.Check(C("новый")), PasswordStore::Verdict::Accepted);
    EXPECT_EQ(ModeOf(store.FilePath()), 0600u);
    survived += Failures() == failures;
  }
  std::cout << "[ faults   ] password file: " << cases.size() << " faults injected, " << survived << " survived\n";
  EXPECT_EQ(survived, static_cast<int>(cases.size()));
}

// ---- a real full disk ----

// A tiny file system mounted on the program folder; skips where mounting is
// not allowed.
class TinyDisk {
 public:
  explicit TinyDisk(const std::string& dir) : dir_(dir) {
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
    if (!mounted_) why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  // Fills every free byte.
  void Fill() {
    std::ofstream out(dir_ + "/zz-filler", std::ios::binary);
    const std::string block(512, 'x');
    while (out) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      out.flush();
    }
  }
  void Empty() { fs::remove(dir_ + "/zz-filler"); }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

TEST(FaultsSave, RealFullDiskKeepsTheDictionary) {
  Game g;
  TinyDisk disk(g.dir.path());
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  // The sounds and music again, inside the tiny disk.
  for (const char* n : {"Enter.wav", "Exit.wav", "Victoria.wav", "AblBla.wav", "Toilet.wav", "Roar.wav", "canon.mid",
                        "gmanutcr.mid", "gmarag.mid", "gmconcer.mid", "gmmviol.mid", "gmviolin.mid"}) {
    g.dir.Write(n, "x");
  }
  Strings words;
  for (int i = 0; i < 3000; ++i) words.push_back("Слово" + std::to_string(i));
  g.dir.WriteWords("Library.txt", words);
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  const std::string old = g.dir.Read("Library.txt");
  TForm1& f = g.Start();
  disk.Fill();
  g.dialogs.editor = [&](WordEditor& e) {
    g.dialogs.Type("мачта");
    e.BitBtn1Click();
    return true;
  };
  g.ClearRecords();
  f.N23Click();
  disk.Empty();
  ASSERT_EQ(ErrorBoxes(g).size(), 1u);
  EXPECT_EQ(ErrorBoxes(g)[0]->text, SaveFailed(g.dir / "Library.txt", kNoSpace));
  EXPECT_EQ(g.dir.Read("Library.txt"), old);
  EXPECT_TRUE(HiddenFiles(g.dir.path()).empty());
  EXPECT_EQ(f.dictionary.ListMyWord.items.Count(), 3000);

  g.ClearRecords();
  f.N23Click();
  EXPECT_TRUE(ErrorBoxes(g).empty());
  EXPECT_EQ(g.dir.ReadWords("Library.txt").size(), 3001u);
  EXPECT_EQ(f.dictionary.ListMyWord.items.Count(), 3001);
}

}  // namespace
}  // namespace furba::test
