// Reading the score: notes and rests gathered by staff and grouped into
// chords, accidentals and ties applied, then the staves laid end to end.
#include "graphics/score_reader.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "graphics/glyphs.h"

namespace kvl {

namespace {

constexpr int ROWS_PER_STEP = 5;
constexpr int CHORD_COLUMNS = 3;       // members of a chord lie this close to its first
constexpr int ACCIDENTAL_REACH = 16;   // columns left of the head
constexpr int ACCIDENTAL_ROWS = 5;     // rows above or below the head

// A note or rest of one staff.
struct Sound {
  long long x, y;
  double beats;
  bool rest;
  int step = 0;        // notes: scale steps above middle C
  int alteration = 0;  // semitones from accidentals
  double onset = 0;    // beats from the start of the staff
  int tied_from = -1;  // index of the note a tie joins this one to
  int event = -1;      // index of its event in the staff's events
};

struct Mark {
  long long x, y;
  int semitones;  // accidentals: +1 or -1; ties: 0
};

struct StaffScore {
  std::vector<Sound> sounds;
  std::vector<Mark> accidentals;
  std::vector<Mark> ties;
};

double beats_of(int kind) {
  switch (kind) {
    case GLYPH_WHOLE_NOTE: return 4;
    case GLYPH_HALF_NOTE: return 2;
    case GLYPH_QUARTER_NOTE:
    case GLYPH_QUARTER_REST: return 1;
    case GLYPH_EIGHTH_NOTE:
    case GLYPH_EIGHTH_REST: return 0.5;
    default: return 0;
  }
}

long long floor_div(long long a, long long b) {
  const long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Rows below the origin to steps above middle C, to the nearest step: 5 rows
// a step never leave a remainder of half a step.
int step_of_height(long long below) {
  return static_cast<int>(floor_div(59 - below + ROWS_PER_STEP / 2, ROWS_PER_STEP));
}

int pitch_of_step(int step) {
  static const int SEMITONES[7] = {0, 2, 4, 5, 7, 9, 11};
  const int octave = static_cast<int>(floor_div(step, 7));
  return MIDDLE_C + 12 * octave + SEMITONES[step - 7 * octave];
}

// Indices into sounds, grouped into chords in the order of their columns.
std::vector<std::vector<int>> chords_of(const std::vector<Sound>& sounds) {
  std::vector<int> order(sounds.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sounds[a].x < sounds[b].x; });
  std::vector<std::vector<int>> chords;
  for (const int i : order) {
    if (chords.empty() || sounds[i].x - sounds[chords.back().front()].x > CHORD_COLUMNS) chords.emplace_back();
    chords.back().push_back(i);
  }
  return chords;
}

// Each accidental alters the one note whose head is nearest to it in height,
// then in columns, among those in its reach.
void apply_accidentals(StaffScore& staff) {
  for (const Mark& mark : staff.accidentals) {
    Sound* target = nullptr;
    for (Sound& note : staff.sounds) {
      if (note.rest) continue;
      const long long left = note.x - mark.x;
      const long long rows = std::llabs(note.y - mark.y);
      if (left < 1 || left > ACCIDENTAL_REACH || rows > ACCIDENTAL_ROWS) continue;
      if (!target || std::make_tuple(rows, left) < std::make_tuple(std::llabs(target->y - mark.y), target->x - mark.x))
        target = &note;
    }
    if (target) target->alteration += mark.semitones;
  }
}

// A tie stands between the last chord starting left of it and the next one;
// it joins the pair of notes on one step nearest to its height.
void apply_ties(StaffScore& staff, const std::vector<std::vector<int>>& chords) {
  for (const Mark& tie : staff.ties) {
    std::size_t next = 0;
    while (next < chords.size() && staff.sounds[chords[next].front()].x < tie.x) ++next;
    if (next == 0 || next == chords.size() || staff.sounds[chords[next].front()].x == tie.x) continue;
    int from = -1, to = -1;
    for (const int a : chords[next - 1]) {
      for (const int b : chords[next]) {
        const Sound& left = staff.sounds[a];
        const Sound& right = staff.sounds[b];
        if (left.rest || right.rest || left.step != right.step || right.tied_from >= 0) continue;
        if (from < 0 || std::llabs(left.y - tie.y) < std::llabs(staff.sounds[from].y - tie.y)) {
          from = a;
          to = b;
        }
      }
    }
    if (to >= 0) staff.sounds[to].tied_from = from;
  }
}

double end_of(const NoteEvent& e) { return e.onset + e.duration; }

// A note that starts while the same pitch sounds ends the earlier one; two
// that start together sound once, as long as the longer.
void resolve_overlaps(std::vector<NoteEvent>& events) {
  std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
    return std::tie(a.onset, a.pitch) < std::tie(b.onset, b.pitch);
  });
  std::vector<NoteEvent> kept;
  for (NoteEvent& event : events) {
    bool merged = false;
    for (NoteEvent& earlier : kept) {
      if (earlier.pitch != event.pitch || end_of(earlier) <= event.onset) continue;
      if (earlier.onset == event.onset) {
        earlier.duration = std::max(earlier.duration, event.duration);
        merged = true;
      } else {
        earlier.duration = event.onset - earlier.onset;
        std::erase_if(earlier.heads, [&](const SoundingHead& h) { return h.onset >= event.onset; });
      }
    }
    if (!merged) kept.push_back(std::move(event));
  }
  events = std::move(kept);
}

// The staff's events with onsets from its own start, and its length in beats.
double read_staff(StaffScore& staff, std::vector<NoteEvent>& events) {
  const std::vector<std::vector<int>> chords = chords_of(staff.sounds);
  double time = 0;
  for (const std::vector<int>& chord : chords) {
    double shortest = staff.sounds[chord.front()].beats;
    for (const int i : chord) {
      staff.sounds[i].onset = time;
      shortest = std::min(shortest, staff.sounds[i].beats);
    }
    time += shortest;
  }
  apply_accidentals(staff);
  apply_ties(staff, chords);
  for (const std::vector<int>& chord : chords) {
    for (const int i : chord) {
      Sound& note = staff.sounds[i];
      if (note.rest) continue;
      const SoundingHead head{static_cast<int>(note.x), static_cast<int>(note.y), note.onset};
      if (note.tied_from >= 0) {
        note.event = staff.sounds[note.tied_from].event;
        NoteEvent& joined = events[note.event];
        joined.duration = std::max(end_of(joined), note.onset + note.beats) - joined.onset;
        joined.heads.push_back(head);
      } else {
        note.event = static_cast<int>(events.size());
        // Only piles of sharps or flats on one head could leave MIDI's range.
        const int pitch = std::clamp(pitch_of_step(note.step) + note.alteration, 0, 127);
        events.push_back(NoteEvent{0, note.onset, note.beats, pitch, {head}});
      }
    }
  }
  resolve_overlaps(events);
  for (const NoteEvent& e : events) time = std::max(time, end_of(e));
  return time;
}

}  // namespace

std::vector<SoundingHead> heads_sounding_at(const Score& score, double beat) {
  std::vector<SoundingHead> heads;
  for (const NoteEvent& note : score.notes) {
    if (note.onset > beat) break;
    for (std::size_t i = 0; i < note.heads.size(); ++i) {
      const double end = i + 1 < note.heads.size() ? note.heads[i + 1].onset : end_of(note);
      if (note.heads[i].onset <= beat && beat < end) heads.push_back(note.heads[i]);
    }
  }
  return heads;
}

int pitch_of_height(int below) { return pitch_of_step(step_of_height(below)); }

Score read_score(std::span<const DrawItem> items, std::span<const Point> staffs) {
  std::vector<StaffScore> by_staff(staffs.size());
  for (const DrawItem& item : items) {
    const bool note = item.kind == GLYPH_QUARTER_NOTE || item.kind == GLYPH_EIGHTH_NOTE ||
                      item.kind == GLYPH_HALF_NOTE || item.kind == GLYPH_WHOLE_NOTE;
    const bool rest = item.kind == GLYPH_QUARTER_REST || item.kind == GLYPH_EIGHTH_REST;
    const bool accidental = item.kind == GLYPH_SHARP || item.kind == GLYPH_FLAT;
    if (!note && !rest && !accidental && item.kind != GLYPH_TIE) continue;
    const int owner = owning_staff(item.x0, item.y0, staffs);
    if (owner < 0) continue;
    StaffScore& staff = by_staff[static_cast<std::size_t>(owner)];
    const long long x = item.x0, y = item.y0;
    if (note || rest) {
      Sound sound{x, y, beats_of(item.kind), rest};
      sound.step = step_of_height(y - staffs[static_cast<std::size_t>(owner)].y);
      staff.sounds.push_back(sound);
    } else if (accidental) {
      staff.accidentals.push_back(Mark{x, y, item.kind == GLYPH_SHARP ? 1 : -1});
    } else {
      staff.ties.push_back(Mark{x, y, 0});
    }
  }

  std::vector<std::size_t> reading_order;
  for (std::size_t i = 0; i < staffs.size(); ++i)
    if (!by_staff[i].sounds.empty()) reading_order.push_back(i);
  std::stable_sort(reading_order.begin(), reading_order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(staffs[a].y, staffs[a].x) < std::tie(staffs[b].y, staffs[b].x);
  });

  Score score;
  for (const std::size_t i : reading_order) {
    std::vector<NoteEvent> events;
    const double length = read_staff(by_staff[i], events);
    for (NoteEvent& e : events) {
      e.staff = score.staff_count;
      e.onset += score.length;
      for (SoundingHead& head : e.heads) head.onset += score.length;
      score.notes.push_back(std::move(e));
    }
    score.length += length;
    ++score.staff_count;
  }
  std::stable_sort(score.notes.begin(), score.notes.end(), [](const NoteEvent& a, const NoteEvent& b) {
    return std::tie(a.onset, a.staff, a.pitch) < std::tie(b.onset, b.staff, b.pitch);
  });
  return score;
}

}  // namespace kvl
