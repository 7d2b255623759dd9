#pragma once

#include "game/levels/solver/LevelModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovanel::ILVO::Solver {

/// What one piece is doing in a state of the level.
struct PieceState {
    /// Turned: 0 away from its goals, 1 + i at goal i. Carried: 0 at its start, 1 + s on spot s.
    /// Slid: 0 at the start of its line, 1 between, 2 at its end.
    std::uint8_t pos = 0;
    /// A follower along its path: 0 at its start, 1 between, 2 at its goal.
    std::uint8_t follow = 0;
    int goalLayer = 0;
    bool created = false;
    bool awake = false;
    bool won = false;
    bool done = false; // met its partner, got its card, or was pushed
    bool reportedAtGoal = false; // a follower's last own report
    bool glided = false;
    bool operator==(const PieceState&) const = default;
};

/// One state of the level: every piece, every switched object and which reactions exist.
struct State {
    std::vector<PieceState> pieces;
    std::vector<bool> switches;
    std::vector<bool> reactions; // created
    bool cleared = false;
    [[nodiscard]] std::string Key() const;
};

/// One thing the player does.
struct Move {
    enum class Kind { TurnToGoal, TurnAway, TurnLeader, Turn, Carry, CarryBack, Slide, Tap, Touch, GiveCard };
    Kind kind = Kind::Turn;
    int piece = -1;
    /// Goal index (TurnToGoal), spot (Carry), line position (Slide), follower target (TurnLeader).
    int target = 0;
    int follower = -1; // TurnLeader
    int card = 0; // GiveCard
    /// The move in words, e.g. "carry Seed 1 to PotSpot2".
    [[nodiscard]] std::string Words(const Level& level) const;
};

/// The rules of play over the model: the level's start, the moves open in a state and where
/// each leads, as the pieces, the registry and the reactions of the game decide.
class Rules {
public:
    explicit Rules(const Level& level) : level_(level) {}

    [[nodiscard]] State Start() const;
    [[nodiscard]] std::vector<Move> Moves(const State& s) const;
    [[nodiscard]] State Apply(const State& s, const Move& m) const;

    /// Whether a win condition sits at its goal (by its report or by where it is).
    [[nodiscard]] bool Holds(const State& s, int piece) const;
    /// Every win condition holds while the level is not cleared: why it does not clear.
    [[nodiscard]] bool LooksSolved(const State& s, std::string& why) const;

    /// Where a turned piece ends for a move (degrees), and which goal that angle counts for.
    [[nodiscard]] float GoalAngle(const Piece& p, int goal) const;
    [[nodiscard]] bool AwayAngle(const Piece& p, float& angle) const;
    [[nodiscard]] int GoalAt(const Piece& p, float angle) const;
    /// A follower's world point for a path position.
    [[nodiscard]] Vec2 FollowPoint(const Piece& p, int follow) const;
    /// The follower a turned leader moves, or -1.
    [[nodiscard]] int FollowerOf(const State& s, int leader) const;
    [[nodiscard]] bool Active(const State& s, int piece) const;

private:
    class Run;
    const Level& level_;
};

} // namespace Tovanel::ILVO::Solver
