// SPDX-License-Identifier: GPL-3.0-or-later
// Input at the edges: over-long typed text, characters Windows-1251 lacks,
// control characters, entries of the full kMaxWord bytes, empty and blank
// reference lists, numbers out of range. Each gets a clear refusal or the
// right result, and every word file stays loadable and whole.
#include <gtest/gtest.h>

#include <string>

#include "core/game_helpers.h"
#include "core/lists_trace.h"
#include "store/files.h"
#include "support/fakes.h"
#include "words/text.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

std::string Repeat(const std::string& cp1251, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += cp1251;
  return out.substr(0, bytes);
}

TForm1& StartOn(Game& g, const std::string& referenceCp1251, const Strings& dictionary = {}) {
  g.dir.Write("ListWord.txt", referenceCp1251 + "\r\n");
  g.dir.WriteWords("Library.txt", dictionary);
  TForm1& f = g.Start();
  f.N2Click();
  return f;
}

// ---- the player's typed word ----

TEST(EdgeInput, TypedWords) {
  struct Case {
    const char* what;
    std::string typed;     // Windows-1251, as Edit1 gets it
    std::string accepted;  // UTF-8 display form; empty when refused
    std::string refusal;   // the message, UTF-8, when refused ("" for a bare beep)
  } cases[] = {
      // The first kMaxWord bytes, in display form.
      {"10,000 letters", std::string(10000, C("п")[0]), "",
       "НЕ правильное слово : П" + U(std::string(kMaxWord - 1, C("п")[0]))},
      {"a word then 9,997 blanks", C("пар") + std::string(9997, ' '), "Пар", ""},
      {"10,000 blanks", std::string(10000, ' '), "", ""},
      {"a word past the last byte a word holds", std::string(kMaxWord, ' ') + C("пар"), "", ""},
      {"a character Windows-1251 lacks", C("пар😀"), "", "НЕ правильное слово : Пар\xEF\xBF\xBD"},
      {"a tab inside", C("па\tр"), "", "НЕ правильное слово : Па\tр"},
      {"a tab around", C("\tпар"), "", "НЕ правильное слово : \tпар"},
      {"a NUL inside", std::string(C("па")) + '\0' + C("р"), "", std::string("НЕ правильное слово : Па") + '\0' + "р"},
      {"a line break", C("пар\r\nход"), "", "НЕ правильное слово : Пар\r\nход"},
      {"Ctrl-Z", C("пар\x1A"), "", "НЕ правильное слово : Пар\x1A"},
      {"Latin look-alikes", "pap", "", "НЕ правильное слово : Pap"},
      {"upper and lower Cyrillic", C("ХоРдА"), "Хорда", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    TForm1& f = StartOn(g, C("ПАРОХОД"));
    ASSERT_TRUE(f.Playing());
    g.ClearRecords();
    f.Edit1.text = c.typed;
    f.N10Click();
    if (!c.accepted.empty()) {
      EXPECT_EQ(Game::Items(f.ListUser), Strings{c.accepted});
      EXPECT_TRUE(g.dialogs.shown.empty());
    } else {
      EXPECT_EQ(f.ListUser.items.Count(), 0);
      if (c.refusal.empty()) {
        EXPECT_TRUE(g.dialogs.shown.empty());
        EXPECT_FALSE(g.beeper.beeps.empty());
      } else {
        EXPECT_EQ(g.dialogs.Messages(), Strings{c.refusal});
      }
    }
    f.N8Click();
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Game::Items(f.ListUser));
  }
}

// ---- typed entries that end up in word files ----

// A typed entry may hold a line break or a Ctrl-Z (pasted into a box, or from
// any caller): the saved file must still hold exactly the list's entries, one
// a line, so that no later line shifts or is lost.
TEST(EdgeInput, ControlCharactersNeverBreakAWordFile) {
  const std::string pasted[] = {C("мачта\r\nкот"), C("мачта\nкот"), C("мачта\rкот"), C("мачта\x1A") + "кот",
                                C("\x1Aмачта")};
  for (const std::string& typed : pasted) {
    SCOPED_TRACE(U(typed));
    // The dictionary editor: every entry after the typed one survives a reload.
    {
      Game g;
      g.dir.WriteWords("Library.txt", {"Аист", "Ёж", "Пёс", "Яма"});
      TForm1& f = g.Start();
      g.dialogs.editor = [&](WordEditor& e) {
        // Typed text straight into the editor's list, as a box could give it.
        g.dialogs.inputs.push_back({true, U(typed)});
        e.BitBtn1Click();
        return true;
      };
      f.N23Click();
      EXPECT_EQ(f.dictionary.ListMyWord.items.Count(), 5);
      WordList reread(true);
      ASSERT_TRUE(LoadWordList(reread, g.dir / "Library.txt"));
      EXPECT_EQ(Game::Items(reread), Game::Items(f.dictionary.ListMyWord));
    }
    // A reference word: the list in memory and the file keep the same numbers.
    {
      Game g;
      g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
      TForm1& f = g.Start();
      g.dialogs.inputs.push_back({true, U(typed)});
      f.N15Click();
      g.dialogs.Type("самолет");
      f.N15Click();
      EXPECT_EQ(f.ListProg.items.Count(), 3);
      EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), Game::Items(f.ListProg));
      EXPECT_EQ(g.dir.ReadWords("ListWord.txt").back(), "САМОЛЕТ");
    }
  }
}

// ---- entries of the full kMaxWord bytes ----

TEST(EdgeInput, ReferenceAndDictionaryEntriesOf255Bytes) {
  const std::string longWord = Repeat(C("ПАРОХОД"), kMaxWord);
  Game g;
  // The same word once more, 300 bytes long in the file: cut to kMaxWord on loading.
  g.dir.Write("ListWord.txt", longWord + "\r\n" + Repeat(C("ПАРОХОД"), 300) + "\r\n");
  g.dir.Write("Library.txt",
              C("Дар\r\n") + Repeat(C("пароход"), kMaxWord) + "\r\n" + Repeat(C("пароход"), kMaxWord + 1) + "\r\n");
  TForm1& f = g.Start();
  ASSERT_EQ(f.Label1.caption, longWord);
  f.N2Click();
  ASSERT_TRUE(f.Playing());
  // Both dictionary entries are the word itself once cut: one joins.
  EXPECT_EQ(f.ListProg.items.Count(), 2);
  f.Edit1.text = Repeat(C("пароход"), kMaxWord);
  f.N10Click();
  f.Edit1.text = C("ход");
  f.N10Click();
  EXPECT_EQ(f.ListUser.items.Count(), 2);
  f.N8Click();
  std::string shown = Repeat(C("пароход"), kMaxWord);
  shown[0] = C("П")[0];
  EXPECT_EQ(g.dir.Read("LWU1.txt"), shown + "\r\n" + C("Ход\r\n"));
  g.dialogs.Type("kolbex");
  f.N22Click();
  f.N9Click();
  // The learnt word keeps all its letters in both files.
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Дар", U(Repeat(C("пароход"), kMaxWord)), "Ход"}));
  EXPECT_EQ(g.dir.ReadWords("Library.txt").size(), 4u);
  for (const auto& w : g.dir.ReadWords("Library.txt")) EXPECT_LE(C(w).size(), kMaxWord);

  // Added as a reference word and edited in the word-list editor.
  f.N8Click();
  g.dialogs.inputs.push_back({true, U(Repeat(C("самолет"), 300))});  // the box gives kMaxWord
  f.N15Click();
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt").back(), U(Repeat(C("САМОЛЕТ"), kMaxWord)));
  f.N8Click();
  g.dialogs.Type("kolbex");
  f.N17Click();
  g.dialogs.editor = [&](WordEditor& e) {
    g.dialogs.inputs.push_back({true, U(Repeat(C("мол"), kMaxWord))});
    e.BitBtn1Click();
    return true;
  };
  Click(f, 2);
  std::string entry = Repeat(C("мол"), kMaxWord);
  entry[0] = C("М")[0];
  EXPECT_EQ(g.dir.ReadWords("LWP3.txt"), Strings{U(entry)});
}

// ---- reference lists with nothing to choose ----

TEST(EdgeInput, EmptyAndBlankReferenceLists) {
  for (const std::string& bytes : {std::string(), std::string("\r\n\r\n   \r\n"), std::string("\n\n\n")}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    Game g;
    g.dir.Write("ListWord.txt", bytes);
    TForm1& f = g.Start();
    EXPECT_EQ(f.WordNumber(), 0);
    const int lines = f.ListProg.items.Count();
    g.ClearRecords();
    f.N2Click();
    EXPECT_FALSE(f.Playing());
    EXPECT_EQ(g.dialogs.Messages(), Strings{"НЕ задано СЛОВО для игры !!!"});
    // Choosing: a blank line chooses nothing; a click past the end is ignored.
    f.N14Click();
    for (int i = -1; i <= lines; ++i) {
      Click(f, i);
      EXPECT_EQ(f.WordNumber(), 0);
    }
    f.N8Click();
    // Editing a blank line's list creates its file; deleting a blank line renumbers.
    if (lines > 0) {
      g.dir.WriteWords("LWP3.txt", {"Третий"});
      g.dialogs.Type("kolbex");
      f.N17Click();
      Click(f, 0);
      EXPECT_EQ(g.dir.Read("LWP1.txt"), "");
      f.N8Click();
      f.N16Click();
      Click(f, 0);
      EXPECT_EQ(f.ListProg.items.Count(), lines - 1);
      EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), Strings{"Третий"});
      EXPECT_FALSE(g.dir.Exists("LWP1.txt"));
      f.N8Click();
    }
    // The awards without a game, and a word added to the list.
    f.N9Click();
    g.dialogs.Type("пароход");
    f.N15Click();
    EXPECT_EQ(g.dir.ReadWords("ListWord.txt").back(), "ПАРОХОД");
    EXPECT_EQ(g.dir.ReadWords("ListWord.txt").size(), static_cast<size_t>(lines > 0 ? lines : 1));
  }
}

// ---- numbers in the settings boxes ----

TEST(EdgeInput, SettingsNumbers) {
  struct Case {
    std::string typed;
    int minutes, letters;  // what the settings become
    bool beep;             // no number: the default beep, the setting stays
  } cases[] = {
      {"999999999999", 15, 0, true},
      {"-999999999999", 15, 0, true},
      {"2147483647", 60, 4, false},
      {"-2147483648", 60, 4, false},
      {"$FFFFFFFF", 5, 1, false},
      {std::string(10000, '0') + "7", 5, 0, false},  // the box gives the first kMaxWord zeros
      {std::string(250, '9'), 15, 0, true},
      {"", 15, 0, true},
      {"   ", 15, 0, true},
      {"\t7", 15, 0, true},
      {std::string("7\0", 2), 15, 0, true},
      {C("семь"), 15, 0, true},
      {"0", 5, 0, false},
      {"-3", 5, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    Game g;
    TForm1& f = g.Start();
    g.ClearRecords();
    g.dialogs.inputs.push_back({true, U(c.typed)});
    f.N4Click();
    g.dialogs.inputs.push_back({true, U(c.typed)});
    f.N3Click();
    EXPECT_EQ(f.GameMinutes, c.minutes);
    EXPECT_EQ(f.MinLetters, c.letters);
    EXPECT_EQ(g.beeper.beeps.size(), c.beep ? 2u : 0u);
    EXPECT_EQ(U(f.N4.caption), "Время Игры = " + std::to_string(c.minutes) + " мин.");
  }
}

}  // namespace
}  // namespace furba::test
