// SPDX-License-Identifier: GPL-3.0-or-later
// The sound back end, listened to through SDL's disk driver: the mixed output
// goes to a file of 16-bit stereo frames at 44.1 kHz, which the tests measure.
// Positions are frames of that file, so the tests do not depend on how fast the
// driver runs; the driver is told to run about twenty times faster than real
// time. The test thread plays the GUI thread: it pumps what the back end posts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/sdl_audio.h"
#include "support/fakes.h"
#include "support/texts.h"

namespace furba::audio {
namespace {

using furba::test::SetBoard;
using furba::test::TempDir;

constexpr double kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
const std::string kGameDir = FURBA_GAME_DIR "/";

size_t Ms(double ms) { return static_cast<size_t>(ms * kRate / 1000); }

// ---- sound files made by the tests ----

std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Be(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A mono 16-bit WAV file holding a sine.
std::string SineWav(double seconds, double hz, double amplitude) {
  const auto frames = static_cast<uint32_t>(seconds * kRate);
  std::string data;
  for (uint32_t n = 0; n < frames; ++n) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kPi * hz * n / kRate)));
    data += Le(static_cast<uint16_t>(v), 2);
  }
  return "RIFF" + Le(36 + static_cast<uint32_t>(data.size()), 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
         Le(44100, 4) + Le(44100 * 2, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(static_cast<uint32_t>(data.size()), 4) +
         data;
}

std::string Vlq(uint32_t v) {
  std::string s(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) s.insert(s.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return s;
}

std::string MidiFile(const std::string& track) {
  return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2) + "MTrk" + Be(static_cast<uint32_t>(track.size()), 4) +
         track;
}

// A piano playing `notes` keys one after the other, a quarter of a second each
// (480 ticks a beat at 120 beats a minute).
std::string Melody(int notes) {
  std::string t = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + std::string("\x00\xC0\x00", 3);
  const int keys[] = {60, 64, 67, 72, 67, 64};
  for (int i = 0; i < notes; ++i) {
    const char key = static_cast<char>(keys[i % 6]);
    t += std::string("\x00\x90", 2) + key + '\x64' + Vlq(240) + '\x80' + key + '\x00';
  }
  return MidiFile(t + std::string("\x00\xFF\x2F\x00", 4));
}

std::string MidiHeaderOnly() { return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2); }

// ---- the fixture ----

class Sound : public ::testing::Test {
 protected:
  Sound() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms per 23 ms buffer
    dir_.Write("long.mid", Melody(120));
    dir_.Write("long2.mid", Melody(100));
    dir_.Write("short.mid", Melody(4));
    dir_.Write("short.wav", SineWav(0.3, 441, 8000));
    dir_.Write("tone.wav", SineWav(1.5, 2205, 8000));
    dir_.Write("tone2.wav", SineWav(1.0, 4410, 8000));
  }

  ~Sound() override {
    audio_.reset();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }

  // The program folder the build makes: the game's own beeps lie there.
  static AudioOptions GameOptions() { return {.programDir = kGameDir}; }

  void Start(const AudioOptions& options = GameOptions()) {
    audio_ = CreateAudioSystem(
        [this](std::function<void()> f) {
          std::lock_guard lock(mutex_);
          posted_.push_back(std::move(f));
        },
        options);
    Effects().SetOnNotify([this](NotifyResult r) { effectEnds.push_back(r); });
    Music().SetOnNotify([this](NotifyResult r) { musicEnds.push_back(r); });
  }

  MediaPlayer& Effects() { return audio_->Effects(); }
  MediaPlayer& Music() { return audio_->Music(); }

  // Names, opens and plays a file of the test's folder (or a full path);
  // returns the frame written last before the play.
  size_t Play(MediaPlayer& player, const std::string& name) {
    player.SetFileName(name.starts_with('/') ? name : dir_ / name);
    player.Open();
    const size_t at = Frames();
    player.Play();
    return at;
  }

  // Runs what the back end posted, as the GUI thread's event loop would.
  void Pump() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(posted_);
    }
    for (auto& f : now) f();
  }

  size_t Frames() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(out_, ec);
    return ec ? 0 : static_cast<size_t>(size / 4);
  }

  // Pumps until `done` holds; a test fails instead of hanging.
  void PumpUntil(const std::function<bool()>& done, const char* what) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (Pump(); !done(); Pump()) {
      if (std::chrono::steady_clock::now() > limit) {
        ADD_FAILURE() << "gave up waiting for " << what;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void WaitForFrame(size_t frame) {
    PumpUntil([&] { return Frames() >= frame; }, "the output");
  }

  // The written output from frame `from` on, mono.
  std::vector<double> Output(size_t from, size_t to) const {
    std::ifstream in(out_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * 4));
    std::vector<int16_t> raw(2 * (to - from));
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 2));
    raw.resize(static_cast<size_t>(in.gcount()) / 2);
    std::vector<double> mono;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) mono.push_back((raw[i] + raw[i + 1]) / 2.0);
    EXPECT_EQ(mono.size(), to - from) << "output not written that far";
    return mono;
  }

  double Peak(size_t from, size_t to) const {
    double p = 0;
    for (double v : Output(from, to)) p = std::max(p, std::abs(v));
    return p;
  }

  double Rms(size_t from, size_t to) const {
    const auto s = Output(from, to);
    double sum = 0;
    for (double v : s) sum += v * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
  }

  // Amplitude of the sine at `hz` in the output (one bin of a Fourier sum;
  // the test tones fall exactly on a bin of a window of whole periods).
  double Tone(size_t from, size_t to, double hz) const {
    const auto s = Output(from, to);
    std::complex<double> sum;
    for (size_t n = 0; n < s.size(); ++n) sum += s[n] * std::polar(1.0, -2 * kPi * hz * n / kRate);
    return s.empty() ? 0 : 2 * std::abs(sum) / s.size();
  }

  // RMS of what sounds beside the sine at `hz`.
  double Residual(size_t from, size_t to, double hz) const {
    const double total = Rms(from, to), tone = Tone(from, to, hz);
    return std::sqrt(std::max(0.0, total * total - tone * tone / 2));
  }

  // Samples of either channel at full scale (+32767 or -32768).
  size_t FullScale(size_t from, size_t to) const {
    std::ifstream in(out_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * 4));
    std::vector<int16_t> raw(2 * (to - from));
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 2));
    EXPECT_EQ(static_cast<size_t>(in.gcount()), raw.size() * 2) << "output not written that far";
    return static_cast<size_t>(
        std::count_if(raw.begin(), raw.end(), [](int16_t v) { return v == 32767 || v == -32768; }));
  }

  // The frames [from, to) narrowed to where the output first and last reaches
  // `threshold` (mono).
  std::pair<size_t, size_t> Sounding(size_t from, size_t to, double threshold) const {
    const auto s = Output(from, to);
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::abs(s[i]) >= threshold) {
        first = std::min(first, i);
        last = i + 1;
      }
    return first < last ? std::pair{from + first, from + last} : std::pair{from, from};
  }

  // The strongest frequency of the output, 100 Hz to 8 kHz in 10 Hz steps.
  double StrongestHz(size_t from, size_t to) const {
    const auto s = Output(from, to);
    double best = 0, bestHz = 0;
    for (double hz = 100; hz <= 8000; hz += 10) {
      const std::complex<double> step = std::polar(1.0, -2 * kPi * hz / kRate);
      std::complex<double> turn = 1, sum;
      for (double v : s) {
        sum += v * turn;
        turn *= step;
      }
      if (std::abs(sum) > best) best = std::abs(sum), bestHz = hz;
    }
    return bestHz;
  }

  TempDir dir_;
  std::string out_ = dir_ / "output.raw";
  std::unique_ptr<AudioSystem> audio_;
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<NotifyResult> effectEnds;
  std::vector<NotifyResult> musicEnds;
};

using R = NotifyResult;

TEST_F(Sound, SilentUntilAMusicTrackStartsThenTheMusicSounds) {
  Start();
  WaitForFrame(Ms(300));
  const size_t at = Play(Music(), "long.mid");
  EXPECT_EQ(Peak(0, at), 0);
  WaitForFrame(at + Ms(1500));
  EXPECT_GT(Rms(at, at + Ms(1500)), 300);
  EXPECT_TRUE(musicEnds.empty());
}

TEST_F(Sound, AnEffectMixesInOverTheMusic) {
  Start();
  const size_t music = Play(Music(), "long.mid");
  WaitForFrame(music + Ms(1000));
  const size_t fx = Play(Effects(), "tone.wav");
  WaitForFrame(fx + Ms(800));
  const size_t before = fx - Ms(500), during = fx + Ms(200), end = fx + Ms(700);
  const double musicAlone = Rms(before, fx);
  EXPECT_GT(musicAlone, 300);
  EXPECT_LT(Tone(before, fx, 2205), 400);
  // The tone comes in whole, and the music goes on under it.
  const double tone = Tone(during, end, 2205);
  EXPECT_GT(tone, 7000);
  EXPECT_GT(Rms(during, end), musicAlone);
  EXPECT_GT(Residual(during, end, 2205), 0.3 * musicAlone);
  EXPECT_TRUE(musicEnds.empty());
}

TEST_F(Sound, ANewEffectCutsTheOldOneOffButABeepDoesNot) {
  Start();
  const size_t first = Play(Effects(), "tone.wav");
  WaitForFrame(first + Ms(300));
  const size_t beep = Frames();
  audio_->Beeps().MessageBeep(kBeepAsterisk);
  WaitForFrame(beep + Ms(400));
  // The beep sounds over the tone, which goes on under it.
  EXPECT_GT(Residual(beep, beep + Ms(200), 2205), 200) << "no beep heard";
  EXPECT_GT(Tone(beep + Ms(100), beep + Ms(300), 2205), 7000) << "the beep cut the effect off";
  EXPECT_TRUE(effectEnds.empty());

  const size_t second = Play(Effects(), "tone2.wav");
  WaitForFrame(second + Ms(700));
  EXPECT_LT(Tone(second + Ms(200), second + Ms(600), 2205), 100);
  EXPECT_GT(Tone(second + Ms(200), second + Ms(600), 4410), 7000);
  PumpUntil([&] { return effectEnds.size() == 2; }, "the second effect's end");
  EXPECT_EQ(effectEnds, (std::vector<R>{R::Superseded, R::Successful}));
}

TEST_F(Sound, EveryBeepKindSounds) {
  Start();
  for (unsigned kind : {0u, 16u, 32u, 64u, 48u}) {
    WaitForFrame(Frames() + Ms(2000));  // the beep before has died away
    const size_t at = Frames();
    audio_->Beeps().MessageBeep(kind);
    WaitForFrame(at + Ms(600));
    EXPECT_EQ(Peak(at - Ms(200), at), 0) << "kind " << kind;
    EXPECT_GT(Peak(at, at + Ms(600)), 1000) << "kind " << kind;
  }
}

double Db(double rms) { return 20 * std::log10(rms / 32768); }

// Each beep kind is its own sound: of at least 150 ms, within 6 dB of the
// effects' loudness, and with a strongest frequency at least three semitones
// away from every other kind's.
TEST_F(Sound, TheFourBeepKindsSoundApartAndAsLoudAsTheEffects) {
  Start();
  double quietest = 0, loudest = -999;
  for (const char* effect : {"Enter.wav", "Victoria.wav", "AblBla.wav", "Exit.wav", "Toilet.wav", "Roar.wav"}) {
    effectEnds.clear();
    const size_t at = Play(Effects(), kGameDir + effect);
    PumpUntil([&] { return !effectEnds.empty(); }, "the effect's end");
    const auto [first, last] = Sounding(at, Frames(), 1);
    const double db = Db(Rms(first, last));
    quietest = std::min(quietest, db);
    loudest = std::max(loudest, db);
  }
  struct Kind {
    unsigned kind;
    double hz = 0;
  } kinds[] = {{kBeepDefault}, {kBeepCriticalStop}, {kBeepQuestion}, {kBeepAsterisk}};
  for (auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    WaitForFrame(Frames() + Ms(300));
    const size_t at = Frames();
    audio_->Beeps().MessageBeep(k.kind);
    WaitForFrame(at + Ms(2000));
    const auto [first, last] = Sounding(at, at + Ms(2000), 33);  // -60 dBFS
    EXPECT_GE(last - first, Ms(150));
    const double db = Db(Rms(first, last));
    EXPECT_GE(db, quietest - 6);
    EXPECT_LE(db, loudest + 6);
    k.hz = StrongestHz(first, last);
  }
  for (const auto& a : kinds) {
    for (const auto& b : kinds) {
      if (a.kind >= b.kind) continue;
      EXPECT_GT(std::max(a.hz / b.hz, b.hz / a.hz), 1.18)
          << "kinds " << a.kind << " and " << b.kind << " at " << a.hz << " and " << b.hz << " Hz";
    }
  }
}

TEST_F(Sound, AMissingBeepSoundIsSilent) {
  Start({.beepDir = dir_ / "no-theme/", .programDir = dir_ / "no-theme/"});
  const size_t at = Frames();
  for (unsigned kind : {kBeepDefault, kBeepCriticalStop, kBeepQuestion, kBeepAsterisk})
    audio_->Beeps().MessageBeep(kind);
  WaitForFrame(at + Ms(600));
  EXPECT_EQ(Peak(0, at + Ms(600)), 0);
  const size_t fx = Play(Effects(), "short.wav");
  WaitForFrame(fx + Ms(300));
  EXPECT_GT(Peak(fx, fx + Ms(300)), 7000);
}

TEST_F(Sound, TheEndOfAShortPlayIsReportedOnceAsNatural) {
  Start();
  struct Case {
    bool music;
    const char* file;
    double ms;  // length of what is played
  } cases[] = {{true, "short.mid", 1000}, {false, "short.wav", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto& ends = c.music ? musicEnds : effectEnds;
    const size_t at = Play(c.music ? Music() : Effects(), c.file);
    PumpUntil([&] { return !ends.empty(); }, "the end");
    const size_t end = Frames();
    EXPECT_GE(end - at, Ms(c.ms));
    EXPECT_GT(Peak(at, at + Ms(c.ms)), 1000);
    WaitForFrame(end + Ms(1500));
    Pump();
    EXPECT_EQ(ends, std::vector<R>{R::Successful});
    EXPECT_EQ(Peak(end + Ms(100), end + Ms(1500)), 0);
  }
  EXPECT_EQ(musicEnds.size() + effectEnds.size(), 2u);
}

TEST_F(Sound, ACutOffTrackIsSupersededAndAStoppedOneAborted) {
  Start();
  Play(Music(), "long.mid");
  WaitForFrame(Frames() + Ms(300));
  Play(Music(), "long2.mid");  // a new file: the open cuts the old one off
  WaitForFrame(Frames() + Ms(300));
  Music().Play();  // the same file again, from the start
  WaitForFrame(Frames() + Ms(500));
  const size_t stop = Frames();
  EXPECT_GT(Rms(stop - Ms(300), stop), 300);
  Music().Stop();
  EXPECT_EQ(musicEnds, (std::vector<R>{R::Superseded, R::Superseded})) << "reported before the post";
  Music().Stop();  // nothing left to stop
  WaitForFrame(stop + Ms(3000));
  Pump();
  EXPECT_EQ(musicEnds, (std::vector<R>{R::Superseded, R::Superseded, R::Aborted}));
  EXPECT_EQ(Peak(stop + Ms(100), stop + Ms(3000)), 0) << "the stop left the music sounding";
}

TEST_F(Sound, AFileThatCannotPlayFailsSilently) {
  const std::string garbageTrack = MidiFile(std::string(8, '\xF7'));
  std::string cutTrack = Melody(8);
  cutTrack.resize(cutTrack.size() - 10);
  struct Case {
    const char* what;
    bool music;
    const char* name;
    std::string bytes;  // empty: the file is not there
    bool open = true;
  } cases[] = {
      {"a MIDI file of a header only", true, "header.mid", MidiHeaderOnly()},
      {"a MIDI file whose track is garbage", true, "garbage.mid", garbageTrack},
      {"a MIDI file cut off inside its track", true, "cut.mid", cutTrack},
      {"a MIDI file that is no MIDI", true, "noise.mid", std::string(3000, 'x')},
      {"a missing track", true, "missing.mid", ""},
      {"a WAV file that is no WAV", false, "noise.wav", std::string(3000, 'x')},
      {"a WAV file cut off right after its header", false, "cut.wav", SineWav(1.0, 441, 8000).substr(0, 44)},
      {"a WAV file of no samples", false, "empty.wav", SineWav(0, 441, 8000)},
      {"a missing effect", false, "missing.wav", ""},
      {"a play without an open", false, "short.wav", "", false},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.bytes.empty()) dir_.Write(c.name, c.bytes);
    auto& player = c.music ? Music() : Effects();
    auto& ends = c.music ? musicEnds : effectEnds;
    ends.clear();
    player.SetFileName(dir_ / c.name);
    if (c.open) player.Open();
    const size_t at = Frames();
    player.Play();
    PumpUntil([&] { return !ends.empty(); }, "the failure");
    WaitForFrame(at + Ms(1500));
    Pump();
    EXPECT_EQ(ends, std::vector<R>{R::Failure});
    EXPECT_LE(Peak(at, at + Ms(1500)), 2);  // FluidSynth dithers the silence it renders
  }
}

TEST_F(Sound, WithoutTheNamedDriverTheSilentOneKeepsTime) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Start();
  const auto started = std::chrono::steady_clock::now();
  Play(Effects(), "short.wav");
  audio_->Beeps().MessageBeep(kBeepAsterisk);
  PumpUntil([&] { return !effectEnds.empty(); }, "the end");
  EXPECT_EQ(effectEnds, std::vector<R>{R::Successful});
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  EXPECT_EQ(Frames(), 0u) << "the disk driver was used";
}

// The track that came closest to full scale, played whole with the effects'
// quietest and sharpest-peaked sound over its loudest second: the music stays
// 6 dB under the effect's RMS, and no sample of the mix reaches full scale.
TEST_F(Sound, TheMusicPlaysUnderTheEffectsAndNeverClips) {
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the synthesiser goes
  Start();
  const std::string track = kGameDir + "gmmviol.mid", effect = kGameDir + "Toilet.wav";
  size_t at = Play(Effects(), effect);
  PumpUntil([&] { return !effectEnds.empty(); }, "the effect's end");
  const auto [first, last] = Sounding(at, Frames(), 1);
  const double effectDb = Db(Rms(first, last));

  const size_t start = Play(Music(), track);
  PumpUntil([&] { return !musicEnds.empty(); }, "the track's end");
  const size_t end = Frames();
  ASSERT_GT(end - start, Ms(60000));
  EXPECT_EQ(FullScale(start, end), 0u);
  EXPECT_LE(Db(Rms(start, end)), effectDb - 6);
  size_t loudestAt = 0;  // from the track's start
  for (size_t f = start, loudest = 0; f + Ms(1000) <= end; f += Ms(500)) {
    const auto rms = static_cast<size_t>(Rms(f, f + Ms(1000)));
    if (rms > loudest) loudest = rms, loudestAt = f - start;
  }

  at = Play(Music(), track);
  WaitForFrame(at + loudestAt);
  effectEnds.clear();
  const size_t fx = Play(Effects(), effect);
  PumpUntil([&] { return !effectEnds.empty(); }, "the effect's end");
  const size_t fxEnd = Frames();
  EXPECT_EQ(FullScale(fx, fxEnd), 0u);
  const size_t alone = start + (fx - at);  // the same passage, played before without the effect
  EXPECT_GT(Rms(fx, fxEnd), 1.2 * Rms(alone, alone + (fxEnd - fx))) << "the effect did not sound over the music";
}

// A damaged effect or track, as the game plays it: the box of a missing file,
// once, and that sound switched off.
TEST_F(Sound, ADamagedFileIsReportedAsAMissingOne) {
  Start();
  furba::test::Game g;                                         // its sound files hold one byte each
  g.dir.Write("canon.mid", MidiFile(std::string(8, '\xF7')));  // opens, but plays nothing
  g.platform = std::make_unique<Platform>(
      Platform{g.dialogs, g.beeper, Effects(), Music(), g.ticks, g.timer, g.cursor, g.dir.path()});
  TForm1& f = g.Start();  // plays Enter.wav
  PumpUntil([&] { return g.dialogs.shown.size() == 1; }, "the effect's box");
  SetBoard(f, &Board::playing, true);  // a game starts its music
  f.sound.TrackNumber = 1;
  EXPECT_TRUE(f.PlayTrack(f.PathOf("Canon.mid")));
  PumpUntil([&] { return g.dialogs.shown.size() == 2; }, "the track's box");
  f.N5Click();  // another effect: not played
  const size_t at = Frames();
  WaitForFrame(at + Ms(1500));
  Pump();
  EXPECT_EQ(g.dialogs.Messages(), (std::vector<std::string>{
                                      test::MissingEffect(g.dir / "Enter.wav"),
                                      test::MissingTrack(g.dir / "Canon.mid"),
                                  }));
  EXPECT_EQ(g.beeper.beeps, (std::vector<unsigned>{kBeepCriticalStop, kBeepCriticalStop}));
  EXPECT_FALSE(f.sound.SoundOn);
  EXPECT_FALSE(f.sound.MusicOn);
  EXPECT_FALSE(f.sound.MusicPlaying);
  EXPECT_EQ(f.sound.TrackNumber, 1);
  EXPECT_LE(Peak(at, at + Ms(1500)), 2);  // nothing sounds but dither
}

// Without a SoundFont no MIDI file plays: each fails at once, and the player
// says it lacks the SoundFont, which it does not for a damaged file or a WAV.
TEST_F(Sound, WithoutASoundFontATrackFailsAndThePlayerSaysWhy) {
  dir_.Write("garbage.mid", MidiFile(std::string(8, '\xF7')));
  struct Case {
    const char* what;
    std::string soundFont;
    const char* name;
    R end;
    bool lacks;
  } cases[] = {
      {"no SoundFont", "", "long.mid", R::Failure, true},
      {"a SoundFont that is not there", dir_ / "none.sf2", "short.mid", R::Failure, true},
      {"no SoundFont, a WAV on the music player", "", "short.wav", R::Successful, false},
      {"a SoundFont, a damaged track", FindSoundFont(), "garbage.mid", R::Failure, false},
      {"a SoundFont, a sound track", FindSoundFont(), "short.mid", R::Successful, false},
  };
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI SoundFont installed";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    audio_.reset();
    musicEnds.clear();
    Start({.soundFont = c.soundFont, .programDir = kGameDir});
    const size_t at = Play(Music(), c.name);
    PumpUntil([&] { return !musicEnds.empty(); }, "the end");
    EXPECT_EQ(musicEnds, std::vector<R>{c.end});
    EXPECT_EQ(Music().LacksSoundFont(), c.lacks);
    if (c.lacks) {
      EXPECT_LE(Peak(at, Frames()), 2);
    }
  }
}

// The game's box when no SoundFont is found: it says what is missing, not
// that canon.mid is (it is there), and the music goes off.
TEST_F(Sound, WithoutASoundFontTheGameSaysSoOnce) {
  Start({.soundFont = "", .programDir = kGameDir});
  furba::test::Game g;
  g.dir.Write("canon.mid", Melody(8));
  g.platform = std::make_unique<Platform>(
      Platform{g.dialogs, g.beeper, g.effects, Music(), g.ticks, g.timer, g.cursor, g.dir.path()});
  TForm1& f = g.Start();
  SetBoard(f, &Board::playing, true);
  f.sound.TrackNumber = 1;
  EXPECT_TRUE(f.PlayTrack(f.PathOf("Canon.mid")));
  PumpUntil([&] { return g.dialogs.shown.size() == 1; }, "the box");
  EXPECT_EQ(g.dialogs.Messages(), std::vector<std::string>{test::kNoSoundFont});
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_FALSE(f.sound.MusicOn);
  EXPECT_FALSE(f.sound.MusicPlaying);
}

// A SoundFont is looked for where Debian puts one, in order; a place
// that is missing, a folder or a dangling link is passed over.
TEST(SoundFontSearch, TakesTheFirstReadableFile) {
  TempDir dir;
  dir.Write("a.sf2", "sf");
  dir.Write("b.sf2", "sf");
  std::filesystem::create_directory(dir / "folder.sf2");
  std::filesystem::create_symlink(dir / "b.sf2", dir / "chosen.sf2");
  std::filesystem::create_symlink(dir / "gone.sf2", dir / "dangling.sf2");
  const std::string none = dir / "none.sf2", folder = dir / "folder.sf2", dangling = dir / "dangling.sf2";
  struct Case {
    std::vector<std::string> places;
    std::string found;
  } cases[] = {
      {{dir / "chosen.sf2", dir / "a.sf2"}, dir / "chosen.sf2"},
      {{none, folder, dangling, dir / "a.sf2", dir / "b.sf2"}, dir / "a.sf2"},
      {{none, folder, dangling}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FindSoundFont(c.places), c.found);
  EXPECT_EQ(kSoundFontPlaces.front(), "/usr/share/sounds/sf2/default-GM.sf2");
}

TEST(MidiCheck, TellsASoundFileFromABrokenOne) {
  const std::string good = Melody(2);
  const std::string track = good.substr(14);
  struct Case {
    const char* what;
    std::string bytes;
    bool sound;
  } cases[] = {
      {"a melody", good, true},
      {"a chunk of its own before the track", good.substr(0, 14) + "XFIR" + Be(3, 4) + "abc" + track, true},
      {"bytes after the track", good + "zz", true},
      {"nothing", "", false},
      {"the header only", MidiHeaderOnly(), false},
      {"a track cut short", good.substr(0, good.size() - 1), false},
      {"a track of no bytes", MidiHeaderOnly() + "MTrk" + Be(0, 4), false},
      {"no MTrk but another chunk", MidiHeaderOnly() + "XFIR" + Be(3, 4) + "abc", false},
      {"a header counting two tracks for one", "MThd" + Be(6, 4) + Be(1, 2) + Be(2, 2) + Be(480, 2) + track, false},
      {"a header claiming no track", "MThd" + Be(6, 4) + Be(0, 2) + Be(0, 2) + Be(480, 2) + track, false},
      {"a header longer than the file", "MThd" + Be(600, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2) + track, false},
      {"a RIFF file", "RIFF" + good.substr(4), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSoundMidi(c.bytes), c.sound) << c.what;
}

}  // namespace
}  // namespace furba::audio
