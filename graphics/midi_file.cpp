// Writing a standard MIDI file: big-endian chunks, variable-length delta
// times, a note-on and a note-off for every note event.
#include "graphics/midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace kvl {

namespace {

// A variable-length quantity of four 7-bit groups holds 28 bits, and put_varlen has room for
// exactly four groups, so every delta time must stay at or below this.
constexpr std::uint32_t MAX_TICKS = 0x0FFFFFFF;  // the largest variable-length quantity
constexpr int VELOCITY = 80;

void put_be(std::string& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Collects 7-bit groups from the low end, then emits them high first with the top bit set on all
// but the last; 200 gives groups 0x48, 0x01 and is written 0x81 0x48.
void put_varlen(std::string& out, std::uint32_t value) {
  char groups[4];
  int n = 0;
  do {
    groups[n++] = static_cast<char>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n > 1) out += static_cast<char>(groups[--n] | 0x80);
  out += groups[0];
}

void put_chunk(std::string& out, const char* type, const std::string& body) {
  out += type;
  put_be(out, static_cast<std::uint32_t>(body.size()), 4);
  out += body;
}

// Sorting by (tick, on) puts a note-off before a note-on at the same tick, so a pitch that ends
// and restarts there is not cut short.
struct TrackEvent {
  std::uint32_t tick;
  int on;  // 0 for a note-off, so that offs come first at one tick
  int pitch;
};

// Rounds to the nearest tick: half a beat is 240 ticks.
std::uint32_t ticks_of(double beats) {
  return static_cast<std::uint32_t>(std::llround(beats * MIDI_TICKS_PER_BEAT));
}

std::string note_track(const Score& score, int staff) {
  std::vector<TrackEvent> events;
  for (const NoteEvent& note : score.notes) {
    if (note.staff != staff) continue;
    events.push_back({ticks_of(note.onset), 1, note.pitch});
    events.push_back({ticks_of(note.onset + note.duration), 0, note.pitch});
  }
  std::stable_sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
    return std::tie(a.tick, a.on) < std::tie(b.tick, b.on);
  });
  std::string track;
  std::uint32_t now = 0;
  for (const TrackEvent& e : events) {
    // The events are sorted by tick, so this difference is never negative.
    put_varlen(track, e.tick - now);
    now = e.tick;
    // Note-on or note-off on channel 0; note-ons carry VELOCITY and note-offs a release velocity
    // of 64.
    track += static_cast<char>(e.on ? 0x90 : 0x80);
    track += static_cast<char>(e.pitch);
    track += static_cast<char>(e.on ? VELOCITY : 64);
  }
  // The end-of-track delta stretches the track to the score's length so trailing rests still take
  // time; it is zero when the last note-off is already there.
  put_varlen(track, ticks_of(score.length) > now ? ticks_of(score.length) - now : 0);
  track += "\xFF\x2F";
  track += '\0';
  return track;
}

}  // namespace

bool midi_file_bytes(const Score& score, int tempo, std::string& bytes, std::string& error) {
  if (tempo < MIN_TEMPO || tempo > MAX_TEMPO) {
    error = "the tempo must be from " + std::to_string(MIN_TEMPO) + " to " + std::to_string(MAX_TEMPO) + " beats a minute";
    return false;
  }
  // Bounding the length in ticks keeps the end-of-track time within one variable-length quantity.
  if (score.length * MIDI_TICKS_PER_BEAT > MAX_TICKS) {
    error = "the score is too long for a MIDI file";
    return false;
  }
  bytes.clear();
  std::string header;
  // Format 1, one track per staff plus the tempo track, then the ticks per beat.
  put_be(header, 1, 2);
  put_be(header, static_cast<std::uint32_t>(score.staff_count + 1), 2);
  put_be(header, MIDI_TICKS_PER_BEAT, 2);
  put_chunk(bytes, "MThd", header);

  std::string tempo_track;
  tempo_track += '\0';
  tempo_track += "\xFF\x51\x03";
  // Set-tempo meta event in microseconds per beat: 120 beats a minute gives 500000.
  put_be(tempo_track, static_cast<std::uint32_t>(60000000 / tempo), 3);
  tempo_track += '\0';
  tempo_track += "\xFF\x2F";
  tempo_track += '\0';
  put_chunk(bytes, "MTrk", tempo_track);
  for (int staff = 0; staff < score.staff_count; ++staff) put_chunk(bytes, "MTrk", note_track(score, staff));
  return true;
}

}  // namespace kvl
