/*
 * Turns the program's arguments into a CommandLine, or into an error text about the argument at
 * fault. One pass splits each "--name=value" argument, matches the flag and, where the flag needs
 * a value, fetches it through one shared lambda. The pass stops at the first error, and options
 * that exclude each other are checked once it has ended. Nothing is acted on here: the caller must
 * look at the error first, because options read before it stay set.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>

namespace Tovanel::ILVO::App {
namespace {

// The whole text must be a number in min..max: "12x" stops at the x and is refused, as are "", "
// 12" and "+12", which from_chars does not accept. A number too big for T comes back as an error
// code and does not wrap. On failure out keeps its old value.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

// "540x960" splits at the first x into 540 and 960. In "540x960x2" the second part is "960x2",
// which ParseNumber refuses. out is written only when both sides lie in 64..16384.
bool ParseWindowSize(const std::string& text, std::pair<int, int>& out) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w, 64, 16384) || !ParseNumber(text.substr(x + 1), h, 64, 16384)) return false;
    out = {w, h};
    return true;
}

} // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& o = r.options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The game takes no file names or other operands, so nothing may follow "--".
        if (optionsEnded) {
            r.error = "unexpected argument \"" + args[i] + "\" (ilvo takes options only)";
            return r;
        }
        if (args[i] == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" gives the value in the same argument, so it may be empty or begin with "--".
        std::string flag = args[i];
        // Kept apart from an empty string: "--data-dir=" has a value, an empty one, while
        // "--data-dir" alone must look to the next argument.
        std::optional<std::string> inlineValue;
        // The first "=" splits, so later ones stay in the value: "--data-dir=a=b" gives "a=b". A
        // single-dash argument is not split, so "-h=1" stays whole and ends as unknown.
        if (auto eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        bool valueTaken = false;
        // Takes the inline value, else the next argument, which ++i then hides from the loop. A
        // next argument beginning with "--" counts as another option, so "--frames --headless" is
        // an error, while "-5" is handed on and left to the range check. The pointer refers to
        // inlineValue or args and is good for this pass of the loop.
        auto value = [&](const char* what) -> const std::string* {
            valueTaken = true;
            if (inlineValue) return &*inlineValue;
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                r.error = flag + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--continue") {
            o.continueGame = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--frames") {
            const std::string* v = value("a number of frames");
            int n = 0;
            if (v && !ParseNumber(*v, n, 1, std::numeric_limits<int>::max()))
                r.error = "--frames needs a positive number, got \"" + *v + "\"";
            // The error is empty at the top of each pass, so this test speaks of the current
            // option alone. A repeated option overwrites the earlier value.
            if (v && r.error.empty()) o.frames = n;
        } else if (flag == "--level") {
            const std::string* v = value("a level index");
            int n = 0;
            if (v && !ParseNumber(*v, n, 0, 100000)) r.error = "--level needs a level index, got \"" + *v + "\"";
            if (v && r.error.empty()) o.level = n;
        } else if (flag == "--seed") {
            const std::string* v = value("a number");
            std::uint32_t n = 0;
            // The lower bound is spelled std::uint32_t because T must be deduced alike from n and
            // both bounds; a plain 0 is an int and would not compile.
            if (v && !ParseNumber(*v, n, std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max())) {
                r.error = "--seed needs a number from 0 to 4294967295, got \"" + *v + "\"";
            }
            if (v && r.error.empty()) o.seed = n;
        } else if (flag == "--window") {
            const std::string* v = value("a size WxH");
            std::pair<int, int> size;
            if (v && !ParseWindowSize(*v, size)) r.error = "--window needs a size like 540x960, got \"" + *v + "\"";
            if (v && r.error.empty()) o.window = size;
        } else if (flag == "--scene") {
            if (const std::string* v = value("a scene name")) o.scene = *v;
        } else if (flag == "--data-dir") {
            // An empty folder name would silently fall back to the player's own data folder.
            const std::string* v = value("a folder");
            if (v && v->empty()) r.error = "--data-dir needs a folder, got an empty name";
            if (v && r.error.empty()) o.dataDir = *v;
        } else if (flag == "--replay") {
            const std::string* v = value("a replay file");
            std::error_code ec;
            if (v && v->empty()) r.error = "--replay needs a replay file, got an empty name";
            // With an error_code this does not throw. A path that does not exist gives false and
            // passes here; RunGame deals with it when it loads the replay.
            if (v && r.error.empty() && std::filesystem::is_directory(*v, ec)) {
                r.error = "--replay needs a replay file, \"" + *v + "\" is a folder";
            }
            if (v && r.error.empty()) o.replayFile = *v;
        } else if (flag == "--record") {
            const std::string* v = value("a file to write the replay to");
            if (v && v->empty()) r.error = "--record needs a file, got an empty name";
            if (v && r.error.empty()) o.recordFile = *v;
        } else if (flag == "--watch") {
            o.watch = true;
        } else if (flag == "--screenshot") {
            // An empty name would run the whole game and end with no picture and no error.
            const std::string* v = value("a PNG file name");
            if (v && v->empty()) r.error = "--screenshot needs a PNG file name, got an empty name";
            if (v && r.error.empty()) o.screenshot = *v;
        } else {
            r.error = "unknown argument \"" + flag + "\"";
        }
        // A value given to a plain switch, as in "--headless=1", is refused and not silently
        // dropped. No value was fetched, so i has not moved and args[i] is still the whole
        // argument.
        if (r.error.empty() && inlineValue && !valueTaken) r.error = flag + " takes no value, got \"" + args[i] + "\"";
        if (!r.error.empty()) return r;
    }
    if (o.level && o.continueGame) r.error = "--level and --continue cannot be combined";
    // Replayed input is not recorded: the file would come out empty.
    if (o.recordFile && o.replayFile) r.error = "--record and --replay cannot be combined";
    return r;
}

std::string UsageText() {
    // The text ends in a newline and can be printed straight after an error line, as
    // StartRequestedLevel does. An option added to ParseCommandLine must be added here by hand.
    return "usage: ilvo [options]\n"
           "  --headless          play without a window (fixed 1/60 s frames, as fast as possible)\n"
           "  --frames N          stop after N frames\n"
           "  --scene NAME        start in the scene NAME instead of the boot scene\n"
           "  --level N           start the level numbered N at its story (0: the tutorial); with\n"
           "                      --replay, in play (the replay's frame 1 is its first frame)\n"
           "  --continue          continue the game as the menu's play button does\n"
           "  --data-dir DIR      keep the save file, settings and logs in DIR\n"
           "  --seed N            seed the shared random generator\n"
           "  --replay FILE       play back the touches and keys recorded in FILE\n"
           "  --record FILE       write every touch and key of the session to FILE as a replay,\n"
           "                      from the first frame of play when started with --level\n"
           "  --watch             a scene, template, level record, SVG drawing or Localization.csv\n"
           "                      saved in the content folder takes effect at once in the level or\n"
           "                      menu on screen (files with errors do not: their errors are logged)\n"
           "  --screenshot FILE   write a PNG of the last frame to FILE\n"
           "  --window WxH        window size in pixels (default: 9:16 fitted to the screen)\n"
           "  --help              show this text\n"
           "  --version           show the version and the commit the game was built from\n"
           "an option's value may also follow an equals sign (--frames=120); \"--\" ends the options.\n"
           "exit status: 0 when the game ran (and wrote the screenshot asked for), 1 when it could not\n"
           "start or run, 2 for a malformed command line or replay file.\n"
           "keys while playing:\n"
           "  Escape              back: closes a panel, leaves a screen (the phone's back button)\n"
           "  F12                 shows or hides the on-screen log (a developer aid)\n";
}

} // namespace Tovanel::ILVO::App
