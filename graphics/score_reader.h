// The score on the page: the notes, rests, accidentals and ties of the drawing
// store read as a musician reads them, into timed note events for playing and
// for the MIDI and WAV writers.
#pragma once

#include <span>
#include <vector>

#include "graphics/draw_store.h"

namespace kvl {

constexpr int MIDDLE_C = 60;  // MIDI pitch of C4, 59 rows below a staff's origin
constexpr int DEFAULT_TEMPO = 100;  // beats a minute
constexpr int MIN_TEMPO = 20;
constexpr int MAX_TEMPO = 400;

// One note head that sounds as part of an event: the first head of a note, or
// a head tied on to it, sounding from onset (in beats) to the next head's onset.
struct SoundingHead {
  int x, y;      // the item's anchor, the centre of the head
  double onset;  // beats from the start of the score
};

struct NoteEvent {
  int staff;        // the staff's place in reading order among staves that hold notes or rests
  double onset;     // beats from the start of the score
  double duration;  // beats, ties included
  int pitch;        // MIDI note number
  std::vector<SoundingHead> heads;  // the head drawn for it, then the heads tied on
};

struct Score {
  std::vector<NoteEvent> notes;  // by onset, then staff, then pitch
  int staff_count = 0;           // staves that hold notes or rests
  double length = 0;             // beats until the last note or rest ends
};

// Reads the score of the given items (drawing order) with the staff table:
//  - every note, rest, accidental and tie belongs to the staff that decides a
//    stem's direction (owning_staff); items on no staff are left out;
//  - a head's height gives its step of the C major scale, 5 rows a step, 59
//    rows below the staff's origin being middle C, rounded to the nearest step;
//  - whole 4 beats, half 2, quarter 1, eighth 1/2, rests alike; notes and rests
//    of one staff within 3 columns of the first of them form one chord, and the
//    next chord starts when its shortest member ends;
//  - a sharp or flat at most 16 columns left of a head and within 5 rows of its
//    height alters that one note (the nearest such note) by a semitone;
//  - a tie joins the note of the chord before it to the note of the same step
//    in the chord after it (the pair nearest to the tie's height); the joined
//    note keeps the first one's pitch, accidental included;
//  - a note that starts while the same pitch still sounds on its staff ends the
//    earlier one;
//  - staves play one after another, top to bottom, then left to right.
Score read_score(std::span<const DrawItem> items, std::span<const Point> staffs);

// The heads that sound at the given beat: of each note sounding then, the head
// drawn for that part of it (a tied note moves on from head to head).
std::vector<SoundingHead> heads_sounding_at(const Score& score, double beat);

// The pitch of a head `below` rows under its staff's origin, before accidentals.
int pitch_of_height(int below);

}  // namespace kvl
