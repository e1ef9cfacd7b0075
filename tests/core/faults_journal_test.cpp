// SPDX-License-Identifier: GPL-3.0-or-later
// Deletion journals the game did not write: hand-made ones that name other
// files, one too big to read, one of another account, and a real one whose
// reference list was changed after the kill. The start moves and removes
// nothing it did not plan: every file of the folder keeps its name and bytes,
// or every word keeps its own files; it says so, and the game plays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "core/game_helpers.h"
#include "store/files.h"
#include "store/renumber.h"
#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

const Strings kWords = {"ПАРОХОД", "АВТОМОБИЛЬ", "ЭЛЕКТРИЧЕСТВО"};

// The three words, each with its own lists, and a password of the lists.
void WriteWordsAndPassword(Game& g) {
  WordFiles files = {{"ListWord.txt", kWords}, {"Library.txt", {"Пар", "Ход", "Ток"}}};
  for (int k = 1; k <= 3; ++k) {
    files.push_back({ProgramListName(k), {"п" + kWords[k - 1]}});
    files.push_back({PlayerListName(k), {"и" + kWords[k - 1]}});
  }
  WriteFolder(g.dir, files);
  ASSERT_TRUE(PasswordStore(g.dir.path()).Change(C("секрет")));
}

std::string IdentityOf(const TempDir& dir, const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::lstat((dir / name).c_str(), &st), 0) << name;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// A journal in the game's own format, deleting word 2 of 3, with the given
// move lines; `after` is the digest of the list the deletion saves.
std::string HandMade(const std::string& after, const Strings& lines) {
  std::string j = "furba delete journal 2\nlist\tListWord.txt\t" + ListDigest("other") + "\t" + after +
                  "\nword\t2\t3\n";
  for (const auto& l : lines) j += l + "\n";
  return j + "end\n";
}

// The box of a refused journal, and the game after it: a whole game on word 1.
void ExpectRefusedAndPlays(Game& g, TForm1& f, const std::string& why) {
  const Strings messages = g.dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Recorded(messages, 0),
            "В прошлый раз удаление Слова-Эталона прервали на полпути. Навести порядок не удалось: файл " +
                g.dir.path() + "furba-delete.journal испорчен (" + why +
                "), по нему ничего не тронуто. Наведите порядок в файлах LWP и LWU вручную и сотрите "
                "файл " +
                g.dir.path() + "furba-delete.journal !" + kWordFilesHeldMeanwhile);
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_EQ(Game::Items(f.ListProg), kWords);
  EXPECT_EQ(f.dictionary.ListMyWord.items.Count(), 3);
  // Until the files are put right, a game reads and writes no LWP or LWU
  // file: no resume offer, and the player's words stay in the window.
  const std::string journal = g.dir / "furba-delete.journal";
  const std::string saved = g.dir.Read("LWU1.txt");
  g.ClearRecords();
  f.N2Click();
  ASSERT_TRUE(f.Playing());
  EXPECT_EQ(g.dialogs.Messages(), Strings{"Игра пойдет без списков с диска: " + WordFilesHeld(journal)});
  g.Enter("пар");
  g.ClearRecords();
  f.N8Click();
  EXPECT_EQ(g.dir.Read("LWU1.txt"), saved);
  EXPECT_EQ(Game::Items(f.ListUser), Strings{"Пар"});
  ASSERT_FALSE(g.dialogs.Messages().empty());
  EXPECT_EQ(g.dialogs.MessageAt(0), "Файл " + g.dir.path() + "LWU1.txt не записан: " + WordFilesHeld(journal));
  // Put right by hand: the journal gone, everything works again.
  std::filesystem::remove_all(journal);
  g.ClearRecords();
  g.dialogs.Answer(BoxAnswer::Cancel);  // the saved game is not resumed
  f.N2Click();
  ASSERT_TRUE(f.Playing());
  g.Enter("пар");
  f.N8Click();
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Пар"});
  for (const auto& b : g.dialogs.shown) EXPECT_NE(b.kind, BoxKind::Error) << b.text;
}

TEST(FaultsJournal, HandMadeJournalsMoveNothing) {
  struct Case {
    const char* name;
    std::function<std::string(Game&)> journal;  // its bytes, written as the journal
    std::function<void(Game&)> place;           // or put in place another way
    std::string why;
  } cases[] = {
      {"the current list's digest, aside lines naming other files",
       [](Game& g) {
         const std::string now = ListDigest(g.dir.Read("ListWord.txt"));
         return HandMade(now, {"aside\tLibrary.txt\t.Library.txt.deleted\t" + IdentityOf(g.dir, "Library.txt"),
                               "aside\tListWord.txt\t.ListWord.txt.deleted\t" + IdentityOf(g.dir, "ListWord.txt"),
                               "aside\tLWP1.txt\t.LWP1.txt.deleted\t" + IdentityOf(g.dir, "LWP1.txt"),
                               "aside\tLWP2.txt\t.LWP2.txt.deleted\t" + IdentityOf(g.dir, "LWP2.txt")});
       },
       nullptr, "в нем не то, что Программа туда пишет"},
      {"another digest, move lines naming Library.txt and the password file",
       [](Game& g) {
         return HandMade(ListDigest("other too"),
                         {"move\tLibrary.txt\tLWP2.txt\t" + IdentityOf(g.dir, "Library.txt"),
                          "move\tfurba-password.conf\tLWU2.txt\t" + IdentityOf(g.dir, "furba-password.conf"),
                          "move\tLWP3.txt\tLWP2.txt\t" + IdentityOf(g.dir, "LWP3.txt")});
       },
       nullptr, "в нем не то, что Программа туда пишет"},
      {"a journal past the limit",
       [](Game&) {
         std::string big = HandMade(ListDigest("x"), {});
         big.insert(big.size() - 4, kMaxJournalBytes, '#');
         return big;
       },
       nullptr, "больше 8 МБ"},
      {"another account's journal",
       [](Game& g) {
         return HandMade(ListDigest(g.dir.Read("ListWord.txt")),
                         {"aside\tLWP2.txt\t.LWP2.txt.deleted\t" + IdentityOf(g.dir, "LWP2.txt")});
       },
       [](Game& g) { ASSERT_EQ(::chown((g.dir / kRenumberJournal).c_str(), 65533, 65533), 0); },
       "его владелец - другая учетная запись"},
      {"a link to a journal elsewhere", nullptr,
       [](Game& g) {
         g.dir.Write("real.journal",
                     HandMade(ListDigest(g.dir.Read("ListWord.txt")),
                              {"aside\tLWP2.txt\t.LWP2.txt.deleted\t" + IdentityOf(g.dir, "LWP2.txt")}));
         ASSERT_EQ(::symlink("real.journal", (g.dir / kRenumberJournal).c_str()), 0);
       },
       "это не обычный файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    WriteWordsAndPassword(g);
    if (c.journal) g.dir.Write(kRenumberJournal, c.journal(g));
    if (c.place) c.place(g);
    const auto before = Snapshot(g.dir);
    TForm1& f = g.Start();
    EXPECT_EQ(Snapshot(g.dir), before) << "every file keeps its name and bytes";
    ExpectRefusedAndPlays(g, f, c.why);
    // The password set is still the one asked for.
    EXPECT_EQ(PasswordStore(g.dir.path()).Check(C("kolbex")), PasswordStore::Verdict::Refused);
    EXPECT_EQ(PasswordStore(g.dir.path()).Check(C("секрет")), PasswordStore::Verdict::Accepted);
  }
}

// A deletion killed after the reference list was saved without the word; the
// list was then changed by hand before the next start. That list is neither
// the old one nor the new one: the start moves nothing back or on, keeps the
// journal, says so, and every word of the list keeps its own files.
TEST(FaultsJournal, ListChangedAfterTheKillMovesNothing) {
  Game g;
  WriteWordsAndPassword(g);
  g.dir.WriteWords("LWP4.txt", {"пЧЕТВЕРТОЕ"});
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ", "ЭЛЕКТРИЧЕСТВО", "ЧЕТВЕРТОЕ"});
  const std::string old = g.dir.Read("ListWord.txt");
  const RenumberPlan plan = PlanRenumbering(g.dir.path(), 2, 4);
  const Strings rest = {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО", "ЧЕТВЕРТОЕ"};
  WordList list(false);
  for (const auto& w : rest) list.Add(C(w));
  Renumbering r(RealFileOps(), g.dir.path());
  ASSERT_TRUE(r.WriteJournal({kReferenceListName, ListDigest(old), ListDigest(WordFileBytes(list)), 2, 4, plan.moves}));
  FileMove failed;
  ASSERT_TRUE(r.Run(plan.moves, failed));
  ASSERT_TRUE(SaveWordList(list, g.dir / "ListWord.txt"));
  // Killed here; then one line is added to the list.
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО", "ЧЕТВЕРТОЕ", "ПЯТОЕ"});
  const auto killed = Snapshot(g.dir);

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    g.ClearRecords();
    TForm1& f = g.Start();
    EXPECT_EQ(Snapshot(g.dir), killed) << "nothing moved, the journal kept";
    const Strings messages = g.dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Recorded(messages, 0),
              "В прошлый раз удаление Слова-Эталона прервали на полпути. Но Список Слов-Эталонов " + g.dir.path() +
                  "ListWord.txt с тех пор изменили: он не тот, что был до удаления, и не тот, что "
                  "после. Файлы LWP и LWU оставлены как есть, а какому слову какой файл - Программа "
                  "гадать НЕ будет. Наведите порядок в файлах LWP и LWU вручную и сотрите файл " +
                  g.dir.path() + "furba-delete.journal !" + kWordFilesHeldMeanwhile);
    EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО", "ЧЕТВЕРТОЕ", "ПЯТОЕ"}));
  }
  // Each word of the list as it stands has its own files.
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), Strings{"пПАРОХОД"});
  EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), Strings{"пЭЛЕКТРИЧЕСТВО"});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"иЭЛЕКТРИЧЕСТВО"});
  EXPECT_EQ(g.dir.ReadWords("LWP3.txt"), Strings{"пЧЕТВЕРТОЕ"});
  EXPECT_FALSE(g.dir.Exists("LWP4.txt"));

  // A game on each word meanwhile, with the awards step and the word's
  // editor: no file is offered, read or written, so no word of another
  // word's list can be lost; the player's words stay in the window.
  TForm1& f = g.Start();
  const struct {
    const char* typed;
    const char* shown;
    const char* stored;  // the word's stored list, never read meanwhile
  } games[] = {{"пар", "Пар", "пПАРОХОД"}, {"лес", "Лес", "пЭЛЕКТРИЧЕСТВО"}, {"ветер", "Ветер", "пЧЕТВЕРТОЕ"}};
  for (int word = 1; word <= 3; ++word) {
    SCOPED_TRACE("a game on word " + std::to_string(word));
    const auto& game = games[word - 1];
    f.N14Click();
    Click(f, word - 1);
    g.ClearRecords();
    f.N2Click();
    ASSERT_TRUE(f.Playing());
    EXPECT_EQ(g.dialogs.shown.size(), 1u) << "no resume offer, one box";
    const Strings prog = Game::Items(f.ListProg);
    EXPECT_EQ(std::count(prog.begin(), prog.end(), game.stored), 0) << "no stored list read";
    g.Enter(game.typed);
    f.N8Click();
    g.dialogs.Answer(BoxAnswer::Ok);
    f.N9Click();
    const Strings user = Game::Items(f.ListUser);
    EXPECT_EQ(std::count(user.begin(), user.end(), game.shown), 1) << "the words stay in the window";
    EXPECT_EQ(Snapshot(g.dir), killed);
  }
  g.ClearRecords();
  bool editorShown = false;
  g.dialogs.editor = [&](WordEditor&) { return editorShown = true; };
  g.dialogs.Type("kolbex");
  f.N17Click();
  Click(f, 0);
  EXPECT_FALSE(editorShown) << "the editor does not open on a held file";
  EXPECT_EQ(Snapshot(g.dir), killed);
}

// A start finishing a deletion removes an aside file only when it is the
// very file put aside; one put there since is told and left.
TEST(FaultsJournal, AnAsideFileReplacedSinceIsLeft) {
  Game g;
  WriteWordsAndPassword(g);
  const RenumberPlan plan = PlanRenumbering(g.dir.path(), 3, 3);
  WordList list(false);
  for (const auto& w : {"ПАРОХОД", "АВТОМОБИЛЬ"}) list.Add(C(w));
  Renumbering r(RealFileOps(), g.dir.path());
  ASSERT_TRUE(r.WriteJournal(
      {kReferenceListName, ListDigest(g.dir.Read("ListWord.txt")), ListDigest(WordFileBytes(list)), 3, 3, plan.moves}));
  FileMove failed;
  ASSERT_TRUE(r.Run(plan.moves, failed));
  ASSERT_TRUE(SaveWordList(list, g.dir / "ListWord.txt"));
  // The player's aside list copied over by hand: the same name, another file.
  // The copy is made while the old file still exists, so it cannot get the
  // old file's inode back.
  const std::string bytes = g.dir.Read(".LWU3.txt.deleted");
  g.dir.Write("copy", bytes);
  ASSERT_EQ(::rename((g.dir / "copy").c_str(), (g.dir / ".LWU3.txt.deleted").c_str()), 0);
  TForm1& f = g.Start();
  EXPECT_FALSE(g.dir.Exists(".LWP3.txt.deleted"));
  EXPECT_EQ(g.dir.Read(".LWU3.txt.deleted"), bytes);
  EXPECT_FALSE(g.dir.Exists(kRenumberJournal));
  ASSERT_EQ(g.dialogs.Messages().size(), 1u);
  EXPECT_EQ(g.dialogs.MessageAt(0),
            "В прошлый раз удаление Слова-Эталона прервали на полпути. Слово из Списка уже было вычеркнуто, так "
            "что удаление доведено до конца. Только не удалось стереть старые файлы слова: " +
                g.dir.path() + ".LWU3.txt.deleted (это уже не тот файл, что был при удалении). Сотрите их сами.");
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ПАРОХОД", "АВТОМОБИЛЬ"}));
}

}  // namespace
}  // namespace furba::test
