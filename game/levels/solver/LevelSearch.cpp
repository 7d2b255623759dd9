/*
 * Explores a level breadth first, then reads its verdicts off the recorded graph. ProveLevel
 * numbers states in order of discovery; each node keeps the move that first reached it and the
 * edges to its successors. A second walk runs backwards from the cleared states over those edges,
 * so it has to wait until the first has finished, and whatever it doesn't reach is a dead end.
 * PathTo and WhyStuck turn node numbers into moves and words for the findings, and Describe prints
 * the finished Proof without searching again.
 */
#include "game/levels/solver/LevelSearch.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace Tovanel::ILVO::Solver {

namespace {

// Nodes refer to each other by index because the vector holding them reallocates as it grows. A
// parent of -1 marks the start, whose move means nothing. The same successor can appear twice in
// next when two moves lead to one state.
struct Node {
    State state;
    int parent = -1;
    Move move;
    std::vector<int> next;
};

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Climbs the parents and reverses what it collected. With 0 as the parent of 3 and 3 as the parent
// of 7, PathTo(7) gathers the moves of 7 and 3 and returns them as 3, 7. For the start it returns
// an empty path.
std::vector<Move> PathTo(const std::vector<Node>& nodes, int i) {
    std::vector<Move> path;
    for (; nodes[static_cast<std::size_t>(i)].parent >= 0; i = nodes[static_cast<std::size_t>(i)].parent) {
        path.push_back(nodes[static_cast<std::size_t>(i)].move);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

/// Which win conditions no state reachable from `from` has reached, in words.
std::string WhyStuck(const Level& level, const std::vector<Node>& nodes, int from) {
    std::vector<bool> everWon(level.pieces.size(), false);
    std::vector<bool> seen(nodes.size(), false);
    std::deque<int> work{from};
    seen[static_cast<std::size_t>(from)] = true;
    while (!work.empty()) {
        const Node& n = nodes[static_cast<std::size_t>(work.front())];
        work.pop_front();
        for (std::size_t p = 0; p < level.pieces.size(); ++p) {
            // A piece that is no win condition counts as won at once, so only win conditions can
            // be named below.
            if (n.state.pieces[p].won || !level.pieces[p].win) everWon[p] = true;
        }
        for (int next : n.next) {
            if (!seen[static_cast<std::size_t>(next)]) {
                // Marked when queued, not when taken out, so a state enters the queue once even
                // where moves lead round in circles.
                seen[static_cast<std::size_t>(next)] = true;
                work.push_back(next);
            }
        }
    }
    std::string never;
    for (std::size_t p = 0; p < level.pieces.size(); ++p) {
        if (!everWon[p]) never += (never.empty() ? "" : ", ") + level.pieces[p].name;
    }
    // Nothing to name means each win condition was won in some state reachable from here, though
    // not necessarily in the same one.
    return never.empty() ? "its win conditions never hold together on one goal layer" : "never reached again: " + never;
}

void AppendPath(std::string& out, const Level& level, const std::vector<Move>& path) {
    if (path.empty()) {
        out += "      (at the start)\n";
        return;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        out += "      " + std::to_string(i + 1) + ". " + path[i].Words(level) + "\n";
    }
}

} // namespace

Proof ProveLevel(const Level& level, std::size_t stateLimit) {
    Proof proof;
    proof.unknown = level.unknown;
    const Rules rules(level);
    std::vector<Node> nodes;
    std::unordered_map<std::string, int> seen;
    nodes.push_back({rules.Start(), -1, {}, {}});
    seen.emplace(nodes.front().state.Key(), 0);
    std::deque<int> queue{0};
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        const std::vector<Move> moves = rules.Moves(nodes[static_cast<std::size_t>(at)].state);
        for (const Move& m : moves) {
            // The node is looked up by index for each move, since the push_back below can move the
            // nodes and would leave a reference dangling.
            State next = rules.Apply(nodes[static_cast<std::size_t>(at)].state, m);
            std::string key = next.Key();
            // The index offered is the one push_back will give the new node. For a known key,
            // emplace changes nothing and the iterator yields the earlier index.
            auto [it, fresh] = seen.emplace(std::move(key), static_cast<int>(nodes.size()));
            if (fresh) {
                if (nodes.size() >= stateLimit) {
                    proof.exhausted = true;
                    // The key must go again, or it would point to a node that was not stored. The
                    // walk itself goes on, so edges between known states are still recorded; edges
                    // to dropped states are missing, which is why Proven also requires that the
                    // limit was not hit.
                    seen.erase(it);
                    continue;
                }
                nodes.push_back({std::move(next), at, m, {}});
                queue.push_back(it->second);
            }
            // Known states get an edge too, because the backward walk needs all ways into a state
            // and not just the first. A move that changes nothing adds none.
            if (it->second != at) nodes[static_cast<std::size_t>(at)].next.push_back(it->second);
        }
    }
    proof.states = nodes.size();

    // Which states can still clear: walk the moves backwards from every cleared state.
    std::vector<std::vector<int>> back(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (int n : nodes[i].next) back[static_cast<std::size_t>(n)].push_back(static_cast<int>(i));
    }
    std::vector<bool> canClear(nodes.size(), false);
    std::deque<int> work;
    int firstCleared = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].state.cleared) continue;
        canClear[i] = true;
        work.push_back(static_cast<int>(i));
        // Indices follow breadth-first order, so the lowest cleared one has a shortest solution.
        if (firstCleared < 0) firstCleared = static_cast<int>(i);
    }
    while (!work.empty()) {
        const int at = work.front();
        work.pop_front();
        // If the start leads to A, and A to both a cleared state and B, the cleared state marks A
        // and A marks the start, while B stays unmarked.
        for (int b : back[static_cast<std::size_t>(at)]) {
            if (!canClear[static_cast<std::size_t>(b)]) {
                canClear[static_cast<std::size_t>(b)] = true;
                work.push_back(b);
            }
        }
    }
    if (firstCleared >= 0) {
        proof.clearable = true;
        proof.solution = PathTo(nodes, firstCleared);
        std::vector<int> chain;
        // Includes the start, so there is one more state than moves: move i leads from
        // solutionStates[i] to solutionStates[i + 1].
        for (int i = firstCleared; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) chain.push_back(i);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            proof.solutionStates.push_back(nodes[static_cast<std::size_t>(*it)].state);
        }
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (!canClear[i]) {
            ++proof.deadEndStates;
            // Lists a dead end only where it is entered from a state that can still clear, or at
            // the start. States found deeper inside are just counted: if B is stuck and C was
            // first reached from B, that gives two states and one finding.
            if (n.parent < 0 || canClear[static_cast<std::size_t>(n.parent)])
                proof.deadEnds.push_back(
                    {PathTo(nodes, static_cast<int>(i)), WhyStuck(level, nodes, static_cast<int>(i))});
        }
        std::string why;
        if (rules.LooksSolved(n.state, why)) proof.looksSolved.push_back({PathTo(nodes, static_cast<int>(i)), why});
    }
    return proof;
}

std::string Describe(const Level& level, const Proof& proof, std::size_t listed) {
    std::string out;
    for (const std::string& u : proof.unknown) out += "  unknown behaviour: " + u + "\n";
    if (proof.exhausted) out += "  the walk stopped after " + std::to_string(proof.states) + " states\n";
    out += "  reachable states: " + std::to_string(proof.states) + "\n";
    if (proof.clearable) {
        out += "  cleared in " + Count(proof.solution.size(), "move", "moves") + ":\n";
        AppendPath(out, level, proof.solution);
    } else {
        out += "  the level cannot be cleared\n";
    }
    if (proof.deadEndStates == 0) {
        out += "  dead ends: none\n";
    } else {
        // The number counts all stuck states, so it can exceed the number of entries listed under
        // it.
        out += "  dead ends: " + Count(proof.deadEndStates, "state", "states") +
               " from which the level cannot clear, first reached by:\n";
        for (std::size_t i = 0; i < proof.deadEnds.size() && i < listed; ++i) {
            out += "    dead end " + std::to_string(i + 1) + " (" + proof.deadEnds[i].why + "):\n";
            AppendPath(out, level, proof.deadEnds[i].path);
        }
    }
    if (proof.looksSolved.empty()) {
        out += "  looks solved but not cleared: none\n";
    } else {
        out += "  looks solved but not cleared: " + Count(proof.looksSolved.size(), "state", "states") + "\n";
        for (std::size_t i = 0; i < proof.looksSolved.size() && i < listed; ++i) {
            out += "    " + proof.looksSolved[i].why + ", after:\n";
            AppendPath(out, level, proof.looksSolved[i].path);
        }
    }
    // One closing note serves both lists, so the longer one decides whether it appears.
    const std::size_t more = std::max(proof.deadEnds.size(), proof.looksSolved.size());
    if (more > listed) out += "  (the first " + std::to_string(listed) + " of each are listed)\n";
    return out;
}

} // namespace Tovanel::ILVO::Solver
