#pragma once

#include "game/levels/solver/LevelRules.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tovanel::ILVO::Solver {

/// A state reached from the start, with the shortest way there.
struct Finding {
    std::vector<Move> path;
    std::string why; // what keeps a dead end from clearing, or why a state that looks solved does not clear
};

/// What a breadth-first walk over every state reachable from a level's start found.
struct Proof {
    std::vector<std::string> unknown; // behaviours the model cannot express
    bool clearable = false;
    std::vector<Move> solution; // the shortest
    std::vector<State> solutionStates; // the start, then the state after each move
    std::size_t states = 0;
    bool exhausted = false; // the walk stopped at the state limit
    /// The first states of each dead end (their parents can still clear), and how many
    /// states in all cannot clear any more.
    std::vector<Finding> deadEnds;
    std::size_t deadEndStates = 0;
    std::vector<Finding> looksSolved;

    [[nodiscard]] bool Proven() const { return unknown.empty() && !exhausted && clearable && deadEndStates == 0; }
};

/// Walks every state reachable from the level's start (hashed, breadth first, at most
/// `stateLimit` of them) and proves what it can.
[[nodiscard]] Proof ProveLevel(const Level& level, std::size_t stateLimit = 200000);

/// The proof in words, a few lines per finding, `listed` findings of each kind at most.
[[nodiscard]] std::string Describe(const Level& level, const Proof& proof, std::size_t listed = 10);

} // namespace Tovanel::ILVO::Solver
