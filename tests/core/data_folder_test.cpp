// SPDX-License-Identifier: GPL-3.0-or-later
// Where the word files live: the program folder when this account may write
// it, otherwise the player's own folder, seeded once; the executable's folder
// as bytes; a run that cannot save refuses every save.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "game_helpers.h"
#include "lists/password.h"
#include "store/files.h"
#include "store/folders.h"
#include "store/shipped.h"
#include "support/as_account.h"
#include "support/fakes.h"
#include "support/texts.h"
#include "words/cp1251.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Runs fn in a child process as an ordinary account (the tests' own, when this
// test runs as root, which passes every permission check) and gives back what fn
// returned; "child failed" when the child could not report.
std::string AsOrdinaryAccount(const std::function<std::string()>& fn) {
  // The child's memory is a copy, so what fn changes in captured objects is lost to the parent.
  // Only the returned string, through this pipe, and changes on disk come back.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "child failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    // Only root can switch accounts. Run by an ordinary account, the tests are already subject to
    // permission checks and fn runs as it is.
    if (::geteuid() == 0 && !BecomePlayer()) {
      ::_exit(100);
    }
    const std::string out = fn();
    // A short write counts as failure, so the parent cannot mistake a cut report for a whole one.
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    const bool written = ::write(pipeFds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
    ::_exit(written ? 0 : 101);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buf[4096];
  // The end of the pipe is seen only because the parent closed its own write end above. Reading
  // comes before waitpid, since a child with more output than the pipe holds would otherwise block
  // for good.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Text already read is dropped when the child was killed or exited with a nonzero status.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed";
}

// The permission bits without the file type: 0100644 gives 0644. A path that cannot be examined
// gives 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A scratch tree every account can enter: a program folder with the shipped
// word files and their list (and a stored list left by a game, a player's
// list and a sound, which are not seeded).
struct Tree {
  // Must be declared before `prog`, whose initializer uses it.
  TempDir root;
  // Ends with a slash, so that a file name can be appended directly.
  std::string prog = root / "prog/";
  Tree() {
    ::chmod(root.path().c_str(), 0755);
    fs::create_directory(prog);
    // Open to everyone, because the child may be another account than the one that made the tree.
    // The explicit chmod also overrides the umask.
    for (const char* d : {"home", "xdg"}) {
      fs::create_directory(root / d);
      ::chmod((root / d).c_str(), 0777);
    }
    // An ordinary account can enter this folder but make nothing in it, which provides the EACCES
    // case.
    fs::create_directory(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    WriteFile("ListWord.txt", C("ПАРОХОД\r\nЭЛЕКТРИЧКА\r\n"));
    WriteFile("Library.txt", C("Пар\r\nХод\r\nРод\r\n"));
    WriteFile("LWP1.txt", C("Пароход\r\n"));
    WriteFile("LWP2.txt", C("Электрик\r\n"));
    WriteFile("LWU1.txt", C("Дох\r\n"));
    WriteFile("Enter.wav", "x");
    // One line a file: hash, two spaces, name. LWP2.txt is left out on purpose, to show that lying
    // in the folder is not enough to be seeded. The last entry leads out of the folder, and the
    // tests expect no LWU1.txt from it.
    WriteFile("furba-shipped.list", Sha256Hex(root.Read("prog/ListWord.txt")) + "  ListWord.txt\n" +
                                        Sha256Hex(root.Read("prog/Library.txt")) + "  Library.txt\n" +
                                        Sha256Hex(root.Read("prog/LWP1.txt")) + "  LWP1.txt\n" + std::string(64, '0') +
                                        "  ../LWU1.txt\n");
    // Closed last, since the files above have to be created first.
    ReadOnly(true);
  }
  // The mode is set explicitly, so that the child's account can read the file whatever the umask
  // was.
  void WriteFile(const std::string& name, const std::string& bytes) const {
    root.Write("prog/" + name, bytes);
    ::chmod((prog + name).c_str(), 0644);
  }
  // Changes the folder's own mode, which decides whether names can be added or removed; the files
  // in it keep 0644.
  void ReadOnly(bool on) const { ::chmod(prog.c_str(), on ? 0555 : 0777); }
};

// Maps each name to its mode and bytes, so that comparing two snapshots shows added, removed,
// rewritten and re-moded files alike. The mode is printed in decimal: Enter.wav with mode 0644 and
// the byte x becomes "420:x".
std::map<std::string, std::string> FolderSnapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string bytes;
    ReadFileBytes(e.path(), bytes);
    out[e.path().filename()] = std::to_string(ModeOf(e.path())) + ":" + bytes;
  }
  return out;
}

// The rule's outcome, with the tree's root left out of the paths.
std::string Summary(const DataFolder& f, const std::string& root) {
  auto local = [&](const std::string& p) { return p.rfind(root, 0) == 0 ? p.substr(root.size()) : p; };
  return "dir=" + local(f.dir) + " own=" + std::to_string(f.own) +
         " problem=" + std::to_string(static_cast<int>(f.problem)) + " wanted=" + local(f.wanted) +
         " error=" + std::to_string(f.error);
}

// What seeding makes: the files the list of shipped files names, the copies
// of the two shipped lists and their digests; never LWP2.txt, which lies there
// unshipped.
const Strings kSeeded = {"LWP1.txt",
                         "Library.txt",
                         "ListWord.txt",
                         "furba-shipped-Library.txt",
                         "furba-shipped-ListWord.txt",
                         "furba-shipped-digests.list"};

// The digests a seeded folder keeps: the build's lines for the two lists.
std::string SeededDigests(const TempDir& root) {
  return Sha256Hex(root.Read("prog/Library.txt")) + "  Library.txt\r\n" + Sha256Hex(root.Read("prog/ListWord.txt")) +
         "  ListWord.txt\r\n";
}

TEST(DataFolder, OneRuleBetweenTheProgramFolderAndThePlayersOwn) {
  const std::string none = std::to_string(static_cast<int>(DataFolder::Problem::None));
  const std::string noHome = std::to_string(static_cast<int>(DataFolder::Problem::NoHome));
  const std::string cannot = std::to_string(static_cast<int>(DataFolder::Problem::CannotMake));
  struct Case {
    const char* name;
    bool writable;
    std::string xdg, home;  // "@/" stands for the tree's root
    std::string expected;
    bool seeded;  // the player's folder holds fresh copies of the shipped files
  } cases[] = {
      {"writable program folder", true, "@/xdg", "@/home", "dir=prog/ own=0 problem=" + none + " wanted= error=0",
       false},
      {"read-only, XDG_DATA_HOME set", false, "@/xdg", "@/home",
       "dir=xdg/furba/ own=1 problem=" + none + " wanted= error=0", true},
      {"read-only, XDG_DATA_HOME set with a slash", false, "@/xdg/", "@/home",
       "dir=xdg/furba/ own=1 problem=" + none + " wanted= error=0", true},
      {"read-only, XDG_DATA_HOME unset", false, "", "@/home",
       "dir=home/.local/share/furba/ own=1 problem=" + none + " wanted= error=0", true},
      {"read-only, XDG_DATA_HOME relative", false, "xdg", "@/home",
       "dir=home/.local/share/furba/ own=1 problem=" + none + " wanted= error=0", true},
      {"read-only, neither set", false, "", "", "dir=prog/ own=0 problem=" + noHome + " wanted= error=0", false},
      {"read-only, HOME relative", false, "", "home", "dir=prog/ own=0 problem=" + noHome + " wanted= error=0", false},
      {"read-only, folder cannot be made", false, "@/locked/data", "@/home",
       "dir=prog/ own=0 problem=" + cannot + " wanted=locked/data/furba/ error=" + std::to_string(EACCES), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    t.ReadOnly(!c.writable);
    auto expand = [&](const std::string& s) { return s.rfind("@/", 0) == 0 ? t.root.path() + s.substr(2) : s; };
    const DataEnv env{expand(c.xdg), expand(c.home)};
    const std::string prog = t.prog;
    const std::string got = AsOrdinaryAccount([&] { return Summary(ChooseDataFolder(prog, env), t.root.path()); });
    EXPECT_EQ(got, c.expected);
    const std::string own = got.substr(4, got.find(' ') - 4);
    if (c.seeded) {
      EXPECT_EQ(ModeOf(t.root / own), 0700u);
      Strings names;
      for (const auto& e : fs::directory_iterator(t.root / own)) names.push_back(e.path().filename());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, kSeeded);
      for (const auto& n : names) {
        const std::string shipped = n.rfind("furba-shipped-", 0) == 0 ? n.substr(14) : n;
        const std::string expected = n == "furba-shipped-digests.list" ? SeededDigests(t.root)
                                                                       : t.root.Read("prog/" + shipped);
        EXPECT_EQ(t.root.Read(own + n), expected) << n;
      }
    }
    // Nothing is made where the rule did not choose it.
    if (!c.seeded) {
      EXPECT_FALSE(fs::exists(t.root / "xdg/furba"));
      EXPECT_FALSE(fs::exists(t.root / "home/.local"));
    }
  }
}

TEST(DataFolder, AFolderThereIsUsedAsItIsAndNeverSeededAgain) {
  Tree t;
  fs::create_directory(t.root / "xdg/furba");
  t.root.Write("xdg/furba/ListWord.txt", C("МОЁ\r\n"));
  ASSERT_EQ(::chown((t.root / "xdg/furba").c_str(), kPlayer, kPlayerGroup), 0);  // the player's own
  ::chmod((t.root / "xdg/furba").c_str(), 0700);
  ::chmod((t.root / "xdg/furba/ListWord.txt").c_str(), 0666);
  const DataEnv env{t.root / "xdg", ""};
  const std::string got = AsOrdinaryAccount([&] { return Summary(ChooseDataFolder(t.prog, env), t.root.path()); });
  EXPECT_EQ(got, "dir=xdg/furba/ own=1 problem=0 wanted= error=0");
  EXPECT_EQ(t.root.Read("xdg/furba/ListWord.txt"), C("МОЁ\r\n"));
  EXPECT_FALSE(fs::exists(t.root / "xdg/furba/Library.txt"));

  // A plain file of that name is no folder.
  Tree u;
  u.root.Write("xdg/furba", "not a folder");
  const DataEnv env2{u.root / "xdg", ""};
  EXPECT_EQ(AsOrdinaryAccount([&] { return Summary(ChooseDataFolder(u.prog, env2), u.root.path()); }),
            "dir=prog/ own=0 problem=3 wanted=xdg/furba/ error=" + std::to_string(ENOTDIR));
  EXPECT_EQ(u.root.Read("xdg/furba"), "not a folder");
}

TEST(DataFolder, SeedingNeverOverwrites) {
  Tree t;
  TempDir to;
  to.Write("ListWord.txt", "mine");
  t.WriteFile("LWP01.txt", "not a list name");
  EXPECT_EQ(SeedDataFolder(t.prog, to.path()).error, 0);
  EXPECT_EQ(to.Read("ListWord.txt"), "mine");
  EXPECT_EQ(to.Files(), kSeeded);
  EXPECT_EQ(to.Read("Library.txt"), t.root.Read("prog/Library.txt"));
}

TEST(DataFolder, WithoutAListOfShippedFilesOnlyTheTwoListsAreSeeded) {
  Tree t;
  // Removing a file needs write permission on its folder.
  t.ReadOnly(false);
  ::unlink((t.prog + "furba-shipped.list").c_str());
  TempDir to;
  EXPECT_EQ(SeedDataFolder(t.prog, to.path()).error, 0);
  // LWP1.txt is seeded only when the list names it, so it is missing here although it lies in the
  // program folder.
  EXPECT_EQ(to.Files(),
            (Strings{"Library.txt", "ListWord.txt", "furba-shipped-Library.txt", "furba-shipped-ListWord.txt"}));
}

// A shared installation's program folder is never the data folder, whoever
// plays and whether or not they may write it; root is the account that may.
TEST(DataFolder, ASharedInstallationKeepsEveryAccountsFilesInItsOwnFolder) {
  for (const bool asRoot : {true, false}) {
    SCOPED_TRACE(asRoot ? "root" : "an ordinary account");
    Tree t;
    // The folder is writable for everyone, so only the mark can turn the choice away from it.
    t.ReadOnly(false);
    t.WriteFile(std::string(kSharedInstallMark), "");
    const DataEnv env{t.root / "xdg", ""};
    // Taken after the mark is written; from here on the program folder must not change.
    const auto before = FolderSnapshot(t.prog);
    auto choose = [&] { return Summary(ChooseDataFolder(t.prog, env), t.root.path()); };
    // The first round chooses in the test's own process, the second through the child.
    EXPECT_EQ(asRoot ? choose() : AsOrdinaryAccount(choose), "dir=xdg/furba/ own=1 problem=0 wanted= error=0");
    Strings names;
    for (const auto& e : fs::directory_iterator(t.root / "xdg/furba")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, kSeeded);
    EXPECT_EQ(FolderSnapshot(t.prog), before);
  }
}

TEST(DataFolder, UnknownProgramFolderChoosesNothing) {
  // Both environment values are usable absolute paths, yet without a program folder they are not
  // consulted: there is nothing to seed from.
  const DataFolder f = ChooseDataFolder("", DataEnv{"/tmp", "/tmp"});
  EXPECT_EQ(f.problem, DataFolder::Problem::NoProgramDir);
  EXPECT_TRUE(f.dir.empty());
  EXPECT_FALSE(f.SavesAllowed());
}

// ---- the executable's folder, as bytes ----

// Folder names of Windows-1251 letters (bytes 0xC0..0xFF), which are never
// valid UTF-8, and one that is.
const Strings kFolderNames = {"\xC8\xE3\xF0\xE0",                   // Игра
                              "\xD4\xF3\xF0\xE1\xE0 \xC0\xC1\xC2",  // Фурба АБВ
                              "\xFF\xFE\xFD\xC0",                   // яюэА
                              "Игра"};

// The link's text is what counts: the targets do not exist, and the folder is everything up to and
// including the last slash, byte for byte.
TEST(ExecutableDir, TakesTheLinksBytesAsTheyAre) {
  TempDir dir;
  for (const std::string& name : kFolderNames) {
    SCOPED_TRACE(U(PathToCp1251(name)));
    const std::string target = dir.path() + name + "/furba";
    ::unlink((dir / "exe").c_str());
    ASSERT_EQ(::symlink(target.c_str(), (dir / "exe").c_str()), 0);
    // A starting value that no result can equal, so an output left untouched would show.
    std::string found = "?";
    EXPECT_EQ(ExecutableDir(found, (dir / "exe").c_str()).error, 0);
    EXPECT_EQ(found, dir.path() + name + "/");
  }
  std::string found = "?";
  // On failure the output is emptied too, so a caller cannot go on with an earlier path.
  EXPECT_EQ(ExecutableDir(found, (dir / "missing").c_str()).error, ENOENT);
  EXPECT_EQ(found, "");
  ::unlink((dir / "exe").c_str());
  // A relative target does not tell where the folder is, so it is reported like a missing link.
  ASSERT_EQ(::symlink("relative/furba", (dir / "exe").c_str()), 0);
  found = "?";
  EXPECT_EQ(ExecutableDir(found, (dir / "exe").c_str()).error, ENOENT);
  EXPECT_EQ(found, "");
  // Without a second argument the running test program's own link is read.
  std::string own;
  EXPECT_TRUE(ExecutableDir(own));
  EXPECT_EQ(own, fs::canonical("/proc/self/exe").parent_path().string() + "/");
}

// Valid UTF-8 sequences are decoded, and each byte outside one is taken as a Windows-1251 letter.
// The two can mix in one path: FF FE becomes "яю" while the "Игра" after it is read as UTF-8.
TEST(PathText, BytesThatAreNotUtf8ShowAsWindows1251Letters) {
  struct Case {
    std::string path, shown;  // shown in UTF-8
    bool utf8;
  } cases[] = {
      {"/home/игрок/Фурба/", "/home/игрок/Фурба/", true},
      {"/tmp/\xC8\xE3\xF0\xE0/", "/tmp/Игра/", false},
      {"/tmp/\xFF\xFE/Игра/", "/tmp/яю/Игра/", false},
      {"/tmp/\xD0", "/tmp/Р", false},                 // a sequence cut short
      {"/tmp/\xC0\x80", "/tmp/АЂ", false},            // an overlong NUL
      {"/tmp/\xED\xA0\x80", "/tmp/н\u00A0Ђ", false},  // a surrogate
      {"/tmp/\xE2\x82\xAC", "/tmp/€", true},
      {"/tmp/\xF0\x9F\x98\x80", "/tmp/\xEF\xBF\xBD", true},  // valid, but not in the code page
  };
  for (const Case& c : cases) {
    // The two checks are independent: the last path is valid UTF-8, yet its character has no place
    // in the code page and shows as the replacement character.
    EXPECT_EQ(U(PathToCp1251(c.path)), c.shown) << c.shown;
    EXPECT_EQ(IsValidUtf8(c.path), c.utf8) << c.shown;
  }
}

// ---- the main window over each kind of folder ----

// A main window over fakes with its program folder at `programDir`.
void UseProgramFolder(Game& g, const std::string& programDir) {
  // Replaces the platform but keeps the same fakes, so their records stay in use. Call it before
  // the game starts, since the start is what chooses the folders.
  g.platform = std::make_unique<Platform>(
      Platform{g.dialogs, g.beeper, g.effects, g.music, g.ticks, g.timer, g.cursor, programDir});
}

TEST(DataFolder, AProgramFolderNamedInWindows1251Works) {
  for (const std::string& name : kFolderNames) {
    SCOPED_TRACE(U(PathToCp1251(name)));
    Game g(false);
    const std::string prog = g.dir.path() + name + "/";
    fs::create_directory(prog);
    g.dir.WriteWords(name + "/ListWord.txt", {"ПАРОХОД"});
    g.dir.WriteWords(name + "/Library.txt", {"Пар"});
    UseProgramFolder(g, prog);
    TForm1& f = StartGame(g);
    EXPECT_EQ(U(f.Label1.caption), "ПАРОХОД");
    f.ListUser.items.Add(C("Ход"));
    f.N8Click();
    EXPECT_EQ(g.dir.ReadWords(name + "/LWU1.txt"), (Strings{"Ход"}));
    // The missing sound's box names the folder readably.
    const Strings boxes = g.dialogs.Messages();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(Recorded(boxes, 0), MissingEffect(U(PathToCp1251(prog)) + "Enter.wav"));
    EXPECT_EQ(Recorded(boxes, 0).find("\xEF\xBF\xBD"), std::string::npos);
  }
}

// The shared ending of the start's messages in a run that cannot save.
const std::string kNothingSaved = " Играть можно, но ничего не будет сохранено.";
// The shared ending of each refused save; the text before it is the file's path, or only "Список"
// when no path is known.
const std::string kRefusedTail = " не записан: в этой игре ничего не сохраняется, папка для ваших файлов недоступна.";

TEST(DataFolder, UnknownProgramFolderIsToldAndEverySaveRefused) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  UseProgramFolder(g, "");
  TForm1& f = g.Start();
  EXPECT_EQ(g.events, (Strings{"beep 16", "box Не удалось определить папку программы." + kNothingSaved}));
  EXPECT_EQ(f.WordNumber(), 0);  // nothing read from the working folder or anywhere else
  EXPECT_FALSE(f.sound.SoundOn || f.sound.MusicOn || f.N19.checked || f.N20.checked);
  EXPECT_EQ(f.PathOf("ListWord.txt"), "");
  EXPECT_EQ(f.SoundOf("Enter.wav"), "");
  g.ClearRecords();
  WordList list;
  list.Add(C("Ход"));
  EXPECT_FALSE(f.saves.SaveList(list, f.PathOf("LWU1.txt")));
  EXPECT_EQ(g.events, (Strings{"beep 16", "box Список" + kRefusedTail}));
}

TEST(DataFolder, WithoutAFolderThePasswordFileOfTheWorkingFolderIsNeverRead) {
  TempDir cwd;
  ::chmod(cwd.path().c_str(), 0755);
  // Readable but damaged content: if the store opened it, the checks below would not come out as
  // they do for a missing file.
  cwd.Write(PasswordStore::kFileName, "damaged");
  ::chmod((cwd / PasswordStore::kFileName).c_str(), 0644);
  const std::string got = AsOrdinaryAccount([&] {
    // The working folder is changed in the child only, so the other tests keep theirs.
    if (::chdir(cwd.path().c_str()) != 0) return std::string("no chdir");
    const PasswordStore store("");
    return std::to_string(static_cast<int>(store.Check("kolbex"))) + " " + std::to_string(store.Change("new").error);
  });
  // The check behaves as with no password file, and the change fails with ENOENT instead of
  // writing into the working folder.
  EXPECT_EQ(got, std::to_string(static_cast<int>(PasswordStore::Verdict::Accepted)) + " " + std::to_string(ENOENT));
  EXPECT_EQ(cwd.Read(PasswordStore::kFileName), "damaged");
}

// A game as an ordinary account over a read-only program folder: the boxes it
// showed, one a line.
std::string PlayOneGame(const std::string& prog, const std::string& xdg) {
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  // Built after the environment is set, and in the child, so the variable does not leak into other
  // tests.
  Game g;
  UseProgramFolder(g, prog);
  TForm1& f = StartGame(g);
  f.ListUser.items.Add(C("Ход"));
  f.N8Click();
  // The word comes first and the boxes follow in the order shown; the callers rely on that order.
  std::string out = "word=" + U(f.Label1.caption) + "\n";
  for (const std::string& box : g.dialogs.Messages()) out += box + "\n";
  return out;
}

TEST(DataFolder, AReadOnlyProgramFolderKeepsThePlayersFilesInTheirOwnFolder) {
  Tree t;
  const auto before = FolderSnapshot(t.prog);
  const std::string shown = AsOrdinaryAccount([&] { return PlayOneGame(t.prog, t.root / "xdg"); });
  EXPECT_NE(shown.find("word=ПАРОХОД\n"), std::string::npos) << shown;
  // No box may speak of a refused save; boxes about missing sounds are allowed.
  EXPECT_EQ(shown.find("не записан"), std::string::npos) << shown;
  EXPECT_EQ(t.root.ReadWords("xdg/furba/LWU1.txt"), (Strings{"Ход"}));
  // Modes and bytes are compared, so even a rewritten stored list in the program folder would
  // show.
  EXPECT_EQ(FolderSnapshot(t.prog), before);
}

TEST(DataFolder, APlayersFolderThatCannotBeMadeIsToldAndEverySaveRefused) {
  Tree t;
  const auto before = FolderSnapshot(t.prog);
  const std::string shown = AsOrdinaryAccount([&] { return PlayOneGame(t.prog, t.root / "locked/data"); });
  // The first two lines of the output must be exactly the word and this message, so it has to come
  // before any box about sounds.
  const std::string told = "Папка программы " + t.prog + " закрыта для записи, а папку для ваших файлов " +
                           t.root.path() + "locked/data/furba/ создать не удалось (нет прав на запись)." +
                           kNothingSaved;
  // The shipped words still play; the player's list is refused, not lost in silence.
  EXPECT_EQ(shown.substr(0, shown.find('\n', shown.find('\n') + 1) + 1), "word=ПАРОХОД\n" + told + "\n");
  // The refusal names the program folder, because that is where the choice falls back to when the
  // player's folder cannot be made.
  EXPECT_NE(shown.find("Файл " + t.prog + "LWU1.txt" + kRefusedTail), std::string::npos) << shown;
  EXPECT_EQ(FolderSnapshot(t.prog), before);
  // A failed attempt leaves no half-made path behind.
  EXPECT_FALSE(fs::exists(t.root / "locked/data"));
}

TEST(DataFolder, ThePasswordToolUsesTheFolderTheGameWould) {
  Tree t;
  // Opened only long enough to copy the tool in, then closed again so that the choice falls on the
  // player's folder.
  t.ReadOnly(false);
  // The tool runs from inside the tree, so that its own location leads to this program folder and
  // not to the built one.
  fs::copy_file(std::string(FURBA_GAME_DIR) + "/furba-passwd", t.prog + "furba-passwd");
  t.ReadOnly(true);
  const std::string xdg = t.root / "xdg";
  const std::string status = AsOrdinaryAccount([&] {
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    // The password goes in through standard input. The tool inherits XDG_DATA_HOME and the
    // ordinary account from the child.
    FILE* p = ::popen((t.prog + "furba-passwd 2>/dev/null").c_str(), "w");
    if (p == nullptr) return std::string("no popen");
    std::fputs("секрет\n", p);
    // pclose gives the wait status, and "0" means a normal exit with code 0.
    return std::to_string(::pclose(p));
  });
  EXPECT_EQ(status, "0");
  EXPECT_FALSE(fs::exists(t.prog + PasswordStore::kFileName));
  // The store is opened on the player's folder in the parent, which shows that the tool's file is
  // found and accepted there.
  EXPECT_EQ(PasswordStore(t.root / "xdg/furba/").Check(C("секрет")), PasswordStore::Verdict::Accepted);
  // The tool seeds the folder as a game's start would, so a game started afterwards finds its
  // words and not a folder with only a password.
  EXPECT_EQ(t.root.Read("xdg/furba/ListWord.txt"), t.root.Read("prog/ListWord.txt"));
}

// A player's folder another account made, or that another account may
// write (say, in a folder every account may write), is not used: its links
// and files could be anyone's. Nothing in it is touched and the box says
// whose it is.
TEST(DataFolder, AFolderOfAnotherAccountOrThatOthersMayWriteIsNotUsed) {
  const struct Case {
    const char* what;
    bool players;  // the player owns it
    mode_t mode;
    bool used;
  } cases[] = {
      {"the player's, 0700", true, 0700, true},         {"the player's, 0755", true, 0755, true},
      {"another account's", false, 0700, false},        {"another account's, open to all", false, 0777, false},
      {"the player's, open to all", true, 0777, false}, {"the player's, open to its own group only", true, 0770, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    const std::string folder = t.root / "xdg/furba";
    fs::create_directory(folder);
    ::chmod((t.root / "xdg").c_str(), 01777);
    t.root.Write("xdg/furba/ListWord.txt", C("МОЁ\r\n"));
    if (c.players) {
      ASSERT_EQ(::chown(folder.c_str(), kPlayer, kPlayerGroup), 0);
    }
    ::chmod(folder.c_str(), c.mode);
    const DataEnv env{t.root / "xdg", ""};
    const std::string got = AsOrdinaryAccount([&] { return Summary(ChooseDataFolder(t.prog, env), t.root.path()); });
    EXPECT_EQ(got, c.used ? "dir=xdg/furba/ own=1 problem=0 wanted= error=0"
                          : "dir=prog/ own=0 problem=4 wanted=xdg/furba/ error=0");
    EXPECT_EQ(t.root.Read("xdg/furba/ListWord.txt"), C("МОЁ\r\n"));
  }
}

}  // namespace
}  // namespace furba::test
