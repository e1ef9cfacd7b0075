// SPDX-License-Identifier: GPL-3.0-or-later
// The sound effects and music shipped in data/: every WAV a short PCM file,
// every MIDI file a well-formed Standard MIDI File of one to three minutes,
// and every name the game plays present: the six effects, the six tracks and
// the two beeps of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace furba::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// FURBA_SOURCE_DIR has to be a string literal, as it is joined with "/data" at compile time. The
// tests thus read the data of the source tree whatever directory they are started from.
const fs::path kDataDir = FURBA_SOURCE_DIR "/data";

// ---------------------------------------------------------------- a small reader

struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Marked noreturn so that a function such as Vlq may end in a call to it without a return
// statement. CheckWav and CheckMidi catch the BadFile and turn it into text.
[[noreturn]] void Fail(const std::string& why) { throw BadFile(why); }

// The parameter type takes a literal of exactly four characters plus its terminator, and just the
// four are compared. A read past the end gives false instead of throwing, so a match also proves
// that at + 4 bytes are there.
bool Tag(const Bytes& b, size_t at, const char (&tag)[5]) {
  return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + static_cast<long>(at));
}

// Least significant byte first: 44 AC gives 0xAC44 = 44100. A read out of range throws
// std::out_of_range, which CheckWav and CheckMidi do not catch, so callers test the bounds before
// calling. More than four bytes would not fit the result.
uint32_t Le(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<size_t>(i));
  return v;
}

// Most significant byte first: 07 A1 20 gives 500000. The bounds rule of Le holds here too.
uint32_t Be(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + static_cast<size_t>(i));
  return v;
}

// A variable-length quantity of at most four bytes, inside [p, end).
uint32_t Vlq(const Bytes& b, size_t& p, size_t end) {
  uint32_t v = 0;
  for (int n = 0; n < 4; ++n) {
    if (p >= end) Fail("variable-length number runs past the track");
    const unsigned char c = b[p++];
    // Seven bits from each byte, high group first; a set top bit means another byte follows. For
    // 8B 20 this gives 11 * 128 + 32 = 1440, and p ends up just past the 20.
    v = (v << 7) | (c & 0x7Fu);
    if (!(c & 0x80u)) return v;
  }
  // Reached when the fourth byte still has its top bit set. Four groups make 28 bits, so v cannot
  // overflow.
  Fail("variable-length number longer than four bytes");
}

// On failure seconds stays 0, while format may already hold the value read from the header.
struct Checked {
  std::string error;  // empty when the file is well formed
  double seconds = 0;
  int format = -1;  // MIDI only
};

// RIFF/WAVE with a PCM "fmt " chunk before its "data" chunk; the length
// follows from the data size and the byte rate.
double WavSeconds(const Bytes& b) {
  if (!Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) Fail("not a RIFF/WAVE file");
  // The RIFF size leaves out its own eight-byte header. The 8ull makes the sum 64 bits wide, so a
  // size near the 32-bit limit cannot wrap round to a match. The two tags above have already
  // proved that the first 12 bytes exist.
  if (Le(b, 4, 4) + 8ull != b.size()) Fail("RIFF size does not match the file size");
  bool haveFmt = false, haveData = false;
  uint32_t byteRate = 0, blockAlign = 0;
  double seconds = 0;
  // Chunks start after "RIFF", the size and "WAVE". Those with other tags are stepped over by
  // their size alone.
  for (size_t at = 12; at < b.size();) {
    if (at + 8 > b.size()) Fail("truncated chunk header");
    const uint32_t size = Le(b, at + 4, 4);
    const size_t body = at + 8;
    // Compared with the bytes left rather than by adding to body. Together with the minimum of 16
    // below, it keeps every read of the fmt fields inside the file.
    if (size > b.size() - body) Fail("a chunk runs past the end of the file");
    if (Tag(b, at, "fmt ")) {
      if (size < 16) Fail("fmt chunk too short");
      const uint32_t format = Le(b, body, 2), channels = Le(b, body + 2, 2), rate = Le(b, body + 4, 4);
      byteRate = Le(b, body + 8, 4);
      blockAlign = Le(b, body + 12, 2);
      const uint32_t bits = Le(b, body + 14, 2);
      if (format != 1) Fail("not PCM (format " + std::to_string(format) + ")");
      if (channels == 0 || rate == 0 || bits == 0 || bits % 8 != 0) Fail("bad channels, rate or sample size");
      // For 16-bit mono at 22050 Hz: 1 * 16 / 8 = 2 bytes a frame and 22050 * 2 = 44100 bytes a
      // second. As channels and bits are not zero and bits is a multiple of 8, blockAlign is not
      // zero either, which the remainder in the data branch relies on.
      if (blockAlign != channels * bits / 8 || byteRate != rate * blockAlign) Fail("inconsistent fmt chunk");
      haveFmt = true;
    } else if (Tag(b, at, "data")) {
      // The order matters because blockAlign and byteRate are still 0 until a fmt chunk has been
      // read.
      if (!haveFmt) Fail("data chunk before the fmt chunk");
      if (size % blockAlign != 0) Fail("data ends inside a sample frame");
      seconds = static_cast<double>(size) / byteRate;
      haveData = true;
    }
    // A chunk of odd size is followed by a pad byte that its size does not count. If the last
    // chunk lacks that byte, at lands one past the end and the loop simply stops.
    at = body + size + (size & 1u);
  }
  if (!haveData) Fail("no data chunk");
  return seconds;
}

// One MTrk chunk from `at`: every event parsed, End of Track last and exactly
// at the chunk's end. Tempo changes are collected with their ticks.
size_t ReadTrack(const Bytes& b, size_t at, int number, uint64_t& endTick,
                 std::vector<std::pair<uint64_t, uint32_t>>& tempos) {
  const std::string track = "track " + std::to_string(number) + ": ";
  if (!Tag(b, at, "MTrk")) Fail(track + "no MTrk chunk");
  if (at + 8 > b.size()) Fail(track + "truncated chunk header");
  const uint32_t length = Be(b, at + 4, 4);
  size_t p = at + 8;
  if (length > b.size() - p) Fail(track + "chunk length runs past the end of the file");
  const size_t end = p + length;
  // Absolute time in ticks, the sum of the deltas so far. A running value of 0 means that no
  // channel status is in force.
  uint64_t tick = 0;
  unsigned char running = 0;
  bool ended = false;
  while (p < end) {
    // Tested at the top of the loop, so one byte left in the chunk after End of Track is enough to
    // fail.
    if (ended) Fail(track + "events after End of Track");
    tick += Vlq(b, p, end);
    if (p >= end) Fail(track + "truncated event");
    unsigned char status = b[p];
    // A byte without its top bit is already data: p stays on it and the last channel status is
    // used again. In kNotes the bytes 8B 20 3C 00 are a delta of 1440 and then 3C 00 under the
    // earlier 0x90, a note-on of velocity 0, which releases the note.
    if (status & 0x80u) {
      ++p;
    } else if (running) {
      status = running;
    } else {
      Fail(track + "running status with no status before it");
    }
    if (status == 0xFF) {
      // Meta events and system exclusives cancel running status, so the next channel message must
      // bring its own.
      running = 0;
      if (p >= end) Fail(track + "truncated meta event");
      const unsigned char type = b[p++];
      const uint32_t size = Vlq(b, p, end);
      if (size > end - p) Fail(track + "meta event runs past the track");
      // The payload is the number of microseconds per quarter note in three bytes. It is read
      // without moving p, since the step below skips the payload of every meta type alike.
      if (type == 0x51) {
        if (size != 3) Fail(track + "tempo event of the wrong size");
        tempos.emplace_back(tick, Be(b, p, 3));
      } else if (type == 0x2F) {
        if (size != 0) Fail(track + "End of Track with data");
        ended = true;
      }
      p += size;
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      const uint32_t size = Vlq(b, p, end);
      if (size > end - p) Fail(track + "system exclusive runs past the track");
      p += size;
    } else if (status > 0xF0) {
      // Leaves 0xF1 to 0xFE, as 0xF0, 0xF7 and 0xFF were taken by the branches above.
      Fail(track + "system message in a file");
    } else {
      running = status;
      // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
      // messages two.
      const size_t n = ((status & 0xF0u) == 0xC0u || (status & 0xF0u) == 0xD0u) ? 1 : 2;
      if (end - p < n) Fail(track + "truncated channel message");
      for (size_t i = 0; i < n; ++i)
        if (b[p + i] & 0x80u) Fail(track + "data byte with its top bit set");
      p += n;
    }
  }
  // An empty chunk fails here as well, because the loop never ran.
  if (!ended) Fail(track + "does not end with End of Track");
  // Shared by all tracks, so after the last call it holds the end of the longest one. The returned
  // position is where the next MTrk must begin.
  endTick = std::max(endTick, tick);
  return end;
}

// An SMF with ticks per quarter note: header, the number of tracks it
// announces and nothing after them. Returns the length from the tempo map.
double MidiSeconds(const Bytes& b, int& format) {
  // The size is tested before Be reads the length: 4 bytes of tag, 4 of length and 6 of fields
  // make 14.
  if (!Tag(b, 0, "MThd") || b.size() < 14 || Be(b, 4, 4) != 6) Fail("no MThd header of length 6");
  format = static_cast<int>(Be(b, 8, 2));
  const uint32_t tracks = Be(b, 10, 2), division = Be(b, 12, 2);
  if (format > 2) Fail("unknown format " + std::to_string(format));
  if (tracks == 0) Fail("no tracks");
  // A set top bit, as in 0xE728, marks SMPTE time, where ticks are not tied to the tempo. Zero
  // would be a divisor below.
  if (division == 0 || (division & 0x8000u)) Fail("division is not in ticks per quarter note");
  std::vector<std::pair<uint64_t, uint32_t>> tempos;
  uint64_t endTick = 0;
  size_t at = 14;
  // Each track starts where the one before it ended. If fewer are present than announced, Tag
  // finds nothing at the end of the file and ReadTrack fails.
  for (uint32_t t = 0; t < tracks; ++t) at = ReadTrack(b, at, static_cast<int>(t), endTick, tempos);
  if (at != b.size()) Fail("data after the last announced track");

  // Tempo events may come from several tracks, each in order only within itself. The stable sort
  // keeps file order on equal ticks, so the last one read takes effect.
  std::stable_sort(tempos.begin(), tempos.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  double seconds = 0;
  uint64_t last = 0;
  uint32_t usPerQuarter = 500000;  // 120 beats a minute until the first tempo event
  for (const auto& [tick, us] : tempos) {
    // A tempo set at or after the end changes nothing. Stopping here also keeps last at or below
    // endTick, so the unsigned subtraction in the return cannot wrap.
    if (tick >= endTick) break;
    // Adds the stretch played at the old tempo before taking the new one. In the good test file
    // ticks 0 to 480 at 500000 give 0.5 s, and the return adds (1440 - 480) / 480 * 250000 / 1e6 =
    // 0.5 s.
    seconds += static_cast<double>(tick - last) / division * usPerQuarter / 1e6;
    last = tick;
    usPerQuarter = us;
  }
  return seconds + static_cast<double>(endTick - last) / division * usPerQuarter / 1e6;
}

Checked CheckWav(const Bytes& b) {
  Checked r;
  try {
    r.seconds = WavSeconds(b);
  } catch (const BadFile& e) {
    r.error = e.what();
  }
  return r;
}

Checked CheckMidi(const Bytes& b) {
  Checked r;
  try {
    // The format is passed by reference, so it survives a failure found later in the file.
    r.seconds = MidiSeconds(b, r.format);
  } catch (const BadFile& e) {
    r.error = e.what();
  }
  return r;
}

// A file that cannot be opened gives no bytes, which the checks then reject for want of a header.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The extension is given in lower case with its dot. Names in upper case match too, subdirectories
// are not searched, and the sort makes the order of failures repeatable.
std::vector<fs::path> DataFiles(const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(kDataDir)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && ext == extension) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------- the shipped files

TEST(MediaFiles, EverySoundAndTrackTheGamePlaysIsPresent) {
  for (const char* name :
       {"Enter.wav", "Victoria.wav", "AblBla.wav", "Exit.wav", "Toilet.wav", "Roar.wav", "Question.wav", "Asterisk.wav",
        "canon.mid", "gmanutcr.mid", "gmarag.mid", "gmconcer.mid", "gmmviol.mid", "gmviolin.mid"}) {
    EXPECT_TRUE(fs::is_regular_file(kDataDir / name)) << name;
  }
}

TEST(MediaFiles, EverySoundIsPcmOfAFractionOfASecondToThreeSeconds) {
  const auto files = DataFiles(".wav");
  // Without this floor a directory with no matching files would pass, as the loop would check
  // nothing.
  ASSERT_GE(files.size(), 6u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const Checked c = CheckWav(ReadFile(path));
    EXPECT_EQ(c.error, "");
    EXPECT_GE(c.seconds, 0.3);
    EXPECT_LE(c.seconds, 3.0);
  }
}

TEST(MediaFiles, EveryTrackIsAStandardMidiFileOfOneToThreeMinutes) {
  const auto files = DataFiles(".mid");
  ASSERT_GE(files.size(), 6u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const Checked c = CheckMidi(ReadFile(path));
    EXPECT_EQ(c.error, "");
    // Stricter than MidiSeconds, which also accepts formats 0 and 2.
    EXPECT_EQ(c.format, 1);
    EXPECT_GE(c.seconds, 60.0);
    EXPECT_LE(c.seconds, 180.0);
  }
}

// ---------------------------------------------------------------- the checks catch broken files

Bytes operator+(Bytes a, const Bytes& b) {
  // The left operand was taken by value, so sums leave the shared constants below unchanged.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

// The inverse of Be and Le: 480 in two bytes is 01 E0 with big set and E0 01 without.
Bytes Num(uint32_t v, int n, bool big) {
  Bytes out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int shift = 8 * (big ? n - 1 - i : i);
    out[static_cast<size_t>(i)] = static_cast<unsigned char>(v >> shift);
  }
  return out;
}

// lengthError skews the announced length and leaves the body whole, which is how the cases below
// get sizes that are too long or too short. No pad byte is added after an odd body.
Bytes Chunk(const char* tag, const Bytes& body, bool big, int lengthError = 0) {
  return Text(tag) + Num(static_cast<uint32_t>(static_cast<int>(body.size()) + lengthError), 4, big) + body;
}

// Must stay above kConductor, whose initializer uses it: constants in one file are initialized in
// order of definition.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
// Tempo 120 at tick 0 and 240 from tick 480; End of Track at 480.
const Bytes kConductor = Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83,
                               0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90} +
                         kEnd;
// A note from tick 0 to 1440, its release in running status.
const Bytes kNotes = {0x00, 0xC0, 0x28, 0x00, 0x90, 0x3C, 0x64, 0x8B, 0x20, 0x3C, 0x00};

// The count goes into the header as given, whatever number of tracks follows, so a case can
// announce 3 and supply 2.
Bytes Midi(const Bytes& tracks, uint32_t count = 2, uint32_t division = 480) {
  return Chunk("MThd", Num(1, 2, true) + Num(count, 2, true) + Num(division, 2, true), true) + tracks;
}

// Always described as 16-bit mono at 22050 Hz, so 44100 data bytes last one second and 44101 end
// inside a sample. The two errors shift the RIFF and data sizes separately.
Bytes Wav(uint32_t format, uint32_t dataBytes, int riffError = 0, int dataError = 0) {
  const Bytes fmt = Num(format, 2, false) + Num(1, 2, false) + Num(22050, 4, false) + Num(44100, 4, false) +
                    Num(2, 2, false) + Num(16, 2, false);
  const Bytes body = Text("WAVE") + Chunk("fmt ", fmt, false) + Chunk("data", Bytes(dataBytes, 0), false, dataError);
  return Chunk("RIFF", body, false, riffError);
}

TEST(MediaFiles, TheChecksMeasureGoodFilesAndRejectBrokenOnes) {
  const Bytes goodTracks = Chunk("MTrk", kConductor, true) + Chunk("MTrk", kNotes + kEnd, true);
  // The midi flag picks the checker, not the kind of file, so a WAV can be fed to CheckMidi. The
  // seconds count for good cases alone.
  struct Case {
    const char* what;
    Bytes file;
    bool midi;
    bool good;
    double seconds;
  } cases[] = {
      // 480 ticks at 120 and 960 at 240 beats a minute: one second
      {"good MIDI with a tempo change", Midi(goodTracks), true, true, 1.0},
      {"MIDI track without End of Track", Midi(Chunk("MTrk", kConductor, true) + Chunk("MTrk", kNotes, true)), true,
       false, 0},
      {"MIDI events after End of Track",
       Midi(Chunk("MTrk", kConductor, true) + Chunk("MTrk", kNotes + kEnd + Bytes{0x00, 0x3C, 0x40}, true)), true,
       false, 0},
      {"MTrk length past the end of the file",
       Midi(Chunk("MTrk", kConductor, true) + Chunk("MTrk", kNotes + kEnd, true, 1)), true, false, 0},
      {"MTrk length short of its events",
       Midi(Chunk("MTrk", kConductor, true, -4) + Chunk("MTrk", kNotes + kEnd, true)), true, false, 0},
      {"more tracks announced than present", Midi(goodTracks, 3), true, false, 0},
      {"bytes after the last track", Midi(goodTracks) + Bytes{0x00}, true, false, 0},
      {"SMPTE division", Midi(goodTracks, 2, 0xE728), true, false, 0},
      {"not a MIDI file", Wav(1, 44100), true, false, 0},
      {"good one-second WAV", Wav(1, 44100), false, true, 1.0},
      {"floating-point WAV", Wav(3, 44100), false, false, 0},
      {"WAV data chunk past the end", Wav(1, 44100, 0, 2), false, false, 0},
      {"RIFF size not the file size", Wav(1, 44100, 2), false, false, 0},
      {"WAV ending inside a sample", Wav(1, 44101), false, false, 0},
      {"not a WAV file", Midi(goodTracks), false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked r = c.midi ? CheckMidi(c.file) : CheckWav(c.file);
    // Compares whether there was an error, not which; the text is printed on a mismatch.
    EXPECT_EQ(r.error.empty(), c.good) << r.error;
    if (c.good) {
      EXPECT_DOUBLE_EQ(r.seconds, c.seconds);
    }
  }
}

}  // namespace
}  // namespace furba::test
