// SPDX-License-Identifier: GPL-3.0-or-later
// Adding and deleting reference words, the renumbering of their files, and
// editing a word's program list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "core/game_helpers.h"
#include "core/lists_trace.h"
#include "store/files.h"
#include "store/renumber.h"
#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

// Drives the main form through its menu and list-click handlers over a temporary folder, then
// compares the trace of boxes and beeps, the list on the form and the bytes of the files. A usual
// test writes the word files, starts the game, clears what the start recorded, queues the answers
// the boxes will ask for, and clicks. A word's line in ListWord.txt is the number in its LWP and
// LWU file names, so the deletion tests mostly check that list and files still agree after
// success, refusal, a failed file call or an interrupted run.
const std::string kAskAgain = "32 [Еще раз - УДАЛЯЕМ ?] ";

// The trace of a deletion confirmed twice. A test that cancels at the first question has to spell
// out the first half itself, because the second box is then not shown.
std::string Ask(const std::string& word) { return "32 [Удалить это слово " + word + " ?] " + kAskAgain; }

// Every file of the folder but the sounds, the music and the lock file of the
// running game, with its bytes.
std::map<std::string, std::string> WordFiles(const TempDir& dir) {
  // Keyed by name and holding whole contents, so comparing two of these maps catches a renamed,
  // added, missing or altered file in one check.
  std::map<std::string, std::string> out;
  for (const auto& name : dir.Files()) {
    if (EndsWith(name, ".wav") || EndsWith(name, ".mid")) continue;
    out[name] = dir.Read(name);
  }
  return out;
}

const std::vector<std::string> kFive = {"ПЕРВОЕ", "ВТОРОЕ", "ТРЕТЬЕ", "ЧЕТВЕРТОЕ", "ПЯТОЕ"};

// Five reference words, each with its program and player list naming it.
void WriteFive(Game& g) {
  // The contents carry the owner's name behind "п" for the program list and "и" for the player
  // list. After a renumbering, a file's text therefore still tells whose it was: LWP3.txt starts
  // out holding "пТРЕТЬЕ" and must hold "пЧЕТВЕРТОЕ" once word 2 is gone.
  g.dir.WriteWords("ListWord.txt", kFive);
  for (int k = 1; k <= 5; ++k) {
    g.dir.WriteWords("LWP" + std::to_string(k) + ".txt", {"п" + kFive[k - 1]});
    g.dir.WriteWords("LWU" + std::to_string(k) + ".txt", {"и" + kFive[k - 1]});
  }
}

// ---- adding ----

TEST(ReferenceAdd, AppendsTheTrimmedUpperCaseWordAndSaves) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ"});
  TForm1& f = g.Start();
  g.ClearRecords();
  g.dialogs.Type("  автомобиль ");
  Trace t(g);
  f.N15Click();
  EXPECT_EQ(t.str(), "<НОВОЕ Слово-Эталон|Введите Слово|> ");
  EXPECT_EQ(g.dir.Read("ListWord.txt"), C("ПАРОХОД\r\nАВТОМОБИЛЬ\r\nАВТОМОБИЛЬ\r\n"));
  EXPECT_EQ(Game::Items(f.ListProg), (std::vector<std::string>{"ПАРОХОД", "АВТОМОБИЛЬ", "АВТОМОБИЛЬ"}));
  EXPECT_EQ(f.ListMode(), Mode::Adding);
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_FALSE(g.dir.Exists("LWP3.txt"));

  // Run again to add the next one.
  g.dialogs.Type("ёлочка");
  f.N15Click();
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt").back(), "ЁЛОЧКА");
}

TEST(ReferenceAdd, NothingToAdd) {
  for (const FakeDialogs::Input& in :
       {FakeDialogs::Input{false, "кот"}, FakeDialogs::Input{true, ""}, FakeDialogs::Input{true, "    "}}) {
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
    TForm1& f = g.Start();
    g.dialogs.inputs.push_back(in);
    f.N15Click();
    EXPECT_EQ(g.dir.Read("ListWord.txt"), C("ПАРОХОД\r\n")) << in.text;
    EXPECT_EQ(f.ListProg.items.Count(), 1) << in.text;
    EXPECT_EQ(f.ListMode(), Mode::Adding) << in.text;
    EXPECT_EQ(f.WordNumber(), 0) << in.text;
  }
}

TEST(ReferenceAdd, MissingListIsCreatedWithTheNewWord) {
  Game g;
  TForm1& f = g.Start();
  // The command has to empty ListProg even when there is no file to load. Otherwise saving the new
  // word would write "Кот" into ListWord.txt along with it.
  f.ListProg.items.Add(C("Кот"));  // a stale program list must not become the reference list
  g.ClearRecords();
  g.dialogs.Type("пароход");
  Trace t(g);
  f.N15Click();
  EXPECT_EQ(t.str(),
            "16 [Программе НЕ известен Список Слов-Эталонов для Игры !!!] <НОВОЕ Слово-Эталон|Введите Слово|> ");
  EXPECT_EQ(g.dir.Read("ListWord.txt"), C("ПАРОХОД\r\n"));
}

TEST(ReferenceAdd, ReadOnlyFolderKeepsListAndFileAlike) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  TForm1& f = g.Start();
  ASSERT_EQ(::chmod(g.dir.path().c_str(), 0555), 0);
  g.ClearRecords();
  g.dialogs.Type("самолет");
  f.N15Click();
  ::chmod(g.dir.path().c_str(), 0755);
  EXPECT_EQ(g.dialogs.LastMessage(), SaveFailed(g.dir / "ListWord.txt", kNoWriteRight));
  EXPECT_EQ(Game::Items(f.ListProg), (std::vector<std::string>{"ПАРОХОД"}));
  EXPECT_EQ(g.dir.Read("ListWord.txt"), C("ПАРОХОД\r\n"));
}

// ---- deleting ----

TEST(ReferenceDelete, MiddleWordRenumbersTheLaterFiles) {
  Game g;
  WriteFive(g);
  g.dir.WriteWords("LWP9.txt", {"чужой"});  // numbered above the list: never touched
  TForm1& f = g.Start();
  f.N16Click();
  g.ClearRecords();
  Trace t(g);
  Click(g.f(), 1);
  EXPECT_EQ(t.str(), Ask("ВТОРОЕ"));
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), (std::vector<std::string>{"ПЕРВОЕ", "ТРЕТЬЕ", "ЧЕТВЕРТОЕ", "ПЯТОЕ"}));
  EXPECT_EQ(Game::Items(f.ListProg), g.dir.ReadWords("ListWord.txt"));
  const std::vector<std::string> owners = {"ПЕРВОЕ", "ТРЕТЬЕ", "ЧЕТВЕРТОЕ", "ПЯТОЕ"};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(g.dir.ReadWords("LWP" + std::to_string(k) + ".txt"), std::vector<std::string>{"п" + owners[k - 1]}) << k;
    EXPECT_EQ(g.dir.ReadWords("LWU" + std::to_string(k) + ".txt"), std::vector<std::string>{"и" + owners[k - 1]}) << k;
  }
  std::vector<std::string> names;
  for (const auto& [name, bytes] : WordFiles(g.dir)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"LWP1.txt", "LWP2.txt", "LWP3.txt", "LWP4.txt", "LWP9.txt", "LWU1.txt",
                                             "LWU2.txt", "LWU3.txt", "LWU4.txt", "ListWord.txt"}));
  EXPECT_EQ(U(f.Label1.caption), "");
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_EQ(f.ListMode(), Mode::Deleting);  // go on deleting
  EXPECT_EQ(f.ListProg.itemIndex, -1);
}

TEST(ReferenceDelete, LastWordRenamesNothing) {
  Game g;
  WriteFive(g);
  TForm1& f = g.Start();
  f.N16Click();
  Click(g.f(), 4);
  auto files = WordFiles(g.dir);
  EXPECT_EQ(files.count("LWP5.txt") + files.count("LWU5.txt"), 0u);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(g.dir.ReadWords("LWP" + std::to_string(k) + ".txt"), std::vector<std::string>{"п" + kFive[k - 1]});
  }
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt").size(), 4u);
}

TEST(ReferenceDelete, FirstOfThreeWhenOnlyTheThirdHasAList) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПЕРВОЕ", "ВТОРОЕ", "ТРЕТЬЕ"});
  g.dir.WriteWords("lwp3.TXT", {"пТРЕТЬЕ"});  // names are matched without regard to case
  TForm1& f = g.Start();
  f.N16Click();
  Click(g.f(), 0);
  auto files = WordFiles(g.dir);
  files.erase("ListWord.txt");
  EXPECT_EQ(files, (std::map<std::string, std::string>{{"LWP2.txt", C("пТРЕТЬЕ\r\n")}}));
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), (std::vector<std::string>{"ВТОРОЕ", "ТРЕТЬЕ"}));
}

TEST(ReferenceDelete, BlankLineIsDeletedLikeAWord) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПЕРВОЕ", "   ", "ТРЕТЬЕ"});
  g.dir.WriteWords("LWP3.txt", {"пТРЕТЬЕ"});
  TForm1& f = g.Start();
  f.N16Click();
  g.ClearRecords();
  Trace t(g);
  Click(g.f(), 1);
  EXPECT_EQ(t.str(), Ask(""));
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), (std::vector<std::string>{"ПЕРВОЕ", "ТРЕТЬЕ"}));
  EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), std::vector<std::string>{"пТРЕТЬЕ"});
}

TEST(ReferenceDelete, DecliningEitherQuestionDeletesNothing) {
  for (const auto& answers :
       {std::vector<BoxAnswer>{BoxAnswer::Cancel}, std::vector<BoxAnswer>{BoxAnswer::Ok, BoxAnswer::Cancel}}) {
    Game g;
    WriteFive(g);
    const auto before = WordFiles(g.dir);
    TForm1& f = g.Start();
    f.N16Click();
    for (BoxAnswer a : answers) g.dialogs.Answer(a);
    g.ClearRecords();
    Trace t(g);
    Click(g.f(), 1);
    EXPECT_EQ(t.str(), answers.size() == 1 ? "32 [Удалить это слово ВТОРОЕ ?] " : Ask("ВТОРОЕ"));
    EXPECT_EQ(WordFiles(g.dir), before);
    EXPECT_EQ(f.ListProg.items.Count(), 5);
    EXPECT_EQ(U(f.Label1.caption), "");
    EXPECT_EQ(f.WordNumber(), 0);
  }
}

// ---- a renumbering that fails ----

TEST(ReferenceDelete, FailureUndoesEverythingAndSaysWhichFile) {
  struct Case {
    const char* name;
    std::function<int(const FsCall&)> fail;
    std::string message;  // with %d for the program folder
  } cases[] = {
      {"own list cannot go",
       [](const FsCall& c) { return c.kind == "rename-noreplace" && c.file == "LWU2.txt" ? EACCES : 0; },
       NotDeleted("Не удалось удалить файл %dLWU2.txt", kNoWriteRight)},
      {"a later list cannot move",
       [](const FsCall& c) { return c.kind == "rename-noreplace" && c.file == "LWP4.txt" ? EIO : 0; },
       NotDeleted("Не удалось переименовать файл %dLWP4.txt в %dLWP3.txt", kIoFailed)},
      {"the last move", [](const FsCall& c) { return c.kind == "rename-noreplace" && c.file == "LWU5.txt" ? EIO : 0; },
       NotDeleted("Не удалось переименовать файл %dLWU5.txt в %dLWU4.txt", kIoFailed)},
      {"the reference list cannot be saved",
       [](const FsCall& c) { return c.kind == "rename" && c.file == "ListWord.txt" ? ENOSPC : 0; },
       SaveFailed("%dListWord.txt", kNoSpace)},
  };
  for (const auto& c : cases) {
    Game g;
    WriteFive(g);
    const auto before = WordFiles(g.dir);
    FaultOps ops;
    ops.before = c.fail;
    TForm1& f = g.Start(&ops);
    f.N16Click();
    g.ClearRecords();
    Trace t(g);
    Click(g.f(), 1);
    std::string message = c.message;
    for (size_t p; (p = message.find("%d")) != std::string::npos;) message.replace(p, 2, g.dir.path());
    EXPECT_EQ(t.str(), Ask("ВТОРОЕ") + "16 [" + message + "] ") << c.name;
    EXPECT_EQ(WordFiles(g.dir), before) << c.name;  // every word owns its lists, nothing left over
    EXPECT_EQ(Game::Items(f.ListProg), kFive) << c.name;
    EXPECT_EQ(f.ListMode(), Mode::Deleting) << c.name;
    EXPECT_EQ(U(f.Label1.caption), "") << c.name;
  }
}

TEST(ReferenceDelete, NeverMovesOverAFileOfTheSameName) {
  Game g;
  WriteFive(g);
  g.dir.WriteWords("lwp2.TXT", {"чужой"});  // the same name as LWP2.txt, in other letters
  const auto before = WordFiles(g.dir);
  TForm1& f = g.Start();
  f.N16Click();
  Click(g.f(), 1);
  EXPECT_EQ(g.dialogs.LastMessage(),
            NotDeleted("Не удалось переименовать файл " + g.dir / "LWP3.txt" + " в " + g.dir / "LWP2.txt",
                       "файл с таким именем уже есть"));
  EXPECT_EQ(WordFiles(g.dir), before);
}

TEST(ReferenceDelete, RenameNoReplaceNeverReplaces) {
  TempDir dir;
  dir.Write("a.txt", "a");
  dir.Write("b.txt", "b");
  // The call the renumbering relies on, tried against the real file system. A taken target gives
  // EEXIST and leaves both files as they were; a free one succeeds; and a.txt, having just been
  // moved to c.txt, then gives ENOENT as a missing source.
  EXPECT_EQ(RealFileOps().RenameNoReplace(dir / "a.txt", dir / "b.txt").error, EEXIST);
  EXPECT_EQ(dir.Read("a.txt"), "a");
  EXPECT_EQ(dir.Read("b.txt"), "b");
  EXPECT_EQ(RealFileOps().RenameNoReplace(dir / "a.txt", dir / "c.txt").error, 0);
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_EQ(RealFileOps().RenameNoReplace(dir / "a.txt", dir / "d.txt").error, ENOENT);
}

TEST(ReferenceDelete, FailedUndoIsReported) {
  Game g;
  WriteFive(g);
  FaultOps ops;
  ops.before = [](const FsCall& c) {
    if (c.kind != "rename-noreplace") return 0;
    if (c.file == "LWP4.txt") return EIO;                        // the move that fails
    if (c.file == "LWP2.txt" && c.to == "LWP3.txt") return EIO;  // and one undo
    return 0;
  };
  TForm1& f = g.Start(&ops);
  f.N16Click();
  Click(g.f(), 1);
  const std::string d = g.dir.path();
  EXPECT_EQ(g.dialogs.LastMessage(), "Не удалось переименовать файл " + d + "LWP4.txt в " + d +
                                         "LWP3.txt (ошибка ввода-вывода). Слово НЕ "
                                         "удалено, но не удалось вернуть на место: " +
                                         d + "LWP2.txt в " + d + "LWP3.txt (ошибка ввода-вывода); " + d +
                                         ".LWP2.txt.deleted в " + d +
                                         "LWP2.txt (файл с таким именем уже есть). Наведите порядок в файлах "
                                         "LWP и LWU вручную !");
  // What could be undone was: the word's own program list is still aside, blocked by
  // the old word 3's list, and nothing was overwritten.
  EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), std::vector<std::string>{"пТРЕТЬЕ"});
  EXPECT_EQ(g.dir.ReadWords(".LWP2.txt.deleted"), std::vector<std::string>{"пВТОРОЕ"});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), std::vector<std::string>{"иВТОРОЕ"});
  EXPECT_EQ(g.dir.ReadWords("LWP4.txt"), std::vector<std::string>{"пЧЕТВЕРТОЕ"});
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), kFive);
}

TEST(ReferenceDelete, OldFilesThatCannotBeRemovedAreNamed) {
  Game g;
  WriteFive(g);
  FaultOps ops;
  ops.before = [](const FsCall& c) { return c.kind == "unlink" && c.file == ".LWP2.txt.deleted" ? EIO : 0; };
  TForm1& f = g.Start(&ops);
  f.N16Click();
  Click(g.f(), 1);
  EXPECT_EQ(g.dialogs.LastMessage(), "Слово удалено, но не удалось стереть его старые файлы: " + g.dir.path() +
                                         ".LWP2.txt.deleted (ошибка ввода-вывода). Сотрите их сами.");
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt").size(), 4u);
  EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), std::vector<std::string>{"пТРЕТЬЕ"});
  EXPECT_FALSE(g.dir.Exists(".LWU2.txt.deleted"));
}

TEST(ReferenceDelete, ReadOnlyFolderChangesNothing) {
  Game g;
  WriteFive(g);
  const auto before = WordFiles(g.dir);
  TForm1& f = g.Start();
  f.N16Click();
  ASSERT_EQ(::chmod(g.dir.path().c_str(), 0555), 0);
  Click(g.f(), 1);
  ::chmod(g.dir.path().c_str(), 0755);
  EXPECT_EQ(g.dialogs.LastMessage(), NotDeleted("Не удалось удалить файл " + g.dir / "LWP2.txt", kNoWriteRight));
  EXPECT_EQ(WordFiles(g.dir), before);
  EXPECT_EQ(f.ListProg.items.Count(), 5);
}

// ---- a deletion a killed run left half done ----

// Five words, deleting word 2 interrupted after `made` moves; the reference
// list saved without the word when `saved`.
void Interrupt(Game& g, size_t made, bool saved) {
  // Must come before the plan, which is made from the files found in the folder. With two lists
  // for each word it has eight moves: LWP2.txt and LWU2.txt are set aside, and six files of words
  // 3 to 5 go down by one.
  WriteFive(g);
  const RenumberPlan plan = PlanRenumbering(g.dir.path(), 2, 5);
  std::vector<std::string> rest = kFive;
  rest.erase(rest.begin() + 1);
  WordList list(false);
  for (const auto& w : rest) list.Add(C(w));
  Renumbering r(RealFileOps(), g.dir.path());
  // Holds digests of the list with and without the word, the word's number, the count of words and
  // the whole plan. The first digest needs ListWord.txt still untouched; the second has to match
  // the bytes that the shorter list gets when it is saved below.
  const Journal journal{
      kReferenceListName, ListDigest(g.dir.Read("ListWord.txt")), ListDigest(WordFileBytes(list)), 2, 5, plan.moves};
  ASSERT_EQ(r.WriteJournal(journal).error, 0);
  FileMove failed;
  // Runs just the first `made` moves, so that must not exceed the size of the plan, which is 8. A
  // failed ASSERT here leaves this function but not the calling test.
  ASSERT_EQ(r.Run({plan.moves.begin(), plan.moves.begin() + static_cast<long>(made)}, failed).error, 0);
  if (saved) g.dir.WriteWords("ListWord.txt", rest);
}

TEST(ReferenceDelete, StartFinishesOrUndoesAnInterruptedDeletionAndSaysSo) {
  const std::string interrupted = "В прошлый раз удаление Слова-Эталона прервали на полпути. ";
  struct Case {
    const char* name;
    size_t made;
    bool saved;
    std::function<void(Game&)> spoil;
    std::string trace;  // with %d for the folder
    size_t words;       // in ListProg after the start
  } cases[] = {
      {"moves half made", 5, false, nullptr,
       "64 [" + interrupted + "Слово осталось в Списке, а все файлы LWP и LWU вернулись на свои номера.] ", 5},
      {"list saved", 8, true, nullptr,
       "64 [" + interrupted + "Слово из Списка уже было вычеркнуто, так что удаление доведено до конца.] ", 4},
      {"a stranger where a file must go back", 3, false, [](Game& g) { g.dir.WriteWords("LWP3.txt", {"чужой"}); },
       "16 [" + interrupted +
           "Навести порядок не удалось: %dLWP2.txt в %dLWP3.txt, "
           "%d.LWP2.txt.deleted в %dLWP2.txt (файл с таким именем уже есть). Наведите порядок в файлах LWP и LWU "
           "вручную и сотрите файл %dfurba-delete.journal !" +
           kWordFilesHeldMeanwhile + "] ",
       5},
      {"a damaged journal", 3, false, [](Game& g) { g.dir.Write(kRenumberJournal, "furba delete"); },
       "16 [" + interrupted +
           "Навести порядок не удалось: файл %dfurba-delete.journal испорчен (в нем не то, что "
           "Программа туда пишет), по нему ничего не тронуто. Наведите порядок в файлах LWP и LWU вручную и "
           "сотрите файл %dfurba-delete.journal !" +
           kWordFilesHeldMeanwhile + "] ",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    Interrupt(g, c.made, c.saved);
    if (c.spoil) c.spoil(g);
    Trace t(g);
    TForm1& f = g.Start();
    std::string trace = c.trace;
    for (size_t p; (p = trace.find("%d")) != std::string::npos;) trace.replace(p, 2, g.dir.path());
    EXPECT_EQ(t.str(), trace.substr(0, 3) + "Enter.wav " + trace.substr(3));  // beeps come first in a trace
    EXPECT_EQ(f.ListProg.items.Count(), static_cast<int>(c.words));
    const bool stuck = c.trace[0] == '1';
    EXPECT_EQ(g.dir.Exists(kRenumberJournal), stuck);
    if (!stuck) {
      for (int k = 1; k <= static_cast<int>(c.words); ++k) {
        const std::string& w = c.words == 5 ? kFive[k - 1] : kFive[k < 2 ? 0 : k];
        EXPECT_EQ(g.dir.ReadWords(ProgramListName(k)), std::vector<std::string>{"п" + w}) << k;
        EXPECT_EQ(g.dir.ReadWords(PlayerListName(k)), std::vector<std::string>{"и" + w}) << k;
      }
      EXPECT_EQ(WordFiles(g.dir).size(), 2 * c.words + 1);
      continue;
    }
    // While the journal is there, no word is deleted.
    const auto before = WordFiles(g.dir);
    f.N16Click();
    g.ClearRecords();
    Trace d(g);
    Click(g.f(), 0);
    EXPECT_EQ(d.str(), Ask("ПЕРВОЕ") +
                           "16 [Прошлое удаление Слова-Эталона не доведено до конца. Наведите порядок в "
                           "файлах LWP и LWU вручную и сотрите файл " +
                           g.dir.path() + "furba-delete.journal !] ");
    EXPECT_EQ(WordFiles(g.dir), before);
    EXPECT_EQ(f.ListProg.items.Count(), 5);
  }
}

// A journal the start cannot read is told with the read's own reason, and
// stays for the next start.
TEST(ReferenceDelete, AJournalThatCannotBeReadIsToldWithTheReadsReason) {
  Game g;
  Interrupt(g, 3, false);
  FaultOps ops;
  ops.before = [](const FsCall& c) { return c.kind == "read" && c.file == kRenumberJournal ? EACCES : 0; };
  g.Start(&ops);
  const std::string journal = g.dir / kRenumberJournal;
  EXPECT_EQ(g.dialogs.Messages(),
            (std::vector<std::string>{"В прошлый раз удаление Слова-Эталона прервали на полпути. Навести порядок не "
                                      "удалось: не удалось прочитать файл " +
                                      journal +
                                      " (нет прав на чтение). Наведите порядок в файлах LWP и LWU вручную и "
                                      "сотрите файл " +
                                      journal + " !" + kWordFilesHeldMeanwhile}));
  EXPECT_TRUE(g.dir.Exists(kRenumberJournal));
}

// What stands in the journal's place is named: it is no journal, and the
// start moves nothing.
TEST(ReferenceDelete, AFolderOrAFifoInTheJournalsPlaceIsNamed) {
  const struct {
    bool folder;
    const char* reason;
  } cases[] = {{true, kFolderNotFile}, {false, kFifoNotFile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Game g;
    WriteFive(g);
    const std::string journal = g.dir / kRenumberJournal;
    const auto before = WordFiles(g.dir);
    if (c.folder) {
      std::filesystem::create_directory(journal);
    } else {
      ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
    }
    g.Start();
    EXPECT_EQ(g.dialogs.Messages(),
              (std::vector<std::string>{"В прошлый раз удаление Слова-Эталона прервали на полпути. Навести порядок "
                                        "не удалось: не удалось прочитать файл " +
                                        journal + " (" + c.reason +
                                        "). Наведите порядок в файлах LWP и LWU вручную и сотрите файл " + journal +
                                        " !" + kWordFilesHeldMeanwhile}));
    std::filesystem::remove(journal);
    EXPECT_EQ(WordFiles(g.dir), before);
  }
}

// ---- editing a word's program list ----

TEST(ReferenceEdit, ClickOpensTheEditorOnTheWordsProgramList) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "  АВТОМОБИЛЬ "});
  g.dir.WriteWords("LWP2.txt", {"мотор", "Авто"});
  TForm1& f = g.Start();
  g.dialogs.Type("kolbex");
  f.N17Click();
  ASSERT_EQ(f.ListMode(), Mode::Editing);
  std::vector<std::string> shown;
  g.dialogs.editor = [&](WordEditor& e) {
    shown = Game::Items(e.ListBox1);
    EXPECT_EQ(U(e.Label1.caption), "Кол-во Слов = 2");
    g.dialogs.Type("руль");
    e.BitBtn1Click();
    return true;
  };
  g.ClearRecords();
  Trace t(g);
  Click(g.f(), 1);
  EXPECT_EQ(t.str(), "{АВТОМОБИЛЬ} <Новое Слово|Введите Слово :|> ");
  EXPECT_EQ(shown, (std::vector<std::string>{"Авто", "мотор"}));
  EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), (std::vector<std::string>{"Авто", "мотор", "Руль"}));
  EXPECT_EQ(U(f.Label1.caption), "АВТОМОБИЛЬ");
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_EQ(f.ListMode(), Mode::Editing);

  // The password is asked once per command, not per click.
  g.dialogs.editor = [](WordEditor&) { return false; };
  Click(g.f(), 0);
  EXPECT_EQ(t.str(), "{АВТОМОБИЛЬ} <Новое Слово|Введите Слово :|> {ПАРОХОД} ");
  EXPECT_FALSE(g.dir.Exists("LWP1.txt"));  // Cancel writes nothing
}

TEST(ReferenceEdit, OkOnAWordWithoutListCreatesAnEmptyFile) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  TForm1& f = g.Start();
  g.dialogs.Type("kolbex");
  f.N17Click();
  Click(g.f(), 0);
  ASSERT_TRUE(g.dir.Exists("LWP1.txt"));
  EXPECT_EQ(g.dir.Read("LWP1.txt"), "");
}

TEST(ReferenceEdit, WrongPasswordEntersNoMode) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  TForm1& f = g.Start();
  SetBoard(f, &Board::number, 1);
  g.ClearRecords();
  g.dialogs.Type("Kolbex");
  Trace t(g);
  f.N17Click();
  EXPECT_EQ(t.str(), kPasswordAsk + "16 Roar.wav [" + kWrongPassword + "] ");
  EXPECT_EQ(f.ListMode(), Mode::None);
  EXPECT_EQ(f.WordNumber(), 1);
}

}  // namespace
}  // namespace furba::test
