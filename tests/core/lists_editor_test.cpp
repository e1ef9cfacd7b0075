// SPDX-License-Identifier: GPL-3.0-or-later
// The two word-list editors: opening, changing, deleting and adding entries,
// and saving on OK only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/lists_trace.h"
#include "support/fakes.h"
#include "support/texts.h"
#include "words/cp1251.h"

namespace furba::test {
namespace {

// Selects the entry (by its exact UTF-8 text) and clicks it.
void ClickEntry(WordEditor& e, const std::string& entry) {
  // Clearing the selection first makes a missing entry fail the check below instead of clicking
  // whatever was selected before.
  e.ListBox1.itemIndex = -1;
  for (int i = 0; i < e.ListBox1.items.Count(); ++i) {
    // The comparison is exact, blanks and case included, so "  кот  " and "кот" are different
    // entries here. If an entry occurs twice, the last one is selected.
    if (U(e.ListBox1.items.Get(i)) == entry) e.ListBox1.itemIndex = i;
  }
  // A failed ASSERT only leaves this helper; the calling test goes on.
  ASSERT_GE(e.ListBox1.itemIndex, 0) << entry;
  e.ListBox1Click();
}

// The game's own way to a word's program list: the edit password, then a click
// on the word in the editing mode. `words` become the reference list, so that
// word n's list is "LWP<n>.txt" and its editor's caption is word n.
void EnterEditing(Game& g, TForm1& f, const std::vector<std::string>& words) {
  // The words must be on disk and the password queued before N17Click, which asks for the password
  // and then shows the list from the file.
  g.dir.WriteWords("ListWord.txt", words);
  g.dialogs.Type("kolbex");
  f.N17Click();
  ASSERT_EQ(f.ListMode(), Mode::Editing);
}

// Clicks word n in the editing mode: true when its editor closed with OK and
// the save went through (no error box came).
bool EditWord(Game& g, TForm1& f, int n) {
  // Boxes shown earlier must not count against this edit, so the scan below starts from here.
  const size_t before = g.dialogs.shown.size();
  const auto editor = g.dialogs.editor;
  bool ok = false;
  // The test's own callback is wrapped to capture its answer; without one the editor closes with
  // OK. If the click opens no editor, ok stays false.
  g.dialogs.editor = [&](WordEditor& e) { return ok = editor ? editor(e) : true; };
  // Word n sits in row n - 1, so word 3 is row 2.
  f.ListProg.itemIndex = n - 1;
  f.ListProgClick();
  g.dialogs.editor = editor;
  // Closing with OK isn't enough: an error box among the new ones means that the save failed, and
  // the result is false even though ok is true.
  for (size_t i = before; i < g.dialogs.shown.size(); ++i) {
    if (g.dialogs.shown[i].what == ShownBox::Message && g.dialogs.shown[i].kind == BoxKind::Error) return false;
  }
  return ok;
}

// The program list of КОТОФЕЙ, word 1, in the game's editor.
bool EditKotofei(Game& g, TForm1& f) {
  EnterEditing(g, f, {"КОТОФЕЙ"});
  return EditWord(g, f, 1);
}

TEST(WordEditor, ChangeAndDeleteRules) {
  // The typed text is trimmed and compared, ignoring case, with the entries, the clicked one
  // included. A match changes nothing, so Кот typed over кот leaves кот. Otherwise the first
  // letter is raised and the word moves to its sorted place: кот changed to пёс gives Аист, Пёс,
  // Яма. Text that is empty after trimming asks whether to delete. In the trace, the last part
  // between the angle brackets is the text the input box starts with.
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    const char* clicked;
    std::vector<FakeDialogs::Input> inputs;
    std::vector<BoxAnswer> answers;
    std::string trace;
    std::vector<std::string> after;  // in list order
  } cases[] = {
      {"case only: finds itself",
       {"кот", "Дом"},
       "кот",
       {{true, "Кот"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"Дом", "кот"}},
      {"blanks only: finds itself",
       {"кот", "Дом"},
       "кот",
       {{true, "  кот "}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"Дом", "кот"}},
      {"duplicate of another: silently nothing",
       {"кот", "ПЁС"},
       "кот",
       {{true, "пёс"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"кот", "ПЁС"}},
      {"new word: capitalised, in its place",
       {"кот", "Аист", "Яма"},
       "кот",
       {{true, "пёс"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"Аист", "Пёс", "Яма"}},
      {"only the first letter is raised",
       {"кот"},
       "кот",
       {{true, "пАРОХОД"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"ПАРОХОД"}},
      {"the rest stays as typed",
       {"кот"},
       "кот",
       {{true, "пароход"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"Пароход"}},
      {"a stored entry with blanks starts trimmed",
       {"  кот  "},
       "  кот  ",
       {{true, "кит"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"Кит"}},
      {"blank entries never count as duplicates",
       {"", "кот"},
       "кот",
       {{true, "ёж"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"", "Ёж"}},
      {"cancelled", {"кот"}, "кот", {{false, ""}}, {}, "<Редактирование Слова|Введите Слово :|кот> ", {"кот"}},
      {"emptied and confirmed: deleted",
       {"кот", "Дом"},
       "кот",
       {{true, ""}},
       {BoxAnswer::Ok},
       "<Редактирование Слова|Введите Слово :|кот> 16 [Удалить слово : кот ?] ",
       {"Дом"}},
      {"blanks and declined: kept",
       {"кот", "Дом"},
       "кот",
       {{true, "   "}},
       {BoxAnswer::Cancel},
       "<Редактирование Слова|Введите Слово :|кот> 16 [Удалить слово : кот ?] ",
       {"Дом", "кот"}},
      {"blank entry starts empty and can go",
       {"  ", "кот"},
       "  ",
       {{true, ""}},
       {BoxAnswer::Ok},
       "<Редактирование Слова|Введите Слово :|> 16 [Удалить слово :  ?] ",
       {"кот"}},
      {"blank entry replaced by a word",
       {"  ", "кот"},
       "  ",
       {{true, "дом"}},
       {},
       "<Редактирование Слова|Введите Слово :|> ",
       {"Дом", "кот"}},
      {"a withdrawn entry keeps its asterisk",
       {"кот"},
       "кот",
       {{true, "*кот"}},
       {},
       "<Редактирование Слова|Введите Слово :|кот> ",
       {"*кот"}},
  };
  for (const auto& c : cases) {
    Game g;
    // The dictionary is used because its Edit can be called directly, with no password and no mode
    // to enter first.
    g.dir.WriteWords("Library.txt", c.entries);
    TForm1& f = g.Start();
    g.ClearRecords();
    std::string trace, count;
    g.dialogs.editor = [&](WordEditor& e) {
      for (const auto& in : c.inputs) g.dialogs.inputs.push_back(in);
      for (BoxAnswer a : c.answers) g.dialogs.Answer(a);
      // The trace starts inside the open editor, so the expected strings leave out the editor's
      // own caption in braces.
      Trace t(g);
      ClickEntry(e, c.clicked);
      trace = t.str();
      count = U(e.Label1.caption);
      // Answering OK writes the result to disk, where the loop can compare it after the editor has
      // closed.
      return true;
    };
    EXPECT_TRUE(f.dictionary.Edit(f.dictionary.LibraryPath)) << c.name;
    EXPECT_EQ(trace, c.trace) << c.name;
    EXPECT_EQ(g.dir.ReadWords("Library.txt"), c.after) << c.name;
    // The count is read before the editor closes, so it shows that the caption follows each change
    // at once.
    EXPECT_EQ(count, "Кол-во Слов = " + std::to_string(c.after.size())) << c.name;
  }
}

// Adding trims, capitalises and sorts as changing does, but it doesn't look for duplicates: кот
// typed into a list that has кот adds Кот right after it. Empty or blank text adds nothing and
// asks nothing, and a cancelled box is ignored even if it holds text.
TEST(WordEditor, AddRules) {
  struct Case {
    FakeDialogs::Input input;
    std::vector<std::string> after;
  } cases[] = {
      {{true, "кот"}, {"Дом", "кот", "Кот"}},  // already there: added a second time, after it
      {{true, "  ёж "}, {"Дом", "Ёж", "кот"}}, {{true, "*кит"}, {"*кит", "Дом", "кот"}}, {{true, ""}, {"Дом", "кот"}},
      {{true, "   "}, {"Дом", "кот"}},         {{false, "кит"}, {"Дом", "кот"}},
  };
  for (const auto& c : cases) {
    Game g;
    g.dir.WriteWords("LWP1.txt", {"кот", "Дом"});
    TForm1& f = g.Start();
    // EnterEditing uses up its password input here, so the word queued inside the editor is the
    // only input left for the add button.
    EnterEditing(g, f, {"КОТОФЕЙ"});
    g.ClearRecords();
    std::string trace, count;
    g.dialogs.editor = [&](WordEditor& e) {
      g.dialogs.inputs.push_back(c.input);
      Trace t(g);
      e.BitBtn1Click();
      trace = t.str();
      count = U(e.Label1.caption);
      return true;
    };
    EXPECT_TRUE(EditWord(g, f, 1)) << c.input.text;
    EXPECT_EQ(trace, "<Новое Слово|Введите Слово :|> ") << c.input.text;
    EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), c.after) << c.input.text;
    EXPECT_EQ(count, "Кол-во Слов = " + std::to_string(c.after.size())) << c.input.text;
  }
}

TEST(WordEditor, OpensSortedWithCountAndCaption) {
  Game g;
  // The entries are out of order on purpose. The sort ignores case, placing Ель before ёж, and
  // counts a leading blank, which puts Аист first. The file is that of word 3, АВТОМОБИЛЬ.
  g.dir.WriteWords("LWP3.txt", {"яма", " Аист", "ёж", "Ель"});
  TForm1& f = g.Start();
  EXPECT_EQ(U(f.references.DlgListWord.Label1.caption), "Всего Слов = ");  // before the first opening
  std::vector<std::string> shown;
  std::string count;
  g.dialogs.editor = [&](WordEditor& e) {
    shown = Game::Items(e.ListBox1);
    count = U(e.Label1.caption);
    return false;
  };
  EnterEditing(g, f, {"ПАРОХОД", "САМОЛЕТ", "АВТОМОБИЛЬ"});
  g.ClearRecords();
  Trace t(g);
  EXPECT_FALSE(EditWord(g, f, 3));
  EXPECT_EQ(t.str(), "{АВТОМОБИЛЬ} ");
  EXPECT_EQ(shown, (std::vector<std::string>{" Аист", "Ель", "ёж", "яма"}));
  EXPECT_EQ(count, "Кол-во Слов = 4");
  EXPECT_FALSE(f.dictionary.Edit(g.dir / "Library.txt"));
  // The trace goes on growing, so the first caption is still there before the second. The same
  // callback refreshes count, and the missing Library.txt makes it 0.
  EXPECT_EQ(t.str(), "{АВТОМОБИЛЬ} {Словарь Программы} ");
  EXPECT_EQ(count, "Кол-во Слов = 0");
}

TEST(WordEditor, CancelDropsTheChangesAndTheNextOpeningReloads) {
  Game g;
  g.dir.WriteWords("LWP1.txt", {"кот", "Дом"});
  const std::string before = g.dir.Read("LWP1.txt");
  TForm1& f = g.Start();
  g.dialogs.editor = [&](WordEditor& e) {
    // One addition and one deletion are made, so both kinds of change have to vanish on Cancel.
    g.dialogs.Type("кит");
    e.BitBtn1Click();
    e.ListBox1.items.Delete(0);
    return false;
  };
  EXPECT_FALSE(EditKotofei(g, f));
  EXPECT_EQ(g.dir.Read("LWP1.txt"), before);
  std::vector<std::string> shown;
  g.dialogs.editor = [&](WordEditor& e) {
    shown = Game::Items(e.ListBox1);
    return false;
  };
  // The second opening must show the file's two words again, not what the cancelled session left
  // in the list box.
  EXPECT_FALSE(EditWord(g, f, 1));
  EXPECT_EQ(shown, (std::vector<std::string>{"Дом", "кот"}));
}

TEST(WordEditor, OkWritesTheWholeListSorted) {
  Game g;
  g.dir.Write("LWP1.txt", C("кот\nДом"));  // LF only, no last line end
  TForm1& f = g.Start();
  EXPECT_TRUE(EditKotofei(g, f));
  // OK alone rewrites the file, even with nothing changed: the words are sorted and each line now
  // ends in CR LF, the last one too.
  EXPECT_EQ(g.dir.Read("LWP1.txt"), C("Дом\r\nкот\r\n"));
}

TEST(WordEditor, OkOnAMissingFileCreatesAnEmptyOne) {
  Game g;
  TForm1& f = g.Start();
  std::string count;
  g.dialogs.editor = [&](WordEditor& e) {
    count = U(e.Label1.caption);
    return true;
  };
  // КОТОФЕЙ is the seventh word, so its list is LWP7.txt, which doesn't exist yet.
  EnterEditing(g, f, {"А", "Б", "В", "Г", "Д", "Е", "КОТОФЕЙ"});
  EXPECT_TRUE(EditWord(g, f, 7));
  EXPECT_EQ(count, "Кол-во Слов = 0");
  ASSERT_TRUE(g.dir.Exists("LWP7.txt"));
  // An empty list is saved as zero bytes, not as a single line end.
  EXPECT_EQ(g.dir.Read("LWP7.txt"), "");
}

TEST(WordEditor, FailedSaveAnswersFalseAndKeepsTheFile) {
  Game g;
  g.dir.WriteWords("LWP1.txt", {"кот"});
  TForm1& f = g.Start();
  g.dialogs.editor = [&](WordEditor& e) {
    g.dialogs.Type("кит");
    e.BitBtn1Click();
    return true;
  };
  // This writes ListWord.txt, so it has to come before the folder is made read-only.
  EnterEditing(g, f, {"КОТОФЕЙ"});
  ASSERT_EQ(::chmod(g.dir.path().c_str(), 0555), 0);
  g.ClearRecords();
  Trace t(g);
  // The callback answered true, so this false comes from the error box of the failed save. EXPECT
  // is used because an ASSERT that failed here would return before the folder's rights are
  // restored.
  EXPECT_FALSE(EditWord(g, f, 1));
  ::chmod(g.dir.path().c_str(), 0755);
  EXPECT_EQ(t.str(),
            "{КОТОФЕЙ} <Новое Слово|Введите Слово :|> 16 [" + SaveFailed(g.dir / "LWP1.txt", kNoWriteRight) + "] ");
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), std::vector<std::string>{"кот"});
}

}  // namespace
}  // namespace furba::test
