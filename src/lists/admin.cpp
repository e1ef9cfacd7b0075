// Administering the reference list: adding and deleting reference words (with
// the renumbering of their files), editing a word's program list behind the
// edit password.
#include <sodium.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "app/form1.h"
#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordfile.h"

namespace furba {
namespace {

// Whether anything, of any type, answers to path without regard to letter case.
// 0 when nothing does, 1 when something does, -errno when we cannot tell.
int Lookup(const std::string& path, std::string& found) {
  found = ResolveCase(path);
  struct stat st {};
  if (::lstat(found.c_str(), &st) == 0) return 1;
  return errno == ENOENT ? 0 : -errno;
}

// As the saves do: a folder without any write permission bit is read-only,
// even for root, whom the permission bits do not stop.
bool ReadOnlyFolder(const std::string& dir) {
  struct stat st {};
  return ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

std::string MoveReason(int error) {
  return error == EEXIST ? W("файл с таким именем уже есть") : ReasonText(error);
}

std::string Shown(const std::string& path) { return Utf8ToCp1251(path); }

// File moves done one at a time, each remembered so that all of them can be
// undone, newest first, when a later step fails. No move ever replaces a file.
class FileMoves {
 public:
  explicit FileMoves(FileOps& ops) : ops_(ops) {}

  // Moves the file that answers to `from` (letter case aside) to `to`. A missing
  // file is no error and moves nothing. Returns 0 or -errno.
  int Move(const std::string& from, const std::string& to) {
    std::string src, dst;
    const int there = Lookup(from, src);
    if (there <= 0) return there;
    if (const int taken = Lookup(to, dst); taken != 0) return taken > 0 ? -EEXIST : taken;
    return Do(src, to);
  }

  // Moves the file that answers to `path` aside under a hidden name of its own;
  // nothing is lost until Discard(). Returns 0 or -errno.
  int MoveAside(const std::string& path) {
    std::string src;
    const int there = Lookup(path, src);
    if (there <= 0) return there;
    const std::string base = DirOf(src) + "." + NameOf(src) + ".deleted";
    for (int attempt = 1;; ++attempt) {
      const std::string aside = attempt == 1 ? base : base + "." + std::to_string(attempt);
      const int r = Do(src, aside);
      if (r != -EEXIST || attempt == 100) {
        if (r == 0) aside_.push_back(aside);
        return r;
      }
    }
  }

  // Undoes every move, newest first, and tells which could not be undone
  // ("<to> в <from> (<reason>)", joined by "; "); empty when all went back.
  std::string Undo() {
    std::string failed;
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
      if (const int r = ops_.RenameNoReplace(it->to, it->from); r < 0) {
        if (!failed.empty()) failed += "; ";
        failed += Shown(it->to) + W(" в ") + Shown(it->from) + " (" + MoveReason(-r) + ")";
      }
    }
    done_.clear();
    aside_.clear();
    return failed;
  }

  // Removes the files moved aside, for good. Tells which could not be removed.
  std::string Discard() {
    std::string failed;
    for (const std::string& path : aside_) {
      if (const int r = ops_.Unlink(path); r < 0 && r != -ENOENT) {
        if (!failed.empty()) failed += "; ";
        failed += Shown(path) + " (" + ReasonText(-r) + ")";
      }
    }
    done_.clear();
    aside_.clear();
    return failed;
  }

 private:
  int Do(const std::string& src, const std::string& dst) {
    if (ReadOnlyFolder(DirOf(src))) return -EACCES;
    const int r = ops_.RenameNoReplace(src, dst);
    if (r == -ENOENT) return 0;  // gone meanwhile: a missing file is no error
    if (r == 0) done_.push_back({src, dst});
    return r;
  }

  struct Done {
    std::string from, to;
  };
  FileOps& ops_;
  std::vector<Done> done_;
  std::vector<std::string> aside_;
};

}  // namespace

// ---- entering a mode, and the refusals ----

bool TForm1::EnterListMode(uint8_t mode) {
  WordNumber = 0;
  Choosing = false;
  ListMode = mode;
  if (ShowReferenceList()) return true;
  // A reference list that could not be read is no list to administer.
  ListMode = 0;
  return false;
}

bool TForm1::RefusedWhilePlayingOrChoosing() {
  if (Playing) {
    Beep(kBeepDefault);
    return true;
  }
  if (Choosing) {
    Beep(kBeepCriticalStop);
    Box(BoxKind::Error, W("Список Слов-Эталонов - в режиме Выбора Слова. Выберете Stop !"));
    return true;
  }
  return false;
}

bool TForm1::RefusedInOtherMode(uint8_t ownMode) {
  if (ListMode == 0 || ListMode == ownMode) return false;
  Beep(kBeepCriticalStop);
  Box(BoxKind::Error, W("Список Слов-Эталонов - в ином режиме. Выберете Stop !"));
  return true;
}

// ---- Дополнить Слово-Эталон ----

void TForm1::N15Click() {
  if (Refused(1)) return;
  if (!EnterListMode(1)) return;
  std::string word;
  if (!platform_.dialogs.InputBox(W("НОВОЕ Слово-Эталон"), W("Введите Слово"), word, false)) return;
  TrimSpaces(word);
  if (word.empty()) return;
  UpperWord(word);
  const int added = ListProg.items.Add(word);
  // ListProg mirrors the file line for line: the numbers of the words' files
  // depend on it. A word that could not be saved goes again.
  if (!SaveList(ListProg.items, PathOf("ListWord.txt"))) ListProg.items.Delete(added);
}

// ---- Удалить Слово-Эталон ----

void TForm1::N16Click() {
  if (Refused(2)) return;
  if (!EnterListMode(2)) return;
}

void TForm1::DeleteBranch() {
  WordNumber = 0;
  const int i = ListProg.itemIndex;
  const std::string w = Trimmed(ListProg.items.View(i));
  Label1.caption = w;
  Beep(kBeepQuestion);
  if (Box(BoxKind::Confirmation, W("Удалить это слово ") + w + " ?", BoxButtons::OkCancel) ==
      BoxAnswer::Ok) {
    Beep(kBeepQuestion);
    if (Box(BoxKind::Confirmation, W("Еще раз - УДАЛЯЕМ ?"), BoxButtons::OkCancel) == BoxAnswer::Ok) {
      DeleteReferenceWord(i);
    }
  }
  Label1.caption.clear();
}

// The word's own files are moved aside rather than deleted, the later words'
// files move one number down, and only when "ListWord.txt" has been saved
// without the word are the moved-aside files removed. The first step that
// fails undoes every step before it, so each word keeps its own lists and the
// reference list keeps the word.
bool TForm1::DeleteReferenceWord(int i) {
  const int n = i + 1;
  const int c = ListProg.items.Count();
  // Nothing moves unless the reference list may be saved at the end.
  if (!MayWriteOver(ListProg.items, PathOf("ListWord.txt"))) return false;
  FileMoves moves(fileOps_);

  auto failed = [&](const std::string& what, int error) {
    const std::string stuck = moves.Undo();
    std::string text = what + " (" + MoveReason(error) + ").";
    if (stuck.empty()) {
      text += W(" Слово НЕ удалено, все файлы остались как были.");
    } else {
      text += W(" Слово НЕ удалено, но не удалось вернуть на место: ") + stuck +
              W(". Наведите порядок в файлах LWP и LWU вручную !");
    }
    Beep(kBeepCriticalStop);
    Box(BoxKind::Error, text);
    return false;
  };

  for (const std::string& name : {ProgramListName(n), PlayerListName(n)}) {
    if (const int r = moves.MoveAside(PathOf(name)); r < 0) {
      return failed(W("Не удалось удалить файл ") + Shown(PathOf(name)), -r);
    }
  }
  for (int k = n + 1; k <= c; ++k) {
    for (const auto& [from, to] : {std::pair{ProgramListName(k), ProgramListName(k - 1)},
                                   std::pair{PlayerListName(k), PlayerListName(k - 1)}}) {
      if (const int r = moves.Move(PathOf(from), PathOf(to)); r < 0) {
        return failed(W("Не удалось переименовать файл ") + Shown(PathOf(from)) + W(" в ") +
                          Shown(PathOf(to)),
                      -r);
      }
    }
  }

  WordList rest = ListProg.items;
  rest.Delete(i);
  if (!SaveList(rest, PathOf("ListWord.txt"))) {
    // SaveList has told why; the files go back to the numbers the list gives them.
    if (const std::string stuck = moves.Undo(); !stuck.empty()) {
      Beep(kBeepCriticalStop);
      Box(BoxKind::Error, W("Список Слов-Эталонов не записан, а файлы не удалось вернуть на место: ") +
                              stuck + W(". Наведите порядок в файлах LWP и LWU вручную !"));
    }
    return false;
  }
  ListProg.items = std::move(rest);
  ListProg.itemIndex = -1;

  if (const std::string left = moves.Discard(); !left.empty()) {
    Beep(kBeepCriticalStop);
    Box(BoxKind::Error, W("Слово удалено, но не удалось стереть его старые файлы: ") + left +
                            W(". Сотрите их сами."));
  }
  return true;
}

// ---- Редактировать Список для данного Слова-Эталона ----

void TForm1::N17Click() {
  if (RefusedWhilePlayingOrChoosing()) return;
  if (!PasswordCheck()) return;
  if (RefusedInOtherMode(3)) return;
  EnterListMode(3);
}

void TForm1::EditBranch() {
  WordNumber = 0;
  const int n = ListProg.itemIndex + 1;
  const std::string w = Trimmed(ListProg.items.View(n - 1));
  Label1.caption = w;
  EditWordFile(PathOf(ProgramListName(n)), w);
}

bool TForm1::EditWordFile(const std::string& path, const std::string& caption) {
  DlgListWord.Caption = caption;
  return DlgListWord.Edit(path, [this](WordList& list, const std::string& p) {
    return SaveList(list, p);
  });
}

// ---- the edit password ----

bool TForm1::PasswordCheck() {
  std::string answer;
  PasswordStore::Verdict verdict = PasswordStore::Verdict::Refused;
  if (platform_.dialogs.InputBox(W("Ишь чего захотел ..."), W("Введите Пароль :"), answer, true)) {
    TrimSpaces(answer);
    verdict = passwords_.Check(answer);
  }
  sodium_memzero(answer.data(), answer.size());
  if (verdict == PasswordStore::Verdict::Accepted) return true;

  Beep(kBeepCriticalStop);
  PlayEffect(PathOf("Roar.wav"));
  Box(BoxKind::Error, W("Остынь ! Детка !"));
  if (verdict == PasswordStore::Verdict::Damaged && !damagedPasswordTold_) {
    damagedPasswordTold_ = true;
    Box(BoxKind::Error, W("Файл пароля ") + Shown(passwords_.FilePath()) +
                            W(" испорчен или не читается, и никакой пароль теперь не подойдет. "
                              "Пусть администратор задаст пароль заново программой furba-passwd."));
  }
  return false;
}

}  // namespace furba
