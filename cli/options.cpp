// Parsing the terminal front end's command line.
#include "cli/options.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "cli/picture.h"
#include "graphics/score_reader.h"

namespace kvl::cli {

// Printed on standard output for --help, and on standard error after the reason for a usage error.
const char* const USAGE =
    "Usage: korvalen [OPTION]... [--] [FILE]\n"
    "Runs the Korvalen program FILE, then reads lines from standard input.\n"
    "\n"
    "  --trace            write the engine's diagnostics to standard error\n"
    "  --encoding cp932   write console text as code page 932 instead of UTF-8\n"
    "  --picture OUT      when the run ends, paint the drawing into OUT, a PNG, SVG or\n"
    "                     PDF file as its name ends (.svg, .pdf; PNG otherwise)\n"
    "  --midi OUT.mid     when the run ends, write the score on the staves as the MIDI\n"
    "                     file OUT.mid (one track a staff)\n"
    "  --wav OUT.wav      when the run ends, write the score on the staves as sound,\n"
    "                     the WAV file OUT.wav (44.1 kHz, 16-bit, mono)\n"
    "  --tempo N          beats a minute for --midi and --wav, 20 to 400 (default 100)\n"
    "  --color=WHEN       error messages in red: auto (the default: when standard\n"
    "                     output is a terminal and NO_COLOR is not set), always, never\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "  --heap-blocks N    testing aid: give the heap N blocks of 1,000,000 bytes\n"
    "                     instead of 1000, so that heap exhaustion is quick to reach\n"
    "  --                 end of the options: FILE may start with '-'\n"
    "\n"
    "FILE may be a FIFO; '-' is refused, since standard input is the console.\n"
    "\n"
    "At a terminal, typed lines are edited (arrows, Home, End, Ctrl+A/E/K/U/W,\n"
    "Ctrl+R searches the history, Tab completes names) and kept in\n"
    "$XDG_STATE_HOME/korvalen/history (~/.local/state/korvalen/history).\n"
    "Ctrl+C clears the line being typed, or interrupts the running query; a\n"
    "second Ctrl+C within a second, while the query goes on, ends the run.\n"
    "Ctrl+D on an empty line ends input.\n"
    "\n"
    "When standard input ends, the console text is saved in \"a.out\".\n"
    "A closed standard output ends the run quietly.\n"
    "\n"
    "Exit status: 0 at the normal end of input, 1 when a resource ran out during\n"
    "the run or a file cannot be opened or written, 2 for a usage error, 130 when\n"
    "a second Ctrl+C ended the run.\n";

namespace {

// Whether arg is the option `name`, given alone or as "name=VALUE".
bool is_option(std::string_view arg, std::string_view name) {
  // Example: "--color=never" and "--color" match the name "--color", but "--colorful" does not,
  // because the character after the name must be '='.
  return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// The value of the option `name`: the text after '=' in "name=VALUE", or else
// the next argument, which it takes; nothing when no argument follows.
std::optional<std::string_view> option_value(std::string_view arg, std::string_view name, int argc, char** argv,
                                             int& i) {
  // When arg is not exactly name, is_option has already found '=' right after the name, so the
  // value starts one past it: "--tempo=120" gives "120", and "--tempo=" gives an empty value.
  if (arg != name) return arg.substr(name.size() + 1);
  // Moving the caller's index past the value keeps the main loop from reading it again as an
  // argument. The next argument is taken even when it starts with '-', so "--midi --trace" names a
  // file "--trace".
  if (++i == argc) return std::nullopt;
  return std::string_view(argv[i]);
}

// Reads a whole number from min to max into `number`; false when value is
// anything else.
bool number_from(std::string_view value, int min, int max, int& number) {
  // from_chars accepts no leading '+' or space, and it fails on an empty value or one out of int's
  // range.
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The whole value must be digits: "12x" stops at 'x' and is refused. Example: "450" for tempo
  // parses, then fails the range check.
  return failure == std::errc() && end == value.data() + value.size() && number >= min && number <= max;
}

}  // namespace

// Arguments are read from left to right; a repeated option overrides the earlier one, and the
// first error ends the parse.
std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After "--", or for any argument not starting with '-', the argument is the program file; a
    // second one is refused.
    if (options_ended || !arg.starts_with("-")) {
      if (!options.program_file.empty()) {
        error = "only one program file may be given";
        return std::nullopt;
      }
      options.program_file = std::string(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "-") {
      error = "'-' cannot be the program file: standard input is the console";
      return std::nullopt;
    } else if (is_option(arg, "--color")) {
      // A bare "--color" means always. --color takes its value only after '=', never from the next
      // argument.
      const std::string_view value = arg == "--color" ? "always" : arg.substr(std::string_view("--color=").size());
      if (value == "auto") options.color = ColorWhen::automatic;
      else if (value == "always") options.color = ColorWhen::always;
      else if (value == "never") options.color = ColorWhen::never;
      else {
        error = "unknown --color value '" + std::string(value) + "' (use auto, always or never)";
        return std::nullopt;
      }
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--help") {
      options.show_help = true;
    } else if (arg == "--version") {
      options.show_version = true;
    } else if (is_option(arg, "--encoding")) {
      const std::optional<std::string_view> value = option_value(arg, "--encoding", argc, argv, i);
      if (!value) {
        error = "--encoding needs a value (cp932 or utf-8)";
        return std::nullopt;
      }
      // "utf8" is accepted as well as "utf-8".
      if (*value == "cp932") options.raw_cp932 = true;
      else if (*value == "utf-8" || *value == "utf8") options.raw_cp932 = false;
      else {
        error = "unknown encoding '" + std::string(*value) + "' (use cp932 or utf-8)";
        return std::nullopt;
      }
    } else if (is_option(arg, "--picture") || is_option(arg, "--midi") || is_option(arg, "--wav")) {
      // For "--midi out.mid" there is no '=', so find returns npos and substr keeps the whole
      // argument; for "--midi=out.mid" it keeps "--midi".
      const std::string_view name = arg.substr(0, arg.find('='));
      // A reference to the chosen field, so the assignment below fills the right one.
      std::string& file = name == "--picture" ? options.picture_file
                          : name == "--midi"  ? options.midi_file
                                              : options.wav_file;
      const std::optional<std::string_view> value = option_value(arg, name, argc, argv, i);
      // An empty name, as in "--wav=", is refused along with a missing one.
      if (!value || value->empty()) {
        error = std::string(name) + " needs a file name";
        return std::nullopt;
      }
      file = std::string(*value);
      // Refused here, before the run, so that a build without Qt never runs a program only to fail
      // at the end.
      if (name == "--picture" && !pictures_available()) {
        error = "--picture is not available: this korvalen was built without Qt";
        return std::nullopt;
      }
    } else if (is_option(arg, "--tempo")) {
      const std::optional<std::string_view> value = option_value(arg, "--tempo", argc, argv, i);
      if (!value) {
        error = "--tempo needs a number";
        return std::nullopt;
      }
      // number_from writes into options.tempo while parsing, but a failure here ends the whole
      // parse, so no half-checked tempo is returned.
      if (!number_from(*value, MIN_TEMPO, MAX_TEMPO, options.tempo)) {
        error = "--tempo needs a number of beats a minute from " + std::to_string(MIN_TEMPO) + " to " +
                std::to_string(MAX_TEMPO);
        return std::nullopt;
      }
    } else if (is_option(arg, "--heap-blocks")) {
      const std::optional<std::string_view> value = option_value(arg, "--heap-blocks", argc, argv, i);
      if (!value) {
        error = "--heap-blocks needs a number";
        return std::nullopt;
      }
      // 1000 is also the default, so the option can only lower the heap.
      if (!number_from(*value, 1, 1000, options.heap_blocks)) {
        error = "--heap-blocks needs a number from 1 to 1000";
        return std::nullopt;
      }
    } else {
      // Reached by any other argument that starts with '-', such as "-x" or "--tempo120".
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  // --help and --version are only recorded; main acts on them after a successful parse, so a usage
  // error anywhere on the line still wins.
  return options;
}

}  // namespace kvl::cli
