// Sound files of the score: read it, encode it, write it whole.
#include "graphics/score_export.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "graphics/midi_file.h"
#include "graphics/score_reader.h"
#include "graphics/synthesizer.h"
#include "reader/file_output.h"

namespace kvl {

std::optional<SoundFile> sound_file_for(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot followed later by a slash belongs to a directory, so "a.b/c" has no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  // Going through unsigned char keeps tolower from seeing negative values; "SONG.MID" is then a
  // MIDI file.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "mid" || extension == "midi") return SoundFile::midi;
  if (extension == "wav") return SoundFile::wav;
  return std::nullopt;
}

bool write_sound_file(std::span<const DrawItem> items, std::span<const Point> staffs, SoundFile kind, int tempo,
                      const std::string& path, std::string& error) {
  const char* what = kind == SoundFile::midi ? "MIDI file " : "WAV file ";
  std::string bytes;
  std::string reason;
  // Running out of memory while reading, encoding or synthesizing becomes a message, not an
  // exception.
  try {
    const Score score = read_score(items, staffs);
    bool made;
    if (kind == SoundFile::midi) {
      made = midi_file_bytes(score, tempo, bytes, reason);
    } else {
      std::vector<std::int16_t> samples;
      made = synthesize(score, tempo, samples, reason);
      if (made) bytes = wav_file_bytes(samples);
    }
    if (!made) {
      error = "cannot make the " + std::string(what) + path + ": " + reason;
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = "no memory for the " + std::string(what) + path;
    return false;
  }
  // The file is opened only once the bytes are complete, so a failure above leaves nothing
  // written.
  if (!write_whole_file(path, bytes, reason)) {
    error = "cannot write the " + std::string(what) + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace kvl
