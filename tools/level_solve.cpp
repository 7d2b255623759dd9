// Proves the levels of a content folder: reads each level's scene as the game does, walks every
// state a player can bring it to, and reports the shortest solution, the dead ends and the states
// that look solved without clearing. Exits 0 only when every level named is proven (clearable,
// no dead end, no behaviour the solver does not know), 1 otherwise, 2 on a usage error.
//
//   level_solve <content folder> [generated folder] [LEVEL...] [--replay OUT [--taps] [--in-order]] [--model]
//
// LEVEL is a level number (0 is the tutorial) or a scene name; without one every level of the
// catalogue is proven. With --replay the shortest solution of each level is written as a replay
// file: OUT itself when one level is named, else OUT/<scene>_solve.txt (in lower case); with --taps
// it moves every piece by taps only, for a game with the TapToMove preference on; with
// --in-order the replays follow each other in one sitting (the collection opens on the card of
// the level played just before), else each is for a game started at its level. --model
// also lists each level's pieces and reactions as the solver sees them.

#include "game/GameTypes.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"
#include "game/levels/solver/LevelSearch.h"
#include "game/levels/solver/ModelDescription.h"
#include "game/levels/solver/SolutionReplay.h"

#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tovanel::ILVO::LevelContainer;
namespace Solver = Tovanel::ILVO::Solver;

struct Options {
    std::filesystem::path content;
    std::filesystem::path generated;
    std::vector<std::string> levels;
    std::filesystem::path replay;
    bool writeReplay = false;
    bool taps = false;
    bool inOrder = false;
    bool showModel = false;
};

int Usage(const char* why) {
    if (why) std::fprintf(stderr, "level_solve: %s\n", why);
    std::fprintf(
        stderr,
        "usage: level_solve <content folder> [generated folder] [LEVEL...] [--replay OUT [--taps] [--in-order]] "
        "[--model]\n");
    return 2;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsNumber(const std::string& s) {
    return !s.empty() && s.size() < 9 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

/// The levels in play order: the tutorial, then its follow-ups.
std::vector<std::shared_ptr<LevelContainer>> PlayOrder(const Tovanel::ILVO::AllLevelsObject& catalogue) {
    std::vector<std::shared_ptr<LevelContainer>> out;
    if (catalogue.tutorial) out.push_back(catalogue.tutorial);
    for (const auto& l : catalogue.allLevels) {
        if (l && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    }
    return out;
}

/// The cards a player holds when arriving at `level` having played the levels before it: the
/// regular levels before it in the catalogue (the card of the level being played is never offered).
std::vector<Solver::Card> CardsOnArrival(const Tovanel::ILVO::AllLevelsObject& catalogue, const LevelContainer& level,
                                         const Tovanel::Framework::LocalizationTable* table) {
    std::vector<Solver::Card> cards;
    for (const auto& l : catalogue.allLevels) {
        if (!l) continue;
        if (l.get() == &level) break;
        std::string name = "level " + std::to_string(l->levelIndex);
        if (table)
            name = table->GetTranslation("LEVELNAME_" + std::to_string(l->levelIndex), Platform::Language::English);
        cards.push_back({l->levelIndex, name});
    }
    if (catalogue.tutorial.get() == &level) cards.clear();
    return cards;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return Usage(nullptr);
        if (a == "--replay") {
            if (i + 1 >= argc) return Usage("--replay needs a file or folder");
            o.replay = argv[++i];
            o.writeReplay = true;
        } else if (a == "--taps") {
            o.taps = true;
        } else if (a == "--in-order") {
            o.inOrder = true;
        } else if (a == "--model") {
            o.showModel = true;
        } else if (a.starts_with("--")) {
            return Usage(("unknown option " + a).c_str());
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty()) return Usage(nullptr);
    o.content = positional[0];
    std::size_t first = 1;
    if (positional.size() > 1 && std::filesystem::is_directory(positional[1])) {
        o.generated = positional[1];
        first = 2;
    }
    o.levels.assign(positional.begin() + static_cast<std::ptrdiff_t>(first), positional.end());
    if (!std::filesystem::is_directory(o.content)) return Usage((o.content.string() + " is not a folder").c_str());

    Platform::Log::SetStderrLevel(Platform::LogType::Error);
    Tovanel::ILVO::RegisterGameTypes();
    Platform::Engine engine;
    auto& db = engine.Service<Platform::ContentDatabase>();
    db.SetRoot(o.content);
    if (!o.generated.empty()) db.AddOverlayRoot(o.generated);

    std::string error;
    auto catalogue = db.Load<Tovanel::ILVO::AllLevelsObject>("assets/AllLevels.json", error);
    if (!catalogue) {
        std::fprintf(stderr, "level_solve: %s\n", error.c_str());
        return 1;
    }
    Tovanel::Framework::LocalizationTable table;
    Tovanel::Framework::CSVReader reader;
    const bool haveTable = reader.LoadFromFile(o.content / "Localization.csv") && table.SetupLocalizations(reader);

    std::vector<std::shared_ptr<LevelContainer>> chosen;
    const auto order = PlayOrder(*catalogue);
    for (const std::string& want : o.levels) {
        auto it = std::find_if(order.begin(), order.end(), [&](const auto& l) {
            return IsNumber(want) ? l->levelIndex == std::stoi(want) : Lower(l->sceneName) == Lower(want);
        });
        if (it == order.end()) return Usage(("no level " + want + " in the catalogue").c_str());
        chosen.push_back(*it);
    }
    if (o.levels.empty()) chosen = order;
    const bool replayIsFolder = chosen.size() != 1;
    if (o.writeReplay && replayIsFolder) std::filesystem::create_directories(o.replay);

    bool allProven = true;
    std::size_t proven = 0;
    const auto allStarted = std::chrono::steady_clock::now();
    for (const auto& level : chosen) {
        const auto started = std::chrono::steady_clock::now();
        Platform::Scene scene(level->sceneName, false);
        std::vector<Platform::Component*> created;
        std::string sceneError;
        std::printf("level %d (%s):\n", level->levelIndex, level->sceneName.c_str());
        if (!db.BuildScene(engine, scene, created, sceneError)) {
            std::printf("  the scene cannot be read:\n%s\n", sceneError.c_str());
            allProven = false;
            continue;
        }
        Solver::Level model = Solver::ReadLevel(scene);
        for (Platform::GameObject* root : std::vector<Platform::GameObject*>(scene.RootObjects()))
            engine.DestroyImmediate(*root);
        model.cards = CardsOnArrival(*catalogue, *level, haveTable ? &table : nullptr);
        // The level just before is the last of the cards on arrival.
        if (o.inOrder && !model.cards.empty()) model.cardShownFirst = model.cards.back().number;
        if (o.showModel) std::printf("  model:\n%s", Solver::DescribeModel(model).c_str());
        const Solver::Proof proof = Solver::ProveLevel(model);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s", Solver::Describe(model, proof).c_str());
        std::printf("  %s in %.3f s\n", proof.Proven() ? "PROVEN" : "NOT PROVEN", seconds);
        allProven = allProven && proof.Proven();
        if (proof.Proven()) ++proven;
        if (o.writeReplay && proof.clearable) {
            const std::filesystem::path out =
                replayIsFolder ? o.replay / (Lower(level->sceneName) + "_solve.txt") : o.replay;
            std::ofstream file(out, std::ios::binary);
            file << Solver::WriteReplay(model, proof, {},
                                        o.taps ? Solver::ReplayStyle::Taps : Solver::ReplayStyle::Drags);
            if (!file) {
                std::fprintf(stderr, "level_solve: cannot write %s\n", out.string().c_str());
                allProven = false;
            } else {
                std::printf("  replay written to %s\n", out.string().c_str());
            }
        }
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - allStarted).count();
    std::printf("level_solve: %zu of %zu levels proven in %.3f s\n", proven, chosen.size(), total);
    return allProven ? 0 : 1;
}
