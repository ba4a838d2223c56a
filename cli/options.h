// Command-line options of the terminal front end.
#pragma once

#include <optional>
#include <string>

#include "graphics/score_reader.h"

namespace kvl::cli {

enum class ColorWhen { automatic, always, never };

struct Options {
  bool trace = false;          // engine diagnostics on standard error
  bool raw_cp932 = false;      // write code page 932 bytes instead of UTF-8
  std::string program_file;    // empty: start with an empty program
  std::string picture_file;    // empty: no picture of the drawing at the end
  std::string midi_file;       // empty: no MIDI file of the score at the end
  std::string wav_file;        // empty: no WAV file of the score at the end
  int tempo = DEFAULT_TEMPO;   // beats a minute for the MIDI and WAV files
  ColorWhen color = ColorWhen::automatic; // error messages in red: at a terminal unless NO_COLOR is set
  int heap_blocks = 1000;      // heap blocks of 1,000,000 bytes; tests lower it to reach overflow
  bool show_help = false;
  bool show_version = false;
};

// Parses argv; on a usage error returns nothing and sets `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);

extern const char* const USAGE;

}  // namespace kvl::cli
