// SPDX-License-Identifier: GPL-3.0-or-later
// Word files the game could not read, and files that are no regular files,
// driven through the window's handlers. A file that is there but cannot be
// read (no read permission for this account, an I/O error, memory running out)
// is told in a box and never written over: every save of its list refuses,
// and the handler stops with every file as it was. A FIFO, a device or a
// socket counts as no file at all and never blocks the game. A file changed
// on disk since the game read it is not written over either.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/game_helpers.h"
#include "store/files.h"
#include "support/as_account.h"
#include "support/fakes.h"
#include "support/fault_ops.h"
#include "support/texts.h"

namespace furba::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// Every entry of a folder: a regular file's bytes, "<fifo>" or "<other>" for
// the rest (never opened).
Files Snapshot(const std::string& dir) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    if (S_ISFIFO(st.st_mode)) {
      out[name] = "<fifo>";
    } else if (!S_ISREG(st.st_mode)) {
      out[name] = "<other>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      out[name] = ss.str();
    }
  }
  return out;
}

bool IsFifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

Strings ErrorTexts(const Game& g) {
  Strings out;
  for (const auto& b : g.dialogs.shown)
    if (b.what == ShownBox::Message && b.kind == BoxKind::Error) out.push_back(b.text);
  return out;
}

bool Shown(const Game& g, ShownBox::Kind what) {
  for (const auto& b : g.dialogs.shown)
    if (b.what == what) return true;
  return false;
}

unsigned LastBeep(const Game& g) { return g.beeper.beeps.empty() ? 0u : g.beeper.beeps.back(); }

// Three words, the last of them without lists of its own.
const WordFiles kFolder = {
    {"ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ", "КАРАНДАШ"}},
    {"LWP1.txt", {"Пар", "Ход"}},
    {"LWP2.txt", {"Мотор"}},
    {"LWU1.txt", {"Пора"}},
    {"LWU2.txt", {"Авто"}},
    {"Library.txt", {"Дар", "Род", "Хор"}},
};

// A FIFO in a word file's place is read as missing, and is no file a save may
// replace.
std::string NotPlain(const std::string& path) { return SaveFailed(path, kFifoNotFile); }

// The editor adds a word and is closed with OK.
void EditorAdds(Game& g, const std::string& word) {
  g.dialogs.editor = [&g, word](WordEditor& e) {
    g.dialogs.Type(word);
    e.BitBtn1Click();
    return true;
  };
}

// ---- how a read fails ----

enum Condition { kUnreadable, kReadError, kOutOfMemory, kFifo };

const char* ConditionName(Condition c) {
  switch (c) {
    case kUnreadable:
      return "no read permission";
    case kReadError:
      return "read fails with EIO";
    case kOutOfMemory:
      return "memory runs out while reading";
    case kFifo:
      return "FIFO";
  }
  return "";
}

std::string ReasonOf(Condition c) {
  switch (c) {
    case kUnreadable:
      return "нет прав на чтение";
    case kReadError:
      return kIoFailed;
    case kOutOfMemory:
      return "не хватает памяти";
    case kFifo:
      break;
  }
  return "";
}

struct Ctx {
  Game& g;
  std::string file;
  TForm1& f() { return g.f(); }
  std::string path() const { return g.dir / file; }
};

// One save of a list read from `file`: what the player does, and what must
// hold when the read failed, after the fault is gone, and on a FIFO.
struct SavePath {
  const char* name;
  std::string file;
  std::function<void(Ctx&)> prepare;  // after the start, before the action
  std::function<void(Ctx&)> act;
  // The read failed: the box is the refusal of the save (the read itself
  // failed long before, at start-up), not the read failure.
  bool refusedAtSave = false;
  std::function<void(Ctx&)> refused;  // the window's state after a refusal
  std::function<void(Ctx&)> again;    // the fault gone: the action once more (default: act)
  std::function<void(Ctx&)> afterAgain;
  std::function<void(Ctx&)> onFifo;  // after the action on a FIFO
};

std::vector<SavePath> MakeSavePaths() {
  std::vector<SavePath> paths;
  {
    SavePath& p = paths.emplace_back();
    p.name = "adding a reference word";
    p.file = "ListWord.txt";
    p.act = [](Ctx& c) {
      c.g.dialogs.Type("самолет");
      c.f().N15Click();
    };
    p.refused = [](Ctx& c) {
      EXPECT_FALSE(Shown(c.g, ShownBox::Input)) << "no word is asked for";
      EXPECT_EQ(c.f().ListMode(), Mode::None) << "no mode is entered";
      EXPECT_EQ(c.f().ListProg.items.Count(), 0);
    };
    p.afterAgain = [](Ctx& c) {
      EXPECT_EQ(c.g.dir.ReadWords("ListWord.txt"), (Strings{"ПАРОХОД", "АВТОМОБИЛЬ", "КАРАНДАШ", "САМОЛЕТ"}));
    };
    p.onFifo = [](Ctx& c) {
      EXPECT_EQ(ErrorTexts(c.g),
                (Strings{"Программе НЕ известен Список Слов-Эталонов для Игры !!!", NotPlain(c.path())}));
      EXPECT_TRUE(IsFifo(c.path()));
    };
  }
  {
    SavePath& p = paths.emplace_back();
    p.name = "deleting a reference word";
    p.file = "ListWord.txt";
    p.act = [](Ctx& c) {
      c.f().N16Click();
      if (c.f().ListProg.items.Count() > 1) Click(c.f(), 1);  // both questions: OK
    };
    p.refused = [](Ctx& c) {
      EXPECT_EQ(c.f().ListMode(), Mode::None) << "no mode is entered";
      EXPECT_EQ(c.f().ListProg.items.Count(), 0);
    };
    p.afterAgain = [](Ctx& c) {
      EXPECT_EQ(c.g.dir.ReadWords("ListWord.txt"), (Strings{"ПАРОХОД", "КАРАНДАШ"}));
      EXPECT_FALSE(c.g.dir.Exists("LWU2.txt"));
    };
    p.onFifo = [](Ctx& c) {
      // An empty reference list: nothing to delete, nothing written.
      EXPECT_EQ(ErrorTexts(c.g), (Strings{"Программе НЕ известен Список Слов-Эталонов для Игры !!!"}));
      EXPECT_EQ(c.f().ListMode(), Mode::Deleting);
      EXPECT_TRUE(IsFifo(c.path()));
    };
  }
  {
    SavePath& p = paths.emplace_back();
    p.name = "the dictionary at the awards, auto-extension on";
    p.file = "Library.txt";
    p.prepare = [](Ctx& c) {
      c.g.dialogs.Type("kolbex");
      c.f().N22Click();
      ASSERT_TRUE(c.f().dictionary.AutoExtend);
      PlayAndStop(c.g, c.f());
    };
    p.act = [](Ctx& c) { c.f().N9Click(); };
    p.refusedAtSave = true;
    p.refused = [](Ctx& c) {
      // Stopped before its first save: the lists as the game left them.
      EXPECT_EQ(Game::Items(c.f().ListUser), (Strings{"Пар", "Хорда"}));
      EXPECT_FALSE(c.g.cursor.busy);
    };
    // The dictionary is read again through its editor, then the step runs.
    p.again = [](Ctx& c) {
      c.g.dialogs.editor = [](WordEditor&) { return true; };
      c.f().N23Click();
      c.f().N9Click();
    };
    p.afterAgain = [](Ctx& c) { EXPECT_EQ(c.g.dir.ReadWords("Library.txt"), (Strings{"Дар", "Род", "Хор", "Хорда"})); };
    p.onFifo = [](Ctx& c) {
      EXPECT_EQ(ErrorTexts(c.g), (Strings{NotPlain(c.path())}));
      EXPECT_TRUE(IsFifo(c.path()));
    };
  }
  {
    SavePath& p = paths.emplace_back();
    p.name = "the dictionary in its editor";
    p.file = "Library.txt";
    p.act = [](Ctx& c) {
      EditorAdds(c.g, "мачта");
      c.f().N23Click();
    };
    p.refused = [](Ctx& c) { EXPECT_FALSE(Shown(c.g, ShownBox::Editor)); };
    p.afterAgain = [](Ctx& c) {
      EXPECT_EQ(c.g.dir.ReadWords("Library.txt"), (Strings{"Дар", "Мачта", "Род", "Хор"}));
      EXPECT_EQ(Game::Items(c.f().dictionary.ListMyWord), c.g.dir.ReadWords("Library.txt"));
    };
    p.onFifo = [](Ctx& c) {
      EXPECT_EQ(ErrorTexts(c.g), (Strings{NotPlain(c.path())}));
      EXPECT_TRUE(IsFifo(c.path()));
    };
  }
  {
    SavePath& p = paths.emplace_back();
    p.name = "a program's list in the word-list editor";
    p.file = "LWP1.txt";
    p.prepare = [](Ctx& c) {
      c.g.dialogs.Type("kolbex");
      c.f().N17Click();
      ASSERT_EQ(c.f().ListMode(), Mode::Editing);
    };
    p.act = [](Ctx& c) {
      EditorAdds(c.g, "мачта");
      Click(c.f(), 0);
    };
    p.refused = [](Ctx& c) {
      EXPECT_FALSE(Shown(c.g, ShownBox::Editor));
      EXPECT_EQ(c.f().ListMode(), Mode::Editing);
    };
    p.afterAgain = [](Ctx& c) { EXPECT_EQ(c.g.dir.ReadWords("LWP1.txt"), (Strings{"Мачта", "Пар", "Ход"})); };
    p.onFifo = [](Ctx& c) {
      EXPECT_EQ(ErrorTexts(c.g), (Strings{NotPlain(c.path())}));
      EXPECT_TRUE(IsFifo(c.path()));
    };
  }
  {
    // Its saves come at the awards: a game that cannot read it never starts.
    SavePath& p = paths.emplace_back();
    p.name = "a program's list at game start";
    p.file = "LWP1.txt";
    p.act = [](Ctx& c) {
      c.g.dialogs.Answer(BoxAnswer::Ok);      // on a FIFO: "НЕ известно это Слово-Эталон"
      c.g.dialogs.Answer(BoxAnswer::Cancel);  // the saved game is not resumed
      c.f().N2Click();
    };
    p.refused = [](Ctx& c) {
      EXPECT_FALSE(c.f().Playing());
      EXPECT_FALSE(c.g.timer.enabled);
    };
    p.again = [](Ctx& c) {
      c.g.dialogs.answers.clear();
      c.g.dialogs.Answer(BoxAnswer::Cancel);
      c.f().N2Click();
    };
    p.afterAgain = [](Ctx& c) {
      EXPECT_TRUE(c.f().Playing());
      EXPECT_EQ(Game::Items(c.f().ListProg), (Strings{"Дар", "Пар", "Род", "Ход", "Хор"}));
    };
    p.onFifo = [](Ctx& c) {
      EXPECT_TRUE(c.f().Playing());
      EXPECT_EQ(c.g.dialogs.MessageAt(0), kUnknownReference);
      EXPECT_EQ(Game::Items(c.f().ListProg), (Strings{"Дар", "Род", "Хор"}));
      EXPECT_TRUE(IsFifo(c.path()));
    };
  }
  {
    SavePath& p = paths.emplace_back();
    p.name = "the player's saved game, resumed at game start";
    p.file = "LWU1.txt";
    p.act = [](Ctx& c) {
      c.g.dialogs.Answer(BoxAnswer::Ok);  // resume
      c.f().N2Click();
    };
    p.refused = [](Ctx& c) {
      EXPECT_FALSE(c.f().Playing());
      EXPECT_FALSE(c.g.timer.enabled);
    };
    p.afterAgain = [](Ctx& c) {
      EXPECT_TRUE(c.f().Playing());
      EXPECT_EQ(Game::Items(c.f().ListUser), (Strings{"Пора"}));
    };
    p.onFifo = [](Ctx& c) {
      // No saved game: nothing to resume, no question.
      EXPECT_TRUE(c.f().Playing());
      EXPECT_TRUE(c.g.dialogs.Messages().empty());
      EXPECT_TRUE(c.f().ListUser.items.Empty());
    };
  }
  return paths;
}

// Opens a FIFO for writing if the game has not finished with it in time, so
// that a game that blocks on it goes on and the test fails instead of hanging.
class FifoWatch {
 public:
  explicit FifoWatch(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_);
      auto finished = [this] { return done_; };
      if (cv_.wait_for(lock, std::chrono::seconds(5), finished)) return;
      // From now on every open that waits for a writer gets one, and its read
      // the end of the file.
      blocked_ = true;
      while (!cv_.wait_for(lock, std::chrono::milliseconds(50), finished)) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
    });
  }
  // True when the game blocked on the FIFO.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
    return blocked_;
  }
  ~FifoWatch() {
    if (thread_.joinable()) Finish();
  }

 private:
  std::string path_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::atomic<bool> blocked_{false};
  std::thread thread_;
};

// Runs `work` as the tests' ordinary account (as_account.h) in a child process, which reports
// through its exit status; the folder is handed over to that account first.
// Gives false (and the reason) where that is impossible.
bool AsPlayer(const std::string& dir, const std::function<void()>& work, std::string& why) {
  if (::geteuid() != 0) {
    why = "not root: cannot drop to another account";
    return false;
  }
  for (const auto& e : fs::recursive_directory_iterator(dir)) ::lchown(e.path().c_str(), kPlayer, kPlayerGroup);
  ::chown(dir.c_str(), kPlayer, kPlayerGroup);
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int dropped = BecomePlayer();
    if (!dropped) ::_exit(3);
    // The failures the test had before the child began are not the child's.
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    work();
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(result->total_part_count() > before ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (const auto& e : fs::recursive_directory_iterator(dir)) ::lchown(e.path().c_str(), 0, 0);
  ::chown(dir.c_str(), 0, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
    why = "cannot become the ordinary account " + std::to_string(kPlayer);
    return false;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the case failed as the ordinary account (see above)";
  return true;
}

void RunCase(const SavePath& p, Condition cond) {
  Game g;
  WriteFolder(g.dir, kFolder);
  FaultOps ops;
  bool faulty = true;
  const std::string target = g.dir / p.file;
  if (cond == kReadError) {
    ops.before = [&](const FsCall& c) { return faulty && c.kind == "read" && c.file == p.file ? EIO : 0; };
  }
  if (cond == kOutOfMemory) {
    ops.outOfMemory = [&](const FsCall& c) { return faulty && c.file == p.file; };
  }
  const std::string old = g.dir.Read(p.file);
  if (cond == kFifo) {
    fs::remove(target);
    ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
  }
  Ctx c{g, p.file};
  auto body = [&] {
    if (cond == kUnreadable) {
      ASSERT_EQ(::chmod(target.c_str(), 0), 0);
    }
    g.Start(&ops);
    const bool readAtStart = p.file == "ListWord.txt" || p.file == "Library.txt";
    if (cond != kFifo && readAtStart) {
      EXPECT_EQ(g.beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop}));
      EXPECT_EQ(ErrorTexts(g), (Strings{ReadFailed(target, ReasonOf(cond))})) << "one box at start-up";
    } else {
      EXPECT_TRUE(ErrorTexts(g).empty());
    }
    if (p.prepare) p.prepare(c);
    if (::testing::Test::HasFatalFailure()) return;
    const Files before = Snapshot(g.dir.path());
    g.ClearRecords();
    p.act(c);
    if (cond == kFifo) {
      p.onFifo(c);
      return;
    }
    const std::string box = p.refusedAtSave ? NotRead(target) : ReadFailed(target, ReasonOf(cond));
    EXPECT_EQ(ErrorTexts(g), (Strings{box}));
    EXPECT_EQ(LastBeep(g), kBeepCriticalStop);
    EXPECT_EQ(Snapshot(g.dir.path()), before) << "every file as it was";
    p.refused(c);

    // The fault is gone: the next read clears the mark, and the save goes through.
    faulty = false;
    if (cond == kUnreadable) {
      ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    }
    EXPECT_EQ(g.dir.Read(p.file), old);
    g.ClearRecords();
    (p.again ? p.again : p.act)(c);
    EXPECT_TRUE(ErrorTexts(g).empty()) << (ErrorTexts(g).empty() ? "" : ErrorTexts(g).front());
    p.afterAgain(c);
  };
  if (cond == kUnreadable) {
    std::string why;
    if (!AsPlayer(g.dir.path(), body, why)) GTEST_SKIP() << why;
  } else if (cond == kFifo) {
    FifoWatch watch(target);
    body();
    EXPECT_FALSE(watch.Finish()) << "the game blocked on the FIFO";
  } else {
    body();
  }
}

TEST(FaultsRead, EverySavePathOfAFileThatCouldNotBeRead) {
  for (const SavePath& p : MakeSavePaths()) {
    for (Condition cond : {kUnreadable, kReadError, kOutOfMemory, kFifo}) {
      SCOPED_TRACE(std::string(p.name) + " × " + ConditionName(cond));
      RunCase(p, cond);
    }
  }
}

TEST(FaultsRead, StartUpTellsEachFileThatCouldNotBeRead) {
  Game g;
  WriteFolder(g.dir, kFolder);
  FaultOps ops;
  ops.before = [](const FsCall& c) { return c.kind == "read" ? EIO : 0; };
  TForm1& f = g.Start(&ops);
  EXPECT_EQ(ErrorTexts(g),
            (Strings{ReadFailed(g.dir / "ListWord.txt", kIoFailed), ReadFailed(g.dir / "Library.txt", kIoFailed)}));
  EXPECT_EQ(g.beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop, kBeepCriticalStop}));
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_EQ(f.Label1.caption, "?????");
  EXPECT_TRUE(f.ListProg.items.Empty());
  EXPECT_TRUE(f.dictionary.ListMyWord.items.Empty());
}

TEST(FaultsRead, ReadReasonsSayWhatFailed) {
  const struct {
    int error;
    const char* reason;
  } cases[] = {
      {EACCES, "нет прав на чтение"}, {EPERM, "нет прав на чтение"},    {EIO, kIoFailed},
      {ENOMEM, "не хватает памяти"},  {EISDIR, "это папка, а не файл"}, {ENOENT, "файл не найден"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(U(ReadReasonText(c.error)), c.reason);
    EXPECT_EQ(U(ReadFailedText("/games/furba/Library.txt", c.error)), ReadFailed("/games/furba/Library.txt", c.reason));
  }
  // Saves keep the reason of a write.
  EXPECT_EQ(U(ReasonText(EACCES)), kNoWriteRight);
}

// Every reason a box can give is Russian: no system text in English, for any
// errno the system has, and one the table lacks is told by its number.
TEST(FaultsRead, EveryReasonIsRussian) {
  for (int error = 1; error < 134; ++error) {
    for (const std::string& reason : {U(ReasonText(error)), U(ReadReasonText(error))}) {
      SCOPED_TRACE(std::to_string(error) + ": " + reason);
      EXPECT_FALSE(reason.empty());
      EXPECT_TRUE(std::none_of(reason.begin(), reason.end(),
                               [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }));
    }
  }
  EXPECT_EQ(U(ReasonText(4000)), "системная ошибка 4000");
  EXPECT_EQ(U(ReasonText(ENOTDIR)), "часть пути - не папка");
  EXPECT_EQ(U(ReasonText(EEXIST)), "файл с таким именем уже есть");
}

// What stands in a file's place is named, whatever the errno said of it.
TEST(FaultsRead, ReasonsNameWhatStandsInTheFilesPlace) {
  TempDir d;
  d.Write("file.txt", "кот\r\n");
  fs::create_directory(d / "folder.txt");
  ASSERT_EQ(::mkfifo((d / "fifo.txt").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", (d / "device.txt").c_str()), 0);
  ASSERT_EQ(::symlink((d / "folder.txt").c_str(), (d / "link.txt").c_str()), 0);
  const struct {
    std::string name;
    int error;
    std::string read, write;
  } cases[] = {
      {"folder.txt", EISDIR, kFolderNotFile, kFolderNotFile},
      {"FOLDER.TXT", ENOENT, kFolderNotFile, kFolderNotFile},  // its name matched without regard to case
      {"link.txt", EISDIR, kFolderNotFile, kFolderNotFile},
      {"fifo.txt", ENOENT, kFifoNotFile, kFifoNotFile},
      {"fifo.txt", ENXIO, kFifoNotFile, kFifoNotFile},
      {"device.txt", ENXIO, "это устройство, а не файл", "это устройство, а не файл"},
      // A plain file, or nothing: the errno's own reason.
      {"file.txt", EACCES, "нет прав на чтение", kNoWriteRight},
      {"file.txt", ENOENT, "файл не найден", "папка не найдена"},
      {"none.txt", ENOENT, "файл не найден", "папка не найдена"},
      // A reason that is not about the kind is not replaced by it.
      {"folder.txt", EACCES, "нет прав на чтение", kNoWriteRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.error));
    EXPECT_EQ(U(ReadReasonAt(d / c.name, c.error)), c.read);
    EXPECT_EQ(U(ReasonAt(d / c.name, c.error)), c.write);
  }
  EXPECT_EQ(U(ReadFailedText(d / "folder.txt", EISDIR)), ReadFailed(d / "folder.txt", kFolderNotFile));
}

// A folder in the place of the reference list or the dictionary is a file the
// start cannot read: told like any other, its list empty and never saved
// over it. A FIFO there counts as no file, without a box.
TEST(FaultsRead, StartUpTellsAFolderInAWordFilesPlace) {
  const struct {
    const char* file;
    bool folder;
  } cases[] = {{"ListWord.txt", true}, {"Library.txt", true}, {"ListWord.txt", false}, {"Library.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.folder ? " a folder" : " a FIFO"));
    Game g;
    WriteFolder(g.dir, kFolder);
    const std::string path = g.dir / c.file;
    fs::remove(path);
    if (c.folder) {
      fs::create_directory(path);
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    TForm1& f = g.Start();
    if (c.folder) {
      EXPECT_EQ(ErrorTexts(g), (Strings{ReadFailed(path, kFolderNotFile)}));
      EXPECT_EQ(g.beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop}));
    } else {
      EXPECT_TRUE(ErrorTexts(g).empty());
    }
    const WordList& list = std::string(c.file) == "ListWord.txt" ? f.ListProg.items : f.dictionary.ListMyWord.items;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.source.read, c.folder ? ListSource::Read::Failed : ListSource::Read::Missing);
  }
}

// A failed read leaves the list empty and marked, whatever it held before.
TEST(FaultsRead, AFailedLoadEmptiesAndMarksTheList) {
  TempDir d;
  d.WriteWords("f.txt", {"кот", "дом"});
  FaultOps ops;
  WordList list;
  ASSERT_TRUE(LoadWordList(list, d / "f.txt", ops));
  EXPECT_EQ(list.source.read, ListSource::Read::Whole);
  EXPECT_EQ(list.source.stamp, StampOf(d / "f.txt"));
  for (bool oom : {false, true}) {
    SCOPED_TRACE(oom ? "out of memory" : "EIO");
    ASSERT_TRUE(LoadWordList(list, d / "f.txt", ops));
    ops.before = [&](const FsCall& c) { return !oom && c.kind == "read" ? EIO : 0; };
    ops.outOfMemory = [&](const FsCall&) { return oom; };
    const FileResult r = LoadWordList(list, d / "f.txt", ops);
    EXPECT_EQ(r.error, oom ? ENOMEM : EIO);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.source.read, ListSource::Read::Failed);
    // Emptying or refilling the list keeps the mark.
    list.Clear();
    list.Add("мяч");
    EXPECT_EQ(list.source.read, ListSource::Read::Failed);
    ops.before = nullptr;
    ops.outOfMemory = nullptr;
  }
  // A missing file is no failure: an empty list that may be saved.
  ASSERT_TRUE(LoadWordList(list, d / "none.txt", ops));
  EXPECT_EQ(list.source.read, ListSource::Read::Missing);
  EXPECT_TRUE(list.Empty());
}

// ---- a file changed on disk since the game read it ----

enum Change { kRewritten, kReplaced, kAppeared };

const char* ChangeName(Change c) {
  switch (c) {
    case kRewritten:
      return "rewritten in place, same size";
    case kReplaced:
      return "replaced by a rename, same size and time";
    case kAppeared:
      return "appeared where there was none";
  }
  return "";
}

// Makes the change another program makes; gives the file's new bytes.
std::string MakeChange(const std::string& path, Change c) {
  const std::string bytes = C("Чужие\r\nСлова\r\n");
  if (c == kAppeared || c == kRewritten) {
    struct stat st {};
    const bool there = ::stat(path.c_str(), &st) == 0;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << (there ? std::string(static_cast<size_t>(st.st_size), 'x') : bytes);
    if (there) {
      // Whatever the clock's grain, the time moves on.
      const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
      ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  struct stat st {};
  ::stat(path.c_str(), &st);
  const std::string side = path + ".other";
  std::string same(static_cast<size_t>(st.st_size), 'y');
  std::ofstream(side, std::ios::binary) << same;
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, side.c_str(), times, 0);
  fs::rename(side, path);
  return same;
}

struct ChangePath {
  const char* name;
  std::string file;
  bool appears = true;  // the file may also be missing at the read
  bool merges = false;  // a list that only grows: merged, no question
  std::function<void(Game&)> prepare;
  // The action; `change` makes the change where it strikes.
  std::function<void(Game&, const std::function<void()>& change)> act;
  std::function<void(Game&)> again;
};

std::vector<ChangePath> MakeChangePaths() {
  std::vector<ChangePath> paths;
  paths.push_back({"adding a reference word, changed while the word is asked", "ListWord.txt", true, false, nullptr,
                   [](Game& g, const std::function<void()>& change) {
                     g.dialogs.whileWaiting = [&g, change] {
                       const std::function<void()> now = change;  // this hook goes next
                       g.dialogs.whileWaiting = nullptr;
                       now();
                     };
                     g.dialogs.Type("самолет");
                     g.f().N15Click();
                     EXPECT_EQ(g.f().ListProg.items.IndexOfWord(C("САМОЛЕТ")), -1);
                   },
                   [](Game& g) {
                     g.dialogs.Type("самолет");
                     g.f().N15Click();
                   }});
  paths.push_back({"deleting a reference word, changed after the list was shown", "ListWord.txt", false, false,
                   [](Game& g) { g.f().N16Click(); },
                   [](Game& g, const std::function<void()>& change) {
                     change();
                     Click(g.f(), 0);
                     EXPECT_TRUE(g.dir.Exists("LWP1.txt") && g.dir.Exists("LWU1.txt")) << "nothing moved";
                   },
                   [](Game& g) {
                     g.f().N16Click();
                     Click(g.f(), 0);
                   }});
  paths.push_back({"the dictionary at the awards, changed during the game", "Library.txt", true, true,
                   [](Game& g) {
                     g.dialogs.Type("kolbex");
                     g.f().N22Click();
                     PlayAndStop(g, g.f());
                   },
                   [](Game& g, const std::function<void()>& change) {
                     change();
                     g.f().N9Click();
                   },
                   nullptr});
  paths.push_back({"the dictionary editor, changed while it is open", "Library.txt", true, false, nullptr,
                   [](Game& g, const std::function<void()>& change) {
                     // Kept at the question, the editor shows again with the
                     // word; closed then with Cancel.
                     g.dialogs.editor = [&g, change, shows = 0](WordEditor& e) mutable {
                       if (++shows > 1) {
                         EXPECT_GE(e.ListBox1.items.IndexOfWord(C("МАЧТА")), 0) << "the edited list, shown again";
                         return false;
                       }
                       change();
                       g.dialogs.Type("мачта");
                       e.BitBtn1Click();
                       return true;
                     };
                     g.f().N23Click();
                   },
                   [](Game& g) {
                     EditorAdds(g, "мачта");
                     g.f().N23Click();
                   }});
  return paths;
}

// Another program's change: a list that only grows gets the file as it now
// is plus this game's words; any other save asks first, and keeping the file
// (Cancel) keeps it as the other program left it. Read anew, it is saved
// without a question.
TEST(FaultsRead, AFileChangedOnDiskIsNeverLost) {
  for (const ChangePath& p : MakeChangePaths()) {
    for (Change change : {kRewritten, kReplaced, kAppeared}) {
      if (change == kAppeared && !p.appears) continue;
      SCOPED_TRACE(std::string(p.name) + " × " + ChangeName(change));
      Game g;
      WriteFolder(g.dir, kFolder);
      if (change == kAppeared) fs::remove(g.dir / p.file);
      g.Start();
      if (p.prepare) p.prepare(g);
      const Files before = Snapshot(g.dir.path());
      g.ClearRecords();
      const std::string question = OverwriteQuestion(g.dir / p.file);
      g.dialogs.AnswerTo(question, BoxAnswer::Cancel);
      std::string theirs;
      p.act(g, [&] { theirs = MakeChange(g.dir / p.file, change); });
      ASSERT_FALSE(theirs.empty());
      Strings errors = ErrorTexts(g);
      // (A missing reference list is told when it is shown, as always.)
      std::erase(errors, "Программе НЕ известен Список Слов-Эталонов для Игры !!!");
      EXPECT_TRUE(errors.empty()) << errors.front();
      const Strings messages = g.dialogs.Messages();
      const bool asked = std::count(messages.begin(), messages.end(), question) == 1;
      if (p.merges) {
        EXPECT_FALSE(asked);
        WordList theirWords(true), now(true);
        ParseWordFile(std::string(theirs), theirWords);
        ParseWordFile(g.dir.Read(p.file), now);
        for (int i = 0; i < theirWords.Count(); ++i) EXPECT_GE(now.IndexOfWord(theirWords.View(i)), 0);
        EXPECT_GE(now.IndexOfWord(C("ХОРДА")), 0) << "the game's word joined theirs";
        EXPECT_EQ(g.dir.Read(p.file), WordFileBytes(g.f().dictionary.ListMyWord.items));
        continue;
      }
      EXPECT_TRUE(asked);
      for (const ShownBox& b : g.dialogs.shown) {
        if (b.text == question) {
          EXPECT_EQ(b.buttons, BoxButtons::OkCancelDefaultCancel);
        }
      }
      Files expected = before;
      expected[p.file] = theirs;
      EXPECT_EQ(Snapshot(g.dir.path()), expected) << "only the other program's change";
      g.ClearRecords();
      p.again(g);
      EXPECT_TRUE(ErrorTexts(g).empty()) << (ErrorTexts(g).empty() ? "" : ErrorTexts(g).front());
      const Strings later = g.dialogs.Messages();
      EXPECT_EQ(std::count(later.begin(), later.end(), question), 0);
      EXPECT_NE(g.dir.Read(p.file), theirs);
    }
  }
}

// ---- no open blocks ----

TEST(FaultsRead, AFifoPasswordFileIsADamagedOne) {
  Game g;
  const std::string path = g.dir / PasswordStore::kFileName;
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  FifoWatch watch(path);
  TForm1& f = g.Start();
  g.dialogs.Type("kolbex");
  f.N22Click();
  EXPECT_FALSE(watch.Finish()) << "the password check blocked on the FIFO";
  EXPECT_FALSE(f.dictionary.AutoExtend);
  ASSERT_EQ(ErrorTexts(g).size(), 2u);
  EXPECT_EQ(ErrorTexts(g)[0], kWrongPassword);
  EXPECT_EQ(ErrorTexts(g)[1].rfind("Файл пароля " + path + " испорчен", 0), 0u) << ErrorTexts(g)[1];
}

// The password file is read through the game's file operations: a read that
// fails there refuses every password, as a damaged file does, and says so;
// once the fault is gone the same password passes.
TEST(FaultsRead, APasswordFileThatCannotBeReadRefusesEveryPassword) {
  for (const Condition c : {kReadError, kOutOfMemory}) {
    SCOPED_TRACE(ConditionName(c));
    Game g;
    ASSERT_TRUE(PasswordStore(g.dir.path()).Change("secret"));
    const std::string path = g.dir / PasswordStore::kFileName;
    bool failing = true;
    FaultOps ops;
    auto ours = [&](const FsCall& call) {
      return failing && call.kind == "read" && call.file == PasswordStore::kFileName;
    };
    if (c == kOutOfMemory) {
      ops.outOfMemory = ours;
    } else {
      ops.before = [&](const FsCall& call) { return ours(call) ? EIO : 0; };
    }
    TForm1& f = g.Start(&ops);
    EXPECT_EQ(PasswordStore(g.dir.path(), ops).Check("secret"), PasswordStore::Verdict::Damaged);
    g.dialogs.Type("secret");
    f.N22Click();
    EXPECT_FALSE(f.dictionary.AutoExtend);
    ASSERT_EQ(ErrorTexts(g).size(), 2u);
    EXPECT_EQ(ErrorTexts(g)[0], kWrongPassword);
    EXPECT_EQ(ErrorTexts(g)[1].rfind("Файл пароля " + path + " испорчен", 0), 0u) << ErrorTexts(g)[1];
    EXPECT_TRUE(std::any_of(ops.calls.begin(), ops.calls.end(), [](const FsCall& call) {
      return call == FsCall{"read", PasswordStore::kFileName};
    }));

    failing = false;
    g.dialogs.Type("secret");
    f.N22Click();
    EXPECT_TRUE(f.dictionary.AutoExtend);
    EXPECT_EQ(ErrorTexts(g).size(), 2u);
  }
}

TEST(FaultsRead, AFifoSoundOrTrackIsAMissingOne) {
  for (const char* name : {"Enter.wav", "canon.mid"}) {
    SCOPED_TRACE(name);
    Game g;
    WriteFolder(g.dir, kFolder);
    const std::string path = g.dir / name;
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    FifoWatch watch(path);
    TForm1& f = g.Start();
    g.dialogs.Answer(BoxAnswer::Cancel);
    f.N2Click();
    EXPECT_FALSE(watch.Finish());
    const bool effect = std::string(name) == "Enter.wav";
    const std::string shown = g.dir / (effect ? "Enter.wav" : "Canon.mid");
    const Strings messages = g.dialogs.Messages();
    const std::string text = effect ? MissingEffect(shown) : MissingTrack(shown);
    EXPECT_NE(std::find(messages.begin(), messages.end(), text), messages.end());
    EXPECT_EQ(effect ? f.sound.SoundOn : f.sound.MusicOn, false);
    for (const FakePlayer* player : {&g.effects, &g.music})
      for (const std::string& file : player->played) EXPECT_NE(file, name) << "the player got the FIFO";
    EXPECT_TRUE(f.Playing()) << "the game starts all the same";
  }
}

}  // namespace
}  // namespace furba::test
