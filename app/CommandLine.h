#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tovanel::ILVO::App {

/// What the player or a script asked for on the command line.
struct CommandLine {
    bool headless = false;
    std::optional<int> frames; // stop after this many frames
    std::optional<std::string> scene; // start in this scene instead of the boot scene
    std::optional<std::string> dataDir; // persistent data folder
    std::optional<std::uint32_t> seed; // shared random generator seed
    std::optional<std::string> replayFile; // touches and keys to play back
    std::optional<std::string> recordFile; // touches and keys of the session written here
    bool watch = false; // saved content files take effect while the game runs
    std::optional<std::string> screenshot; // PNG written after the last frame
    std::optional<std::pair<int, int>> window; // window size in pixels
    std::optional<int> level; // start the level with this index
    bool continueGame = false; // continue as the menu's play button does
    bool help = false;
    bool version = false; // print the name, version and commit, then exit
};

/// The result of parsing: the options, or an error that names the offending argument.
struct ParseResult {
    CommandLine options;
    std::string error; // empty when the arguments were understood
};

/// Parses the arguments after the program name.
[[nodiscard]] ParseResult ParseCommandLine(const std::vector<std::string>& args);

/// The usage text printed for --help and after a bad argument.
[[nodiscard]] std::string UsageText();

} // namespace Tovanel::ILVO::App
