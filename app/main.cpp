/*
 * Parses the arguments, answers errors, help and version requests itself, and otherwise lets
 * RunGame supply the exit code.
 */
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Tovanel::ILVO::App::ParseResult parsed = Tovanel::ILVO::App::ParseCommandLine(args);
    // A parse error is settled before any option is looked at, and ends with exit code 2.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "ilvo: %s\n%s", parsed.error.c_str(), Tovanel::ILVO::App::UsageText().c_str());
        return 2;
    }
    // Help wins when version is requested as well.
    if (parsed.options.help) {
        std::printf("%s", Tovanel::ILVO::App::UsageText().c_str());
        return 0;
    }
    if (parsed.options.version) {
        std::printf("ilvo %s (commit %s)\n", Tovanel::ILVO::App::BuildVersion(), Tovanel::ILVO::App::BuildCommit());
        return 0;
    }
    return Tovanel::ILVO::App::RunGame(parsed.options);
}
