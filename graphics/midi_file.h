// The score as a standard MIDI file: type 1, a tempo track, then one track
// per staff, 480 ticks to the beat.
#pragma once

#include <string>

#include "graphics/score_reader.h"

namespace kvl {

constexpr int MIDI_TICKS_PER_BEAT = 480;

// The bytes of the file for the score at tempo beats a minute; nothing, with
// the reason in error, when the score is too long for the file's delta times.
bool midi_file_bytes(const Score& score, int tempo, std::string& bytes, std::string& error);

}  // namespace kvl
