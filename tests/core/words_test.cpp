// SPDX-License-Identifier: GPL-3.0-or-later
// Text rules, collation and the word-file format.
#include <gtest/gtest.h>

#include "store/files.h"
#include "support/fakes.h"
#include "support/fault_ops.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba::test {
namespace {

// The settings file's trim takes other characters, on each side its own.
TEST(TextRules, TrimmedViewOfOtherCharacters) {
  // The second argument lists the characters cut on the left, the third those cut on the right.
  // The left cut takes the blank and the tab and stops at the CR, which is not in its set; the
  // right cut takes both CRs, the blank and the tab, so "\rkey" is left.
  EXPECT_EQ(TrimmedView(" \t\rkey\t \r\r", " \t", " \t\r"), "\rkey");
  EXPECT_EQ(TrimmedView("\t \t", " \t", " \t\r"), "");
  EXPECT_EQ(TrimmedView("a b", " ", " "), "a b");
}

TEST(TextRules, TrimSpacesAndCase) {
  struct Case {
    const char* in;
    const char* trimmed;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"  КОТ ", "КОТ", "КОТ", "кот"},
      {"   ", "", "", ""},
      {"кот\t", "кот\t", "КОТ\t", "кот\t"},
      {"ПАР ОХ", "ПАР ОХ", "ПАР ОХ", "пар ох"},
      {"ёлка", "ёлка", "ЁЛКА", "ёлка"},
      {"ЁЖ", "ЁЖ", "ЁЖ", "ёж"},
      {"Mix Смесь", "Mix Смесь", "MIX СМЕСЬ", "mix смесь"},
      {"їЇіІўЎґҐ5-", "їЇіІўЎґҐ5-", "їЇіІўЎґҐ5-", "їЇіІўЎґҐ5-"},  // no case outside А-Я, Ё, A-Z
  };
  for (const auto& c : cases) {
    std::string w = C(c.in);
    EXPECT_EQ(U(std::string(TrimmedView(w))), c.trimmed) << c.in;
    TrimSpaces(w);
    EXPECT_EQ(U(w), c.trimmed) << c.in;
    std::string up = w, low = w;
    UpperWord(up);
    LowerWord(low);
    EXPECT_EQ(U(up), c.upper) << c.in;
    EXPECT_EQ(U(low), c.lower) << c.in;
  }
}

TEST(TextRules, CaseMappingsAreExactInverses) {
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    char up = c, low = c;
    UpperChar(up);
    LowerChar(low);
    // In Windows-1251 the letters А-я fill 0xC0 to 0xFF, while Ё (0xA8) and ё (0xB8) lie apart
    // from them. Bytes outside these and the Latin letters must pass through both mappings
    // unchanged.
    const bool cased = (b >= 0xC0) || b == 0xA8 || b == 0xB8 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    if (!cased) {
      EXPECT_EQ(up, c) << b;
      EXPECT_EQ(low, c) << b;
    }
    // Lowering a raised byte and raising it again must give the same byte: 'a' goes to 'A', back
    // to 'a' and again to 'A'.
    char back = up;
    LowerChar(back);
    char again = back;
    UpperChar(again);
    EXPECT_EQ(again, up) << b;
  }
}

TEST(TextRules, Forms) {
  // DisplayForm trims, raises the first letter and lowers the rest; a digit in front has no case,
  // and the letter after it is not raised in its place.
  EXPECT_EQ(U(DisplayForm(C("  пАРОХОД "))), "Пароход");
  EXPECT_EQ(U(DisplayForm(C("5кот"))), "5кот");
  // CapitalisedForm changes the first character alone, so capitals further on survive, and a star
  // in front leaves the word as it is.
  EXPECT_EQ(U(CapitalisedForm(C(" пАРОХОД"))), "ПАРОХОД");
  EXPECT_EQ(U(CapitalisedForm(C("*кот"))), "*кот");
  EXPECT_EQ(U(ComparisonForm(C(" кот "))), "КОТ");
  EXPECT_TRUE(SameWord(C(" КОТ"), C("кот ")));
  EXPECT_FALSE(SameWord(C("КОТ"), C("КОТЫ")));
  EXPECT_FALSE(SameWord(C("ЁЖ"), C("ЕЖ")));
  EXPECT_TRUE(IsWithdrawn(C("  *кот")));
  EXPECT_FALSE(IsWithdrawn(C("ко*т")));
  EXPECT_FALSE(IsWithdrawn(""));
  EXPECT_EQ(CountChar('a', ""), 0);
  EXPECT_EQ(CountChar(C("О")[0], C("ПАРОХОД")), 2);
}

// The key of a list entry is its comparison form; of a text longer than a
// word, that of its first kMaxWord bytes after trimming.
TEST(TextRules, ComparisonKey) {
  // The word starts past the first kMaxWord bytes, so cutting before trimming would leave an empty
  // key.
  const std::string pad(kMaxWord, ' ');
  const struct Case {
    const char* what;
    std::string text;
    std::string key;
  } cases[] = {
      {"a word", C("кот"), C("КОТ")},
      {"blanks around", C("  кот "), C("КОТ")},
      {"only blanks", "   ", ""},
      {"blanks before a long text", pad + C("кот"), C("КОТ")},
      {"cut where blanks follow the word", C("кот") + std::string(kMaxWord - 3, ' ') + C("ы"), C("КОТ")},
      {"cut in the middle of a text", std::string(kMaxWord + 5, 'a'), std::string(kMaxWord, 'A')},
  };
  for (const auto& c : cases) {
    // The key is trimmed again after the cut. In the case with "ы", "кот" and kMaxWord - 3 blanks
    // fill the kMaxWord bytes, the "ы" falls off, and the blanks now at the end must go too, which
    // leaves "КОТ".
    EXPECT_EQ(ComparisonKey(c.text).view(), c.key) << c.what;
    if (c.text.size() <= kMaxWord) {
      EXPECT_EQ(ComparisonKey(c.text).view(), ComparisonForm(c.text)) << c.what;
    }
  }
}

TEST(TextRules, CompositionTest) {
  struct Case {
    const char* word;
    bool ok;
  } cases[] = {
      {"ХОР", true},
      {"ПОРА", true},
      {"ход", true},
      {"ПАРОХОД", true},
      {"ДОДО", false},
      {"ПАРК", false},
      {"ПАР ОХ", false},
      {"ПАРОХОДЫ", false},
      {"ХОРР", false},
      // Again after the refusals: each candidate starts with no letter used.
      {"ПАРОХОД", true},
  };
  // Each letter of the reference can be used as often as it occurs there. ПАРОХОД has two О but
  // one Д and one Р, so ДОДО and ХОРР are refused, and ПАРК fails for want of a К.
  const std::string ref = ComparisonForm(C("ПАРОХОД"));
  // One composition for all cases, as the search keeps one for a dictionary.
  Composition composition(ref);
  for (const auto& c : cases) {
    const std::string w = ComparisonForm(C(c.word));
    // CanCompose is given comparison forms, while Composes takes the word as typed and makes the
    // form itself: "ход" goes in as it stands and its key comes out as "ХОД".
    EXPECT_EQ(CanCompose(w, ref), c.ok) << c.word;
    // Composes does not tell the length of the key it writes, so the key is read with the size of
    // the comparison form, and not at all after a refusal.
    char key[kMaxWord];
    EXPECT_EQ(composition.Composes(C(c.word), key), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(std::string(key, w.size()), w) << c.word;
    }
  }
  EXPECT_FALSE(CanCompose("", ref));
  EXPECT_FALSE(CanCompose(std::string(kMaxWord + 1, 'A'), std::string(kMaxWord, 'A')));
  EXPECT_TRUE(CanCompose(std::string(kMaxWord, 'A'), std::string(kMaxWord, 'A')));
  // Digits and signs count like letters; blanks of the reference are never usable.
  EXPECT_TRUE(CanCompose("A-1", std::string("1-A")));
  EXPECT_FALSE(CanCompose("A--", std::string("A-")));
  // A blank in the word refuses it even if the reference has one to match, whether it stands
  // first, last or between letters.
  EXPECT_FALSE(CanCompose("A B", std::string("A B")));
  EXPECT_FALSE(CanCompose(" B", std::string("A B")));
  EXPECT_FALSE(CanCompose("B ", std::string("A B")));
  // A typed character Windows-1251 cannot hold makes the word impossible.
  EXPECT_FALSE(CanCompose(ComparisonForm(Utf8ToCp1251("ХОР😀")), ref));
}

TEST(TextRules, FileThere) {
  TempDir d;
  d.Write("Canon.mid", "x");
  EXPECT_TRUE(FileThere(d / "Canon.mid"));
  EXPECT_TRUE(FileThere(d / "canon.mid"));
  EXPECT_TRUE(FileThere(d / "CANON.MID"));
  EXPECT_FALSE(FileThere(d / "none.mid"));
  EXPECT_FALSE(FileThere(d.path()));
  // A folder does not count as a file, even with a name that ends like one.
  std::filesystem::create_directory(d / "dir.txt");
  EXPECT_FALSE(FileThere(d / "dir.txt"));
}

// The first letter of typed text the code page cannot hold, among the first
// `limit`; malformed UTF-8 counts as one (U+FFFD).
TEST(Cp1251, FirstUnmappableLetter) {
  const struct {
    std::string utf8;
    size_t limit;
    std::string first;
  } cases[] = {
      {"Ёлка, 5 котов - «ура» №1", std::string::npos, ""},
      {"", std::string::npos, ""},
      {"züж", std::string::npos, "ü"},
      {"жü中", std::string::npos, "ü"},
      {"кот 😀", std::string::npos, "😀"},
      {"\xEF\xE0", std::string::npos, "\xEF\xBF\xBD"},
      {"жжü", 2, ""},
      {"жжü", 3, "ü"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    // The limit counts letters, not UTF-8 bytes: in "жжü" the ü is the third letter but starts at
    // the fifth byte, so limit 2 misses it and limit 3 finds it. An empty result means that
    // nothing within the limit is unmappable.
    EXPECT_EQ(FirstUnmappable(c.utf8, c.limit), c.first);
  }
}

TEST(Cp1251, RoundTripOfEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const std::string s(1, static_cast<char>(b));
    // 0x98 is the one byte Windows-1251 leaves undefined; it becomes U+FFFD, which has no way
    // back, so the round trip leaves it out.
    if (b == 0x98) {
      EXPECT_EQ(Cp1251ToUtf8(s), "\xEF\xBF\xBD");
      continue;
    }
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(s)), s) << b;
  }
  EXPECT_EQ(Cp1251ToUtf8(C("Ёё№")), "Ёё№");
  EXPECT_EQ(Utf8ToCp1251("日"), std::string(1, kUnmappable));
  EXPECT_EQ(Utf8ToCp1251("\xFF"), std::string(1, kUnmappable));  // broken UTF-8
}

TEST(Collation, RussianOrderIgnoringCase) {
  WordList list(true);
  // Digits come first, then Latin, then Russian letters, with Ё between Е and Ж; by raw bytes Ё
  // (0xA8) would stand before А (0xC0). "ель" and "ЕЛЬ" compare equal and stay in the order they
  // were added.
  for (const char* w : {"жук", "Ёж", "ель", "ЕЛЬ", "яма", "Абрикос", "ёлка", "zebra", "Apple", "123", "ж"}) {
    list.Add(C(w));
  }
  const std::vector<std::string> expected = {"123", "Apple", "zebra", "Абрикос", "ель", "ЕЛЬ",
                                             "Ёж",  "ёлка",  "ж",     "жук",     "яма"};
  EXPECT_EQ(Game::Items(list), expected);
}

TEST(WordListOps, SortedUnsortedAndBulk) {
  WordList u(false);
  u.Add(C("Б"));
  u.Add(C("А"));
  u.Insert(1, C("В"));
  EXPECT_EQ(Game::Items(u), (std::vector<std::string>{"Б", "В", "А"}));
  u.SetSorted(true);
  EXPECT_EQ(Game::Items(u), (std::vector<std::string>{"А", "Б", "В"}));
  u.Delete(0);
  u.DeleteRange(0, 2);
  EXPECT_TRUE(u.Empty());

  // Equal entries keep their arrival order, by Add and by AddMany alike.
  WordList one(true), many(true);
  std::vector<std::string> words = {C("кот"), C("Дом"), C("КОТ"), C("дом"), C("Кот"), C("арка")};
  for (const auto& w : words) one.Add(w);
  many.Add(C("дОМ"));
  one.Add(C("дОМ"));
  many.AddMany(words);
  // many got "дОМ" first, so it leads the equal group there.
  EXPECT_EQ(Game::Items(many), (std::vector<std::string>{"арка", "дОМ", "Дом", "дом", "кот", "КОТ", "Кот"}));
  EXPECT_EQ(Game::Items(one), (std::vector<std::string>{"арка", "Дом", "дом", "дОМ", "кот", "КОТ", "Кот"}));
  // Of equal entries the first index is given: арка is 0, so the three forms of дом begin at 1.
  // Blanks around the searched word and its case do not matter.
  EXPECT_EQ(one.IndexOfWord(C(" дом ")), 1);
  EXPECT_EQ(one.IndexOfWord(C("нет")), -1);

  // Entries are cut at kMaxWord bytes.
  WordList l;
  l.Add(std::string(300, 'a'));
  EXPECT_EQ(l.View(0).size(), kMaxWord);
}

TEST(WordListOps, ManyDeletionsKeepTheRestIntact) {
  WordList l(true);
  std::vector<std::string> expect;
  // Starting at 100000 gives the numbers equal length, so text order is number order and the
  // entries left after the deletion are w104000 to w104999.
  for (int i = 0; i < 5000; ++i) l.Add("w" + std::to_string(100000 + i));
  l.DeleteRange(0, 4000);  // compacts the store
  for (int i = 4000; i < 5000; ++i) expect.push_back("w" + std::to_string(100000 + i));
  EXPECT_EQ(l.Items(), expect);
}

TEST(WordFiles, LineEndsCtrlZAndLongLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf", "A\r\nB\r\n", {"A", "B"}},
      {"lf", "A\nB\n", {"A", "B"}},
      {"cr", "A\rB\r", {"A", "B"}},
      {"no end", "A\r\nB", {"A", "B"}},
      {"blank middle", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"lf cr is two ends", "A\n\rB", {"A", "", "B"}},
      {"ctrl-z",
       "A\r\nB\x1A"
       "C\r\n",
       {"A", "B"}},
      {"ctrl-z first",
       "\x1A"
       "A",
       {}},
      {"empty", "", {}},
      {"nul kept", std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
      {"cut", std::string(300, 'x') + "\r\nB", {std::string(kMaxWord, 'x'), "B"}},
  };
  TempDir d;
  for (const auto& c : cases) {
    d.Write("f.txt", c.bytes);
    WordList l;
    // This entry must be gone after the load, which replaces the list even when the file is empty
    // or starts with Ctrl-Z.
    l.Add("old");
    ASSERT_TRUE(LoadWordList(l, d / "f.txt")) << c.name;
    EXPECT_EQ(l.Items(), c.lines) << c.name;
  }
}

TEST(WordFiles, SaveWritesCrLfAndEmptyFile) {
  TempDir d;
  WordList l;
  l.Add(C(" Кот "));
  l.Add("");
  ASSERT_TRUE(SaveWordList(l, d / "LWP1.txt"));
  EXPECT_EQ(d.Read("LWP1.txt"), C(" Кот ") + "\r\n\r\n");
  // An empty list gives a file of no bytes; a lone CR LF would load back as one blank entry.
  WordList empty;
  ASSERT_TRUE(SaveWordList(empty, d / "LWP1.txt"));
  EXPECT_EQ(d.Read("LWP1.txt"), "");
  EXPECT_EQ(d.Files(), std::vector<std::string>{"LWP1.txt"});
  // A file found by another letter case is written under its own name.
  d.Write("library.TXT", "x\r\n");
  ASSERT_TRUE(SaveWordList(l, d / "Library.txt"));
  EXPECT_EQ(d.Read("library.TXT"), C(" Кот ") + "\r\n\r\n");
  EXPECT_FALSE(d.Exists("Library.txt"));
  EXPECT_EQ(ProgramListName(10), "LWP10.txt");
  EXPECT_EQ(PlayerListName(7), "LWU7.txt");
}

TEST(WordFiles, FailedSaveLeavesTheOldFileWhole) {
  // A list big enough for several writes.
  WordList big;
  // With CR LF the lines come to 428890 bytes, which the save must pass on in at least three
  // writes for the case that fails the third.
  for (int i = 0; i < 40000; ++i) big.Add("word" + std::to_string(i));
  const std::string old = "old\r\nfile\r\n";
  struct Case {
    const char* what;
    int k;
    int err;
  } cases[] = {{"create", 1, EACCES}, {"write", 1, ENOSPC}, {"write", 3, EIO},
               {"sync", 1, EIO},      {"close", 1, EIO},    {"rename", 1, EXDEV}};
  for (const auto& c : cases) {
    TempDir d;
    d.Write("Library.txt", old);
    FaultOps ops;
    ops.before = FailNthOfKind(c.what, c.k, c.err);
    const FileResult r = SaveWordList(big, d / "Library.txt", ops);
    EXPECT_EQ(r.error, c.err) << c.what << " " << c.k;
    // Until the rename succeeds the old file must stay as it was, so the new bytes cannot go
    // straight into it. Whatever the save created is removed again, as the folder listing shows.
    EXPECT_EQ(d.Read("Library.txt"), old);
    EXPECT_EQ(d.Files(), std::vector<std::string>{"Library.txt"});
  }
}

TEST(WordFiles, ReadOnlyFileFolderAndMissingFolder) {
  WordList l;
  l.Add("new");
  {
    TempDir d;
    d.Write("ListWord.txt", "old\r\n");
    // A rename over a read-only file needs write permission on the folder alone, so the save must
    // look at the file's own permission to refuse. Root passes such checks, so the test needs an
    // ordinary user.
    std::filesystem::permissions(d / "ListWord.txt", std::filesystem::perms::owner_read);
    EXPECT_EQ(SaveWordList(l, d / "ListWord.txt").error, EACCES);
    EXPECT_EQ(d.Read("ListWord.txt"), "old\r\n");
  }
  {
    TempDir d;
    d.Write("ListWord.txt", "old\r\n");
    std::filesystem::permissions(d.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(SaveWordList(l, d / "ListWord.txt").error, EACCES);
    EXPECT_EQ(d.Read("ListWord.txt"), "old\r\n");
  }
  {
    TempDir d;
    EXPECT_EQ(SaveWordList(l, d / "missing/ListWord.txt").error, ENOENT);
  }
  EXPECT_FALSE(ReasonText(ENOSPC).empty());
}

}  // namespace
}  // namespace furba::test
