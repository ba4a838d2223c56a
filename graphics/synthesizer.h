// The score as sound: a small additive synthesizer (a few harmonics under an
// attack-decay-sustain-release envelope) and the WAV file of its samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/score_reader.h"

namespace kvl {

constexpr int SAMPLE_RATE = 44100;        // samples a second, mono
constexpr double LONGEST_SOUND = 600.0;  // seconds; longer scores are refused

// Seconds a beat lasts at tempo beats a minute.
inline double seconds_per_beat(int tempo) { return 60.0 / tempo; }

// The score played at tempo as 16-bit samples at SAMPLE_RATE, ending when the
// last note has died away. False, with the reason in error, for a tempo out of
// range or a score that lasts longer than LONGEST_SOUND.
bool synthesize(const Score& score, int tempo, std::vector<std::int16_t>& samples, std::string& error);

// A RIFF WAVE file of the samples: PCM, one channel, SAMPLE_RATE, 16 bits.
std::string wav_file_bytes(const std::vector<std::int16_t>& samples);

}  // namespace kvl
