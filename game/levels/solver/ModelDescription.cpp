/*
 * Renders a Level as indented text, first the pieces and then the reactions, each in stored order.
 * A piece's line grows by clauses that are added only when a field departs from the plain case, so
 * a missing clause is information too. Pieces, spots, partners and switches are stored as indices
 * and looked up here without bounds checks, so the level has to be consistent before it is
 * described.
 */
#include "game/levels/solver/ModelDescription.h"

#include <cmath>
#include <cstdio>

namespace Tovanel::ILVO::Solver {

namespace {

// Rounds to two decimals, and %g then drops trailing zeros: 12.346 gives "12.35" and 90 gives
// "90". %g keeps six significant digits, so 12345.67 comes out as "12345.7", and a tiny negative
// value such as -0.001 prints as "-0".
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(std::round(v * 100.0f) / 100.0f));
    return text;
}

// An empty list gives an empty string, which the reaction lines rely on to leave out an effect.
std::string Names(const Level& level, const std::vector<int>& pieces) {
    std::string out;
    for (int p : pieces) out += (out.empty() ? "" : ", ") + level.pieces[static_cast<std::size_t>(p)].name;
    return out;
}

std::string Switches(const Level& level, const std::vector<int>& switches) {
    std::string out;
    for (int s : switches) out += (out.empty() ? "" : ", ") + level.switchNames[static_cast<std::size_t>(s)];
    return out;
}

/// A piece that is never touched and has no goals of its own only follows or reports.
bool OnlyFollows(const Piece& p) { return p.kind == PieceKind::Turned && !p.interactive && p.goals.empty(); }

std::string Kind(const Piece& p) {
    // Has to come before the switch, because a follower's kind is Turned and it would be called
    // "turned" there.
    if (OnlyFollows(p)) return "follower";
    switch (p.kind) {
    case PieceKind::Turned: return "turned";
    case PieceKind::Carried: return "carried";
    case PieceKind::Slid: return "slid";
    case PieceKind::Meeting: return "meeting";
    case PieceKind::CardDrop: return "card drop";
    case PieceKind::Button: return "button";
    }
    return {};
}

std::string Places(const Level& level, const Piece& p) {
    std::string out;
    switch (p.kind) {
    case PieceKind::Turned:
        out = "starts at " + Number(p.startAngle) + "°";
        // The limits are printed only when clamp is set; likewise the capture angle further down
        // appears only if there is a goal it can apply to.
        if (p.clamp) out += ", turns within " + Number(p.minAngle) + "° .. " + Number(p.maxAngle) + "°";
        for (const RotationGoal& g : p.goals) {
            out += ", goal " + Number(g.angle) + "° (layer " + std::to_string(g.layer) + ")";
        }
        if (!p.goals.empty()) out += " within " + Number(p.captureAngle) + "°";
        break;
    case PieceKind::Carried:
        out = "from its start to";
        for (const DropEntry& e : p.entries) {
            // An entry that is no win still names its spot, so the text also shows where a drop is
            // accepted by the list but sent back.
            out += " " + level.spots[static_cast<std::size_t>(e.spot)].name +
                   (e.win ? " (win, layer " + std::to_string(e.layer) + ")" : " (sent back)");
        }
        break;
    case PieceKind::Slid: out = "along its line, its end within " + Number(p.captureDistance) + " of it"; break;
    case PieceKind::Meeting:
        out = "meets";
        for (int partner : p.partners) out += " " + level.partners[static_cast<std::size_t>(partner)].name;
        break;
    case PieceKind::CardDrop: out = "wants card " + std::to_string(p.wantedCard); break;
    case PieceKind::Button: out = "tapped"; break;
    }
    return out;
}

std::string Trigger(const Level& level, const Reaction& r) {
    // The name is looked up before the trigger is known, and a negative piece index means none is
    // watched, so the check keeps it from being used as an index.
    const std::string watched = r.piece >= 0 ? level.pieces[static_cast<std::size_t>(r.piece)].name : "nothing";
    switch (r.trigger) {
    case Reaction::Trigger::PieceWins: return "when " + watched + " reaches its goal";
    case Reaction::Trigger::PieceReports: return "whenever " + watched + " reports";
    case Reaction::Trigger::GroupWins: return "when group " + std::to_string(r.group) + " is complete";
    case Reaction::Trigger::LevelWins: return "when the level clears";
    }
    return {};
}

} // namespace

std::string DescribeModel(const Level& level) {
    std::string out;
    for (const Piece& p : level.pieces) {
        out += "    piece " + p.name + ": " + Kind(p) + (p.interactive ? "" : ", not touched") +
               (p.win ? ", win condition" : "");
        if (p.inGroup) out += " in group " + std::to_string(p.group);
        // A pure follower has no goals and is not touched, so its places are left out and the
        // follow clauses below describe it instead.
        if (!OnlyFollows(p)) out += "; " + Places(level, p);
        if (p.follow == FollowMode::Slides)
            out += "; follows layer " + std::to_string(p.listenLayer) + " along its path";
        if (p.follow == FollowMode::Turns) out += "; turns with layer " + std::to_string(p.listenLayer);
        if (p.locksListenLayer) out += "; at its goal it locks layer " + std::to_string(p.listenLayer);
        if (p.lockOnGoal) out += "; locks itself at its goal";
        // Layer 0 is treated as having no event layer.
        if (p.eventLayer != 0) out += "; moves on layer " + std::to_string(p.eventLayer);
        if (!p.activeAtLoad) out += "; off at the start";
        out += "\n";
    }
    for (const Reaction& r : level.reactions) {
        std::string does;
        // Collects effects in does and skips those without names. Switching off A and waking B
        // gives "switches off A; wakes B", with no stray separator for the empty lists between
        // them.
        auto add = [&does](const std::string& what, const std::string& names) {
            if (!names.empty()) does += (does.empty() ? "" : "; ") + what + " " + names;
        };
        add("switches off", Switches(level, r.deactivate));
        add("switches on", Switches(level, r.activate));
        add("wakes", Names(level, r.wake));
        add("puts to sleep", Names(level, r.sleep));
        // A single index rather than a list, negative for none, so it is tested before the lookup.
        if (r.glides >= 0) add("glides", level.pieces[static_cast<std::size_t>(r.glides)].name);
        // Must follow all the add calls: only a reaction with none of these effects gets this
        // wording.
        if (does.empty()) does = "changes only the look";
        out += "    reaction " + r.name + ": " + Trigger(level, r) + ", " + does + "\n";
    }
    return out;
}

} // namespace Tovanel::ILVO::Solver
