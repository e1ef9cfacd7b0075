// SPDX-License-Identifier: GPL-3.0-or-later
// A shared installation keeps every account's files in its own folder, root's
// too; the folder is seeded from the shipped files only, and a later version's
// new words reach it without taking any of the player's.
#include "store/shipped.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "game_helpers.h"
#include "shipped_helpers.h"
#include "store/files.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Each row gives the list the folder was seeded from, the list shipped now, the player's list and
// the words to add. With before КОТ, ДОМ, now КОТ, ДОМ, ЛЕС and player КОТ, only ЛЕС is due: ДОМ
// was shipped before, so its absence means the player removed it.
TEST(ShippedWords, OnlyWhatIsNewSinceTheSeedAndNotThePlayers) {
  struct Case {
    const char* name;
    Strings before, now, player, expected;
  } cases[] = {
      {"nothing new", {"КОТ", "ДОМ"}, {"КОТ", "ДОМ"}, {"КОТ"}, {}},
      {"a word changed: the new one at the end",
       {"КОТ", "ТРЕУГОЛЬНИК"},
       {"КОТ", "ЧЕТЫРЕХУГОЛЬНИК"},
       {"КОТ", "ТРЕУГОЛЬНИК"},
       {"ЧЕТЫРЕХУГОЛЬНИК"}},
      {"a deleted word stays deleted", {"КОТ", "ДОМ"}, {"КОТ", "ДОМ", "ЛЕС"}, {"КОТ"}, {"ЛЕС"}},
      {"the player has it already, in any case", {"КОТ"}, {"КОТ", "Лес"}, {"КОТ", "  лес"}, {}},
      {"twice in the new list, once added", {}, {"Лес", "ЛЕС", "", "  "}, {}, {"Лес"}},
      {"in the order of the new list", {"А"}, {"Я", "А", "Б"}, {}, {"Я", "Б"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strings got;
    for (const auto& w : NewShippedWords(ListOf(c.before), ListOf(c.now), ListOf(c.player))) got.push_back(U(w));
    EXPECT_EQ(got, c.expected);
  }
}

// The program folder of a shared installation that ships these two lists.
void ShipBytes(const TempDir& prog, const std::string& words, const std::string& dictionary) {
  // Both lists are written before the manifest, because its hashes are taken from the files as
  // read back.
  prog.Write("ListWord.txt", words);
  prog.Write("Library.txt", dictionary);
  prog.Write("furba-shipped.list", Sha256Hex(prog.Read("ListWord.txt")) + "  ListWord.txt\n" +
                                       Sha256Hex(prog.Read("Library.txt")) + "  Library.txt\n");
  // The file has no content; only its presence can tell the program anything.
  prog.Write("furba-shared-install", "");
}
void Ship(const TempDir& prog, const Strings& words, const Strings& dictionary) {
  ShipBytes(prog, WordFileBytes(ListOf(words)), WordFileBytes(ListOf(dictionary)));
}

// The start of the box that reports an upgrade; the number of added reference words follows
// directly.
const std::string kGrown = "Фурба подросла ! Новых Слов-Эталонов: ";

TEST(SharedInstall, RootPlaysInItsOwnFolderSeededOnlyFromTheShippedFiles) {
  Game g;
  TempDir xdg;
  // Set before the game starts, so the start already finds its data folder here. Being declared
  // after xdg, it is destroyed first, and the variable stops naming the folder before xdg goes.
  const DataHome home(xdg.path());
  Ship(g.dir, {"ПАРОХОД", "ЭЛЕКТРИЧКА"}, {"Пар", "Ход"});
  g.dir.WriteWords("LWP2.txt", {"Электрик"});  // left by another game: not shipped
  // Taken once the program folder is complete and before the start, so the comparison below
  // catches any write, new file or deletion there.
  const auto before = Snapshot(g.dir.path());
  TForm1& f = StartGame(g);
  // Put straight into the shown list; the clicks that follow must carry it to LWU1.txt in the
  // player's folder and not beside the program.
  f.ListUser.items.Add(C("Ход"));
  f.N8Click();
  f.N9Click();
  EXPECT_EQ(f.DataDir, xdg / "furba/");
  EXPECT_EQ(Snapshot(g.dir.path()), before);
  EXPECT_EQ(xdg.ReadWords("furba/LWU1.txt"), (Strings{"Ход"}));
  // LWP2.txt is not named in the manifest, so seeding must pass it over.
  EXPECT_FALSE(fs::exists(xdg / "furba/LWP2.txt"));
  // Seeding also keeps a copy of each shipped list, against which a later start can tell new words
  // from deleted ones.
  for (const char* name : {"ListWord.txt", "Library.txt"}) {
    EXPECT_EQ(xdg.Read("furba/" + SeededCopyName(name)), g.dir.Read(name)) << name;
  }
  for (const std::string& box : g.dialogs.Messages()) EXPECT_EQ(box.find(kGrown), std::string::npos) << box;
}

// 1.0's shipped lists, as every folder seeded by 1.0 got them.
// Kept in packaging/furba-1.0/ once data/ ships others.
std::string FirstRelease(const std::string& name) {
  std::string bytes;
  const std::string kept = std::string(FURBA_SOURCE_DIR) + "/packaging/furba-1.0/" + name;
  ReadFileBytes(fs::exists(kept) ? kept : std::string(FURBA_SOURCE_DIR) + "/data/" + name, bytes);
  return bytes;
}

TEST(SharedInstall, AFolderSeededBy10GetsTheNewWordsAndKeepsThePlayers) {
  Game g;
  TempDir xdg;
  const DataHome home(xdg.path());
  // 1.1: ТРЕУГОЛЬНИК (word 11) became ЧЕТЫРЕХУГОЛЬНИК, the dictionary has one word more.
  WordList words, dictionary(true);
  ParseWordFile(FirstRelease("ListWord.txt"), words);
  ParseWordFile(FirstRelease("Library.txt"), dictionary);
  // Index 10 is the eleventh word. If the data file changes, the test stops here instead of
  // replacing some other word.
  ASSERT_EQ(U(words.Get(10)), "ТРЕУГОЛЬНИК");
  // The player's folder below gets no seeded copies, so the lists it was seeded from are put here
  // for the comparison.
  fs::create_directory(g.dir / "furba-1.0");
  g.dir.Write("furba-1.0/ListWord.txt", FirstRelease("ListWord.txt"));
  g.dir.Write("furba-1.0/Library.txt", FirstRelease("Library.txt"));
  WordList newWords = words;
  // Deleting and inserting at the same index leaves the other words at their places.
  newWords.Delete(10);
  newWords.Insert(10, C("ЧЕТЫРЕХУГОЛЬНИК"));
  WordList newDictionary = dictionary;
  newDictionary.Add(C("Четырехугольник"));
  ShipBytes(g.dir, WordFileBytes(newWords), WordFileBytes(newDictionary));

  // The player's folder as 1.0 left it: the player deleted word 2 and taught
  // the dictionary a word.
  fs::create_directories(xdg / "furba");
  WordList mine = words, myDictionary = dictionary;
  // Copied before the deletion, for the last check of the test.
  const std::string deleted = mine.Get(1);
  mine.Delete(1);
  myDictionary.Add(C("Пароходик"));
  ASSERT_TRUE(SaveWordList(mine, xdg / "furba/ListWord.txt"));
  ASSERT_TRUE(SaveWordList(myDictionary, xdg / "furba/Library.txt"));

  TForm1& f = g.Start();
  EXPECT_EQ(g.dialogs.Messages(),
            (Strings{kGrown + "1, новых слов в Словаре Программы: 1. Твои слова никто НЕ тронул: что ты "
                              "удалил, то не вернулось, что добавил - осталось."}));
  // The new word goes to the end, not to place 11, and ТРЕУГОЛЬНИК stays, since it is now the
  // player's.
  WordList expected = mine;
  expected.Add(C("ЧЕТЫРЕХУГОЛЬНИК"));
  EXPECT_EQ(xdg.Read("furba/ListWord.txt"), WordFileBytes(expected));
  EXPECT_EQ(f.ListProg.items.Count(), expected.Count());  // the start reads the grown list
  WordList lib(true);
  ASSERT_TRUE(LoadWordList(lib, xdg / "furba/Library.txt"));
  EXPECT_EQ(lib.Count(), myDictionary.Count() + 1);
  EXPECT_GE(lib.IndexOfWord(C("Четырехугольник")), 0);
  EXPECT_GE(lib.IndexOfWord(C("Пароходик")), 0);
  // The kept copies move on to the new lists, so the same words are not offered again.
  EXPECT_EQ(xdg.Read("furba/" + SeededCopyName("ListWord.txt")), g.dir.Read("ListWord.txt"));
  EXPECT_EQ(xdg.Read("furba/" + SeededCopyName("Library.txt")), g.dir.Read("Library.txt"));

  // The next start finds nothing new, and writes nothing.
  const auto after = Snapshot(xdg / "furba");
  g.form.reset();
  g.ClearRecords();
  g.Start();
  EXPECT_TRUE(g.dialogs.Messages().empty());
  EXPECT_EQ(Snapshot(xdg / "furba"), after);
  // A negative index means not found: the deleted word is still gone after two starts.
  EXPECT_LT(ListOf(xdg.ReadWords("furba/ListWord.txt")).IndexOfWord(deleted), 0);
}

TEST(SharedInstall, AnUpgradeAddsOnlyWhatTheOldShippedListsHadNot) {
  Game g;
  TempDir xdg;
  const DataHome home(xdg.path());
  Ship(g.dir, {"ПАРОХОД", "ЭЛЕКТРИЧКА"}, {"Пар", "Ход"});
  g.Start();  // seeds the folder from "1.1"
  g.form.reset();
  // The player deletes ЭЛЕКТРИЧКА and adds ЛЕС; "1.2" ships both and two more.
  xdg.WriteWords("furba/ListWord.txt", {"ПАРОХОД", "ЛЕС"});
  Ship(g.dir, {"ПАРОХОД", "ЭЛЕКТРИЧКА", "ЛЕС", "КОНСЕРВАТОРИЯ", "ТЕЛЕКОМПАНИЯ"}, {"Пар", "Ход"});
  g.ClearRecords();
  g.Start();
  EXPECT_EQ(xdg.ReadWords("furba/ListWord.txt"), (Strings{"ПАРОХОД", "ЛЕС", "КОНСЕРВАТОРИЯ", "ТЕЛЕКОМПАНИЯ"}));
  EXPECT_EQ(xdg.ReadWords("furba/Library.txt"), (Strings{"Пар", "Ход"}));
  const Strings boxes = g.dialogs.Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Recorded(boxes, 0).substr(0, Recorded(boxes, 0).find('.')),
            kGrown + "2, новых слов в Словаре Программы: 0");
}

}  // namespace
}  // namespace furba::test
