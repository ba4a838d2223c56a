// The MIDI and WAV files of a score, read back the way other programs read
// them: the MIDI file's chunks and events parsed, the WAV file's header checked
// and the pitch of each note measured in its samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/glyphs.h"
#include "graphics/midi_file.h"
#include "graphics/score_export.h"
#include "graphics/score_reader.h"
#include "graphics/synthesizer.h"
#include "glyph_item.h"
#include "test_support.h"

namespace kvl {
namespace {

using test::glyph;

// C4 D4 E4 F4 G4 A4 B4 C5 in quarters on the staff at (20, 30).
std::vector<DrawItem> c_major_scale() {
  // The quarters are 30 columns apart, far more than the 3 that join a chord, and each is 5 rows
  // (one scale step) higher. Row 89 is 59 rows below the staff's 30, which is C4.
  std::vector<DrawItem> items;
  for (int i = 0; i < 8; ++i) items.push_back(glyph(GLYPH_QUARTER_NOTE, 60 + 30 * i, 89 - 5 * i));
  return items;
}
const std::vector<Point> ONE_STAFF = {{20, 30}};

// --- MIDI ------------------------------------------------------------------------

class ByteReader {
 public:
  // Reads a byte string front to back; a read past the end records a test failure and yields 0 or
  // an empty string instead of throwing.
  explicit ByteReader(std::string bytes) : bytes_(std::move(bytes)) {}
  bool at_end() const { return pos_ >= bytes_.size(); }
  // Reads n bytes big-endian, as MIDI stores its sizes: 00 00 00 06 gives 6.
  std::uint32_t be(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | byte();
    return v;
  }
  // MIDI's variable-length number takes 7 bits a byte, high part first, with the top bit set on
  // every byte but the last: 0x81 0x00 gives 128. More than four bytes is a failure.
  std::uint32_t varlen() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t b = byte();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    ADD_FAILURE() << "a variable-length number longer than four bytes";
    return v;
  }
  // On overrun it jumps to the end, so the caller's loop stops.
  std::string text(std::size_t n) {
    if (pos_ + n > bytes_.size()) {
      ADD_FAILURE() << "read past the end";
      pos_ = bytes_.size();
      return "";
    }
    std::string s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  std::uint8_t byte() {
    if (at_end()) {
      ADD_FAILURE() << "read past the end";
      return 0;
    }
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// One note found in a track: its track, start and length in ticks, pitch.
using MidiNote = std::tuple<int, std::uint32_t, std::uint32_t, int>;

// format stays -1 and tempo stays 0 when the header or a tempo event never appears.
struct MidiContents {
  int format = -1;
  int division = 0;
  std::uint32_t tempo = 0;  // microseconds a beat
  int tracks = 0;
  std::vector<MidiNote> notes;
};

// A small reader of standard MIDI files (running status included), enough to
// see what a sequencer would play.
MidiContents parse_midi(const std::string& bytes) {
  // The header is "MThd", a length of 6, then format, track count and ticks a quarter, two bytes
  // each.
  MidiContents midi;
  ByteReader in(bytes);
  EXPECT_EQ(in.text(4), "MThd");
  EXPECT_EQ(in.be(4), 6u);
  midi.format = static_cast<int>(in.be(2));
  const int declared = static_cast<int>(in.be(2));
  midi.division = static_cast<int>(in.be(2));
  while (!in.at_end()) {
    EXPECT_EQ(in.text(4), "MTrk");
    // Each track gets its own reader, so an event that runs long fails inside its own track
    // instead of eating the next chunk header.
    ByteReader track(in.text(in.be(4)));
    std::uint32_t now = 0;
    std::uint8_t status = 0;
    std::vector<std::pair<int, std::uint32_t>> sounding;  // pitch, start
    bool ended = false;
    while (!track.at_end()) {
      EXPECT_FALSE(ended) << "events after the end of the track";
      // Delta times add up to an absolute tick.
      now += track.varlen();
      std::uint8_t first = track.byte();
      // A byte with its top bit set is a new status. Otherwise it is already the first data byte
      // under the running status. For a meta event the type byte is read below instead.
      if (first & 0x80) {
        status = first;
        if (status != 0xFF) first = track.byte();
      }
      if (status == 0xFF) {
        // Right after a 0xFF status byte, first still holds 0xFF and the type comes next; under
        // running status, first is the type.
        const std::uint8_t type = first == 0xFF ? track.byte() : first;
        const std::string data = track.text(track.varlen());
        // Tempo is three bytes of microseconds a beat; type 0x2F ends the track.
        if (type == 0x51) midi.tempo = ByteReader(data).be(3);
        if (type == 0x2F) ended = true;
        continue;
      }
      const std::uint8_t kind = status & 0xF0;
      const std::uint8_t velocity = track.byte();
      // A note-on with velocity 0 counts as a note-off.
      if (kind == 0x90 && velocity > 0) {
        sounding.emplace_back(first, now);
      } else if (kind == 0x80 || kind == 0x90) {
        bool found = false;
        // A note-off closes the earliest still-sounding note of its pitch, with a length of now
        // minus its start.
        for (auto it = sounding.begin(); it != sounding.end(); ++it) {
          if (it->first != first) continue;
          midi.notes.emplace_back(midi.tracks, it->second, now - it->second, first);
          sounding.erase(it);
          found = true;
          break;
        }
        EXPECT_TRUE(found) << "a note-off without its note-on";
      } else {
        // Only note-on and note-off are expected among channel messages.
        ADD_FAILURE() << "unexpected event " << int(status);
      }
    }
    EXPECT_TRUE(ended) << "track " << midi.tracks << " has no end";
    EXPECT_TRUE(sounding.empty()) << "notes never ended in track " << midi.tracks;
    ++midi.tracks;
  }
  EXPECT_EQ(midi.tracks, declared);
  // Sorted by start, then track, then pitch, so the comparison does not depend on the order the
  // events were written.
  std::sort(midi.notes.begin(), midi.notes.end(),
            [](const MidiNote& a, const MidiNote& b) {
              return std::tie(std::get<1>(a), std::get<0>(a), std::get<3>(a)) <
                     std::tie(std::get<1>(b), std::get<0>(b), std::get<3>(b));
            });
  return midi;
}

TEST(MidiFile, ParsedBackItHoldsTheScoresEvents) {
  // Two staves, a chord, an eighth, a tie and a sharp; the lower staff plays
  // after the upper one.
  const std::vector<Point> staffs = {{20, 30}, {20, 200}};
  const std::vector<DrawItem> items = {
      glyph(GLYPH_QUARTER_NOTE, 60, 89), glyph(GLYPH_QUARTER_NOTE, 60, 69),
      glyph(GLYPH_EIGHTH_NOTE, 90, 59),
      glyph(GLYPH_HALF_NOTE, 120, 59),   glyph(GLYPH_TIE, 140, 59), glyph(GLYPH_WHOLE_NOTE, 160, 59),
      glyph(GLYPH_SHARP, 45, 244),       glyph(GLYPH_QUARTER_NOTE, 60, 244),
  };
  const Score score = read_score(items, staffs);
  std::string bytes, error;
  ASSERT_TRUE(midi_file_bytes(score, 100, bytes, error)) << error;
  const MidiContents midi = parse_midi(bytes);
  EXPECT_EQ(midi.format, 1);
  EXPECT_EQ(midi.division, 480);
  EXPECT_EQ(midi.tempo, 600000u) << "100 beats a minute";
  EXPECT_EQ(midi.tracks, 3) << "the tempo track and one per staff";
  // Track, start and length in ticks, pitch: as a musician reads the page.
  const std::vector<MidiNote> expected = {
      {1, 0, 480, 60},    {1, 0, 480, 67},  // C4 and G4 together
      {1, 480, 240, 71},                    // an eighth B4
      {1, 720, 2880, 71},                   // a half tied to a whole
      {2, 3600, 480, 66},                    // F#4 on the lower staff, after the upper
  };
  // At 480 ticks a quarter, the eighth is 240 and the half tied to the whole is 6 beats, 2880,
  // starting at 720 after the chord and the eighth. The upper staff ends at 7.5 beats, 3600 ticks,
  // where the lower staff's F#4 begins.
  EXPECT_EQ(midi.notes, expected);
}

TEST(MidiFile, AnEmptyScoreIsATempoTrackAlone) {
  std::string bytes, error;
  ASSERT_TRUE(midi_file_bytes(Score{}, 60, bytes, error)) << error;
  const MidiContents midi = parse_midi(bytes);
  EXPECT_EQ(midi.tracks, 1);
  // 60 beats a minute is 1,000,000 microseconds a beat.
  EXPECT_EQ(midi.tempo, 1000000u);
  EXPECT_TRUE(midi.notes.empty());
}

TEST(MidiFile, TemposOutOfRangeAreRefused) {
  std::string bytes, error;
  // Zero, each bound missed by one, and a negative value; each must fail with an error that names
  // the tempo.
  for (const int tempo : {0, MIN_TEMPO - 1, MAX_TEMPO + 1, -100}) {
    error.clear();
    EXPECT_FALSE(midi_file_bytes(Score{}, tempo, bytes, error)) << tempo;
    EXPECT_NE(error.find("tempo"), std::string::npos) << error;
  }
}

// --- WAV -------------------------------------------------------------------------

std::uint32_t le(const std::string& bytes, std::size_t at, int n) {
  // Reads n bytes little-endian from at, as WAV stores numbers: the last byte is shifted in first
  // and ends up highest.
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// Strength of frequency f in the samples under a Hann window (Goertzel).
double strength(const std::vector<double>& x, double f) {
  // Goertzel's recurrence at w = 2 pi f / rate. The Hann window tapers both ends of the slice so a
  // cut cycle does not smear strength onto nearby frequencies. The return value is the squared
  // magnitude.
  const double w = 2 * std::numbers::pi * f / SAMPLE_RATE;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  const double n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (n - 1));
    const double s0 = x[i] * hann + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The strongest frequency from 100 to 1200 Hz, to a fifth of a hertz.
double strongest_frequency(const std::vector<double>& x) {
  // First every 2 Hz, then every 0.2 Hz within 2 Hz of the coarse best. The fine pass keeps the
  // coarse strength as its bar, so it moves only to something stronger.
  double best = 0, best_strength = -1;
  for (double f = 100; f <= 1200; f += 2) {
    const double s = strength(x, f);
    if (s > best_strength) best = f, best_strength = s;
  }
  for (double f = best - 2; f <= best + 2; f += 0.2) {
    const double s = strength(x, f);
    if (s > best_strength) best = f, best_strength = s;
  }
  return best;
}

TEST(WavFile, ACMajorScaleSoundsItsEightFrequencies) {
  std::vector<std::int16_t> samples;
  std::string error;
  ASSERT_TRUE(synthesize(read_score(c_major_scale(), ONE_STAFF), 100, samples, error)) << error;
  const std::string wav = wav_file_bytes(samples);

  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its own first 8 bytes.
  EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le(wav, 16, 4), 16u);
  EXPECT_EQ(le(wav, 20, 2), 1u) << "PCM";
  EXPECT_EQ(le(wav, 22, 2), 1u) << "mono";
  EXPECT_EQ(le(wav, 24, 4), 44100u);
  // The byte rate is 44100 samples x 2 bytes x 1 channel; then come 2 bytes a frame and 16 bits a
  // sample.
  EXPECT_EQ(le(wav, 28, 4), 88200u);
  EXPECT_EQ(le(wav, 32, 2), 2u);
  EXPECT_EQ(le(wav, 34, 2), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  const std::size_t data_bytes = le(wav, 40, 4);
  ASSERT_EQ(data_bytes, wav.size() - 44);
  // Eight beats at 100 a minute, 0.6 s each, then the last note dies away.
  EXPECT_NEAR(static_cast<double>(data_bytes) / 2 / 44100, 8 * 0.6, 0.2);

  const double expected[] = {261.63, 293.66, 329.63, 349.23, 392.00, 440.00, 493.88, 523.25};
  for (int note = 0; note < 8; ++note) {
    // The middle 0.3 s of each 0.6 s note.
    std::vector<double> x;
    // Note n starts at n x 0.6 s; skipping 0.15 s and taking 13230 samples (0.3 s at 44100) leaves
    // out the onset and the release.
    const std::size_t first = static_cast<std::size_t>((note * 0.6 + 0.15) * 44100);
    for (std::size_t i = first; i < first + 13230; ++i)
      x.push_back(static_cast<std::int16_t>(le(wav, 44 + 2 * i, 2)));
    const double f = strongest_frequency(x);
    // Within 1 %, about a sixth of a semitone, so a neighbouring note cannot pass.
    EXPECT_NEAR(f, expected[note], expected[note] * 0.01) << "note " << note;
  }
}

TEST(WavFile, SilenceForAnEmptyScoreAndLoudnessWithinRange) {
  std::vector<std::int16_t> samples;
  std::string error;
  ASSERT_TRUE(synthesize(Score{}, 100, samples, error));
  for (const std::int16_t s : samples) ASSERT_EQ(s, 0);
  // A chord of eight notes sums past full scale unless the mix is scaled.
  std::vector<DrawItem> chord;
  // Eight whole notes in one column, C4 up to C5, on rows 89 to 54.
  for (int i = 0; i < 8; ++i) chord.push_back(glyph(GLYPH_WHOLE_NOTE, 60, 89 - 5 * i));
  ASSERT_TRUE(synthesize(read_score(chord, ONE_STAFF), 100, samples, error));
  int peak = 0;
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Loud enough to hear, yet below the 32767 limit.
  EXPECT_GT(peak, 16000);
  EXPECT_LE(peak, 32000);
  EXPECT_EQ(samples.front(), 0) << "a note starts from silence";
  EXPECT_EQ(samples.back(), 0) << "and dies away";
}

// --- writing the files -------------------------------------------------------------

TEST(SoundFile, KindByExtension) {
  // Extensions match without regard to case and count only after a dot in the last path component.
  EXPECT_EQ(sound_file_for("a.mid"), SoundFile::midi);
  EXPECT_EQ(sound_file_for("dir/A.MIDI"), SoundFile::midi);
  EXPECT_EQ(sound_file_for("tune.Wav"), SoundFile::wav);
  EXPECT_EQ(sound_file_for("tune.png"), std::nullopt);
  EXPECT_EQ(sound_file_for("wav"), std::nullopt);
  EXPECT_EQ(sound_file_for("x.wav/tune"), std::nullopt);
}

// Reads a whole file as bytes; an absent file gives an empty string.
std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SoundFile, WrittenWholeOrFailureReported) {
  test::ScratchDirectory scratch("sound_file");
  const std::vector<DrawItem> items = c_major_scale();
  std::string error;
  // The file written must be exactly the bytes midi_file_bytes makes for the same score.
  ASSERT_TRUE(write_sound_file(items, ONE_STAFF, SoundFile::midi, 100, "scale.mid", error)) << error;
  std::string expected;
  ASSERT_TRUE(midi_file_bytes(read_score(items, ONE_STAFF), 100, expected, error));
  EXPECT_EQ(contents("scale.mid"), expected);
  ASSERT_TRUE(write_sound_file(items, ONE_STAFF, SoundFile::wav, 100, "scale.wav", error)) << error;
  EXPECT_EQ(contents("scale.wav").substr(0, 4), "RIFF");

  // A missing directory fails with the system's reason in the message and is not created.
  EXPECT_FALSE(write_sound_file(items, ONE_STAFF, SoundFile::wav, 100, "missing/scale.wav", error));
  EXPECT_EQ(error, "cannot write the WAV file missing/scale.wav: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists("missing"));

  // A refused tempo leaves the file that was there as it was.
  EXPECT_FALSE(write_sound_file(items, ONE_STAFF, SoundFile::midi, 1000, "scale.mid", error));
  EXPECT_EQ(error, "cannot make the MIDI file scale.mid: the tempo must be from 20 to 400 beats a minute");
  EXPECT_EQ(contents("scale.mid"), expected);
  std::vector<std::string> left;
  // Lists the scratch directory to show that the failed writes left only the two files made
  // earlier.
  for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"scale.mid", "scale.wav"})) << "no temporary file stays behind";
}

}  // namespace
}  // namespace kvl
