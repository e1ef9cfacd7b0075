// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock: the elapsed time on the clock face, also across a wrap of
// the millisecond counter, and the end of the game at the time limit.
#include <gtest/gtest.h>

#include "game_helpers.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

TEST(GameClock, ShowsTheElapsedTime) {
  struct Case {
    uint32_t elapsed;
    // The face holds minutes and seconds only, cut down to whole seconds: 65400 ms gives 01:05.
    // Whole hours go to a label of their own, so 3661000 ms gives 01:01 beside "1 час".
    const char* minutesAndSeconds;
    const char* hours;
  } cases[] = {
      {0, "00:00", ""},
      {999, "00:00", ""},
      {65400, "01:05", ""},
      {10 * 60000 + 9000, "10:09", ""},
      {59 * 60000 + 59999, "59:59", ""},
      {3600000, "00:00", "1 час"},
      {3600000 + 61000, "01:01", "1 час"},
      {2 * 3600000 + 5000, "00:05", "2 час"},
  };
  // The counter's start far from and just below 2^32, where it wraps during the game.
  for (uint32_t start : {1000u, 0xFFFFFFFFu - 499u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(c.elapsed));
      Game g;
      WriteBoard(g, "ПАРОХОД");
      // With the later start, 4294966796, an elapsed 999 ms brings the counter round to 499; only
      // an unsigned difference still gives 999.
      g.ticks.now = start;
      TForm1& f = g.Start();
      // A limit of 600 minutes lies far beyond the longest case, just over two hours, so no tick
      // here ends the game.
      f.GameMinutes = 600;
      f.N2Click();
      EXPECT_EQ(f.Label4.caption, "00:00");
      g.ticks.now = start + c.elapsed;
      ASSERT_TRUE(g.Tick());
      EXPECT_EQ(f.Label4.caption, c.minutesAndSeconds);
      EXPECT_EQ(U(f.Label6.caption), c.hours);
      EXPECT_EQ(f.NowTick, start + c.elapsed);
      EXPECT_TRUE(f.Playing());
      EXPECT_TRUE(g.timer.enabled);
    }
  }
}

TEST(GameClock, EveryTickWritesTheHoursAfresh) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  TForm1& f = g.Start();
  f.GameMinutes = 600;
  f.N2Click();
  g.TickAfter(3600000);
  EXPECT_EQ(U(f.Label6.caption), "1 час");
  // Moving the start up to the last tick makes the next elapsed time 1000 ms, so an hours label
  // left over from the earlier tick would show.
  f.StartTick = f.NowTick;
  g.TickAfter(1000);
  EXPECT_EQ(f.Label4.caption, "00:01");
  EXPECT_EQ(f.Label6.caption, "");
}

TEST(GameClock, EndsAtTheFirstTickAtOrPastTheLimit) {
  struct Case {
    int32_t minutes;
    // From 0xFFFFFFFF the counter wraps after one millisecond: with 5 minutes the last tick in
    // play is at 299998 and the end at 299999.
    uint32_t start;
  } cases[] = {{15, 1000}, {60, 1000}, {15, 0xFFFFFFFFu - 200000u}, {5, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    Game g;
    WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
    g.ticks.now = c.start;
    TForm1& f = g.Start();
    f.GameMinutes = c.minutes;
    f.N2Click();
    const uint32_t limit = static_cast<uint32_t>(c.minutes) * 60000u;
    g.ticks.now = c.start + limit - 1;
    ASSERT_TRUE(g.Tick());
    EXPECT_TRUE(f.Playing());
    EXPECT_TRUE(g.timer.enabled);
    // Drops what the start and the earlier tick recorded, so that the events below are those of
    // the ending alone, in order.
    g.ClearRecords();
    g.ticks.now = c.start + limit;
    // The timer stays off while the boxes of the end wait.
    g.dialogs.whileWaiting = [&] { EXPECT_FALSE(g.timer.enabled); };
    ASSERT_TRUE(g.Tick());
    EXPECT_FALSE(f.Playing());
    EXPECT_FALSE(g.timer.enabled);
    EXPECT_EQ(g.events, (Strings{"MP1 Victoria.wav", "beep 64", "MP1 AblBla.wav",
                                 "box Эх ты, - ФУРБА !  Не забудь Слона забрать ...", "beep 64",
                                 "box Ну что, Малявка !  Время вышло !"}));
    EXPECT_EQ(g.dialogs.LastShown().kind, BoxKind::Information);
    // With the game over and the timer off, a further tick is not delivered.
    EXPECT_FALSE(g.Tick());
  }
}

TEST(GameClock, ALateTickEndsTheGameToo) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  TForm1& f = StartGame(g);
  // One jump with no ticks between: the face must show the late tick's own time before the game
  // ends.
  g.TickAfter(40 * 60000);
  EXPECT_FALSE(f.Playing());
  EXPECT_EQ(f.Label4.caption, "40:00");
  EXPECT_EQ(g.dialogs.LastMessage(), "Ну что, Малявка !  Время вышло !");
}

}  // namespace
}  // namespace furba::test
