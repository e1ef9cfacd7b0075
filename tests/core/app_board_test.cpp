// SPDX-License-Identifier: GPL-3.0-or-later
// What a box lets happen: the answer counts (Awaited) unless a game started or
// ended, the lists were taken over, another word was chosen or a mode entered
// while the box was open; it counts through what leaves them alone.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/game_helpers.h"

namespace furba::test {
namespace {

TEST(Board, AnAnswerCountsOnlyWhileTheBoardStays) {
  using Step = std::function<void(Game&, TForm1&)>;
  const Step play = [](Game&, TForm1& f) { f.N2Click(); };
  const Step playAndStop = [](Game&, TForm1& f) {
    f.N2Click();
    f.N8Click();
  };
  const Step choose = [](Game&, TForm1& f) { f.N14Click(); };
  const auto click = [](int line) { return [line](Game&, TForm1& f) { Click(f, line); }; };
  const struct Case {
    const char* what;
    Step before;  // the board the box is shown on
    Step during;  // what runs while the box is open
    bool stands;
  } cases[] = {
      {"a tick and a player's word", play,
       [](Game& g, TForm1&) {
         EXPECT_TRUE(g.TickAfter(1000));
         g.Enter("пар");
       },
       true},
      {"the next music track", play, [](Game& g, TForm1&) { g.music.Finish(); }, true},
      {"the game ended by the clock", play, [](Game& g, TForm1&) { EXPECT_TRUE(g.TickAfter(15 * 60 * 1000)); }, false},
      {"the game stopped", play, [](Game&, TForm1& f) { f.N8Click(); }, false},
      {"a game started", playAndStop, play, false},
      // Everything the board shows is as before except its lists.
      {"the board cleared by a whole other game", playAndStop, playAndStop, false},
      {"another word chosen", choose, click(1), false},
      {"the same word chosen again",
       [&](Game& g, TForm1& f) {
         choose(g, f);
         click(0)(g, f);
       },
       click(0), true},
      {"a list mode entered", playAndStop, [](Game&, TForm1& f) { f.N16Click(); }, false},
      {"the reference list shown for choosing", playAndStop, choose, false},
      {"a reference word added",
       [](Game& g, TForm1& f) {
         g.dialogs.CancelInput();
         f.N15Click();  // adding, nothing added yet
       },
       [](Game& g, TForm1& f) {
         g.dialogs.Type("вертолет");
         f.N15Click();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "САМОЛЕТ"});
    g.dir.WriteWords("LWP1.txt", {"Ход"});
    g.dir.WriteWords("Library.txt", {});
    TForm1& f = g.Start();
    c.before(g, f);
    bool ran = false;
    OnFirstBox(g, [&] {
      ran = true;
      c.during(g, f);
    });
    const std::optional<BoxAnswer> answer = f.Ask(BoxKind::Information, "?");
    ASSERT_TRUE(ran);
    EXPECT_EQ(answer.has_value(), c.stands);
    if (answer) {
      EXPECT_EQ(*answer, BoxAnswer::Ok);
    }
  }
}

}  // namespace
}  // namespace furba::test
