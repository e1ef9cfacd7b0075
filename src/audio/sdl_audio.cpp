// SPDX-License-Identifier: GPL-3.0-or-later
// The sound back end on SDL2_mixer: effects on mixer channel 0, beeps on
// channel 1, music on the mixer's music stream.
//
// Every play gets a generation number. SDL reports the end of a sound from its
// audio thread (a natural end) or from inside the Mix_* call that halts it; the
// callbacks only post the generation and the count of frames mixed so far to
// the GUI thread. There the player keeps the generation of its current play and
// decides: an end of the current play is natural (or a failure, for a MIDI
// track that ends at once); anything else is stale and dropped, since a stop or
// an open has already reported that play as aborted or superseded. So every
// play is reported exactly once; a stop or an open that comes while a natural
// end is still on its way to the GUI thread wins over it.
#include "audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace furba::audio {
namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kEffectChannel = 0;
constexpr int kBeepChannel = 1;
constexpr uintmax_t kMaxMidiBytes = 16u << 20;  // far beyond any piece of music
// Everything is mixed at half its level, so that an effect, a beep and the
// music sounding together do not overflow the mix, and is brought back to
// level after the mix through a soft limiter: the output never reaches full
// scale.
constexpr int kHeadroom = 2;
constexpr double kKnee = 0.85 * 32767;     // below it the output is the mix, exactly
constexpr double kCeiling = 0.97 * 32767;  // above the knee it bends towards this
// The music's loudness (the mixer's volume, 0..128; for MIDI it sets the
// synthesiser's gain): about 10 dB under the effects on average.
constexpr int kMusicVolume = 32 / kHeadroom;
constexpr int kChannelVolume = MIX_MAX_VOLUME / kHeadroom;
// The beeps' loudness, as the effects': RMS about -17 dBFS, peaks at -1 dBFS.
constexpr double kBeepRms = 0.14 * 32768;
constexpr double kBeepPeak = 0.89 * 32768;

class Player;

// All that SDL's callbacks may touch.
struct Hooks {
  PostFn post;
  std::atomic<uint64_t> framesMixed{0};
  std::atomic<uint64_t> musicGeneration{0};
  std::atomic<uint64_t> effectGeneration{0};
  // Set while the device is open, before the callbacks are installed.
  bool deviceOpen = false;
  bool soundFont = false;  // the synthesiser has a SoundFont to play MIDI with
  int rate = kRate;
  int bytesPerFrame = 4;
  uint64_t lastGeneration = 0;  // GUI thread only
  std::weak_ptr<Player> music;
  std::weak_ptr<Player> effects;
};

Hooks* g_hooks = nullptr;

// ---- SDL callbacks: no Mix_* call in here ----

void PostEnd(const std::weak_ptr<Player>& player, uint64_t generation);

void SDLCALL OnMusicFinished() {
  if (g_hooks) PostEnd(g_hooks->music, g_hooks->musicGeneration.load());
}

void SDLCALL OnChannelFinished(int channel) {
  if (g_hooks && channel == kEffectChannel) PostEnd(g_hooks->effects, g_hooks->effectGeneration.load());
}

int16_t Limited(int16_t mixed) {
  const double x = static_cast<double>(mixed) * kHeadroom, size = std::abs(x);
  if (size <= kKnee) return static_cast<int16_t>(x);
  const double bent = kKnee + (kCeiling - kKnee) * std::tanh((size - kKnee) / (kCeiling - kKnee));
  return static_cast<int16_t>(std::copysign(std::floor(bent), x));
}

// The mix, 16-bit (as the device is opened), back to level.
void SDLCALL OnPostMix(void*, Uint8* stream, int len) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  for (int i = 0; i < len / static_cast<int>(sizeof(int16_t)); ++i) samples[i] = Limited(samples[i]);
  if (g_hooks) g_hooks->framesMixed.fetch_add(static_cast<uint64_t>(len / g_hooks->bytesPerFrame));
}

// ---- the players ----

class Player : public MediaPlayer, public std::enable_shared_from_this<Player> {
 public:
  explicit Player(Hooks& hooks) : hooks_(hooks) {}

  void SetFileName(const std::string& path) override { fileName_ = path; }

  void Open() override {
    Cut(NotifyResult::Superseded);
    Unload();
    loaded_ = hooks_.deviceOpen && Load(fileName_);
  }

  void Play() override {
    Cut(NotifyResult::Superseded);
    current_ = ++hooks_.lastGeneration;
    startFrames_ = hooks_.framesMixed.load();
    if (!loaded_ || !Start(current_)) Finish(NotifyResult::Failure);
  }

  void Stop() override { Cut(NotifyResult::Aborted); }

  void SetOnNotify(std::function<void(NotifyResult)> handler) override { onNotify_ = std::move(handler); }

  // SDL saw a sound of this player end; `frames` were mixed by then.
  void Ended(uint64_t generation, uint64_t frames) {
    if (generation != current_) return;
    Finish(Judge(frames - startFrames_));
  }

 protected:
  virtual bool Load(const std::string& path) = 0;
  virtual void Unload() = 0;
  // Halts whatever sounds, sets the stream's generation, starts the sound.
  virtual bool Start(uint64_t generation) = 0;
  virtual void Halt() = 0;
  virtual NotifyResult Judge(uint64_t /*framesPlayed*/) const { return NotifyResult::Successful; }

  Hooks& hooks_;

 private:
  // Cuts the current play off, if there is one, and reports it.
  void Cut(NotifyResult why) {
    if (current_ == 0) return;
    Halt();
    Finish(why);
  }

  void Finish(NotifyResult result) {
    current_ = 0;
    hooks_.post([self = weak_from_this(), result] {
      auto p = self.lock();
      if (!p || !p->onNotify_) return;
      auto handler = p->onNotify_;  // the handler may replace itself
      handler(result);
    });
  }

  std::string fileName_;
  bool loaded_ = false;
  uint64_t current_ = 0;  // generation of the play not yet reported, 0 for none
  uint64_t startFrames_ = 0;
  std::function<void(NotifyResult)> onNotify_;
};

void PostEnd(const std::weak_ptr<Player>& player, uint64_t generation) {
  const uint64_t frames = g_hooks->framesMixed.load();
  g_hooks->post([player, generation, frames] {
    if (auto p = player.lock()) p->Ended(generation, frames);
  });
}

bool HasMidiExtension(const std::string& path) {
  const auto dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "mid" || ext == "midi" || ext == "kar";
}

// The music stream. MIDI files go through FluidSynth, which "plays" a damaged
// file for a few milliseconds: such a file is refused on open, and a MIDI play
// ending within a second is reported as a failure, not as a natural end.
class MusicPlayer final : public Player {
 public:
  using Player::Player;
  ~MusicPlayer() override { Unload(); }

  bool LacksSoundFont() const override { return lacksSoundFont_; }

 protected:
  bool Load(const std::string& path) override {
    lacksSoundFont_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::array<char, 4> magic{};
    in.read(magic.data(), magic.size());
    midi_ = HasMidiExtension(path) || std::string(magic.data(), static_cast<size_t>(in.gcount())) == "MThd";
    if (midi_ && !hooks_.soundFont) {
      lacksSoundFont_ = true;
      return false;
    }
    if (midi_) {
      std::error_code ec;
      if (std::filesystem::file_size(path, ec) > kMaxMidiBytes || ec) return false;
      in.clear();
      in.seekg(0);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (!IsSoundMidi(bytes)) return false;
    }
    music_ = Mix_LoadMUS(path.c_str());
    return music_ != nullptr;
  }

  void Unload() override {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }

  bool Start(uint64_t generation) override {
    Mix_HaltMusic();
    hooks_.musicGeneration.store(generation);
    return Mix_PlayMusic(music_, 0) == 0;
  }

  void Halt() override { Mix_HaltMusic(); }

  NotifyResult Judge(uint64_t framesPlayed) const override {
    if (midi_ && framesPlayed < static_cast<uint64_t>(hooks_.rate)) return NotifyResult::Failure;
    return NotifyResult::Successful;
  }

 private:
  Mix_Music* music_ = nullptr;
  bool midi_ = false;
  bool lacksSoundFont_ = false;  // the file opened last is MIDI, and there is no SoundFont
};

// The effects: one mixer channel, so a new effect cuts the old one off.
class EffectPlayer final : public Player {
 public:
  using Player::Player;
  ~EffectPlayer() override { Unload(); }

 protected:
  // A file that decodes to no sound at all (a WAV cut off right after its
  // header) is as damaged as one that does not decode.
  bool Load(const std::string& path) override {
    chunk_ = Mix_LoadWAV(path.c_str());
    if (chunk_ && chunk_->alen == 0) Unload();
    return chunk_ != nullptr;
  }

  void Unload() override {
    if (!chunk_) return;
    Mix_HaltChannel(kEffectChannel);
    Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
  }

  bool Start(uint64_t generation) override {
    Mix_HaltChannel(kEffectChannel);
    hooks_.effectGeneration.store(generation);
    return Mix_PlayChannel(kEffectChannel, chunk_, 0) == kEffectChannel;
  }

  void Halt() override { Mix_HaltChannel(kEffectChannel); }

 private:
  Mix_Chunk* chunk_ = nullptr;
};

// The system beeps, one sound for each kind: the freedesktop sound theme's
// where it has a fitting one, else the game's own from the program folder (the
// theme's question sound is its error sound, and its information sound lasts a
// few milliseconds). Each is brought to about the effects' loudness as it is
// loaded, so that a quiet theme sound is not lost under them. They sound on a
// channel of their own.
class SystemBeeper : public Beeper {
 public:
  SystemBeeper(const AudioOptions& options, bool deviceOpen) {
    if (!deviceOpen) return;
    const std::string ownDir = options.programDir.empty() ? ExecutableDir() : options.programDir;
    for (auto& s : sounds_) {
      s.chunk = Mix_LoadWAV(((s.own ? ownDir : options.beepDir) + s.name).c_str());
      if (s.chunk) Normalise(*s.chunk);
    }
  }
  ~SystemBeeper() override {
    for (auto& s : sounds_)
      if (s.chunk) Mix_FreeChunk(s.chunk);
  }
  SystemBeeper(const SystemBeeper&) = delete;
  SystemBeeper& operator=(const SystemBeeper&) = delete;

  void MessageBeep(unsigned kind) override {
    Mix_Chunk* chunk = sounds_[0].chunk;  // the default beep for any other kind
    for (auto& s : sounds_)
      if (s.kind == kind) chunk = s.chunk;
    if (chunk) Mix_PlayChannel(kBeepChannel, chunk, 0);
  }

 private:
  struct Sound {
    unsigned kind;
    bool own;  // the game's own file, else the theme's
    const char* name;
    Mix_Chunk* chunk = nullptr;
  };

  static std::string ExecutableDir() {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "";
    SDL_free(base);
    return dir;
  }

  // Scales a loaded sound (the mixer's 16-bit samples) to the effects' RMS,
  // its peak kept to theirs.
  static void Normalise(Mix_Chunk& chunk) {
    auto* samples = reinterpret_cast<int16_t*>(chunk.abuf);
    const size_t count = chunk.alen / sizeof(int16_t);
    double sum = 0, peak = 0;
    for (size_t i = 0; i < count; ++i) {
      sum += static_cast<double>(samples[i]) * samples[i];
      peak = std::max(peak, std::abs(static_cast<double>(samples[i])));
    }
    if (peak == 0) return;
    const double rms = std::sqrt(sum / static_cast<double>(count));
    const double gain = std::min(kBeepRms / rms, kBeepPeak / peak);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(samples[i] * gain));
  }

  std::array<Sound, 4> sounds_{{{kBeepDefault, false, "complete.oga"},
                                {kBeepCriticalStop, false, "dialog-error.oga"},
                                {kBeepQuestion, true, "Question.wav"},
                                {kBeepAsterisk, true, "Asterisk.wav"}}};
};

// ALSA's reports of its own errors: dropped.
void QuietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* /*fmt*/, ...) {}

// A property of the game's stream that SDL has no hint for, given to the
// PulseAudio client library (PipeWire's pulse server reads the same) through
// its PULSE_PROP_<key> variable, unless the player has set that key already,
// in PULSE_PROP_<key> or in PULSE_PROP.
void DefaultStreamProperty(const std::string& key, const char* value) {
  const std::string variable = "PULSE_PROP_" + key;
  if (std::getenv(variable.c_str())) return;
  if (const char* all = std::getenv("PULSE_PROP"); all && std::strstr(all, key.c_str())) return;
  ::setenv(variable.c_str(), value, 0);
}

bool OpenMixer() { return Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) == 0; }

class SdlAudioSystem : public AudioSystem {
 public:
  SdlAudioSystem(PostFn post, const AudioOptions& options) {
    hooks_.post = std::move(post);
    hooks_.deviceOpen = OpenDevice();
    if (hooks_.deviceOpen) {
      Mix_Init(MIX_INIT_MID | MIX_INIT_OGG);
      hooks_.soundFont = !FindSoundFont({options.soundFont}).empty() &&
                         Mix_SetSoundFonts(options.soundFont.c_str()) != 0;
      Mix_AllocateChannels(2);
      Mix_Volume(-1, kChannelVolume);
      Mix_VolumeMusic(kMusicVolume);
      int rate = 0, channels = 0;
      Uint16 format = 0;
      if (Mix_QuerySpec(&rate, &format, &channels) && rate > 0 && channels > 0) {
        hooks_.rate = rate;
        hooks_.bytesPerFrame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
      }
    }
    music_ = std::make_shared<MusicPlayer>(hooks_);
    effects_ = std::make_shared<EffectPlayer>(hooks_);
    hooks_.music = music_;
    hooks_.effects = effects_;
    beeper_ = std::make_unique<SystemBeeper>(options, hooks_.deviceOpen);
    if (hooks_.deviceOpen) {
      g_hooks = &hooks_;
      Mix_HookMusicFinished(OnMusicFinished);
      Mix_ChannelFinished(OnChannelFinished);
      Mix_SetPostMix(OnPostMix, nullptr);
    }
  }

  ~SdlAudioSystem() override {
    if (hooks_.deviceOpen) {
      // These take the mixer's lock: once they return, no callback runs.
      Mix_HookMusicFinished(nullptr);
      Mix_ChannelFinished(nullptr);
      Mix_SetPostMix(nullptr, nullptr);
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
    }
    g_hooks = nullptr;
    beeper_.reset();
    music_.reset();
    effects_.reset();
    if (hooks_.deviceOpen) {
      Mix_CloseAudio();
      Mix_Quit();
    }
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  SdlAudioSystem(const SdlAudioSystem&) = delete;
  SdlAudioSystem& operator=(const SdlAudioSystem&) = delete;

  MediaPlayer& Effects() override { return *effects_; }
  MediaPlayer& Music() override { return *music_; }
  Beeper& Beeps() override { return *beeper_; }

 private:
  // Opens the device SDL picks (or the one SDL_AUDIODRIVER names); without a
  // sound device, SDL's silent driver, which still runs in real time.
  bool OpenDevice() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // What the sound server shows for the game (otherwise "furba" and "Audio Stream").
    SDL_SetHint(SDL_HINT_APP_NAME, kStreamName);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kStreamName);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kStreamName);
    // The mixer's icon for the game (its desktop entry's icon) and what kind
    // of sound it is.
    DefaultStreamProperty("application.icon_name", kIconName);
    DefaultStreamProperty("media.role", "game");
    // ALSA writes its own lines to standard error when it finds no device;
    // the game says it in its one line below.
    snd_lib_error_set_handler(QuietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      if (OpenMixer()) {
        sdlAudio_ = true;
        return true;
      }
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::fprintf(stderr, "furba: no sound device (%s), the sound stays silent\n", SDL_GetError());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool open = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      sdlAudio_ = true;
      open = OpenMixer();
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!open) std::fprintf(stderr, "furba: no sound at all (%s)\n", SDL_GetError());
    return open;
  }

  Hooks hooks_;
  bool sdlAudio_ = false;
  std::shared_ptr<MusicPlayer> music_;
  std::shared_ptr<EffectPlayer> effects_;
  std::unique_ptr<SystemBeeper> beeper_;
};

uint32_t Be32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

unsigned Be16(const std::string& b, size_t at) {
  return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

}  // namespace

bool IsSoundMidi(const std::string& b) {
  if (b.size() < 14 || b.compare(0, 4, "MThd") != 0) return false;
  const uint32_t headerLength = Be32(b, 4);
  if (headerLength < 6 || headerLength > b.size() - 8) return false;
  const unsigned declared = Be16(b, 10);
  if (Be16(b, 8) > 2 || declared == 0 || Be16(b, 12) == 0) return false;
  size_t at = 8 + headerLength;
  unsigned tracks = 0;
  while (b.size() - at >= 8) {
    const bool isTrack = b.compare(at, 4, "MTrk") == 0;
    const uint32_t length = Be32(b, at + 4);
    if (length > b.size() - at - 8) {
      if (isTrack) return false;  // a track cut off by the end of the file
      break;
    }
    if (isTrack && length > 0) ++tracks;
    at += 8 + length;
  }
  return tracks >= declared;
}

std::string FindSoundFont(const std::vector<std::string>& places) {
  for (const std::string& place : places) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(place, ec) && access(place.c_str(), R_OK) == 0) return place;
  }
  return {};
}

std::unique_ptr<AudioSystem> CreateAudioSystem(PostFn post, const AudioOptions& options) {
  return std::make_unique<SdlAudioSystem>(std::move(post), options);
}

std::unique_ptr<AudioSystem> CreateAudioSystem(PostFn post) {
  return CreateAudioSystem(std::move(post), AudioOptions{});
}

}  // namespace furba::audio
