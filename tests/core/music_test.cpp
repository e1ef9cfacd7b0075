// SPDX-License-Identifier: GPL-3.0-or-later
// The music cycle, the "Музыка" and "Звук" switches, the sounds' missing and
// unplayable files and the About box command.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

using Names = std::vector<std::string>;

// What a game start does for the music: a game is on, the cycle restarts at
// track 1 under the name the game start uses.
void GameStartsMusic(TForm1& f) {
  SetBoard(f, &Board::playing, true);
  f.sound.TrackNumber = 1;
  EXPECT_TRUE(f.PlayTrack(f.PathOf("Canon.mid")));
}

std::string MissingTrack(const Game& g, const std::string& name) { return test::MissingTrack(g.dir / name); }

std::string MissingEffect(const Game& g, const std::string& name) { return test::MissingEffect(g.dir / name); }

TEST(Music, NaturalEndsRunTheCycleRoundAndOnAfterTheGame) {
  Game g;
  g.Start();
  GameStartsMusic(g.f());
  for (int i = 0; i < 5; ++i) g.music.Finish();
  SetBoard(g.f(), &Board::playing, false);  // the game is over; the music goes on
  g.music.Finish();                         // track 6 ends: track 1 follows
  g.music.Finish();
  EXPECT_EQ(g.music.played, (Names{"canon.mid", "gmanutcr.mid", "gmarag.mid", "gmconcer.mid", "gmmviol.mid",
                                   "gmviolin.mid", "canon.mid", "gmanutcr.mid"}));
  EXPECT_EQ(g.f().sound.TrackNumber, 2);
  EXPECT_TRUE(g.f().sound.MusicPlaying);
  EXPECT_TRUE(g.dialogs.shown.empty());
}

TEST(Music, OnlyASuccessfulEndAdvances) {
  for (NotifyResult r : {NotifyResult::Superseded, NotifyResult::Aborted, NotifyResult::Failure}) {
    Game g;
    g.Start();
    GameStartsMusic(g.f());
    g.f().MP2Notify(r);
    EXPECT_EQ(g.music.played, Names{"canon.mid"});
    EXPECT_EQ(g.f().sound.TrackNumber, 1);
  }
}

TEST(Music, NewGameCutsTheTrackOffAndRestartsAtTrackOne) {
  Game g;
  g.Start();
  GameStartsMusic(g.f());
  for (int i = 0; i < 3; ++i) g.music.Finish();
  ASSERT_EQ(g.f().sound.TrackNumber, 4);
  SetBoard(g.f(), &Board::playing, false);
  GameStartsMusic(g.f());  // cuts track 4 off
  g.music.Deliver();       // its notification starts nothing
  EXPECT_EQ(g.music.played.back(), "canon.mid");
  EXPECT_EQ(g.music.played.size(), 5u);
  EXPECT_EQ(g.f().sound.TrackNumber, 1);
  g.music.Finish();
  EXPECT_EQ(g.music.played.back(), "gmanutcr.mid");
}

TEST(Music, SwitchingOffStopsTheTrackAndNothingFollows) {
  Game g;
  g.Start();
  GameStartsMusic(g.f());
  g.music.Finish();
  g.music.calls.clear();
  g.f().N19Click();
  EXPECT_FALSE(g.f().N19.checked);
  EXPECT_FALSE(g.f().sound.MusicOn);
  EXPECT_FALSE(g.f().sound.MusicPlaying);
  EXPECT_EQ(g.music.calls, Names{"stop"});
  EXPECT_FALSE(g.music.playing);
  g.music.Deliver();  // the stop's notification
  g.music.Finish();
  EXPECT_EQ(g.music.played, (Names{"canon.mid", "gmanutcr.mid"}));
  EXPECT_EQ(g.f().sound.TrackNumber, 2);
}

TEST(Music, AStaleNaturalEndAfterSwitchingOffPlaysNothing) {
  Game g;
  g.Start();
  GameStartsMusic(g.f());
  g.music.playing = false;  // the track has ended, its report not yet handled
  g.music.pending.push_back(NotifyResult::Successful);
  g.f().N19Click();
  g.music.Deliver();
  EXPECT_EQ(g.music.played, Names{"canon.mid"});
  EXPECT_FALSE(g.f().sound.MusicPlaying);
  EXPECT_TRUE(g.dialogs.shown.empty());
}

TEST(Music, SwitchingOffBeforeAnyGameOnlyChangesFlagsAndMark) {
  Game g;
  g.Start();
  g.ClearRecords();
  g.f().N19Click();
  EXPECT_FALSE(g.f().N19.checked);
  EXPECT_FALSE(g.f().sound.MusicOn);
  EXPECT_FALSE(g.f().sound.MusicPlaying);
  EXPECT_TRUE(g.music.calls.empty());
  EXPECT_EQ(g.f().sound.TrackNumber, 0);
}

TEST(Music, SwitchingOnOutsideAGamePlaysNothingUntilTheNextGame) {
  Game g;
  g.Start();
  g.f().N19Click();
  g.ClearRecords();
  g.f().N19Click();
  EXPECT_TRUE(g.f().N19.checked);
  EXPECT_TRUE(g.f().sound.MusicOn);
  EXPECT_FALSE(g.f().sound.MusicPlaying);
  EXPECT_TRUE(g.music.calls.empty());
  GameStartsMusic(g.f());
  EXPECT_EQ(g.music.played, Names{"canon.mid"});
}

TEST(Music, SwitchingOnDuringAGameStartsTrackOne) {
  Game g;
  g.Start();
  GameStartsMusic(g.f());
  for (int i = 0; i < 3; ++i) g.music.Finish();
  g.f().N19Click();
  g.music.Deliver();
  g.music.played.clear();
  g.f().N19Click();
  EXPECT_TRUE(g.f().N19.checked);
  EXPECT_TRUE(g.f().sound.MusicOn);
  EXPECT_TRUE(g.f().sound.MusicPlaying);
  EXPECT_EQ(g.f().sound.TrackNumber, 1);
  EXPECT_EQ(g.music.played, Names{"canon.mid"});
  g.music.Finish();
  EXPECT_EQ(g.music.played, (Names{"canon.mid", "gmanutcr.mid"}));
}

TEST(Music, MissingLaterTrackStopsTheMusicEachTimeItIsReached) {
  Game g;
  std::filesystem::remove(g.dir / "gmarag.mid");
  g.Start();
  GameStartsMusic(g.f());
  g.music.Finish();
  g.music.Finish();  // track 3 is missing
  EXPECT_EQ(g.dialogs.Messages(), Names{MissingTrack(g, "gmarag.mid")});
  EXPECT_EQ(g.dialogs.LastShown().kind, BoxKind::Information);
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_FALSE(g.f().sound.MusicOn);
  EXPECT_FALSE(g.f().sound.MusicPlaying);
  EXPECT_TRUE(g.f().N19.checked);  // the mark stays
  EXPECT_EQ(g.music.played, (Names{"canon.mid", "gmanutcr.mid"}));
  g.music.Finish();  // nothing plays, nothing more is said
  EXPECT_EQ(g.dialogs.Messages().size(), 1u);

  // Off and on again: track 1 plays, and the music stops again at track 3.
  g.f().N19Click();
  g.f().N19Click();
  EXPECT_TRUE(g.f().sound.MusicOn);
  g.music.Finish();
  g.music.Finish();
  EXPECT_EQ(g.music.played, (Names{"canon.mid", "gmanutcr.mid", "canon.mid", "gmanutcr.mid"}));
  EXPECT_EQ(g.dialogs.Messages(), (Names{MissingTrack(g, "gmarag.mid"), MissingTrack(g, "gmarag.mid")}));
  EXPECT_FALSE(g.f().sound.MusicOn);
}

TEST(Music, MissingFirstTrackIsReportedAgainAtOnceWhenSwitchedOffAndOn) {
  Game g;
  std::filesystem::remove(g.dir / "canon.mid");
  g.Start();
  GameStartsMusic(g.f());
  EXPECT_EQ(g.dialogs.Messages(), Names{MissingTrack(g, "Canon.mid")});
  EXPECT_FALSE(g.f().sound.MusicOn);
  g.f().N19Click();
  g.f().N19Click();
  EXPECT_EQ(g.dialogs.Messages(), (Names{MissingTrack(g, "Canon.mid"), MissingTrack(g, "canon.mid")}));
  EXPECT_EQ(g.beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop, kBeepCriticalStop}));
  EXPECT_TRUE(g.music.played.empty());
  EXPECT_FALSE(g.f().sound.MusicOn);
  EXPECT_FALSE(g.f().sound.MusicPlaying);
}

// A file there but unplayable (damaged, or refused by the sound device) is
// reported when its play fails, as a missing one: one box, that sound off, the
// mark kept; the music cycle stops where it was.
TEST(Music, AnUnplayableTrackIsReportedOnceAndStopsTheCycle) {
  Game g;
  g.Start();
  GameStartsMusic(g.f());
  g.music.Finish();
  g.ClearRecords();
  g.music.Finish(NotifyResult::Failure);  // track 2 cannot play
  EXPECT_EQ(g.dialogs.Messages(), Names{MissingTrack(g, "gmanutcr.mid")});
  EXPECT_EQ(g.dialogs.LastShown().kind, BoxKind::Information);
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_FALSE(g.f().sound.MusicOn);
  EXPECT_FALSE(g.f().sound.MusicPlaying);
  EXPECT_TRUE(g.f().N19.checked);
  EXPECT_EQ(g.f().sound.TrackNumber, 2);
  EXPECT_TRUE(g.music.played.empty());

  // Off and on again, as after a missing track: track 1 plays and the box
  // comes again when track 2 fails again.
  g.f().N19Click();
  g.f().N19Click();
  g.music.Finish();
  g.music.Finish(NotifyResult::Failure);
  EXPECT_EQ(g.music.played, (Names{"canon.mid", "gmanutcr.mid"}));
  EXPECT_EQ(g.dialogs.Messages(), (Names{MissingTrack(g, "gmanutcr.mid"), MissingTrack(g, "gmanutcr.mid")}));
}

// Without a SoundFont no track can play: the box says so instead of blaming
// the track's file, once, and the music goes off as for a missing file.
TEST(Music, ATrackThatFailsForWantOfASoundFontSaysSo) {
  Game g;
  g.Start();
  g.music.lacksSoundFont = true;
  GameStartsMusic(g.f());
  g.ClearRecords();
  g.music.Finish(NotifyResult::Failure);
  EXPECT_EQ(g.dialogs.Messages(), Names{kNoSoundFont});
  EXPECT_EQ(g.dialogs.LastShown().kind, BoxKind::Information);
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_FALSE(g.f().sound.MusicOn);
  EXPECT_FALSE(g.f().sound.MusicPlaying);
  EXPECT_TRUE(g.f().N19.checked);

  // A missing track file is still told as such, before any play.
  g.ClearRecords();
  std::filesystem::remove(g.dir / "canon.mid");
  g.f().N19Click();
  g.f().N19Click();
  EXPECT_EQ(g.dialogs.Messages(), Names{MissingTrack(g, "canon.mid")});
}

TEST(Music, AFailureAfterTheMusicWasSwitchedOffSaysNothing) {
  Game g;
  g.Start();
  GameStartsMusic(g.f());
  g.music.playing = false;  // the play has failed, its report not yet handled
  g.music.pending.push_back(NotifyResult::Failure);
  g.f().N19Click();
  g.ClearRecords();
  g.music.Deliver();
  EXPECT_TRUE(g.dialogs.shown.empty());
  EXPECT_TRUE(g.beeper.beeps.empty());
}

TEST(Sound, AnUnplayableEffectIsReportedOnceAndSoundGoesOff) {
  Game g;
  g.Start();
  g.ClearRecords();
  g.effects.Finish(NotifyResult::Failure);  // the greeting could not play
  EXPECT_EQ(g.dialogs.Messages(), Names{MissingEffect(g, "Enter.wav")});
  EXPECT_EQ(g.dialogs.LastShown().kind, BoxKind::Information);
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_FALSE(g.f().sound.SoundOn);
  EXPECT_TRUE(g.f().N20.checked);
  g.f().N5Click();  // the next effect is skipped without a word
  EXPECT_TRUE(g.effects.played.empty());
  EXPECT_EQ(g.dialogs.Messages().size(), 1u);
}

TEST(Sound, OnlyAFailedEffectIsReportedAndTwoFailuresGiveOneBox) {
  struct Case {
    std::vector<NotifyResult> reports;
    size_t boxes;
  } cases[] = {
      {{NotifyResult::Successful}, 0},
      {{NotifyResult::Superseded}, 0},
      {{NotifyResult::Aborted}, 0},
      {{NotifyResult::Failure, NotifyResult::Failure}, 1},  // two effects failed in quick succession
  };
  for (const auto& c : cases) {
    Game g;
    g.Start();
    g.ClearRecords();
    g.effects.pending.assign(c.reports.begin(), c.reports.end());
    g.effects.Deliver();
    EXPECT_EQ(g.dialogs.shown.size(), c.boxes);
    EXPECT_EQ(g.f().sound.SoundOn, c.boxes == 0);
  }
}

TEST(Sound, SwitchFollowsTheMarkAndLetsAnEffectFinish) {
  Game g;
  g.Start();
  ASSERT_TRUE(g.effects.playing);  // the greeting still sounds
  g.effects.calls.clear();
  g.f().N20Click();
  EXPECT_FALSE(g.f().N20.checked);
  EXPECT_FALSE(g.f().sound.SoundOn);
  EXPECT_TRUE(g.effects.calls.empty());
  EXPECT_TRUE(g.effects.playing);
  g.f().N5Click();
  EXPECT_EQ(g.effects.played, Names{"Enter.wav"});
  g.f().N20Click();
  EXPECT_TRUE(g.f().N20.checked);
  EXPECT_TRUE(g.f().sound.SoundOn);
  g.f().N5Click();
  EXPECT_EQ(g.effects.played, (Names{"Enter.wav", "AblBla.wav"}));
}

TEST(Sound, MissingEffectIsReportedOnceUntilSoundIsSwitchedOnAgain) {
  Game g;
  std::filesystem::remove(g.dir / "AblBla.wav");
  g.Start();
  g.ClearRecords();
  g.f().N5Click();
  g.f().N24Click();  // another effect: silent, no message
  g.f().N24Click();
  EXPECT_EQ(g.dialogs.Messages(), Names{MissingEffect(g, "AblBla.wav")});
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_TRUE(g.effects.played.empty());
  EXPECT_FALSE(g.f().sound.SoundOn);
  EXPECT_TRUE(g.f().N20.checked);  // the mark stays

  g.f().N20Click();  // removes the mark; sound stays off
  EXPECT_FALSE(g.f().N20.checked);
  EXPECT_FALSE(g.f().sound.SoundOn);
  g.f().N20Click();  // sound on: the next effect tests its file again
  EXPECT_TRUE(g.f().sound.SoundOn);
  g.f().N24Click();  // slow mode on: AblBla.wav
  EXPECT_EQ(g.dialogs.Messages(), (Names{MissingEffect(g, "AblBla.wav"), MissingEffect(g, "AblBla.wav")}));
  EXPECT_TRUE(g.f().SlowProgram);  // the switch itself went through
  EXPECT_FALSE(g.f().sound.SoundOn);
}

TEST(About, PlaysItsSoundThenOpensTheBox) {
  Game g;
  g.Start();
  g.ClearRecords();
  Names playedWhenOpen;
  g.dialogs.whileWaiting = [&] { playedWhenOpen = g.effects.played; };
  g.f().N5Click();
  ASSERT_EQ(g.dialogs.shown.size(), 1u);
  EXPECT_EQ(g.dialogs.ShownAt(0).what, ShownBox::About);
  EXPECT_EQ(playedWhenOpen, Names{"AblBla.wav"});
  EXPECT_TRUE(g.beeper.beeps.empty());
}

TEST(About, OpensDuringAGameWithTheClockRunning) {
  Game g;
  g.Start();
  SetBoard(g.f(), &Board::playing, true);
  g.timer.enabled = true;
  g.ClearRecords();
  g.f().N5Click();
  ASSERT_EQ(g.dialogs.shown.size(), 1u);
  EXPECT_EQ(g.dialogs.ShownAt(0).what, ShownBox::About);
  EXPECT_TRUE(g.timer.enabled);
  EXPECT_TRUE(g.f().Playing());
}

TEST(About, OpensWithTheSoundFileMissingAfterOneMessage) {
  Game g;
  std::filesystem::remove(g.dir / "AblBla.wav");
  g.Start();
  g.ClearRecords();
  g.f().N5Click();
  g.f().N5Click();
  ASSERT_EQ(g.dialogs.shown.size(), 3u);
  EXPECT_EQ(g.dialogs.ShownAt(0).what, ShownBox::Message);
  EXPECT_EQ(g.dialogs.ShownAt(0).text, MissingEffect(g, "AblBla.wav"));
  EXPECT_EQ(g.dialogs.ShownAt(1).what, ShownBox::About);
  EXPECT_EQ(g.dialogs.ShownAt(2).what, ShownBox::About);
}

}  // namespace
}  // namespace furba::test
