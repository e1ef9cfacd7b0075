// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dictionary: "Словарь Программы" and "АвтоДополнение Словаря Программы".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/lists_trace.h"
#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

TEST(Dictionary, AutoExtendOnNeedsThePasswordOffNever) {
  Game g;
  TForm1& f = g.Start();
  g.ClearRecords();
  Trace t(g);
  g.dialogs.Type("kolbex");
  f.N22Click();
  ASSERT_TRUE(f.dictionary.AutoExtend);
  ASSERT_TRUE(f.N22.checked);
  f.N22Click();
  EXPECT_FALSE(f.dictionary.AutoExtend);
  EXPECT_FALSE(f.N22.checked);
  EXPECT_EQ(t.str(), kPasswordAsk);  // asked once, for switching on
}

TEST(Dictionary, AutoExtendDoesNothingDuringAGame) {
  for (bool on : {false, true}) {
    Game g;
    TForm1& f = g.Start();
    // Both are set directly, which avoids the password prompt and starts them in agreement.
    f.dictionary.AutoExtend = f.N22.checked = on;
    SetBoard(f, &Board::playing, true);
    g.ClearRecords();
    // The right password is waiting, so if the command did get as far as asking, the switch would
    // succeed and the checks below would notice.
    g.dialogs.Type("kolbex");
    f.N22Click();
    EXPECT_TRUE(g.dialogs.shown.empty()) << on;
    EXPECT_TRUE(g.beeper.beeps.empty()) << on;
    EXPECT_EQ(f.dictionary.AutoExtend, on);
    EXPECT_EQ(f.N22.checked, on);
  }
}

TEST(Dictionary, OkReloadsTheDictionaryAlsoDuringAGame) {
  for (bool playing : {false, true}) {
    Game g;
    g.dir.WriteWords("Library.txt", {"кот", "Дом"});
    TForm1& f = g.Start();
    SetBoard(f, &Board::playing, playing);
    g.dialogs.editor = [&](WordEditor& e) {
      g.dialogs.Type("ёж");
      e.BitBtn1Click();
      e.ListBox1.itemIndex = 2;  // Дом, Ёж, кот
      g.dialogs.Type("");
      // The emptied text leads to the delete question. No answer is queued for it, so the fake's
      // default applies, which confirms: кот is gone from the result.
      e.ListBox1Click();
      return true;
    };
    g.ClearRecords();
    Trace t(g);
    f.N23Click();
    EXPECT_EQ(t.str(),
              "{Словарь Программы} <Новое Слово|Введите Слово :|> "
              "<Редактирование Слова|Введите Слово :|кот> 16 [Удалить слово : кот ?] ")
        << playing;
    EXPECT_EQ(Game::Items(f.dictionary.ListMyWord.items), (std::vector<std::string>{"Дом", "Ёж"})) << playing;
    EXPECT_EQ(Game::Items(f.dictionary.ListMyWord.items), g.dir.ReadWords("Library.txt")) << playing;
    EXPECT_TRUE(f.dictionary.ListMyWord.items.Sorted());
  }
}

TEST(Dictionary, CancelLeavesTheDictionaryAsItWas) {
  Game g;
  g.dir.WriteWords("Library.txt", {"кот", "Дом"});
  TForm1& f = g.Start();
  g.dialogs.editor = [&](WordEditor& e) {
    // This clears the editor's own copy of the words, not the dictionary's.
    e.ListBox1.items.Clear();
    return false;
  };
  // The file changes behind the program's back: only OK reloads it.
  g.dir.WriteWords("Library.txt", {"чужое"});
  f.N23Click();
  EXPECT_EQ(Game::Items(f.dictionary.ListMyWord.items), (std::vector<std::string>{"Дом", "кот"}));
  EXPECT_EQ(g.dir.ReadWords("Library.txt"), std::vector<std::string>{"чужое"});
}

TEST(Dictionary, MissingDictionaryIsCreatedOnOk) {
  Game g;
  TForm1& f = g.Start();
  // With no editor callback set, the fake closes the editor with OK.
  f.N23Click();
  ASSERT_TRUE(g.dir.Exists("Library.txt"));
  EXPECT_EQ(g.dir.Read("Library.txt"), "");
  EXPECT_EQ(f.dictionary.ListMyWord.items.Count(), 0);
}

TEST(Dictionary, UnwritableDictionaryKeepsTheOneInMemory) {
  Game g;
  g.dir.WriteWords("Library.txt", {"кот"});
  TForm1& f = g.Start();
  g.dialogs.editor = [&](WordEditor& e) {
    e.ListBox1.items.Clear();
    return true;
  };
  // The folder loses its write right while the file keeps its own, and that alone must make the
  // save fail. Root ignores these bits, so the test needs an ordinary user. The right is restored
  // before any check.
  ASSERT_EQ(::chmod(g.dir.path().c_str(), 0555), 0);
  f.N23Click();
  ::chmod(g.dir.path().c_str(), 0755);
  EXPECT_EQ(g.dialogs.LastMessage(), SaveFailed(g.dir / "Library.txt", kNoWriteRight));
  EXPECT_EQ(Game::Items(f.dictionary.ListMyWord.items), std::vector<std::string>{"кот"});
}

}  // namespace
}  // namespace furba::test
