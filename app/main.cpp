/*
 * Parses the arguments and plays the game, or prints the usage text; bad arguments exit with 2.
 */
#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Ilvo::App::ParseResult parsed = Ilvo::App::ParseCommandLine(args);
    // Tested before help, so a bad argument beside --help is still reported.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "ilvo: %s\n%s", parsed.error.c_str(), Ilvo::App::UsageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", Ilvo::App::UsageText().c_str());
        return 0;
    }
    return Ilvo::App::RunGame(parsed.options);
}
