#pragma once

#include "platform/engine/Vec2.h"
#include "platform/physics/ColliderShape.h"

#include <string>
#include <vector>

namespace Platform {
class Scene;
}

namespace Tovanel::ILVO::Solver {

using Platform::Vec2;

/// A collider of the level in world space, at the place it had when the scene was read.
struct Area {
    std::vector<Platform::ColliderShape> shapes;
    [[nodiscard]] bool Empty() const { return shapes.empty(); }
    [[nodiscard]] bool Contains(Vec2 p) const;
    /// Whether any point of the segment a-b lies inside (sampled finely).
    [[nodiscard]] bool Touches(Vec2 a, Vec2 b) const;
    /// The centre of its bounding box.
    [[nodiscard]] Vec2 Centre() const;
    /// Points inside it, on a grid over its bounding box.
    [[nodiscard]] std::vector<Vec2> InsidePoints(int perSide) const;
    /// The same area turned by `degrees` about `from` and then moved so that `from` lies on `to`.
    [[nodiscard]] Area Moved(Vec2 from, Vec2 to, float degrees) const;
};

/// Which parts of the scene hold an object up: the objects of its chain (itself and its
/// parents) that a reaction can switch on or off, and whether a part of the chain is off for good.
struct ActiveChain {
    std::vector<int> switches;
    bool offForGood = false;
};

enum class PieceKind { Turned, Carried, Slid, Meeting, CardDrop, Button };

/// How a piece follows the moves published on its listening layer.
enum class FollowMode { None, Turns, Slides, Tints };

struct RotationGoal {
    float angle = 0.0f;
    int layer = 0;
};

struct DropEntry {
    int spot = -1;
    Vec2 position; // world
    bool win = false;
    int layer = 0;
};

/// One interactive or reporting piece (a QuestObjectView) with what the player can do to it.
struct Piece {
    std::string name;
    PieceKind kind = PieceKind::Turned;
    bool interactive = false;
    bool win = false;
    bool inGroup = false;
    int group = 0;
    bool lockOnGoal = false;
    int eventLayer = 0;
    ActiveChain chain; // where it was built
    int selfSwitch = -1; // the piece itself, when a reaction switches it
    bool selfOff = false; // off at load and never switched on
    bool activeAtLoad = true;
    Area area; // its collider at load
    Vec2 position; // world pivot at load

    // Listening.
    bool listens = false;
    int listenLayer = 0;
    bool locksListenLayer = false;
    FollowMode follow = FollowMode::None;
    float followSpeed = 0.0f; // distance per degree of a turning leader
    Vec2 followStart; // world
    Vec2 followGoal; // world
    int followInitial = 0; // 0 start, 1 between, 2 goal
    float followBetween = 0.5f; // the fraction of the path where "between" lies

    // Turned.
    float startAngle = 0.0f;
    std::vector<RotationGoal> goals;
    float captureAngle = 0.0f;
    bool clamp = false;
    float minAngle = 0.0f;
    float maxAngle = 0.0f;

    // Carried.
    Vec2 start;
    std::vector<DropEntry> entries;

    // Slid.
    Vec2 lineStart;
    Vec2 lineEnd;
    float captureDistance = 0.1f;

    // Meeting.
    std::vector<int> partners; // indices of Level::partners

    // Card drop and button.
    int wantedCard = 0;
    int cardLayer = 0;
    int buttonLayer = -1;
};

/// A goal spot (GoalObjectView) pieces are dropped on.
struct Spot {
    std::string name;
    bool multiple = false;
    int carrier = -1; // a carried piece the spot rides on (it moves with it)
    bool inPlayColumn = true; // a drop finds it only inside the play column
    ActiveChain chain;
    Area area;
};

/// A meeting partner: an object a meeting piece must come to lie over.
struct Partner {
    std::string name;
    bool onGoalLayer = false; // object layer 8, where meetings look
    ActiveChain chain;
    Area area;
};

/// A level's reaction to progress (ExternalObjectListener).
struct Reaction {
    enum class Trigger { PieceWins, GroupWins, LevelWins, PieceReports };
    std::string name;
    Trigger trigger = Trigger::PieceWins;
    int piece = -1; // watched piece
    int group = 0;
    std::vector<int> deactivate; // switches
    std::vector<int> activate; // switches
    std::vector<int> wake; // pieces
    std::vector<int> sleep; // pieces
    std::vector<int> wakeAtCreation; // pieces it puts to sleep when created (isAwakeningObjects)
    int glides = -1; // a meeting piece it glides from glideStart to glideEnd
    Vec2 glideStart;
    Vec2 glideEnd;
    ActiveChain chain;
    bool activeAtLoad = true;
};

/// A card the player can own when arriving at the level.
struct Card {
    int number = 0;
    std::string name;
};

/// The discrete model of one level: its pieces, spots, partners, reactions and switches, the
/// cards the player may hold, and what the model cannot express.
struct Level {
    std::string scene;
    std::vector<Piece> pieces;
    std::vector<Spot> spots;
    std::vector<Partner> partners;
    std::vector<Reaction> reactions;
    /// Objects a reaction switches on or off, and whether each is on at load.
    std::vector<std::string> switchNames;
    std::vector<bool> switchesOnAtLoad;
    std::vector<Card> cards;
    /// The card the collection opens on (a card's number): the level played just before in the
    /// same sitting; 0 for its first card, as in a game started at this level.
    int cardShownFirst = 0;
    /// Behaviours the model cannot express, each naming the piece: the level stays unproven.
    std::vector<std::string> unknown;
    // The camera, for touch paths.
    Vec2 camera;
    float orthographicSize = 9.6f;
};

/// Reads the model of a level from its scene as the content database built it (fields bound,
/// no hooks run). Unknown behaviours are listed in Level::unknown.
[[nodiscard]] Level ReadLevel(const Platform::Scene& scene);

/// An angle in degrees brought into [0, 360).
[[nodiscard]] float NormalAngle(float degrees);
/// The signed shortest turn from a to b, in (-180, 180].
[[nodiscard]] float AngleBetween(float a, float b);

} // namespace Tovanel::ILVO::Solver
