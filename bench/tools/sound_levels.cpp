// SPDX-License-Identifier: GPL-3.0-or-later
// Measures what the game sounds like: every effect, beep and music track of a
// program folder played through the real sound back end, whose mixed output
// SDL's disk driver writes to a file (16-bit stereo at 44.1 kHz).
//
//   furba_sound_levels [--quick] PROGRAM_DIR [TRACK...]
//
// For each effect: its RMS and peak as mixed. For each beep kind: RMS, peak,
// length, the three strongest frequencies and the spectral distance to the
// other kinds; then a beep with the effect the game plays right after it. For
// each track (all six, or those named) played whole: peak, RMS, the full-scale
// samples and the loudest second; then every effect is played again over that
// loudest second, and the peak of the mix and its full-scale samples are
// counted (--quick leaves that out). Levels in dBFS (full scale: 32768). It
// runs about twenty times faster than real time (SDL_DISKAUDIODELAY=0: as fast
// as the synthesiser goes).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "audio/sdl_audio.h"

namespace {

using furba::MediaPlayer;
using furba::NotifyResult;

constexpr double kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kFullScale = 32768;

size_t Ms(double ms) { return static_cast<size_t>(ms * kRate / 1000); }
double Db(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude / kFullScale) : -999; }

// One audio system writing to its own file; the calling thread runs what the
// back end posts, as the GUI thread does in the game.
class Session {
 public:
  Session(const std::string& programDir, std::filesystem::path out) : out_(std::move(out)) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
    if (!getenv("SDL_DISKAUDIODELAY")) setenv("SDL_DISKAUDIODELAY", "1", 1);
    audio_ = furba::audio::CreateAudioSystem(
        [this](std::function<void()> f) {
          std::lock_guard lock(mutex_);
          posted_.push_back(std::move(f));
        },
        {.programDir = programDir});
    audio_->Effects().SetOnNotify([this](NotifyResult) { ++effectEnds; });
    audio_->Music().SetOnNotify([this](NotifyResult) { ++musicEnds; });
  }
  ~Session() {
    audio_.reset();
    std::filesystem::remove(out_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  furba::audio::AudioSystem& Audio() { return *audio_; }

  size_t Play(MediaPlayer& player, const std::string& path) {
    player.SetFileName(path);
    player.Open();
    const size_t at = Frames();
    player.Play();
    return at;
  }

  size_t Frames() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(out_, ec);
    return ec ? 0 : static_cast<size_t>(size / 4);
  }

  void PumpUntil(const std::function<bool()>& done) {
    for (Pump(); !done(); Pump()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void WaitForFrame(size_t frame) {
    PumpUntil([&] { return Frames() >= frame; });
  }

  // Both channels' samples of frames [from, to), interleaved.
  std::vector<int16_t> Output(size_t from, size_t to) const {
    std::ifstream in(out_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * 4));
    std::vector<int16_t> raw(2 * (to - from));
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 2));
    raw.resize(static_cast<size_t>(in.gcount()) / 2);
    return raw;
  }

  int effectEnds = 0;
  int musicEnds = 0;

 private:
  void Pump() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(posted_);
    }
    for (auto& f : now) f();
  }

  std::filesystem::path out_;
  std::unique_ptr<furba::audio::AudioSystem> audio_;
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
};

struct Level {
  double peak = 0, rms = 0;
  size_t fullScale = 0;  // samples at +32767 or -32768
};

Level Measure(const std::vector<int16_t>& s) {
  Level l;
  double sum = 0;
  for (int16_t v : s) {
    l.peak = std::max(l.peak, std::abs(static_cast<double>(v)));
    sum += static_cast<double>(v) * v;
    if (v == 32767 || v == -32768) ++l.fullScale;
  }
  l.rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
  return l;
}

// The part of `s` (interleaved stereo) from the first to the last sample of at
// least `threshold`, in frames.
std::pair<size_t, size_t> Sounding(const std::vector<int16_t>& s, int threshold) {
  size_t first = s.size(), last = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(static_cast<int>(s[i])) >= threshold) {
      first = std::min(first, i);
      last = i;
    }
  if (first > last) return {0, 0};
  return {first / 2, last / 2 + 1};
}

std::vector<double> Mono(const std::vector<int16_t>& s) {
  std::vector<double> m;
  for (size_t i = 0; i + 1 < s.size(); i += 2) m.push_back((s[i] + s[i + 1]) / 2.0);
  return m;
}

// Power at `hz` (Goertzel), over a Hann window.
double PowerAt(const std::vector<double>& x, double hz) {
  const double w = 2 * kPi * hz / kRate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  const double n = static_cast<double>(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / n);
    const double s0 = x[i] * hann + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

struct Spectrum {
  std::vector<double> hz, power;
};

// 100 Hz to 8 kHz in 5 Hz steps.
Spectrum SpectrumOf(const std::vector<double>& x) {
  Spectrum s;
  for (double hz = 100; hz <= 8000; hz += 5) {
    s.hz.push_back(hz);
    s.power.push_back(PowerAt(x, hz));
  }
  return s;
}

// The strongest peaks, each at least 8% away from a stronger one.
std::vector<double> Peaks(const Spectrum& s, size_t count) {
  std::vector<size_t> order(s.hz.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return s.power[a] > s.power[b]; });
  std::vector<double> peaks;
  for (size_t i : order) {
    bool apart = true;
    for (double p : peaks) apart = apart && std::abs(s.hz[i] / p - 1) > 0.08;
    if (apart) peaks.push_back(s.hz[i]);
    if (peaks.size() == count) break;
  }
  return peaks;
}

// Energy in third-octave bands from 100 Hz, in dB relative to the whole.
std::vector<double> Bands(const Spectrum& s) {
  std::vector<double> bands;
  double total = 0;
  for (double p : s.power) total += p;
  for (double lo = 100; lo < 8000; lo *= std::cbrt(2.0)) {
    const double hi = lo * std::cbrt(2.0);
    double e = 0;
    for (size_t i = 0; i < s.hz.size(); ++i)
      if (s.hz[i] >= lo && s.hz[i] < hi) e += s.power[i];
    bands.push_back(10 * std::log10((e + 1e-9 * total) / total));
  }
  return bands;
}

// RMS difference of two band spectra, each band floored at -40 dB.
double BandDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = std::max(a[i], -40.0) - std::max(b[i], -40.0);
    sum += d * d;
  }
  return std::sqrt(sum / static_cast<double>(a.size()));
}

const std::array<const char*, 6> kEffects = {"Enter.wav", "Victoria.wav", "AblBla.wav",
                                             "Exit.wav",  "Toilet.wav",   "Roar.wav"};
const std::array<const char*, 6> kTracks = {"canon.mid",    "gmanutcr.mid", "gmarag.mid",
                                            "gmconcer.mid", "gmmviol.mid",  "gmviolin.mid"};

std::filesystem::path Scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("furba-levels-" + std::to_string(getpid()) + "-" + name);
}

void MeasureEffects(const std::string& dir) {
  std::printf("Effects (RMS over the sounding part)\n%-14s %9s %9s %8s\n", "file", "peak dB", "RMS dB", "length");
  Session s(dir, Scratch("effects.raw"));
  for (const char* name : kEffects) {
    const int before = s.effectEnds;
    const size_t at = s.Play(s.Audio().Effects(), dir + name);
    s.PumpUntil([&] { return s.effectEnds > before; });
    const size_t end = s.Frames() + Ms(100);
    s.WaitForFrame(end);
    const auto out = s.Output(at, end);
    const auto [first, last] = Sounding(out, 1);
    const Level l = Measure(std::vector<int16_t>(out.begin() + 2 * first, out.begin() + 2 * last));
    std::printf("%-14s %9.1f %9.1f %6.0f ms\n", name, Db(l.peak), Db(l.rms), (last - first) * 1000 / kRate);
  }
}

void MeasureBeeps(const std::string& dir) {
  struct Kind {
    unsigned kind;
    const char* name;
  };
  const Kind kinds[] = {{furba::kBeepDefault, "default"},
                        {furba::kBeepCriticalStop, "critical-stop"},
                        {furba::kBeepQuestion, "question"},
                        {furba::kBeepAsterisk, "asterisk"}};
  std::printf("\nBeeps (RMS over the sounding part; length above -60 dBFS)\n%-14s %9s %9s %8s  %s\n", "kind", "peak dB",
              "RMS dB", "length", "strongest frequencies");
  Session s(dir, Scratch("beeps.raw"));
  std::vector<std::vector<double>> bands;
  for (const Kind& k : kinds) {
    s.WaitForFrame(s.Frames() + Ms(300));
    const size_t at = s.Frames();
    s.Audio().Beeps().MessageBeep(k.kind);
    s.WaitForFrame(at + Ms(2500));
    const auto out = s.Output(at, at + Ms(2500));
    const auto [first, last] = Sounding(out, 33);
    const std::vector<int16_t> part(out.begin() + 2 * first, out.begin() + 2 * last);
    const Level l = Measure(part);
    const Spectrum spectrum = SpectrumOf(Mono(part));
    bands.push_back(Bands(spectrum));
    std::printf("%-14s %9.1f %9.1f %6.0f ms ", k.name, Db(l.peak), Db(l.rms), (last - first) * 1000 / kRate);
    for (double hz : Peaks(spectrum, 3)) std::printf(" %5.0f Hz", hz);
    std::printf("\n");
  }
  std::printf("\nSpectral distance between the kinds (RMS difference of third-octave bands, dB)\n%-14s", "");
  for (const Kind& k : kinds) std::printf(" %13s", k.name);
  std::printf("\n");
  for (size_t i = 0; i < bands.size(); ++i) {
    std::printf("%-14s", kinds[i].name);
    for (size_t j = 0; j < bands.size(); ++j) std::printf(" %13.1f", BandDistance(bands[i], bands[j]));
    std::printf("\n");
  }
}

// The game sounds a beep and an effect together where it refuses something:
// the beep, then the effect at once.
void MeasureBeepThenEffect(const std::string& dir) {
  struct Pair {
    unsigned kind;
    const char* effect;
  };
  const Pair pairs[] = {{furba::kBeepAsterisk, "Toilet.wav"},
                        {furba::kBeepAsterisk, "AblBla.wav"},
                        {furba::kBeepAsterisk, "Exit.wav"},
                        {furba::kBeepCriticalStop, "Roar.wav"}};
  std::printf("\nA beep with the effect that follows it\n");
  Session s(dir, Scratch("pairs.raw"));
  for (const Pair& p : pairs) {
    s.WaitForFrame(s.Frames() + Ms(300));
    const int before = s.effectEnds;
    const size_t at = s.Frames();
    s.Audio().Beeps().MessageBeep(p.kind);
    s.Play(s.Audio().Effects(), dir + p.effect);
    s.PumpUntil([&] { return s.effectEnds > before; });
    const Level l = Measure(s.Output(at, s.Frames()));
    std::printf("beep %-3u + %-13s peak %6.1f dB, %zu full-scale\n", p.kind, p.effect, Db(l.peak), l.fullScale);
  }
}

void MeasureTrack(const std::string& dir, const char* track, bool withEffects) {
  size_t loudestAt = 0;
  {
    Session s(dir, Scratch("track.raw"));
    const size_t at = s.Play(s.Audio().Music(), dir + track);
    s.PumpUntil([&] { return s.musicEnds > 0; });
    const size_t end = s.Frames();
    const auto out = s.Output(at, end);
    const Level l = Measure(out);
    double loudest = 0;
    for (size_t f = 0; f + Ms(1000) <= out.size() / 2; f += Ms(250)) {
      const Level w = Measure(std::vector<int16_t>(out.begin() + 2 * f, out.begin() + 2 * (f + Ms(1000))));
      if (w.rms > loudest) {
        loudest = w.rms;
        loudestAt = f;
      }
    }
    // The music's own peak over the passage an effect is played on (three seconds from the loudest second).
    const size_t passageEnd = std::min(out.size() / 2, loudestAt + Ms(3000));
    const Level passage = Measure(std::vector<int16_t>(out.begin() + 2 * loudestAt, out.begin() + 2 * passageEnd));
    std::printf("%-13s %6.0f s %8.1f %8.1f %10zu %9.1f at %5.1f s, passage peak %5.1f\n", track, (end - at) / kRate,
                Db(l.peak), Db(l.rms), l.fullScale, Db(loudest), loudestAt / kRate, Db(passage.peak));
  }
  for (const char* effect : kEffects) {
    if (!withEffects) break;
    Session s(dir, Scratch("mix.raw"));
    const size_t at = s.Play(s.Audio().Music(), dir + track);
    s.WaitForFrame(at + loudestAt);
    const int before = s.effectEnds;
    const size_t fx = s.Play(s.Audio().Effects(), dir + effect);
    s.PumpUntil([&] { return s.effectEnds > before; });
    const size_t end = s.Frames();
    const Level l = Measure(s.Output(fx, end));
    std::printf("    + %-13s peak %6.1f dB, %zu full-scale\n", effect, Db(l.peak), l.fullScale);
    s.Audio().Music().Stop();
  }
}

}  // namespace

int main(int argc, char** argv) {
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);  // the disk driver's warnings
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  if (argc < 2 + quick) {
    std::fprintf(stderr, "usage: %s [--quick] PROGRAM_DIR [TRACK...]\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1 + quick];
  if (dir.back() != '/') dir += '/';
  std::vector<const char*> tracks(argv + 2 + quick, argv + argc);
  if (tracks.empty()) tracks.assign(kTracks.begin(), kTracks.end());

  MeasureEffects(dir);
  MeasureBeeps(dir);
  MeasureBeepThenEffect(dir);
  std::printf("\nMusic, played whole; then each effect over its loudest second\n%-13s %8s %8s %8s %10s %9s\n", "track",
              "length", "peak dB", "RMS dB", "full-scale", "loudest 1 s");
  for (const char* t : tracks) MeasureTrack(dir, t, !quick);
  return 0;
}
