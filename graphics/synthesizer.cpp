// The synthesizer: every note a sum of four harmonics whose loudness falls
// off with their number, shaped by an envelope so that notes start and end
// without clicks; the mix is scaled down only when chords would clip.
#include "graphics/synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvl {

namespace {

constexpr double ATTACK = 0.01;   // seconds to full loudness
constexpr double DECAY = 0.12;    // seconds down to the sustain level
constexpr double SUSTAIN = 0.6;
constexpr double RELEASE = 0.08;  // seconds to silence after the note ends
constexpr double TAIL = 0.02;     // seconds of silence after the last note has died away
constexpr double VOICE_GAIN = 0.3;
constexpr double HARMONICS[] = {1.0, 0.35, 0.15, 0.06};

double envelope(double t, double held) {
  double level;
  if (t < ATTACK) level = t / ATTACK;
  else if (t < ATTACK + DECAY) level = 1.0 - (1.0 - SUSTAIN) * (t - ATTACK) / DECAY;
  else level = SUSTAIN;
  if (t > held) level *= std::max(0.0, 1.0 - (t - held) / RELEASE);
  return level;
}

double frequency_of(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool synthesize(const Score& score, int tempo, std::vector<std::int16_t>& samples, std::string& error) {
  if (tempo < MIN_TEMPO || tempo > MAX_TEMPO) {
    error = "the tempo must be from " + std::to_string(MIN_TEMPO) + " to " + std::to_string(MAX_TEMPO) + " beats a minute";
    return false;
  }
  const double beat = seconds_per_beat(tempo);
  const double seconds = score.length * beat + RELEASE + TAIL;
  if (seconds > LONGEST_SOUND) {
    error = "the score lasts longer than ten minutes";
    return false;
  }
  std::vector<float> mix(static_cast<std::size_t>(std::ceil(seconds * SAMPLE_RATE)), 0.0f);
  for (const NoteEvent& note : score.notes) {
    const double held = note.duration * beat;
    const double f = frequency_of(note.pitch);
    const std::size_t first = static_cast<std::size_t>(std::llround(note.onset * beat * SAMPLE_RATE));
    const std::size_t count = static_cast<std::size_t>(std::ceil((held + RELEASE) * SAMPLE_RATE));
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / SAMPLE_RATE;
      double wave = 0;
      for (std::size_t h = 0; h < std::size(HARMONICS); ++h) {
        const double partial = f * static_cast<double>(h + 1);
        if (partial < SAMPLE_RATE / 2.0) wave += HARMONICS[h] * std::sin(2 * std::numbers::pi * partial * t);
      }
      mix[first + i] += static_cast<float>(VOICE_GAIN * envelope(t, held) * wave);
    }
  }
  float peak = 0;
  for (const float s : mix) peak = std::max(peak, std::fabs(s));
  const double scale = 32000.0 / std::max(1.0f, peak);
  samples.resize(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) samples[i] = static_cast<std::int16_t>(std::lround(mix[i] * scale));
  return true;
}

std::string wav_file_bytes(const std::vector<std::int16_t>& samples) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + data_bytes);
  out += "RIFF";
  put_le(out, 36 + data_bytes, 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, 1, 2);  // one channel
  put_le(out, SAMPLE_RATE, 4);
  put_le(out, SAMPLE_RATE * 2, 4);  // bytes a second
  put_le(out, 2, 2);                // bytes a frame
  put_le(out, 16, 2);               // bits a sample
  out += "data";
  put_le(out, data_bytes, 4);
  for (const std::int16_t s : samples) put_le(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace kvl
