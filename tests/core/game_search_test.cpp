// SPDX-License-Identifier: GPL-3.0-or-later
// The program's search: which dictionary entries join its list, in both
// speeds, and that it gives exactly the results of the plain step-by-step
// search on random dictionaries.
#include <gtest/gtest.h>

#include <random>

#include <unordered_set>

#include "game/wordindex.h"
#include "game_helpers.h"
#include "store/files.h"
#include "support/fakes.h"
#include "words/text.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

// Checks WordIndex against std::unordered_set in three rounds of 20000 words. Words have zero to
// six letters out of five, so short ones, the empty word among them, repeat often, and Insert must
// return true just for a word's first arrival.
TEST(ProgramSearch, TheWordIndexIsASet) {
  std::mt19937 rng(5);
  WordIndex index;
  std::unordered_set<std::string> reference;
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < 20000; ++n) {
      std::string w;
      for (int k = std::uniform_int_distribution<int>(0, 6)(rng); k > 0; --k) w += static_cast<char>('a' + rng() % 5);
      EXPECT_EQ(index.Insert(w), reference.insert(w).second) << w;
    }
    EXPECT_EQ(index.Size(), reference.size());
    for (const auto& w : reference) EXPECT_TRUE(index.Contains(w)) << w;
    // Cannot have been inserted: the generated words stop at six letters and use a to e.
    EXPECT_FALSE(index.Contains("abcdefgh"));
    // Round 1 passes true, rounds 0 and 2 false. After either, the index must look empty and take
    // the next round's words as new.
    index.Clear(round == 1);
    reference.clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_FALSE(index.Contains(""));
  }
  // A word is at most kMaxWord bytes: longer text counts as its first kMaxWord.
  EXPECT_TRUE(index.Insert(std::string(300, 'x')));
  EXPECT_FALSE(index.Insert(std::string(kMaxWord, 'x')));
  EXPECT_TRUE(index.Contains(std::string(kMaxWord + 1, 'x')));
}

// Each case runs in both speeds and must end with the same list: a quick program has searched by
// the end of N2Click, a slow one needs the ticks.
TEST(ProgramSearch, WhichEntriesJoin) {
  struct Case {
    const char* what;
    int16_t minLetters;
    // Written to LWP1.txt, the list the program starts with before it searches.
    Strings stored;
    Strings dictionary;
    Strings program;
  } cases[] = {
      {"the reference word, once", 0, {}, {"ПАРОХОД", "пароход"}, {"ПАРОХОД"}},
      {"trimmed, stored case", 0, {}, {"  хОд  "}, {"хОд"}},
      {"already stored in another case", 0, {"  ХОР "}, {"хор"}, {"  ХОР "}},
      {"found twice", 0, {}, {"Пар", "пар ", "ПАР"}, {"Пар"}},
      {"too short", 3, {}, {"ох", "ход"}, {"ход"}},
      {"inner blank, missing or surplus letter", 0, {}, {"пар ох", "парк", "додо", "поп"}, {}},
      {"blank and empty entries", 0, {}, {"", "   "}, {}},
      {"a withdrawn stored word keeps nothing out", 0, {"*Пора"}, {"пора"}, {"*Пора", "пора"}},
      {"a withdrawn entry with no star to use", 0, {}, {"*пар"}, {}},
      {"empty dictionary", 0, {"Ход"}, {}, {"Ход"}},
  };
  for (const auto& c : cases) {
    for (bool slow : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (slow ? " (slow)" : ""));
      Game g;
      WriteBoard(g, "ПАРОХОД", c.stored, c.dictionary);
      TForm1& f = g.Start();
      f.MinLetters = c.minLetters;
      f.SlowProgram = slow;
      f.N2Click();
      // A slow program tries one entry per tick; the two extra ticks run past the last entry and
      // must add nothing.
      for (size_t i = 0; i < c.dictionary.size() + 2; ++i) g.TickAfter(1000);
      EXPECT_EQ(Game::Items(f.ListProg), c.program);
    }
  }
}

TEST(ProgramSearch, SlowModeTriesOneEntryPerTick) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{}, {"ад", "пар", "ход"});
  TForm1& f = g.Start();
  f.SlowProgram = true;
  f.N2Click();
  EXPECT_TRUE(f.ListProg.items.Empty());
  const Strings after[] = {{"ад"}, {"ад", "пар"}, {"ад", "пар", "ход"}, {"ад", "пар", "ход"}, {"ад", "пар", "ход"}};
  for (int tick = 0; tick < 5; ++tick) {
    g.TickAfter(1000);
    // The index is 0 after the first tick and goes on counting past the three entries: ticks 3 and
    // 4 find nothing but still move it.
    EXPECT_EQ(f.ScanIndex, tick);
    EXPECT_EQ(Game::Items(f.ListProg), after[tick]) << tick;
  }
  // The index stops at 100000.
  f.ScanIndex = 99999;
  // The first tick goes from 99999 to 100000, the second must leave it there.
  g.TickAfter(1000);
  g.TickAfter(1000);
  EXPECT_EQ(f.ScanIndex, 100000);
}

TEST(ProgramSearch, TheClockNeverSearchesWhenTheProgramIsQuick) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{}, {"ход"});
  TForm1& f = StartGame(g);
  // Added after the start's search and composable from ПАРОХОД, so a search by any later tick
  // would show up in ListProg.
  f.dictionary.ListMyWord.items.Add(C("пар"));
  for (int i = 0; i < 3; ++i) g.TickAfter(1000);
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ход"}));
  EXPECT_EQ(f.ScanIndex, -1);
}

// The search exactly as the rules put it: each position's letter counted anew
// and the program's list looked through from its start for every candidate.
WordList PlainSearch(const std::string& caption, int minLetters, const std::string& storedFile,
                     const WordList& dictionary, int entries) {
  WordList program(true);
  ParseWordFile(std::string(storedFile), program);
  const std::string reference = ComparisonForm(ShortString(caption));
  // The caller may ask for more entries than there are, as ticks can run past the dictionary's
  // end.
  for (int i = 0; i < entries && i < dictionary.Count(); ++i) {
    const std::string d = Trimmed(dictionary.View(i));
    // Tests use the upper-case w, but the list gets d, the trimmed entry in its own case: "  хОд
    // " joins as "хОд".
    std::string w = d;
    UpperWord(w);
    if (reference.empty() || w.empty()) continue;
    if (static_cast<int>(w.size()) < minLetters) continue;
    bool composable = true;
    for (char c : w) {
      // For "додо" against ПАРОХОД, Д counts 2 against 1, so the word fails; О, 2 against 2, would
      // pass.
      if (c == ' ' || CountChar(c, w) > CountChar(c, reference)) {
        composable = false;
        break;
      }
    }
    if (!composable) continue;
    bool known = false;
    // The list includes words added earlier in this loop, so after "Пар" a later "ПАР" is known. A
    // stored "*Пора" keeps its star and does not match ПОРА.
    for (int k = 0; k < program.Count() && !known; ++k) known = ComparisonForm(program.View(k)) == w;
    if (!known) program.Add(d);
  }
  return program;
}

// Random words over a few letters of both cases, Ё, Latin, signs and blanks,
// so that many can be composed and duplicates in other case are common.
std::string RandomWord(std::mt19937& rng, int maxLength) {
  // Strings rather than chars, because a Cyrillic letter takes two bytes in UTF-8.
  static const Strings kLetters = {"а", "А", "б", "Б", "о", "О", "ё", "Ё", "е", "к", "К", "x", "X", "-", "*", " "};
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
  std::string w;
  for (int n = length(rng); n > 0; --n) w += kLetters[letter(rng)];
  return w;
}

TEST(ProgramSearch, GivesThePlainSearchsResultsOnRandomDictionaries) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 120; ++round) {
    Strings dictionary, stored;
    for (int n = std::uniform_int_distribution<int>(0, 150)(rng); n > 0; --n) dictionary.push_back(RandomWord(rng, 5));
    for (int n = std::uniform_int_distribution<int>(0, 20)(rng); n > 0; --n) stored.push_back(RandomWord(rng, 6));
    const std::string caption = RandomWord(rng, 16);
    const int16_t minLetters = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 4)(rng));
    const bool slow = round % 3 == 2;
    SCOPED_TRACE(round);

    Game g;
    WriteBoard(g, "ПАРОХОД", stored, dictionary);
    TForm1& f = g.Start();
    // Only the word changes; the board's number stays, so the start still reads LWP1.txt.
    ShowWord(f, C(caption));
    f.MinLetters = minLetters;
    f.SlowProgram = slow;
    f.N2Click();
    ASSERT_TRUE(f.Playing());
    // Stops the slow search anywhere from before its first entry to three ticks past its last. At
    // one second each, the ticks stay far below the 15 minutes that end a game and prune ListProg.
    const int ticks = slow ? std::uniform_int_distribution<int>(0, f.dictionary.ListMyWord.items.Count() + 3)(rng) : 0;
    for (int t = 0; t < ticks; ++t) g.TickAfter(1000);

    // Uses the dictionary as the window holds it, since order matters: of entries differing only
    // in case the first one joins, and after 4 slow ticks just the first 4 entries count.
    const WordList expected = PlainSearch(f.Label1.caption, minLetters, g.dir.Read("LWP1.txt"),
                                          f.dictionary.ListMyWord.items,
                                          slow ? ticks : f.dictionary.ListMyWord.items.Count());
    ASSERT_EQ(Utf8Items(f.ListProg.items), Utf8Items(expected));
  }
}

}  // namespace
}  // namespace furba::test
