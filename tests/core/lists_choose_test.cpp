// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the reference word, the dispatch of clicks in ListProg, and which
// list command runs in which mode.
#include <gtest/gtest.h>

#include "core/game_helpers.h"
#include "core/lists_trace.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

// The tests drive the form through a Game fixture: they write ListWord.txt into its folder, call
// Start, then fire the menu handlers N14Click to N17Click or clicks on rows of ListProg. The
// outcome is read from WordNumber, ListMode, Choosing and the captions. A Trace gathers the boxes
// and beeps into one string, and the constants here are bracketed message texts expected in it.
// Start-up output is dropped with ClearRecords before the Trace is made. Some tests overwrite
// parts of the board through SetBoard after Start, to reach a state without playing through it.
const std::string kNotKnown = "[Программе НЕ известен Список Слов-Эталонов для Игры !!!] ";
const std::string kEditing = "[Список Слов-Эталонов - в режиме Редактирования. Выберете Stop !] ";
const std::string kChoosing = "[Список Слов-Эталонов - в режиме Выбора Слова. Выберете Stop !] ";
const std::string kOther = "[Список Слов-Эталонов - в ином режиме. Выберете Stop !] ";

// Every property that N14Click must reset is first set the wrong way round, so a step missing from
// the command shows up as a failed expectation.
TEST(ReferenceChoice, ShowsTheListUnsortedAndForgetsTheChoice) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ЯБЛОКО", "  АВТОМОБИЛЬ ", "ПАРОХОД"});
  TForm1& f = g.Start();
  // Start picks word 1 when the first line holds a word. Without this check the 0 expected below
  // could mean that nothing was ever chosen.
  ASSERT_EQ(f.WordNumber(), 1);
  // What a game leaves in ListProg: a sorted program list under a count.
  f.ListProg.items.SetSorted(true);
  f.ListProg.items.Add(C("кот"));
  f.ListProg.visible = false;
  f.Image2.visible = false;
  f.Label5.visible = true;
  f.Label2.caption = C("Кол-во слов = 1");
  g.ClearRecords();
  Trace t(g);

  f.N14Click();

  EXPECT_EQ(t.str(), "");
  EXPECT_TRUE(f.Choosing());
  EXPECT_EQ(f.ListMode(), Mode::None);
  // Zero stands for no chosen word; real numbers start at 1.
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_EQ(U(f.Label1.caption), "ЯБЛОКО");  // untouched until a click
  EXPECT_FALSE(f.ListProg.items.Sorted());
  // The rows keep the file's order and its blanks, because a row's index gives the word number.
  // Sorting would put АВТОМОБИЛЬ first and give it number 1 instead of 2.
  EXPECT_EQ(Game::Items(f.ListProg), (std::vector<std::string>{"ЯБЛОКО", "  АВТОМОБИЛЬ ", "ПАРОХОД"}));
  EXPECT_TRUE(f.ListProg.visible);
  EXPECT_TRUE(f.Image2.visible);
  EXPECT_TRUE(f.Label2.visible);
  EXPECT_EQ(f.Label2.caption, "");
  EXPECT_FALSE(f.Label5.visible);
}

// The word number is the clicked row plus one: a click on row 2 chooses word 3.
TEST(ReferenceChoice, ClicksChooseByLineNumberAndSkipBlankLines) {
  Game g;
  // Blank lines stay in the list as rows, so they don't shift the numbers after them. ПАРОХОД is
  // the second real word but the third line, hence number 3.
  g.dir.WriteWords("ListWord.txt", {"КОТОФЕЙ", "   ", "ПАРОХОД", "  автомобиль  ", ""});
  TForm1& f = g.Start();
  f.N14Click();
  struct Step {
    int click;
    int wordNumber;
    const char* label1;
  } steps[] = {
      {1, 0, "КОТОФЕЙ"},     // blank right after the command: still none, old caption
      {2, 3, "ПАРОХОД"},     // the third line: LWP3.txt and LWU3.txt
      {4, 3, "ПАРОХОД"},     // an empty line keeps the choice
      {3, 4, "автомобиль"},  // trimmed, in its stored case
      {0, 1, "КОТОФЕЙ"},
  };
  // All the steps run on one form, so each expectation depends on the choice left by the step
  // before it; the rows can't be reordered freely.
  for (const auto& s : steps) {
    Click(g.f(), s.click);
    EXPECT_EQ(f.WordNumber(), s.wordNumber) << s.click;
    EXPECT_EQ(U(f.Label1.caption), s.label1) << s.click;
  }
  // A click on a blank line is ignored silently, with neither a box nor a beep.
  EXPECT_TRUE(g.dialogs.shown.empty());
  EXPECT_TRUE(g.beeper.beeps.empty());
}

TEST(ReferenceChoice, BlankFirstLineThenWord) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"", "ПАРОХОД"});
  TForm1& f = g.Start();
  // Start chooses word 1 only if the first line has text; here it leaves no word chosen.
  EXPECT_EQ(f.WordNumber(), 0);
  f.N14Click();
  Click(g.f(), 1);
  EXPECT_EQ(f.WordNumber(), 2);
  EXPECT_EQ(U(f.Label1.caption), "ПАРОХОД");
}

TEST(ReferenceChoice, RunningTheCommandAgainReloadsAndForgets) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"КОТОФЕЙ", "ПАРОХОД"});
  TForm1& f = g.Start();
  f.N14Click();
  Click(g.f(), 1);
  ASSERT_EQ(f.WordNumber(), 2);
  // The file grows between the two commands, so a count of 3 proves that the second one reads the
  // disk again and doesn't reuse the two rows already loaded.
  g.dir.WriteWords("ListWord.txt", {"КОТОФЕЙ", "ПАРОХОД", "САМОЛЕТ"});
  f.N14Click();
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_TRUE(f.Choosing());
  EXPECT_EQ(f.ListProg.items.Count(), 3);
}

TEST(ReferenceChoice, MissingListIsReportedAndNothingStaleIsChosen) {
  Game g;
  TForm1& f = g.Start();
  // The last game's program list, which is not the reference list.
  f.ListProg.items.Add(C("Кот"));
  g.ClearRecords();
  Trace t(g);
  f.N14Click();
  EXPECT_EQ(t.str(), "16 " + kNotKnown);
  // Choosing mode is entered even though the load failed. The emptied list is what keeps a later
  // click from picking the stale Кот.
  EXPECT_TRUE(f.Choosing());
  EXPECT_EQ(f.ListProg.items.Count(), 0);
  EXPECT_TRUE(f.ListProg.visible);
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_EQ(U(f.Label1.caption), "?????");
}

// Where a click in ListProg goes, by the window's state.
TEST(ReferenceChoice, ClickDispatch) {
  // The rows give the order of precedence: a running game blocks the click even while choosing,
  // and choosing combined with deleting or editing does nothing at all. Idle and adding ignore
  // clicks too.
  struct Case {
    const char* name;
    bool playing;
    Mode mode;
    bool choosing;
    const char* trace;  // what the click shows
    int wordNumber;     // after the click
  } cases[] = {
      {"playing", true, Mode::None, true, "", 0},
      {"choosing", false, Mode::None, true, "", 2},
      {"idle", false, Mode::None, false, "", 0},
      {"adding", false, Mode::Adding, false, "", 0},
      {"deleting", false, Mode::Deleting, false, "32 [Удалить это слово ПАРОХОД ?] ", 0},
      {"deleting and choosing", false, Mode::Deleting, true, "", 0},
      {"editing", false, Mode::Editing, false, "{ПАРОХОД} ", 0},
      {"editing and choosing", false, Mode::Editing, true, "", 0},
  };
  for (const auto& c : cases) {
    Game g;
    g.dir.WriteWords("ListWord.txt", {"КОТОФЕЙ", "ПАРОХОД"});
    TForm1& f = g.Start();
    f.N14Click();
    // N14Click above is used to fill ListProg. The state it leaves is then overwritten, which also
    // allows combinations such as deleting while choosing.
    SetBoard(f, &Board::number, 0);
    SetBoard(f, &Board::playing, c.playing);
    SetBoard(f, &Board::mode, c.mode);
    SetBoard(f, &Board::choosing, c.choosing);
    // Cancel at the question and false from the editor let the click show where it went without
    // changing a list, so ListWord.txt must still have two words in each case.
    g.dialogs.Answer(BoxAnswer::Cancel);
    g.dialogs.editor = [](WordEditor&) { return false; };
    g.ClearRecords();
    Trace t(g);
    Click(g.f(), 1);
    EXPECT_EQ(t.str(), c.trace) << c.name;
    EXPECT_EQ(f.WordNumber(), c.wordNumber) << c.name;
    EXPECT_EQ(g.dir.ReadWords("ListWord.txt").size(), 2u) << c.name;
  }
}

TEST(ReferenceChoice, ClickWithoutSelectionIsIgnored) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"КОТОФЕЙ"});
  TForm1& f = g.Start();
  // Deleting mode is entered because a click on a real row would bring up a question there.
  // Silence therefore shows that the index itself was rejected: -1 is no selection, and 5 lies
  // past the only row, 0.
  f.N16Click();
  g.ClearRecords();
  Click(g.f(), -1);
  Click(g.f(), 5);
  EXPECT_TRUE(g.dialogs.shown.empty());
  EXPECT_TRUE(g.beeper.beeps.empty());
}

// Each list command in each situation: what it shows and the mode it leaves.
TEST(ListModes, CommandsAndRefusals) {
  // These are unscoped enums so that std::to_string can print them as numbers in the failure label
  // below, such as 2/1 for Adding with N15.
  enum Situation { Playing, Choosing, Adding, Deleting, Editing };
  enum Command { N14, N15, N16, N17 };
  struct Case {
    Situation situation;
    Command command;
    std::string trace;
    Mode modeAfter;
    bool choosingAfter;
    bool runs;  // the command runs (and forgets the chosen word) rather than being refused
  };
  const std::string addBox = "<НОВОЕ Слово-Эталон|Введите Слово|> ";
  // The twenty rows pair five situations with four commands. Repeating the command of the current
  // mode runs it again, while another mode's command is refused. During a game N17 is refused
  // before the password is asked, but in adding or deleting mode the password comes first and the
  // refusal after it.
  const Case cases[] = {
      {Playing, N14, "", Mode::None, false, false},
      {Playing, N15, "0 ", Mode::None, false, false},
      {Playing, N16, "0 ", Mode::None, false, false},
      {Playing, N17, "0 ", Mode::None, false, false},
      {Choosing, N14, "", Mode::None, true, true},
      {Choosing, N15, "16 " + kChoosing, Mode::None, true, false},
      {Choosing, N16, "16 " + kChoosing, Mode::None, true, false},
      {Choosing, N17, "16 " + kChoosing, Mode::None, true, false},
      {Adding, N14, "16 " + kEditing, Mode::Adding, false, false},
      {Adding, N15, addBox, Mode::Adding, false, true},
      {Adding, N16, "16 " + kOther, Mode::Adding, false, false},
      {Adding, N17, kPasswordAsk + "16 " + kOther, Mode::Adding, false, false},
      {Deleting, N14, "16 " + kEditing, Mode::Deleting, false, false},
      {Deleting, N15, "16 " + kOther, Mode::Deleting, false, false},
      {Deleting, N16, "", Mode::Deleting, false, true},
      {Deleting, N17, kPasswordAsk + "16 " + kOther, Mode::Deleting, false, false},
      {Editing, N14, "16 " + kEditing, Mode::Editing, false, false},
      {Editing, N15, "16 " + kOther, Mode::Editing, false, false},
      {Editing, N16, "16 " + kOther, Mode::Editing, false, false},
      {Editing, N17, kPasswordAsk, Mode::Editing, false, true},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.situation) + "/" + std::to_string(c.command);
    Game g;
    g.dir.WriteWords("ListWord.txt", {"КОТОФЕЙ", "ПАРОХОД"});
    TForm1& f = g.Start();
    switch (c.situation) {
      case Playing:
        SetBoard(f, &Board::playing, true);
        break;
      case Choosing:
        f.N14Click();
        break;
      case Adding:
        // The cancelled input lets N15 enter adding mode without adding a word, so the list keeps
        // its two entries.
        g.dialogs.CancelInput();
        f.N15Click();
        break;
      case Deleting:
        f.N16Click();
        break;
      case Editing:
        g.dialogs.Type("kolbex");
        f.N17Click();
        break;
    }
    // An input left over from the setup would be taken by the command under test and spoil its
    // trace.
    ASSERT_TRUE(g.dialogs.inputs.empty()) << name;
    // Set after the setup, since the commands used there reset the number themselves. From here a
    // 1 that survives means refused, and a 0 means the command ran.
    SetBoard(f, &Board::number, 1);
    g.ClearRecords();
    if (c.command == N15) g.dialogs.CancelInput();
    if (c.command == N17) g.dialogs.Type("kolbex");
    Trace t(g);
    switch (c.command) {
      case N14:
        f.N14Click();
        break;
      case N15:
        f.N15Click();
        break;
      case N16:
        f.N16Click();
        break;
      case N17:
        f.N17Click();
        break;
    }
    EXPECT_EQ(t.str(), c.trace) << name;
    EXPECT_EQ(f.ListMode(), c.modeAfter) << name;
    EXPECT_EQ(f.Choosing(), c.choosingAfter) << name;
    // A refusal changes nothing; a command that runs forgets the chosen word.
    EXPECT_EQ(f.WordNumber(), c.runs ? 0 : 1) << name;
  }
}

TEST(ListModes, EnteringAModeShowsTheReferenceList) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ЯБЛОКО", "ПАРОХОД"});
  TForm1& f = g.Start();
  f.N14Click();
  SetBoard(f, &Board::choosing, false);  // as "Стоп" leaves it
  // Sorted and Label5 are set as a finished game would leave them, so the checks below show that
  // entering a mode cleans them up just as N14Click does.
  f.ListProg.items.SetSorted(true);
  f.Label5.visible = true;
  f.N16Click();
  EXPECT_EQ(f.ListMode(), Mode::Deleting);
  EXPECT_FALSE(f.Choosing());
  EXPECT_EQ(f.WordNumber(), 0);
  EXPECT_EQ(U(f.Label1.caption), "ЯБЛОКО");
  EXPECT_FALSE(f.ListProg.items.Sorted());
  // Sorting would have swapped the two words, as П comes before Я, so this order proves that
  // sorting was off when the list was filled.
  EXPECT_EQ(Game::Items(f.ListProg), (std::vector<std::string>{"ЯБЛОКО", "ПАРОХОД"}));
  EXPECT_TRUE(f.ListProg.visible && f.Image2.visible && f.Label2.visible);
  EXPECT_FALSE(f.Label5.visible);
}

TEST(ListModes, ChoosingIsRefusedWhileDeletingAndDeletingGoesOn) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ЯБЛОКО", "ПАРОХОД"});
  TForm1& f = g.Start();
  f.N16Click();
  // This refused command must not set the choosing flag: with deleting and choosing both set, the
  // click below would do nothing instead of asking about ЯБЛОКО.
  f.N14Click();
  g.ClearRecords();
  g.dialogs.Answer(BoxAnswer::Cancel);
  Trace t(g);
  Click(g.f(), 0);
  EXPECT_EQ(t.str(), "32 [Удалить это слово ЯБЛОКО ?] ");
}

TEST(ListModes, MissingListStillEntersTheMode) {
  Game g;
  TForm1& f = g.Start();
  g.ClearRecords();
  Trace t(g);
  f.N16Click();
  EXPECT_EQ(t.str(), "16 " + kNotKnown);
  // The missing file is reported, but the mode changes all the same.
  EXPECT_EQ(f.ListMode(), Mode::Deleting);
}

}  // namespace
}  // namespace furba::test
