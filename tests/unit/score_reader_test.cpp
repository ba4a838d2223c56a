// Reading the score off the drawing store: pitch from height, durations and
// chords, the staff an item belongs to, accidentals, ties, overlapping notes,
// the order of staves, and the scores of the shipped examples as a musician
// reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/glyphs.h"
#include "graphics/score_reader.h"
#include "glyph_item.h"
#include "test_support.h"

namespace kvl {
namespace {

// A note name such as "C4", "F#4" or "Bb4" as a MIDI pitch.
int midi(const std::string& name) {
  static const int LETTER[7] = {9, 11, 0, 2, 4, 5, 7};  // a to g
  int pitch = LETTER[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') ++pitch, ++i;
  else if (name[i] == 'b') --pitch, ++i;
  return pitch + 12 * (std::stoi(name.substr(i)) + 1);
}

struct Heard {
  int staff;
  double onset;
  double duration;
  std::string note;
};

std::string show(const std::vector<Heard>& heard) {
  std::ostringstream out;
  for (const Heard& h : heard) out << "staff " << h.staff << " at " << h.onset << ": " << h.note << " for " << h.duration << "\n";
  return out.str();
}

// The score as text, pitches named back through the table of expected names
// so a mismatch reads as music.
void expect_score(const Score& score, const std::vector<Heard>& expected) {
  std::vector<Heard> got;
  for (const NoteEvent& e : score.notes) {
    std::string name = "MIDI " + std::to_string(e.pitch);
    for (const Heard& h : expected)
      if (midi(h.note) == e.pitch) name = h.note;
    // Of two spellings of one pitch (C#5, Db5), the one expected here.
    if (got.size() < expected.size() && midi(expected[got.size()].note) == e.pitch) name = expected[got.size()].note;
    got.push_back(Heard{e.staff, e.onset, e.duration, name});
  }
  EXPECT_EQ(show(got), show(expected));
}

using test::glyph;

// One staff at (20, 30): its lines at rows 39, 49, 59, 69 and 79.
const std::vector<Point> ONE_STAFF = {{20, 30}};

TEST(ScoreReader, PitchIsTheNearestScaleStepOfTheHeadsHeight) {
  const struct {
    int below;
    const char* note;
  } cases[] = {
      {59, "C4"},  {9, "F5"},  {49, "E4"},  {54, "D4"},  {29, "B4"},  {24, "C5"}, {19, "D5"},
      {57, "C4"},  {56, "D4"},  // 2 rows above middle C round down, 3 rows up
      {61, "C4"},  {62, "B3"},  {-12, "C6"}, {-33, "G6"}, {91, "D3"}, {89, "D3"},
  };
  for (const auto& c : cases) EXPECT_EQ(pitch_of_height(c.below), midi(c.note)) << c.below << " rows below";
}

TEST(ScoreReader, DurationsRestsAndTheirOrderAlongTheStaff) {
  // Drawn out of order: the columns decide.
  const std::vector<DrawItem> items = {
      glyph(GLYPH_HALF_NOTE, 100, 69),    glyph(GLYPH_QUARTER_NOTE, 50, 89),  glyph(GLYPH_EIGHTH_REST, 160, 59),
      glyph(GLYPH_WHOLE_NOTE, 180, 59),   glyph(GLYPH_QUARTER_REST, 80, 59),  glyph(GLYPH_EIGHTH_NOTE, 140, 64),
  };
  const Score score = read_score(items, ONE_STAFF);
  expect_score(score, {{0, 0, 1, "C4"}, {0, 2, 2, "G4"}, {0, 4, 0.5, "A4"}, {0, 5, 4, "B4"}});
  EXPECT_EQ(score.staff_count, 1);
  EXPECT_EQ(score.length, 9);
}

TEST(ScoreReader, NotesWithinThreeColumnsSoundTogether) {
  const std::vector<DrawItem> items = {
      glyph(GLYPH_QUARTER_NOTE, 50, 89), glyph(GLYPH_QUARTER_NOTE, 53, 79), glyph(GLYPH_QUARTER_NOTE, 51, 69),
      glyph(GLYPH_QUARTER_NOTE, 54, 59),  // 4 columns from the chord's first note: the next beat
  };
  expect_score(read_score(items, ONE_STAFF), {{0, 0, 1, "C4"}, {0, 0, 1, "E4"}, {0, 0, 1, "G4"}, {0, 1, 1, "B4"}});
}

TEST(ScoreReader, TheNextChordStartsWhenTheShortestMemberEnds) {
  const std::vector<DrawItem> items = {
      glyph(GLYPH_WHOLE_NOTE, 50, 89), glyph(GLYPH_QUARTER_NOTE, 50, 69),
      glyph(GLYPH_QUARTER_NOTE, 80, 64), glyph(GLYPH_QUARTER_NOTE, 110, 59),
  };
  const Score score = read_score(items, ONE_STAFF);
  expect_score(score, {{0, 0, 4, "C4"}, {0, 0, 1, "G4"}, {0, 1, 1, "A4"}, {0, 2, 1, "B4"}});
  EXPECT_EQ(score.length, 4) << "the whole note still sounds after the last quarter";
}

TEST(ScoreReader, AnItemBelongsToTheStaffThatDecidesItsStem) {
  const std::vector<Point> staffs = {{100, 200}};
  const struct {
    const char* what;
    int x, y;
    bool played;
  } cases[] = {
      {"inside the staff", 150, 229, true},
      {"highest row of its reach", 150, 167, true},
      {"a row above the reach", 150, 166, false},
      {"lowest row of its reach", 150, 291, true},
      {"a row below the reach", 150, 292, false},
      {"in the staff's own column", 100, 229, false},
      {"one column right of the staff", 101, 229, true},
  };
  for (const auto& c : cases) {
    const std::vector<DrawItem> items = {glyph(GLYPH_QUARTER_NOTE, c.x, c.y)};
    EXPECT_EQ(read_score(items, staffs).notes.size(), c.played ? 1u : 0u) << c.what;
  }
}

TEST(ScoreReader, TheNearestStaffToTheLeftTakesTheNote) {
  // Staff 1 starts further right than staff 0 at the same height; the first
  // of two equal staffs keeps its notes, the second stays silent.
  const std::vector<Point> staffs = {{10, 30}, {300, 30}, {10, 30}};
  const std::vector<DrawItem> items = {
      glyph(GLYPH_QUARTER_NOTE, 200, 89), glyph(GLYPH_QUARTER_NOTE, 400, 79), glyph(GLYPH_QUARTER_NOTE, 250, 69),
  };
  const Score score = read_score(items, staffs);
  expect_score(score, {{0, 0, 1, "C4"}, {0, 1, 1, "G4"}, {1, 2, 1, "E4"}});
  EXPECT_EQ(score.staff_count, 2);
}

TEST(ScoreReader, StavesPlayTopToBottomThenLeftToRight) {
  // The table lists the lowest staff first; the right staff on the top row
  // plays after the left one; a trailing rest counts in its staff's length.
  const std::vector<Point> staffs = {{20, 300}, {500, 30}, {20, 30}};
  const std::vector<DrawItem> items = {
      glyph(GLYPH_QUARTER_NOTE, 60, 359),  glyph(GLYPH_HALF_NOTE, 560, 79),
      glyph(GLYPH_QUARTER_NOTE, 60, 69),   glyph(GLYPH_QUARTER_REST, 90, 59),
  };
  const Score score = read_score(items, staffs);
  expect_score(score, {{0, 0, 1, "G4"}, {1, 2, 2, "E4"}, {2, 4, 1, "C4"}});
  EXPECT_EQ(score.length, 5);
}

TEST(ScoreReader, AnAccidentalAltersTheOneNoteJustRightOfIt) {
  const struct {
    const char* what;
    int kind, x, y;
    const char* heard;  // the quarter at (100, 59), a B4
  } cases[] = {
      {"sharp 16 columns left", GLYPH_SHARP, 84, 59, "C5"},
      {"flat 16 columns left", GLYPH_FLAT, 84, 59, "Bb4"},
      {"one column left", GLYPH_SHARP, 99, 59, "C5"},
      {"17 columns left", GLYPH_SHARP, 83, 59, "B4"},
      {"in the head's column", GLYPH_SHARP, 100, 59, "B4"},
      {"right of the head", GLYPH_FLAT, 110, 59, "B4"},
      {"5 rows higher", GLYPH_FLAT, 90, 54, "Bb4"},
      {"5 rows lower", GLYPH_FLAT, 90, 64, "Bb4"},
      {"6 rows higher", GLYPH_FLAT, 90, 53, "B4"},
      {"6 rows lower", GLYPH_FLAT, 90, 65, "B4"},
  };
  for (const auto& c : cases) {
    const std::vector<DrawItem> items = {glyph(c.kind, c.x, c.y), glyph(GLYPH_QUARTER_NOTE, 100, 59)};
    const Score score = read_score(items, ONE_STAFF);
    ASSERT_EQ(score.notes.size(), 1u) << c.what;
    EXPECT_EQ(score.notes[0].pitch, midi(c.heard)) << c.what;
  }
}

TEST(ScoreReader, AnAccidentalLastsForOneNoteOnly) {
  // No bar lines end it, so it holds for its own note: the next F is natural.
  // In a chord only the head nearest to it in height is altered; two sharps
  // on one note raise it by a whole tone.
  const std::vector<DrawItem> items = {
      glyph(GLYPH_SHARP, 45, 74),        glyph(GLYPH_QUARTER_NOTE, 60, 74),
      glyph(GLYPH_QUARTER_NOTE, 90, 74),
      glyph(GLYPH_FLAT, 110, 62),        glyph(GLYPH_QUARTER_NOTE, 120, 64), glyph(GLYPH_QUARTER_NOTE, 120, 59),
      glyph(GLYPH_SHARP, 140, 89),       glyph(GLYPH_SHARP, 145, 89),        glyph(GLYPH_QUARTER_NOTE, 155, 89),
  };
  expect_score(read_score(items, ONE_STAFF),
               {{0, 0, 1, "F#4"}, {0, 1, 1, "F4"}, {0, 2, 1, "Ab4"}, {0, 2, 1, "B4"}, {0, 3, 1, "D4"}});
}

TEST(ScoreReader, PilesOfAccidentalsStayInMidisRange) {
  std::vector<DrawItem> items = {glyph(GLYPH_QUARTER_NOTE, 100, 0), glyph(GLYPH_QUARTER_NOTE, 200, 89)};
  for (int i = 0; i < 70; ++i) {
    items.push_back(glyph(GLYPH_SHARP, 90, 0));
    items.push_back(glyph(GLYPH_FLAT, 190, 89));
  }
  const Score score = read_score(items, ONE_STAFF);
  ASSERT_EQ(score.notes.size(), 2u);
  EXPECT_EQ(score.notes[0].pitch, 127);
  EXPECT_EQ(score.notes[1].pitch, 0);
}

TEST(ScoreReader, ATieJoinsTwoNotesOfOneStep) {
  const std::vector<DrawItem> items = {
      glyph(GLYPH_HALF_NOTE, 60, 59), glyph(GLYPH_TIE, 80, 59), glyph(GLYPH_QUARTER_NOTE, 100, 59),
      glyph(GLYPH_TIE, 115, 59), glyph(GLYPH_EIGHTH_NOTE, 130, 59),  // a chain of two ties
      glyph(GLYPH_QUARTER_NOTE, 160, 69), glyph(GLYPH_TIE, 175, 69), glyph(GLYPH_QUARTER_NOTE, 190, 64),  // different steps
  };
  const Score score = read_score(items, ONE_STAFF);
  expect_score(score, {{0, 0, 3.5, "B4"}, {0, 3.5, 1, "G4"}, {0, 4.5, 1, "A4"}});
  ASSERT_EQ(score.notes[0].heads.size(), 3u);
  EXPECT_EQ(score.notes[0].heads[1].x, 100);
  EXPECT_EQ(score.notes[0].heads[1].onset, 2);
  EXPECT_EQ(score.notes[0].heads[2].onset, 3);
}

TEST(ScoreReader, TheSoundingHeadMovesAlongATie) {
  // A half tied to a quarter beside a whole note: which heads sound when.
  const std::vector<DrawItem> items = {
      glyph(GLYPH_HALF_NOTE, 60, 59), glyph(GLYPH_WHOLE_NOTE, 60, 89), glyph(GLYPH_TIE, 80, 59),
      glyph(GLYPH_QUARTER_NOTE, 100, 59),
  };
  const Score score = read_score(items, ONE_STAFF);
  const auto columns_at = [&](double beat) {
    std::string columns;
    for (const SoundingHead& h : heads_sounding_at(score, beat)) columns += std::to_string(h.x) + "/" + std::to_string(h.y) + " ";
    return columns;
  };
  EXPECT_EQ(columns_at(0), "60/89 60/59 ");
  EXPECT_EQ(columns_at(1.99), "60/89 60/59 ");
  EXPECT_EQ(columns_at(2), "60/89 100/59 ");
  EXPECT_EQ(columns_at(3), "60/89 ");
  EXPECT_EQ(columns_at(4), "");
}

TEST(ScoreReader, ATiedNoteKeepsTheFirstNotesAccidental) {
  const std::vector<DrawItem> items = {
      glyph(GLYPH_FLAT, 50, 59), glyph(GLYPH_HALF_NOTE, 60, 59), glyph(GLYPH_TIE, 80, 59),
      glyph(GLYPH_HALF_NOTE, 100, 59), glyph(GLYPH_QUARTER_NOTE, 130, 59),
  };
  expect_score(read_score(items, ONE_STAFF), {{0, 0, 4, "Bb4"}, {0, 4, 1, "B4"}});
}

TEST(ScoreReader, TiesBetweenChordsJoinThePairNearestTheTie) {
  // Two chords both holding C4 and G4: the tie drawn at G's height joins the
  // Gs; the Cs sound twice. A tie with no chord after it joins nothing, and a
  // rest between two notes leaves the tie nothing to join.
  const std::vector<DrawItem> items = {
      glyph(GLYPH_QUARTER_NOTE, 60, 89),  glyph(GLYPH_QUARTER_NOTE, 60, 69), glyph(GLYPH_TIE, 80, 66),
      glyph(GLYPH_QUARTER_NOTE, 100, 89), glyph(GLYPH_QUARTER_NOTE, 100, 69),
      glyph(GLYPH_QUARTER_NOTE, 130, 59), glyph(GLYPH_TIE, 140, 59), glyph(GLYPH_QUARTER_REST, 150, 59),
      glyph(GLYPH_QUARTER_NOTE, 170, 59), glyph(GLYPH_TIE, 190, 59),
  };
  expect_score(read_score(items, ONE_STAFF),
               {{0, 0, 1, "C4"}, {0, 0, 2, "G4"}, {0, 1, 1, "C4"}, {0, 2, 1, "B4"}, {0, 4, 1, "B4"}});
}

TEST(ScoreReader, ANoteOfAPitchStillSoundingEndsTheEarlierOne) {
  // A whole-note C under quarters: the C drawn in the third chord cuts the
  // whole note short. The same note drawn twice in one place sounds once.
  const std::vector<DrawItem> items = {
      glyph(GLYPH_WHOLE_NOTE, 60, 89), glyph(GLYPH_QUARTER_NOTE, 60, 69),
      glyph(GLYPH_QUARTER_NOTE, 90, 69),
      glyph(GLYPH_QUARTER_NOTE, 120, 89),
      glyph(GLYPH_HALF_NOTE, 150, 59), glyph(GLYPH_HALF_NOTE, 150, 59),
  };
  expect_score(read_score(items, ONE_STAFF),
               {{0, 0, 2, "C4"}, {0, 0, 1, "G4"}, {0, 1, 1, "G4"}, {0, 2, 1, "C4"}, {0, 3, 2, "B4"}});
}

TEST(ScoreReader, OtherItemsAndEmptyStavesPlayNothing) {
  DrawStore store;
  store.append_line(0, 0, 100, 100, 1, 0, false);
  store.append_text(60, 60, "c");
  store.append_glyph(GLYPH_TREBLE_CLEF, 20, 30);
  store.append_glyph(GLYPH_SHARP, 60, 59);
  store.append_glyph(GLYPH_TIE, 70, 59);
  store.append_glyph(GLYPH_QUARTER_NOTE, 10, 59);  // left of every staff
  store.append_dot(60, 59);
  const Score score = read_score(store.items(), ONE_STAFF);
  EXPECT_TRUE(score.notes.empty());
  EXPECT_EQ(score.staff_count, 0);
  EXPECT_EQ(score.length, 0);
}

// --- the shipped examples --------------------------------------------------------

Score score_of_example(const std::string& path) {
  std::ifstream file(std::string(KVL_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << file.rdbuf();
  test::ScratchDirectory scratch("score_reader");
  test::TestInterp t;
  EXPECT_FALSE(t.start(text.str()));
  return read_score(t.session.drawing.items(), t.session.drawing.staffs());
}

TEST(ScoreReaderExamples, Melody) {
  // One staff: G B, two eighths D C, the sharp on F, a quarter rest, A, the
  // flat half B tied across the bar line, an eighth rest, eighth E, G, whole G.
  expect_score(score_of_example("examples/melody.kvl"), {
                                                   {0, 0, 1, "G4"},
                                                   {0, 1, 1, "B4"},
                                                   {0, 2, 0.5, "D5"},
                                                   {0, 2.5, 0.5, "C5"},
                                                   {0, 3, 1, "F#4"},
                                                   {0, 5, 1, "A4"},
                                                   {0, 6, 4, "Bb4"},
                                                   {0, 10.5, 0.5, "E4"},
                                                   {0, 11, 1, "G4"},
                                                   {0, 12, 4, "G4"},
                                               });
}

TEST(ScoreReaderExamples, TheToursTune) {
  // "Frere Jacques" in C major on the upper staff, a beat to a quarter; the
  // timer's ball, a whole-note head high above the first note, reads as a C6
  // with it. The lower staff waits for clicked keys and plays nothing.
  expect_score(score_of_example("examples/Reza.kvl"), {
                                                 {0, 0, 1, "C5"},  {0, 0, 4, "C6"},  {0, 1, 1, "D5"},
                                                 {0, 2, 1, "E5"},  {0, 3, 1, "C5"},  {0, 4, 1, "C5"},
                                                 {0, 5, 1, "D5"},  {0, 6, 1, "E5"},  {0, 7, 1, "C5"},
                                                 {0, 8, 1, "E5"},  {0, 9, 1, "F5"},  {0, 10, 2, "G5"},
                                                 {0, 12, 1, "E5"}, {0, 13, 1, "F5"}, {0, 14, 2, "G5"},
                                             });
}

TEST(ScoreReaderExamples, TheGuidesStaff) {
  // The staff of the guide's music example, as the guide reads it out.
  const Score score = score_of_example("docs/examples/26-music.kvl");
  expect_score(score, {{0, 0, 1, "G4"}, {0, 1, 0.5, "C#5"}, {0, 1.5, 1, "F5"}, {0, 4, 4, "Db5"}, {0, 8, 4, "E5"}});
  EXPECT_EQ(score.length, 12);
}

}  // namespace
}  // namespace kvl
