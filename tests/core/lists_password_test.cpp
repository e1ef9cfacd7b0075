// SPDX-License-Identifier: GPL-3.0-or-later
// The edit password: the check behind "АвтоДополнение Словаря Программы" and
// "Редактировать Список ...", its settings file, and furba-passwd.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/lists_trace.h"
#include "lists/password.h"
#include "support/fakes.h"
#include "support/texts.h"
#include "words/text.h"

namespace furba::test {
namespace {

// The password is tested at three levels: the menu commands N22Click and N17Click in the game, the
// PasswordStore that reads and writes the settings file, and the furba-passwd tool run as a child
// process. The store works on cp1251 text while the tool reads UTF-8, so the tests convert with C
// before they check a result. SettingsFor prepares a file without going through the store. The
// tool gets its input from a pipe through RunFed or from a pseudo-terminal through RunOnTerminal,
// and a PasswordStore opened on the same folder then shows what was saved. A refused or failed
// change has to leave the file byte for byte as it was.
const std::string kRefused = std::string("16 Roar.wav [") + kWrongPassword + "] ";

// The settings file of a password, hashed with the cheapest limits so the
// tests stay fast; the game verifies whatever limits the hash names.
std::string SettingsFor(const std::string& cp1251) {
  // libsodium must be initialised before it hashes. It returns 0 the first time and 1 when it was
  // already done, so repeated calls from several tests pass.
  EXPECT_GE(sodium_init(), 0);
  char hash[crypto_pwhash_STRBYTES];
  // The resulting string carries its own salt and limits, so it is all that a later check needs
  // besides the password.
  EXPECT_EQ(
      crypto_pwhash_str(hash, cp1251.data(), cp1251.size(), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
  return std::string("# the edit password\n\nedit-password = ") + hash + "\n";
}

TEST(EditPassword, DefaultAnswers) {
  // Blanks around the text are dropped, but case, inner blanks and a trailing tab count. With no
  // settings file present, the built-in password applies.
  struct Case {
    FakeDialogs::Input typed;
    bool accepted;
  } cases[] = {
      {{true, "kolbex"}, true}, {{true, "  kolbex   "}, true}, {{true, "Kolbex"}, false},  {{true, "KOLBEX"}, false},
      {{true, "kolbe"}, false}, {{true, "kolbexx"}, false},    {{true, "kol bex"}, false}, {{true, "kolbex\t"}, false},
      {{true, ""}, false},      {{false, "kolbex"}, false},  // cancelled: refused even with the right text
  };
  for (const auto& c : cases) {
    // A new Game for each row is needed because an accepted password leaves the extension on, and
    // the next N22Click would switch it off without asking.
    Game g;
    TForm1& f = g.Start();
    g.ClearRecords();
    g.dialogs.inputs.push_back(c.typed);
    Trace t(g);
    f.N22Click();
    EXPECT_EQ(t.str(), c.accepted ? kPasswordAsk : kPasswordAsk + kRefused) << c.typed.text;
    EXPECT_EQ(f.dictionary.AutoExtend, c.accepted) << c.typed.text;
    EXPECT_EQ(f.N22.checked, c.accepted) << c.typed.text;
  }
}

TEST(EditPassword, GuardsEditingAProgramListToo) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  TForm1& f = g.Start();
  g.dialogs.Type(" kolbex");
  f.N17Click();
  EXPECT_EQ(f.ListMode(), Mode::Editing);
  EXPECT_FALSE(g.dir.Exists(PasswordStore::kFileName));  // the default is never written down
}

TEST(EditPassword, ChangedPassword) {
  TempDir dir;
  const PasswordStore store(dir.path());
  // The outer blanks are trimmed before hashing while the inner one stays, which is why the check
  // below passes without them.
  ASSERT_EQ(store.Change(C("  Новый пароль ")).error, 0);

  const std::string text = dir.Read(PasswordStore::kFileName);
  // Neither the cp1251 bytes nor the UTF-8 ones may appear in the file, so the password isn't
  // stored in clear in either encoding.
  EXPECT_EQ(text.find(C("Новый")), std::string::npos);
  EXPECT_EQ(text.find("Новый"), std::string::npos);
  // This pins the algorithm and its cost. The memory figure is in KiB, so 65536 means 64 MiB, with
  // two passes and one lane. The leading line end also requires the key to start a line.
  EXPECT_NE(text.find("\nedit-password = $argon2id$v=19$m=65536,t=2,p=1$"), std::string::npos) << text;
  EXPECT_EQ(ModeOf(dir / PasswordStore::kFileName), 0600u);

  EXPECT_EQ(store.Check(C("Новый пароль")), PasswordStore::Verdict::Accepted);
  EXPECT_EQ(store.Check(C("новый пароль")), PasswordStore::Verdict::Refused);
  // Once a settings file exists, the built-in password no longer works.
  EXPECT_EQ(store.Check("kolbex"), PasswordStore::Verdict::Refused);

  // Changing it again replaces the hash; a file made readable by others is narrowed.
  ASSERT_EQ(::chmod((dir / PasswordStore::kFileName).c_str(), 0644), 0);
  ASSERT_EQ(store.Change("kolbex2").error, 0);
  EXPECT_EQ(ModeOf(dir / PasswordStore::kFileName), 0600u);
  EXPECT_EQ(store.Check("kolbex2"), PasswordStore::Verdict::Accepted);
  EXPECT_EQ(store.Check(C("Новый пароль")), PasswordStore::Verdict::Refused);
}

TEST(EditPassword, ChangeRefusesUnusablePasswordsAndKeepsTheOldFile) {
  TempDir dir;
  const PasswordStore store(dir.path());
  dir.Write(PasswordStore::kFileName, SettingsFor("old"));
  const std::string before = dir.Read(PasswordStore::kFileName);
  EXPECT_EQ(store.Change("").error, EINVAL);
  EXPECT_EQ(store.Change("    ").error, EINVAL);
  // One character over the limit is refused with the same code as an empty password.
  EXPECT_EQ(store.Change(std::string(kMaxWord + 1, 'x')).error, EINVAL);
  FaultOps ops;
  // The hook returns an errno to inject, or 0 to let the call through. Failing just the rename
  // shows that the old file is untouched until that step, so an interrupted change keeps the old
  // password.
  ops.before = [](const FsCall& c) { return c.kind == "rename" ? EIO : 0; };
  EXPECT_EQ(PasswordStore(dir.path(), ops).Change("new").error, EIO);
  EXPECT_EQ(dir.Read(PasswordStore::kFileName), before);
  EXPECT_EQ(store.Check("old"), PasswordStore::Verdict::Accepted);
}

TEST(EditPassword, ChangedPasswordInTheGame) {
  Game g;
  g.dir.Write(PasswordStore::kFileName, SettingsFor(C("ёжик")));
  TForm1& f = g.Start();
  for (const auto& [typed, accepted] :
       {std::pair{"kolbex", false}, std::pair{"ЁЖИК", false}, std::pair{" ёжик ", true}}) {
    // The command asks for the password only when switching on, so the accepted spelling stands
    // last in the list; after it, the extension is on.
    f.N22.checked = false;
    g.dialogs.Type(typed);
    g.ClearRecords();
    Trace t(g);
    f.N22Click();
    EXPECT_EQ(t.str(), accepted ? kPasswordAsk : kPasswordAsk + kRefused) << typed;
    EXPECT_EQ(f.N22.checked, accepted) << typed;
  }
}

TEST(EditPassword, DamagedSettingsFileRefusesEveryone) {
  const std::string good = SettingsFor("kolbex");
  // This cuts from the first dollar sign up to, but not including, the final line end, which is
  // what the extra 1 removes. The hash itself is valid for kolbex, so the verdicts below come from
  // the form of the file and not from a wrong password.
  const std::string hash = good.substr(good.find('$'), good.size() - good.find('$') - 1);
  const std::string damaged[] = {
      "",
      "garbage\n",
      "edit-password = kolbex\n",
      "edit-password =\n",
      "edit-password = " + hash.substr(0, hash.size() - 4) + "\n",     // cut short
      "edit-password = " + hash.substr(0, hash.size() - 2) + "!!\n",   // not base64
      "edit-password = " + hash + "\nedit-password = " + hash + "\n",  // twice
      "edit-password = " + hash + "\ncolour = green\n",                // not ours
      "passwort = " + hash + "\n",
      "edit-password = $argon2i$v=19$m=32768,t=4,p=1$c29tZXNhbHQ$ZGVhZGJlZWY\n",
      std::string(70000, '#'),
  };
  for (const auto& text : damaged) {
    TempDir dir;
    dir.Write(PasswordStore::kFileName, text);
    // Damaged is a verdict of its own. A file that can't be understood doesn't bring back the
    // built-in password, even though that very password is being tried.
    EXPECT_EQ(PasswordStore(dir.path()).Check("kolbex"), PasswordStore::Verdict::Damaged) << text;
  }
  TempDir dir;
  std::filesystem::create_directory(dir / PasswordStore::kFileName);
  EXPECT_EQ(PasswordStore(dir.path()).Check("kolbex"), PasswordStore::Verdict::Damaged);
  TempDir fifo;
  // Opening a FIFO for reading normally blocks until a writer comes. No writer ever does, so a
  // check that waited for one would hang here.
  ASSERT_EQ(::mkfifo((fifo / PasswordStore::kFileName).c_str(), 0600), 0);
  EXPECT_EQ(PasswordStore(fifo.path()).Check("kolbex"), PasswordStore::Verdict::Damaged);

  // Comments, blank lines, CR LF and blanks around the parts are fine.
  TempDir fine;
  fine.Write(PasswordStore::kFileName, "# note\r\n\r\n  edit-password\t=  " + hash + " \r\n");
  EXPECT_EQ(PasswordStore(fine.path()).Check("kolbex"), PasswordStore::Verdict::Accepted);
}

TEST(EditPassword, DamagedFileIsToldOncePerRun) {
  Game g;
  // The password stands in the file as plain text instead of a hash, which counts as damage.
  g.dir.Write(PasswordStore::kFileName, "edit-password = kolbex\n");
  TForm1& f = g.Start();
  g.ClearRecords();
  const std::string damaged = "[Файл пароля " + g.dir.path() + PasswordStore::kFileName +
                              " испорчен или не читается, и никакой пароль теперь не подойдет. Пусть администратор "
                              "задаст пароль заново программой furba-passwd.] ";
  Trace t(g);
  g.dialogs.Type("kolbex");
  f.N22Click();
  EXPECT_EQ(t.str(), kPasswordAsk + kRefused + damaged);
  g.dialogs.Type("kolbex");
  f.N17Click();
  // The trace holds both attempts: the second one asks and refuses again but doesn't repeat the
  // message about the file, although it comes from another command.
  EXPECT_EQ(t.str(), kPasswordAsk + kRefused + damaged + kPasswordAsk + kRefused);
  EXPECT_FALSE(f.dictionary.AutoExtend);
  EXPECT_EQ(f.ListMode(), Mode::None);
}

// ---- furba-passwd ----

const std::string kTool = std::string(FURBA_GAME_DIR) + "/furba-passwd";

// Runs a shell command with `input` on its standard input; gives its exit
// status. The command may end before it has read its input (a refused
// argument, a load that lets it run late): the writer then gets EPIPE and
// goes on, where a SIGPIPE would kill the whole test. The command itself
// runs with the default disposition of SIGPIPE.
int RunFed(const std::string& command, const std::string& input) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &before);
  // If the pipe or the spawn fails, this value stays. The low seven bits of -1 aren't zero, so
  // WIFEXITED is false for it and the function returns -1.
  int status = -1;
  int fds[2];
  // Close-on-exec keeps the child from inheriting the write end. With its own copy open, it would
  // never see the end of its input. The duplicate made as standard input doesn't carry the flag.
  if (::pipe2(fds, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    ::posix_spawnattr_init(&attr);
    // An ignored signal stays ignored across exec, so SIGPIPE is explicitly set back to its
    // default for the child.
    sigset_t pipeSignal;
    ::sigemptyset(&pipeSignal);
    ::sigaddset(&pipeSignal, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attr, &pipeSignal);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    // The argument array needs writable char pointers, hence local strings instead of literals.
    std::string sh = "/bin/sh", c = "-c", cmd = command;
    char* argv[] = {sh.data(), c.data(), cmd.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    // A large input can take several writes, so done tracks how much has gone. The parent has
    // already closed its read end; once the child's is gone too, write fails with EPIPE instead of
    // blocking forever.
    for (size_t done = 0; spawned == 0 && done < input.size();) {
      const ssize_t n = ::write(fds[1], input.data() + done, input.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // EPIPE: the command has stopped reading
      done += static_cast<size_t>(n);
    }
    ::close(fds[1]);
    // The write end is closed before this wait. In the other order, a tool reading to the end of
    // its input and this process would wait for each other.
    if (spawned == 0) ::waitpid(pid, &status, 0);
  }
  ::sigaction(SIGPIPE, &before, nullptr);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the tool with `input` on its standard input; gives its exit status.
int RunWithInput(const std::string& command, const std::string& input) {
  return RunFed(command + " 2>/dev/null", input);
}

TEST(PasswordTool, ReadsThePasswordFromAPipe) {
  TempDir dir;
  // Only the first line is the password: its CR and the blanks around it are dropped, and the
  // second line is ignored.
  EXPECT_EQ(RunWithInput(kTool + " " + dir.path(), "  секрет Ёж \r\nignored\n"), 0);
  EXPECT_EQ(ModeOf(dir / PasswordStore::kFileName), 0600u);
  EXPECT_EQ(dir.Read(PasswordStore::kFileName).find("секрет"), std::string::npos);
  const PasswordStore store(dir.path());
  EXPECT_EQ(store.Check(C("секрет Ёж")), PasswordStore::Verdict::Accepted);
  EXPECT_EQ(store.Check("kolbex"), PasswordStore::Verdict::Refused);
}

TEST(PasswordTool, RefusesUnusableInputAndChangesNothing) {
  TempDir dir;
  dir.Write(PasswordStore::kFileName, SettingsFor("old"));
  const std::string before = dir.Read(PasswordStore::kFileName);
  const std::string inputs[] = {"", "\n", "   \n", "emoji 😀\n", std::string(300, 'x') + "\n"};
  for (const std::string& input : inputs) {
    EXPECT_EQ(RunWithInput(kTool + " " + dir.path(), input), 1) << input;
  }
  // Status 1 is for an unusable password or folder, and 2 for a wrong number of arguments.
  EXPECT_EQ(RunWithInput(kTool + " " + dir.path() + "/no-such-folder", "new\n"), 1);
  EXPECT_EQ(RunWithInput(kTool + " one two", "new\n"), 2);
  // More than a pipe holds, to a tool that ends without reading it.
  EXPECT_EQ(RunWithInput(kTool + " one two", std::string(1 << 20, 'x')), 2);
  EXPECT_EQ(dir.Read(PasswordStore::kFileName), before);
}

// Runs the tool with `input` on its standard input; gives its exit status and
// what it said.
std::pair<int, std::string> RunTelling(const std::string& folder, const std::string& input) {
  // The messages go to a folder of their own, so nothing extra turns up in the one under test.
  TempDir said;
  const int status = RunFed(kTool + " " + folder + " 2>" + said.path() + "said", input);
  return {status, said.Read("said")};
}

TEST(PasswordTool, RefusesWhatTheGamesBoxCannotTakeAndSaysWhy) {
  const std::string unchanged = ", ничего не изменено\n";
  const std::string tooLong = "пароль длиннее " + std::to_string(kMaxWord) + " знаков";
  // This letter takes two bytes in UTF-8 and one in cp1251. A string of kMaxWord of them is
  // accepted although it has twice as many bytes, so the limit counts characters and not input
  // bytes.
  const std::string ya = "я";
  std::string ya255, ya256;
  for (size_t i = 0; i < kMaxWord; ++i) ya255 += ya;
  ya256 = ya255 + ya;
  // A tab is refused even at the edge, where blanks are merely trimmed. A CR is refused inside the
  // text but dropped at the end of the line. The two encoding rows are a word in cp1251 bytes and
  // a UTF-8 character cut in half. The NUL is appended as a separate char because a plain literal
  // would end there.
  struct Case {
    std::string input, said;  // said: "" for a password set
  } cases[] = {
      {"пароль\tвнутри\n", "в пароле есть знак табуляции"},
      {"\tпароль\n", "в пароле есть знак табуляции"},
      {std::string("па") + '\0' + "роль\n", "в пароле есть нулевой байт"},
      {"па\x01роль\n", "в пароле есть управляющие знаки"},
      {"па\rроль\n", "в пароле есть управляющие знаки"},
      {"па\x7Fроль\n", "в пароле есть управляющие знаки"},
      {"\xEF\xE0\xF0\xEE\xEB\xFC\n", "пароль не в кодировке UTF-8 (проверьте кодировку терминала или файла)"},
      {"пар\xD0\n", "пароль не в кодировке UTF-8 (проверьте кодировку терминала или файла)"},
      {"emoji 😀\n", "в пароле есть знаки, которых нет в кодировке Windows-1251"},
      {"  \n", "пустой пароль не годится"},
      {std::string(kMaxWord + 1, 'x') + "\n", tooLong},
      {ya256 + "\n", tooLong},
      {ya255 + "\n", ""},
      {"  пробелы по краям  \n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said.empty() ? c.input : c.said);
    TempDir dir;
    dir.Write(PasswordStore::kFileName, SettingsFor("old"));
    const std::string before = dir.Read(PasswordStore::kFileName);
    const auto [status, said] = RunTelling(dir.path(), c.input);
    if (c.said.empty()) {
      EXPECT_EQ(status, 0) << said;
      // This repeats the tool's own steps on the accepted rows: drop the line end, trim the
      // blanks, then convert to cp1251.
      std::string typed = c.input.substr(0, c.input.size() - 1);
      TrimSpaces(typed);
      EXPECT_EQ(PasswordStore(dir.path()).Check(C(typed)), PasswordStore::Verdict::Accepted);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(said, "furba-passwd: " + c.said + unchanged);
      // The message says that nothing was changed, and this holds it to that.
      EXPECT_EQ(dir.Read(PasswordStore::kFileName), before);
    }
  }
}

TEST(PasswordTool, DefaultFolderIsItsOwn) {
  TempDir dir;
  // The copy stands alone in an empty folder and gets no folder argument, so it can only find the
  // place for its settings file from its own location.
  std::filesystem::copy_file(kTool, dir / "furba-passwd");
  EXPECT_EQ(RunWithInput(dir / "furba-passwd", "own folder\n"), 0);
  EXPECT_EQ(PasswordStore(dir.path()).Check("own folder"), PasswordStore::Verdict::Accepted);
}

// Drives the tool on a terminal: answers each prompt and gives back all it showed.
struct TerminalRun {
  // The value stays -1 if no child could be started, and it is set to -1 again if the child was
  // killed by a signal.
  int status = -1;
  std::string shown;
};

TerminalRun RunOnTerminal(const std::string& folder, const std::vector<std::string>& answers) {
  TerminalRun run;
  int master = -1;
  // The child gets the pseudo-terminal as its standard input, output and error, so the tool
  // behaves as it would for a person typing. The parent keeps the master side.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    ::execl(kTool.c_str(), kTool.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  size_t next = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd pfd{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) break;
    // The short timeout brings the loop back to the deadline check ten times a second, so a silent
    // tool can't hold the test past about 20 seconds.
    if (::poll(&pfd, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;  // the tool has ended and closed the terminal
    run.shown.append(buf, static_cast<size_t>(n));
    // The test looks at all the output so far and not just at the last read, so a prompt that
    // arrives in two pieces is still recognised.
    const bool prompted = EndsWith(run.shown, ": ");
    if (prompted && next < answers.size()) {
      // Each prompt uses up one answer. Typing only after the prompt has appeared matters, because
      // earlier input could be echoed or thrown away.
      const std::string line = answers[next++] + "\n";
      if (::write(master, line.data(), line.size()) < 0) break;
    }
  }
  ::close(master);
  // The master is closed before the wait, which hangs up the terminal for a tool that is still
  // running after the deadline.
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(PasswordTool, AsksTwiceOnATerminalWithoutEcho) {
  TempDir dir;
  const TerminalRun ok = RunOnTerminal(dir.path(), {"тайна", "тайна"});
  EXPECT_EQ(ok.status, 0) << ok.shown;
  EXPECT_NE(ok.shown.find("Новый пароль: "), std::string::npos) << ok.shown;
  EXPECT_NE(ok.shown.find("Еще раз: "), std::string::npos) << ok.shown;
  // The terminal would send typed text back to the master if echo were on, so its absence from the
  // output shows that echo was off.
  EXPECT_EQ(ok.shown.find("тайна"), std::string::npos) << ok.shown;
  EXPECT_EQ(PasswordStore(dir.path()).Check(C("тайна")), PasswordStore::Verdict::Accepted);

  const TerminalRun differ = RunOnTerminal(dir.path(), {"новая", "другая"});
  // Two different answers end with status 1, and the password set by the first run remains in
  // force.
  EXPECT_EQ(differ.status, 1) << differ.shown;
  EXPECT_EQ(PasswordStore(dir.path()).Check(C("тайна")), PasswordStore::Verdict::Accepted);
}

}  // namespace
}  // namespace furba::test
