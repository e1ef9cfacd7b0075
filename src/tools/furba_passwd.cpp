// SPDX-License-Identifier: GPL-3.0-or-later
// furba-passwd: sets the game's edit password. The password is asked twice
// without echo on a terminal, or read as one line from standard input
// otherwise, and only its salted hash is written, to the settings file in the
// folder given, or else in the folder the game keeps its word files in (the
// folder this program lies in when it may be written, otherwise the player's
// own folder).
//
//   furba-passwd [folder]
#include <sodium.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "lists/password.h"
#include "store/folders.h"
#include "store/reasons.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace {

constexpr size_t kMaxLine = 4096;

termios g_saved;
volatile sig_atomic_t g_echoOff = 0;

void RestoreEcho() {
  if (g_echoOff) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    g_echoOff = 0;
  }
}

void OnSignal(int sig) {
  RestoreEcho();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void Say(const std::string& text) { std::fputs(text.c_str(), stderr); }

// The game's reason for errno, as the terminal shows it.
std::string Reason(int error) { return furba::Cp1251ToUtf8(furba::ReasonText(error)); }

// One line of standard input without its line end; false on a read error or an
// over-long line. An end of input ends the line.
bool ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0 || c == '\n') break;
    if (line.size() == kMaxLine) return false;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Echo goes off before the prompt shows, so that nothing typed in answer to
// the prompt is ever echoed or thrown away by the switch.
bool AskHidden(const char* prompt, std::string& line) {
  termios quiet{};
  if (::tcgetattr(STDIN_FILENO, &g_saved) != 0) return false;
  quiet = g_saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ECHONL;
  g_echoOff = 1;
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
    g_echoOff = 0;
    return false;
  }
  Say(prompt);
  const bool ok = ReadLine(line);
  RestoreEcho();
  return ok;
}

void Wipe(std::string& s) {
  sodium_memzero(s.data(), s.size());
  s.clear();
}

// The folder the game run by this account would keep its files in; empty,
// after saying why, when there is none.
std::string GamesFolder() {
  using Problem = furba::DataFolder::Problem;
  std::string programDir;
  const furba::FileResult found = furba::ExecutableDir(programDir);
  const furba::DataFolder f = furba::ChooseDataFolder(programDir, furba::DataEnv::Current());
  switch (f.problem) {
    case Problem::None:
      return f.dir;
    case Problem::NoProgramDir:
      Say("furba-passwd: не удалось определить папку программы: " + Reason(found.error) + "\n");
      break;
    case Problem::NoHome:
      Say("furba-passwd: папка программы " + f.dir +
          " закрыта для записи, а папку для файлов игры не найти: не задана переменная HOME\n");
      break;
    case Problem::CannotMake:
      Say("furba-passwd: не удалось создать папку " + f.wanted + ": " + Reason(f.error) + "\n");
      break;
    case Problem::Foreign:
      Say("furba-passwd: папку " + f.wanted + " создала другая учетная запись (uid " + std::to_string(f.owner) +
          "), или в нее может писать кто-то еще; игра ее не трогает, и пароль туда не пишется\n");
      break;
  }
  return {};
}

// Why the game's input box could not take this password (UTF-8 as typed);
// nullptr when it can.
const char* PasswordProblem(const std::string& typed, const std::string& password) {
  if (!furba::IsValidUtf8(typed)) return "пароль не в кодировке UTF-8 (проверьте кодировку терминала или файла)";
  if (password.empty()) return "пустой пароль не годится";
  if (password.find('\0') != std::string::npos) return "в пароле есть нулевой байт";
  if (password.find('\t') != std::string::npos) return "в пароле есть знак табуляции";
  for (const char c : password) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "в пароле есть управляющие знаки";
  }
  if (!furba::FirstUnmappable(typed).empty()) return "в пароле есть знаки, которых нет в кодировке Windows-1251";
  static const std::string tooLong = "пароль длиннее " + std::to_string(furba::kMaxWord) + " знаков";
  if (password.size() > furba::kMaxWord) return tooLong.c_str();
  return nullptr;
}

int Usage(FILE* to, int code) {
  std::fputs(
      "Использование: furba-passwd [папка]\n"
      "Задает пароль редактирования игры Фурба. На терминале пароль спрашивается\n"
      "дважды и не показывается; иначе берется первая строка стандартного ввода.\n"
      "В файл furba-password.conf записывается только соленый хеш пароля (Argon2id).\n"
      "Файл ложится в данную папку, а без нее - туда же, где игра хранит списки слов:\n"
      "в папку программы, если в нее можно писать, иначе в $XDG_DATA_HOME/furba\n"
      "(по умолчанию ~/.local/share/furba).\n",
      to);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using furba::PasswordStore;
  std::string dir;
  if (argc > 2) return Usage(stderr, 2);
  if (argc == 2) {
    const std::string arg = argv[1];
    if (arg == "-h" || arg == "--help") return Usage(stdout, 0);
    if (!arg.empty() && arg[0] == '-') return Usage(stderr, 2);
    dir = arg;
  } else {
    dir = GamesFolder();
    if (dir.empty()) return 1;
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Say("furba-passwd: нет такой папки: " + dir + "\n");
    return 1;
  }
  if (sodium_init() < 0) {
    Say("furba-passwd: не удалось запустить libsodium\n");
    return 1;
  }

  std::string typed;
  if (::isatty(STDIN_FILENO)) {
    ::signal(SIGINT, OnSignal);
    ::signal(SIGTERM, OnSignal);
    ::signal(SIGHUP, OnSignal);
    std::string again;
    const bool ok = AskHidden("Новый пароль: ", typed) && AskHidden("Еще раз: ", again);
    const bool same = ok && typed.size() == again.size() &&
                      sodium_memcmp(typed.data(), again.data(), typed.size()) == 0;
    Wipe(again);
    if (!ok) {
      Wipe(typed);
      Say("furba-passwd: пароль не прочитан\n");
      return 1;
    }
    if (!same) {
      Wipe(typed);
      Say("furba-passwd: пароли не совпали, ничего не изменено\n");
      return 1;
    }
  } else if (!ReadLine(typed)) {
    Wipe(typed);
    Say("furba-passwd: пароль не прочитан (слишком длинная строка или ошибка чтения)\n");
    return 1;
  }

  // The game compares Windows-1251 text with the blanks around it trimmed.
  // Its input box takes at most kMaxWord letters of that code page, and no control
  // character: not even a tab, which moves to the next control.
  std::string password = furba::Utf8ToCp1251(typed);
  furba::TrimSpaces(password);
  const char* problem = PasswordProblem(typed, password);
  Wipe(typed);
  if (problem != nullptr) {
    Wipe(password);
    Say(std::string("furba-passwd: ") + problem + ", ничего не изменено\n");
    return 1;
  }

  const PasswordStore store(dir);
  const furba::FileResult r = store.Change(password);
  Wipe(password);
  if (!r) {
    Say("furba-passwd: не удалось записать " + store.FilePath() + ": " +
        furba::Cp1251ToUtf8(furba::ReasonAt(store.FilePath(), r.error)) + "\n");
    return 1;
  }
  Say("Пароль записан в " + store.FilePath() + "\n");
  return 0;
}
