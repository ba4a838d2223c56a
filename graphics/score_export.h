// Writing the score of the drawing as a sound file, for korvalen --midi and
// --wav and for the window's export.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "graphics/draw_store.h"

namespace kvl {

enum class SoundFile { midi, wav };

// The kind of sound file a path names by its extension (.mid, .midi, .wav,
// in any case), or nothing.
std::optional<SoundFile> sound_file_for(const std::string& path);

// Reads the score of the items (read_score) and writes it at tempo beats a
// minute as a MIDI or WAV file at path, whole or not at all. False, with a
// message naming the file in error, when it cannot be made or written.
bool write_sound_file(std::span<const DrawItem> items, std::span<const Point> staffs, SoundFile kind, int tempo,
                      const std::string& path, std::string& error);

}  // namespace kvl
