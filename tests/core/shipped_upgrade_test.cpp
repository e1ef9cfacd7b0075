// SPDX-License-Identifier: GPL-3.0-or-later
// The start after an upgrade: the words the new shipped dictionary dropped
// leave the player's dictionary and the program's lists, the player's own stay;
// a copy of a shipped list that is no list the game shipped stops that list's
// merge, and says so; a missing list is seeded, not merged.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "game_helpers.h"
#include "shipped_helpers.h"
#include "store/files.h"
#include "store/shipped.h"
#include "support/as_account.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// A word file's name under the player's data folder (below the XDG root).
std::string InData(const std::string& name) { return "furba/" + name; }

// A shared installation whose player's folder a first start seeded from the
// "old" lists; then the installation ships the "new" ones.
class Upgrade {
 public:
  Upgrade() : home_(xdg.path()) {}
  Game g;
  TempDir xdg;

  // The program folder ships these lists (sorted: the dictionary as built).
  void Ship(const Strings& words, const Strings& dictionary) {
    g.dir.Write("ListWord.txt", WordFileBytes(ListOf(words)));
    WordList lib = ListOf(dictionary, true);
    g.dir.Write("Library.txt", WordFileBytes(lib));
    g.dir.Write("furba-shipped.list", Sha256Hex(g.dir.Read("ListWord.txt")) + "  ListWord.txt\n" +
                                          Sha256Hex(g.dir.Read("Library.txt")) + "  Library.txt\n");
    g.dir.Write("furba-shared-install", "");
  }
  // One start; gives its boxes.
  Strings Start() {
    g.form.reset();
    g.ClearRecords();
    g.Start();
    Strings boxes = g.dialogs.Messages();
    g.form.reset();
    return boxes;
  }
  Strings Words(const std::string& name) const { return xdg.ReadWords(InData(name)); }
  void Write(const std::string& name, const Strings& words) const { xdg.WriteWords(InData(name), words); }

 private:
  DataHome home_;
};

bool Says(const Strings& boxes, const std::string& text) {
  for (const auto& b : boxes) {
    if (b.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(Upgrade, DroppedWordsLeaveThePlayersDictionaryAndTheProgramsLists) {
  struct Case {
    const char* name;
    Strings oldDictionary, newDictionary;
    Strings mine;           // the player's Library.txt before the upgrade
    Strings program, user;  // LWP1.txt, LWU1.txt (none when empty)
    Strings expected, expectedProgram;
    Strings says;  // parts of the upgrade's box
  } cases[] = {
      {"a dropped word leaves, the player's own stays",
       {"Пар", "Тор", "Ход"},
       {"Пар", "Ход"},
       {"Пар", "Пароходик", "Тор", "Ход"},
       {},
       {},
       {"Пар", "Пароходик", "Ход"},
       {},
       {"новых слов в Словаре Программы: 0.", "Из Словаря Программы ушло слов: 1 -",
        "Слова, что ты добавил сам, никто НЕ тронул"}},
      {"in any letter case and with blanks",
       {"Пар", "Тор"},
       {"Пар"},
       {"Пар", "  тОР "},
       {},
       {},
       {"Пар"},
       {},
       {"ушло слов: 1 -"}},
      {"a Ё spelling gives way to the Е spelling shipped now",
       {"Ёлка", "Пар", "Счёт"},
       {"Елка", "Пар", "Счет"},
       {"Ёлка", "Пар", "Счёт"},
       {},
       {},
       {"Елка", "Пар", "Счет"},
       {},
       {"новых слов в Словаре Программы: 0.", "В 2 словах Словаря Программы Ё теперь пишется как Е"}},
      {"a Ё spelling the player added stays",
       {"Пар"},
       {"Елка", "Пар"},
       {"Ёлка", "Пар"},
       {},
       {},
       {"Елка", "Ёлка", "Пар"},
       {},
       {"новых слов в Словаре Программы: 1.", "Твои слова никто НЕ тронул"}},
      {"the program's list loses a dropped word unless the player's list has it",
       {"Пар", "Рот", "Тор", "Ход"},
       {"Пар", "Ход"},
       {"Пар", "Рот", "Тор", "Ход"},
       {"Пар", "Рот", "Тор"},
       {"Тор"},
       {"Пар", "Ход"},
       {"Пар", "Тор"},
       {"ушло слов: 2 -", "там их было 1"}},
      {"a dropped word the player deleted: only the program's list had it",
       {"Пар", "Тор"},
       {"Пар"},
       {"Пар"},
       {"Пар", "Тор"},
       {},
       {"Пар"},
       {"Пар"},
       {"там их было 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Upgrade u;
    u.Ship({"ПАРОХОД"}, c.oldDictionary);
    EXPECT_EQ(u.Start(), Strings{});  // seeds the folder: nothing to tell
    u.Write("Library.txt", c.mine);
    if (!c.program.empty()) u.Write("LWP1.txt", c.program);
    if (!c.user.empty()) u.Write("LWU1.txt", c.user);
    u.Ship({"ПАРОХОД"}, c.newDictionary);
    const Strings boxes = u.Start();
    ASSERT_EQ(boxes.size(), 1u);
    for (const auto& part : c.says) EXPECT_TRUE(Says(boxes, part)) << part << "\n" << Recorded(boxes, 0);
    WordList lib(true);
    ASSERT_TRUE(LoadWordList(lib, u.xdg / InData("Library.txt")));
    EXPECT_EQ(Game::Items(lib), c.expected);
    if (!c.program.empty()) {
      EXPECT_EQ(u.Words("LWP1.txt"), c.expectedProgram);
    }
    if (!c.user.empty()) {
      EXPECT_EQ(u.Words("LWU1.txt"), c.user);
    }
    EXPECT_EQ(u.xdg.Read(InData("furba-shipped-Library.txt")), u.g.dir.Read("Library.txt"));

    // The next start finds nothing new: no box, nothing written.
    const auto after = Snapshot(u.xdg / "furba");
    EXPECT_EQ(u.Start(), Strings{});
    EXPECT_EQ(Snapshot(u.xdg / "furba"), after);
  }
}

// What stands where the copy of a shipped list (or the digests of the copies) should be.
enum class Bad { Truncated, Fifo, Folder, Foreign, Missing, Extended };

TEST(Upgrade, ACopyThatIsNoShippedListIsNamedAndItsListWaits) {
  struct Case {
    const char* name;
    std::string file;  // in the player's folder
    Bad bad;
    const char* reason;
    bool words, dictionary;  // whose merge waits
  } cases[] = {
      {"a truncated reference list copy", "furba-shipped-ListWord.txt", Bad::Truncated, "в нем не тот список", true,
       false},
      {"a copy with a line more", "furba-shipped-ListWord.txt", Bad::Extended, "в нем не тот список", true, false},
      {"a FIFO", "furba-shipped-ListWord.txt", Bad::Fifo, "это именованный канал (FIFO), а не файл", true, false},
      {"a folder", "furba-shipped-Library.txt", Bad::Folder, "это папка, а не файл", false, true},
      {"another account's", "furba-shipped-Library.txt", Bad::Foreign, "его владелец - другая учетная запись", false,
       true},
      {"a copy gone from a folder that had one", "furba-shipped-Library.txt", Bad::Missing, "файл не найден", false,
       true},
      {"the digests damaged", "furba-shipped-digests.list", Bad::Folder, "это папка, а не файл", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bad == Bad::Foreign && !NoAccountsHere().empty()) {
      std::cout << "skipped: " << NoAccountsHere() << "\n";
      continue;
    }
    Upgrade u;
    u.Ship({"ПАРОХОД", "ЭЛЕКТРИЧКА"}, {"Пар", "Тор"});
    EXPECT_EQ(u.Start(), Strings{});
    // The player deleted ЭЛЕКТРИЧКА; the new version ships it and ЛЕС, and no Тор.
    u.Write("ListWord.txt", {"ПАРОХОД"});
    const std::string path = u.xdg / InData(c.file);
    const std::string bytes = u.xdg.Read(InData(c.file));
    switch (c.bad) {
      case Bad::Truncated:
        u.xdg.Write(InData(c.file), bytes.substr(0, bytes.find('\n') + 1));
        break;
      case Bad::Extended:
        u.xdg.Write(InData(c.file), bytes + C("ДОМ\r\n"));
        break;
      case Bad::Fifo:
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
      case Bad::Folder:
        fs::remove(path);
        fs::create_directory(path);
        break;
      case Bad::Foreign:
        ASSERT_EQ(::chown(path.c_str(), kStranger, kStrangerGroup), 0);
        break;
      case Bad::Missing:
        fs::remove(path);
        break;
    }
    u.Ship({"ПАРОХОД", "ЭЛЕКТРИЧКА", "ЛЕС"}, {"Пар"});
    const auto lists = [&] { return std::pair{u.Words("ListWord.txt"), u.Words("Library.txt")}; };
    const auto before = lists();
    const Strings boxes = u.Start();
    const std::string named = std::string("Программа не верит файлу ") + path + " (" + c.reason;
    EXPECT_TRUE(Says(boxes, named)) << (boxes.empty() ? "no box" : Recorded(boxes, 0));
    const auto got = lists();
    // The deleted reference word does not come back; nothing is added or taken.
    EXPECT_EQ(got.first, c.words ? before.first : (Strings{"ПАРОХОД", "ЛЕС"}));
    EXPECT_EQ(got.second, c.dictionary ? before.second : Strings{"Пар"});
    // The box about what was done says nothing of a list that waits.
    EXPECT_EQ(Says(boxes, "Новых Слов-Эталонов"), !c.words);
    EXPECT_EQ(Says(boxes, "Словаре Программы: "), !c.dictionary);
    // And it keeps waiting, and saying so, until the copy is put right.
    const Strings again = u.Start();
    EXPECT_EQ(again.size(), 1u);
    EXPECT_TRUE(Says(again, named));
    EXPECT_EQ(lists(), got);
    if (c.bad == Bad::Fifo) fs::remove(path);
  }
}

TEST(Upgrade, AMissingReferenceListIsSeededNotMerged) {
  Upgrade u;
  u.Ship({"ПАРОХОД", "ЭЛЕКТРИЧКА"}, {"Пар"});
  EXPECT_EQ(u.Start(), Strings{});
  u.Write("LWP1.txt", {"Пар"});  // ПАРОХОД's
  fs::remove(u.xdg / InData("ListWord.txt"));
  u.Ship({"ПАРОХОД", "ЭЛЕКТРИЧКА", "ЛЕС"}, {"Пар", "Ход"});
  const Strings boxes = u.Start();
  // Word 1 is still ПАРОХОД, whose LWP1.txt it is; ЛЕС did not become word 1.
  EXPECT_EQ(u.Words("ListWord.txt"), (Strings{"ПАРОХОД", "ЭЛЕКТРИЧКА", "ЛЕС"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Says(boxes, "Списка Слов-Эталонов в твоей папке не было: он заведен заново из поставки."));
  EXPECT_TRUE(Says(boxes, "Фурба подросла ! Новых слов в Словаре Программы: 1."));
  EXPECT_EQ(u.Start(), Strings{});
}

// While a deletion's journal waits, which LWP file is whose is not known:
// the upgrade touches nothing, and comes once the journal is gone.
TEST(Upgrade, NothingWhileADeletionIsUnsettled) {
  Upgrade u;
  u.Ship({"ПАРОХОД"}, {"Пар", "Тор"});
  EXPECT_EQ(u.Start(), Strings{});
  u.Write("LWP1.txt", {"Пар", "Тор"});
  u.xdg.Write(InData("furba-delete.journal"), "not a journal the game wrote\n");
  u.Ship({"ПАРОХОД"}, {"Пар"});
  const auto before = Snapshot(u.xdg / "furba");
  EXPECT_FALSE(Says(u.Start(), "Фурба подросла"));
  EXPECT_EQ(Snapshot(u.xdg / "furba"), before);
  fs::remove(u.xdg / InData("furba-delete.journal"));
  EXPECT_TRUE(Says(u.Start(), "Из Словаря Программы ушло слов: 1 -"));
  EXPECT_EQ(u.Words("LWP1.txt"), (Strings{"Пар"}));
}

// The digests a folder keeps follow its copies: written at the seeding, and
// again by the start that brings the folder up.
TEST(Upgrade, TheFolderKeepsTheDigestsOfItsCopies) {
  Upgrade u;
  u.Ship({"ПАРОХОД"}, {"Пар"});
  EXPECT_EQ(u.Start(), Strings{});
  const auto digests = [&] { return ParseShippedDigests(u.xdg.Read(InData("furba-shipped-digests.list"))); };
  EXPECT_EQ(digests(), BuildDigests(u.g.dir.path()));
  u.Ship({"ПАРОХОД", "ЛЕС"}, {"Пар", "Ход"});
  EXPECT_EQ(u.Start().size(), 1u);
  EXPECT_EQ(digests(), BuildDigests(u.g.dir.path()));
  EXPECT_EQ(u.Start(), Strings{});
}

}  // namespace
}  // namespace furba::test
