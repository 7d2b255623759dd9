/*
 * Plays one level as a discrete puzzle: Start builds the first state, Moves lists what the player
 * can do in a state, and Apply carries one move out on a copy. Run does the work: Do places the
 * piece, Release and Report record whether it reached its goal, and React flips switches and wakes
 * or puts pieces to sleep. Settle then runs glides and meetings until nothing changes. Switches
 * feed ChainOn and Active, which decide whether a piece can be used at all. Once a state is
 * cleared, further reports are ignored and Moves returns nothing. LooksSolved explains states
 * where the goals are held and the level is still open.
 */
#include "game/levels/solver/LevelRules.h"

#include <cmath>
#include <cstdio>

namespace Tovanel::ILVO::Solver {

namespace {

// The model uses -1 for "none", which would become a huge index here, so callers have to rule it
// out first.
std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// All switches of the chain must be on; a chain without switches is on unless it is off for good.
bool ChainOn(const State& s, const ActiveChain& chain) {
    if (chain.offForGood) return false;
    for (int sw : chain.switches) {
        if (!s.switches[Index(sw)]) return false;
    }
    return true;
}

// Rounds to a tenth, and %g drops trailing zeros: 90.04 gives "90", 22.56 gives "22.6".
std::string Degrees(float a) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(std::round(a * 10.0f) / 10.0f));
    return text;
}

} // namespace

// Every piece takes the same number of bytes, so keys of one level line up without separators. The
// bytes are raw and may include zero, so a key is for comparing, not for printing. A new state
// field that affects play has to be added here, or two different states would share a key.
std::string State::Key() const {
    std::string key;
    key.reserve(pieces.size() * 4 + switches.size() + reactions.size() + 1);
    for (const PieceState& p : pieces) {
        key.push_back(static_cast<char>(p.pos));
        key.push_back(static_cast<char>(p.follow));
        key.append(reinterpret_cast<const char*>(&p.goalLayer), sizeof p.goalLayer);
        // The shifts bind tighter than the ors, so each flag gets its own bit: created, awake and
        // won alone give 1 + 2 + 4 = 7.
        key.push_back(static_cast<char>(p.created | p.awake << 1 | p.won << 2 | p.done << 3 | p.reportedAtGoal << 4 |
                                        p.glided << 5));
    }
    for (bool b : switches) key.push_back(b ? '1' : '0');
    for (bool b : reactions) key.push_back(b ? '1' : '0');
    key.push_back(cleared ? 'C' : '-');
    return key;
}

// The meaning of target depends on the kind: an index into the goals for TurnToGoal, a spot for
// Carry, and for TurnLeader and Slide a stage where 0 is the start, 1 between and 2 the goal or
// end.
std::string Move::Words(const Level& level) const {
    const Piece& p = level.pieces[Index(piece)];
    switch (kind) {
    case Kind::TurnToGoal:
        if (p.goals.size() > 1)
            return "turn " + p.name + " to its goal at " + Degrees(p.goals[Index(target)].angle) + "°";
        return "turn " + p.name + " to its goal";
    case Kind::TurnAway: return "turn " + p.name + " away from its goals";
    case Kind::TurnLeader: {
        const std::string& f = level.pieces[Index(follower)].name;
        if (target == 2) return "turn " + p.name + " until " + f + " reaches its goal";
        if (target == 0) return "turn " + p.name + " back until " + f + " is at its start";
        return "turn " + p.name + " part way, " + f + " halfway along its path";
    }
    case Kind::Turn: return "turn " + p.name;
    case Kind::Carry: return "carry " + p.name + " to " + level.spots[Index(target)].name;
    case Kind::CarryBack: return "carry " + p.name + " back to its start";
    case Kind::Slide:
        if (target == 2) return "slide " + p.name + " to its end";
        if (target == 0) return "slide " + p.name + " back to its start";
        return "slide " + p.name + " halfway";
    case Kind::Tap: return "tap " + p.name;
    case Kind::Touch: return "touch " + p.name;
    case Kind::GiveCard:
        // A card is named by its level entry; a number that no entry has falls through to the
        // plain wording below.
        for (const Card& c : level.cards) {
            if (c.number == card) return "give the card of " + c.name + " to " + p.name;
        }
        return "give card " + std::to_string(card) + " to " + p.name;
    }
    return {};
}

/// One move's consequences, carried out on a copy of the state in the order the game runs them.
class Rules::Run {
public:
    // Keeps references only: the state is changed in place, and both it and the rules must outlive
    // the run.
    Run(const Rules& rules, State& s) : rules_(rules), level_(rules.level_), s_(s) {}

    PieceState& P(int i) { return s_.pieces[Index(i)]; }
    const Piece& M(int i) const { return level_.pieces[Index(i)]; }

    /// Objects that became active for the first time create their pieces, then their reactions.
    void CreateNew() {
        // A piece is woken only when first created. One that is switched off and on again keeps
        // its created flag and whatever sleep it was put into.
        for (std::size_t i = 0; i < level_.pieces.size(); ++i) {
            PieceState& ps = s_.pieces[i];
            if (!ps.created && rules_.Active(s_, static_cast<int>(i))) {
                ps.created = true;
                ps.awake = true;
            }
        }
        // A reaction switches off, at its own creation, the objects it will later switch on. Since
        // the pieces were created in the loop above, a piece under a switch that was on until now
        // already counts as created, so GroupComplete and LevelClear wait for it even while it is
        // hidden.
        for (std::size_t r = 0; r < level_.reactions.size(); ++r) {
            if (s_.reactions[r] || !ChainOn(s_, level_.reactions[r].chain)) continue;
            s_.reactions[r] = true;
            const Reaction& reaction = level_.reactions[r];
            for (int sw : reaction.activate) s_.switches[Index(sw)] = false;
            for (int p : reaction.wakeAtCreation) P(p).awake = false;
        }
    }

    // Activation comes after deactivation, so a switch in both lists ends on. CreateNew must run
    // before wake and sleep, because it wakes new pieces and would otherwise undo the sleep list.
    // A glide is only queued here; Settle carries it out.
    void React(const Reaction& r) {
        for (int sw : r.deactivate) s_.switches[Index(sw)] = false;
        for (int sw : r.activate) s_.switches[Index(sw)] = true;
        CreateNew();
        for (int p : r.wake) P(p).awake = true;
        for (int p : r.sleep) P(p).awake = false;
        if (r.glides >= 0) pendingGlides_.push_back(&r);
    }

    /// A goal report of a piece: the registry (group, then level), the layer lock, then the
    /// reactions that watch the piece.
    void Report(int i, bool reached) {
        if (s_.cleared) return;
        const Piece& p = M(i);
        // Set before the checks below, since GroupComplete and LevelClear read it.
        P(i).won = reached;
        if (p.win) {
            // Taken once, before the reactions run, so members that one reaction creates do not
            // stop the others in this loop. A reaction keeps no record of having fired and runs
            // again on a later report that finds the group complete.
            const bool complete = GroupComplete(p.group);
            for (std::size_t r = 0; r < level_.reactions.size() && !s_.cleared; ++r) {
                const Reaction& reaction = level_.reactions[r];
                if (s_.reactions[r] && reaction.trigger == Reaction::Trigger::GroupWins && reaction.group == p.group &&
                    complete)
                    React(reaction);
            }
            // Asked after the group reactions: a winning piece they have just created is not won
            // yet and keeps the level open. On a clear, the layer lock and the piece reactions
            // below no longer run.
            if (LevelClear()) {
                s_.cleared = true;
                return;
            }
        }
        // Puts to sleep the created pieces that publish on the layer this piece listens to, so a
        // follower that reaches its goal stops its leader.
        if (reached && p.locksListenLayer) {
            for (std::size_t q = 0; q < level_.pieces.size(); ++q) {
                if (s_.pieces[q].created && level_.pieces[q].eventLayer == p.listenLayer) s_.pieces[q].awake = false;
            }
        }
        // PieceReports runs on arriving and on leaving, PieceWins only when a winning piece
        // arrives. The created flag is read as the loop goes, so a reaction created by an earlier
        // one can still run here if its index is higher.
        for (std::size_t r = 0; r < level_.reactions.size() && !s_.cleared; ++r) {
            const Reaction& reaction = level_.reactions[r];
            if (!s_.reactions[r] || reaction.piece != i) continue;
            if ((reaction.trigger == Reaction::Trigger::PieceWins && reached && p.win) ||
                reaction.trigger == Reaction::Trigger::PieceReports)
                React(reaction);
        }
    }

    // Pieces not yet created are left out, and a group without created winning members is not
    // complete.
    [[nodiscard]] bool GroupComplete(int group) const {
        bool members = false;
        for (std::size_t q = 0; q < level_.pieces.size(); ++q) {
            const Piece& p = level_.pieces[q];
            if (!s_.pieces[q].created || !p.win || !p.inGroup || p.group != group) continue;
            members = true;
            if (!s_.pieces[q].won) return false;
        }
        return members;
    }

    // All created winning pieces must be won and their goal layers must agree, where -1 agrees
    // with any layer: layers 2, -1, 2 clear the level, 2 and 3 do not. With no winning piece it
    // returns true, but Report asks only when a winning piece reports.
    [[nodiscard]] bool LevelClear() const {
        bool found = false;
        int layer = 0;
        for (std::size_t q = 0; q < level_.pieces.size(); ++q) {
            if (!s_.pieces[q].created || !level_.pieces[q].win) continue;
            if (!s_.pieces[q].won) return false;
            const int l = s_.pieces[q].goalLayer;
            if (l == -1) continue;
            if (!found) {
                found = true;
                layer = l;
            } else if (l != layer) {
                return false;
            }
        }
        return true;
    }

    /// The goal check of a release: a lock on reaching it, the goal layer, then the report.
    void Release(int i, bool reached, int layer) {
        // A sleeping piece reports nothing. That includes a leader whose follower has just locked
        // its layer within the same move.
        if (s_.cleared || !P(i).awake) return;
        // The lock comes before the report, so a reaction that the report sets off can wake the
        // piece again.
        if (reached && M(i).lockOnGoal) P(i).awake = false;
        if (reached) P(i).goalLayer = layer;
        Report(i, reached);
    }

    // The end of a finished glide takes precedence over the follow path, and that over the pivot
    // at load.
    [[nodiscard]] Vec2 MeetingPoint(int i) const {
        const Piece& p = M(i);
        const PieceState& ps = s_.pieces[Index(i)];
        if (ps.glided) {
            for (const Reaction& r : level_.reactions) {
                if (r.glides == i) return r.glideEnd;
            }
        }
        if (p.follow == FollowMode::Slides) return rules_.FollowPoint(p, ps.follow);
        return p.position;
    }

    // Tests the whole segment, so a partner passed on the way counts even when both ends are clear
    // of it. Equal ends test a single resting place.
    [[nodiscard]] bool PartnerUnder(int i, Vec2 a, Vec2 b) const {
        for (int partner : M(i).partners) {
            const Partner& pa = level_.partners[Index(partner)];
            if (pa.onGoalLayer && ChainOn(s_, pa.chain) && pa.area.Touches(a, b)) return true;
        }
        return false;
    }

    // The done flag lets each meeting happen only once.
    [[nodiscard]] bool CanMeet(int i) const {
        const PieceState& ps = s_.pieces[Index(i)];
        return M(i).kind == PieceKind::Meeting && ps.created && !ps.done && rules_.Active(s_, i);
    }

    // Reports directly instead of through Release, so a meeting counts even when the piece is
    // asleep, and its goal layer stays as it was.
    void Meet(int i) {
        P(i).done = true;
        Report(i, true);
    }

    /// A follower moves along its path to `to`, meeting what lies on the way and reporting its
    /// own arrival at or departure from its goal.
    void Follow(int i, int to) {
        PieceState& ps = P(i);
        const int from = ps.follow;
        // Staying at the start or at the goal ends here, while staying between still goes through
        // the checks below.
        if (from == to && to != 1) return;
        // Done while follow still holds the old stage, over the whole stretch: going from 0 to 2
        // also meets a partner in the middle. The meeting may clear the level, hence the check
        // that follows.
        if (CanMeet(i) && PartnerUnder(i, rules_.FollowPoint(M(i), from), rules_.FollowPoint(M(i), to))) Meet(i);
        if (s_.cleared) return;
        P(i).follow = static_cast<std::uint8_t>(to);
        if (!M(i).win || !rules_.Active(s_, i)) return;
        const bool at = to == 2;
        // reportedAtGoal limits reports to changes: 0 to 2 reports an arrival, 2 to 1 a departure,
        // and 1 to 0 nothing.
        if (at && !P(i).reportedAtGoal) {
            P(i).reportedAtGoal = true;
            Report(i, true);
        } else if (!at && P(i).reportedAtGoal) {
            P(i).reportedAtGoal = false;
            Report(i, false);
        }
    }

    /// What happens over the following frames: glides end, meetings over their partners.
    void Settle() {
        // A meeting can set off reactions that queue glides or switch partners on, so rounds
        // repeat until one changes nothing, with 64 as the upper bound.
        for (int guard = 0; guard < 64 && !s_.cleared; ++guard) {
            bool changed = false;
            while (!pendingGlides_.empty() && !s_.cleared) {
                const Reaction* r = pendingGlides_.front();
                pendingGlides_.erase(pendingGlides_.begin());
                const int m = r->glides;
                // Read before glided is set, because MeetingPoint gives the end of the glide from
                // then on.
                const Vec2 from = MeetingPoint(m);
                P(m).glided = true;
                if (CanMeet(m) && PartnerUnder(m, from, r->glideEnd)) Meet(m);
                changed = true;
            }
            for (std::size_t i = 0; i < level_.pieces.size() && !s_.cleared; ++i) {
                const int m = static_cast<int>(i);
                if (CanMeet(m) && PartnerUnder(m, MeetingPoint(m), MeetingPoint(m))) {
                    Meet(m);
                    changed = true;
                }
            }
            if (!changed) break;
        }
    }

    void Do(const Move& m) {
        const Piece& p = M(m.piece);
        PieceState& ps = P(m.piece);
        switch (m.kind) {
        case Move::Kind::TurnToGoal: {
            // The goal captured can differ from the one aimed at when capture ranges overlap. With
            // goals at 10 and 20 degrees and a capture angle of 15, aiming at the second finds the
            // first, so pos becomes 1 and the first goal's layer is used.
            const int goal = rules_.GoalAt(p, rules_.GoalAngle(p, m.target));
            ps.pos = static_cast<std::uint8_t>(goal + 1);
            Release(m.piece, p.win && goal >= 0, goal >= 0 ? p.goals[Index(goal)].layer : 0);
            break;
        }
        case Move::Kind::TurnAway:
            ps.pos = 0;
            Release(m.piece, false, 0);
            break;
        case Move::Kind::TurnLeader:
            // The follower moves first; the leader then reports as not reached, since its own
            // angle has no goal to hold here.
            Follow(m.follower, m.target);
            Release(m.piece, false, 0);
            break;
        case Move::Kind::Turn: Release(m.piece, false, 0); break;
        case Move::Kind::Carry: {
            bool reached = false;
            int layer = 0;
            for (const DropEntry& e : p.entries) {
                // CanRegister also counts the carried piece itself, so once an entry has taken a
                // single spot, later entries for that spot are passed over.
                if (e.spot != m.target || !CanRegister(e.spot)) continue;
                P(m.piece).pos = static_cast<std::uint8_t>(e.spot + 1);
                if (e.win) {
                    reached = true;
                    layer = e.layer;
                }
            }
            // Only a winning entry holds the piece: a win on spot 3 leaves pos at 4, any other
            // drop leaves it at 0.
            if (!reached) P(m.piece).pos = 0;
            Release(m.piece, reached, layer);
            break;
        }
        case Move::Kind::CarryBack:
            ps.pos = 0;
            Release(m.piece, false, 0);
            break;
        case Move::Kind::Slide: {
            // All awake followers that slide on this piece's layer move before the piece itself
            // reports. Their state is read in turn, so one that an earlier follower's reaction put
            // to sleep stays where it is.
            for (std::size_t f = 0; f < level_.pieces.size(); ++f) {
                const Piece& follower = level_.pieces[f];
                const PieceState& fs = s_.pieces[f];
                if (static_cast<int>(f) == m.piece || follower.follow != FollowMode::Slides || !fs.created ||
                    !fs.awake || follower.listenLayer != p.eventLayer)
                    continue;
                Follow(static_cast<int>(f), m.target);
            }
            P(m.piece).pos = static_cast<std::uint8_t>(m.target);
            // Layer -1 keeps a slid piece out of the layer comparison in LevelClear.
            Release(m.piece, m.target == 2 && p.win, -1);
            break;
        }
        case Move::Kind::Tap:
            ps.done = true;
            Release(m.piece, true, p.buttonLayer);
            break;
        case Move::Kind::Touch:
            if (p.kind == PieceKind::CardDrop) {
                // Without a wanted card a touch is enough. Otherwise the touch repeats the present
                // result: reached if the right card was given before, not reached if it was not.
                if (p.wantedCard == 0) ps.done = true;
                Release(m.piece, P(m.piece).done, p.cardLayer);
            } else {
                // Reporting not reached also takes back an earlier win, so touching a piece that
                // has already met its partner can undo it.
                Release(m.piece, false, 0);
            }
            break;
        case Move::Kind::GiveCard:
            // A wrong card leaves done alone, so it does not undo a right card given earlier.
            if (m.card == p.wantedCard) ps.done = true;
            Release(m.piece, P(m.piece).done, p.cardLayer);
            break;
        }
        Settle();
    }

    // A carried piece's pos is its spot plus one, so spot 2 is taken when some carried piece has
    // pos 3.
    [[nodiscard]] bool CanRegister(int spot) const {
        if (level_.spots[Index(spot)].multiple) return true;
        for (std::size_t q = 0; q < level_.pieces.size(); ++q) {
            if (level_.pieces[q].kind == PieceKind::Carried && s_.pieces[q].pos == spot + 1) return false;
        }
        return true;
    }

private:
    const Rules& rules_;
    const Level& level_;
    State& s_;
    std::vector<const Reaction*> pendingGlides_;
};

// A carried piece lying on a spot depends on the spot's chain instead of the one it was built in;
// of its own chain only its own switch still counts. Thus pos 3 looks at spot 2.
bool Rules::Active(const State& s, int piece) const {
    const Piece& p = level_.pieces[Index(piece)];
    const PieceState& ps = s.pieces[Index(piece)];
    if (p.kind == PieceKind::Carried && ps.pos > 0) {
        const Spot& spot = level_.spots[Index(ps.pos - 1)];
        if (p.selfOff || (p.selfSwitch >= 0 && !s.switches[Index(p.selfSwitch)])) return false;
        return ChainOn(s, spot.chain);
    }
    return ChainOn(s, p.chain);
}

State Rules::Start() const {
    State s;
    s.pieces.resize(level_.pieces.size());
    s.switches = level_.switchesOnAtLoad;
    s.reactions.assign(level_.reactions.size(), false);
    for (std::size_t i = 0; i < level_.pieces.size(); ++i) {
        const Piece& p = level_.pieces[i];
        PieceState& ps = s.pieces[i];
        ps.follow = static_cast<std::uint8_t>(p.followInitial);
        // GoalAt gives -1 for no goal, which becomes 0. A piece that starts on its goal has a pos
        // but is not won until it reports.
        if (p.kind == PieceKind::Turned) ps.pos = static_cast<std::uint8_t>(GoalAt(p, p.startAngle) + 1);
        if (p.kind == PieceKind::Slid) {
            // Stage 2 within 0.001 of the line's end, 0 within that distance of its start, 1
            // elsewhere. The end is tested first and wins if both coincide.
            if (Vec2::Distance(p.position, p.lineEnd) < 1e-3f) {
                ps.pos = 2;
            } else if (Vec2::Distance(p.position, p.lineStart) >= 1e-3f) {
                ps.pos = 1;
            }
        }
    }
    // Needs the switches and positions set above, as creation and meetings read them.
    Run run(*this, s);
    run.CreateNew();
    // Play begins: meetings already over their partners happen in its first frame.
    run.Settle();
    return s;
}

// Gives the first awake sliding follower on the leader's layer, or -1. Followers that only turn or
// tint are passed over.
int Rules::FollowerOf(const State& s, int leader) const {
    const Piece& p = level_.pieces[Index(leader)];
    for (std::size_t f = 0; f < level_.pieces.size(); ++f) {
        const Piece& follower = level_.pieces[f];
        if (static_cast<int>(f) != leader && follower.follow == FollowMode::Slides && s.pieces[f].created &&
            s.pieces[f].awake && follower.listenLayer == p.eventLayer)
            return static_cast<int>(f);
    }
    return -1;
}

std::vector<Move> Rules::Moves(const State& s) const {
    std::vector<Move> out;
    if (s.cleared) return out;
    for (std::size_t i = 0; i < level_.pieces.size(); ++i) {
        const Piece& p = level_.pieces[i];
        const PieceState& ps = s.pieces[i];
        const int pi = static_cast<int>(i);
        // Touches and cards find a piece only through its collider.
        if (!ps.created || !ps.awake || !Active(s, pi) || p.area.Empty()) continue;
        auto add = [&](Move::Kind kind, int target = 0) {
            Move m;
            m.kind = kind;
            m.piece = pi;
            m.target = target;
            out.push_back(m);
        };
        if (p.kind == PieceKind::CardDrop) {
            // Wrong cards all have the same effect, so only the first is offered: with card 4
            // wanted and cards 2, 4 and 7 held, the moves are 2 and 4.
            bool wrongOffered = false;
            for (const Card& c : level_.cards) {
                if (c.number != p.wantedCard && wrongOffered) continue;
                wrongOffered = wrongOffered || c.number != p.wantedCard;
                Move m;
                m.kind = Move::Kind::GiveCard;
                m.piece = pi;
                m.card = c.number;
                out.push_back(m);
            }
        }
        if (!p.interactive) continue;
        switch (p.kind) {
        case PieceKind::Turned: {
            const int follower = FollowerOf(s, pi);
            if (follower >= 0) {
                // The stage the follower is already in is offered too, because the leader's
                // release still reports and may set off reactions.
                for (int target : {2, 0, 1}) {
                    Move m;
                    m.kind = Move::Kind::TurnLeader;
                    m.piece = pi;
                    m.follower = follower;
                    m.target = target;
                    out.push_back(m);
                }
            } else if (p.win && !p.goals.empty()) {
                // A goal beyond the turning range is offered only if the nearest limit still
                // captures it.
                for (std::size_t g = 0; g < p.goals.size(); ++g) {
                    if (GoalAt(p, GoalAngle(p, static_cast<int>(g))) >= 0)
                        add(Move::Kind::TurnToGoal, static_cast<int>(g));
                }
                float away = 0.0f;
                if (AwayAngle(p, away)) add(Move::Kind::TurnAway);
            } else {
                add(Move::Kind::Turn);
            }
            break;
        }
        case PieceKind::Carried: {
            // Keeps a spot named by several entries from being offered twice. A single spot held
            // by another piece is still offered; the drop then fails and leaves the piece at pos
            // 0.
            std::vector<bool> offered(level_.spots.size(), false);
            for (const DropEntry& e : p.entries) {
                const Spot& spot = level_.spots[Index(e.spot)];
                // Back onto its own single spot the piece finds the spot taken (by itself) and
                // goes to its start, as carrying it back does; a spot for several takes it again.
                const bool ownSingleSpot = e.spot + 1 == ps.pos && !spot.multiple;
                if (offered[Index(e.spot)] || ownSingleSpot || !spot.inPlayColumn || !ChainOn(s, spot.chain)) continue;
                offered[Index(e.spot)] = true;
                add(Move::Kind::Carry, e.spot);
            }
            add(Move::Kind::CarryBack);
            break;
        }
        case PieceKind::Slid:
            for (int target : {2, 0, 1}) add(Move::Kind::Slide, target);
            break;
        case PieceKind::Button: add(Move::Kind::Tap); break;
        case PieceKind::Meeting:
        case PieceKind::CardDrop: add(Move::Kind::Touch); break;
        }
    }
    return out;
}

// The given state stays untouched. The move should come from Moves for this same state, as Do does
// not repeat the checks made there.
State Rules::Apply(const State& s, const Move& m) const {
    State next = s;
    Run run(*this, next);
    run.Do(m);
    return next;
}

// The angle the piece can really be turned to when aiming at a goal. With a range of 0 to 90 and a
// goal at 100, it is 90; GoalAt then accepts that if the capture angle is more than 10.
float Rules::GoalAngle(const Piece& p, int goal) const {
    const float g = p.goals[Index(goal)].angle;
    if (!p.clamp) return g;
    // Limits may be negative or exceed a full turn: a goal at 350 lies in a range of -30 to 30 as
    // -10.
    for (float k : {-360.0f, 0.0f, 360.0f}) {
        if (g + k >= p.minAngle && g + k <= p.maxAngle) return g;
    }
    // Outside the range: as close as the range lets the piece come.
    const float toMin = std::fabs(AngleBetween(g, p.minAngle));
    const float toMax = std::fabs(AngleBetween(g, p.maxAngle));
    return NormalAngle(toMin < toMax ? p.minAngle : p.maxAngle);
}

// The first goal in list order wins, not the nearest. The comparison is strict, so an angle
// exactly captureAngle away is not captured. Pieces that do not count for the win have no goal
// here.
int Rules::GoalAt(const Piece& p, float angle) const {
    if (!p.win) return -1;
    for (std::size_t g = 0; g < p.goals.size(); ++g) {
        if (std::fabs(AngleBetween(angle, p.goals[g].angle)) < p.captureAngle) return static_cast<int>(g);
    }
    return -1;
}

bool Rules::AwayAngle(const Piece& p, float& angle) const {
    // The reachable angle farthest from every goal.
    const float lo = p.clamp ? p.minAngle : 0.0f;
    const float hi = p.clamp ? p.maxAngle : 359.0f;
    float best = -1.0f;
    // Tries whole degree steps from the lower limit; the small slack keeps the upper limit itself
    // in despite rounding. With one goal at 90, the farthest angle is 270.
    for (float a = lo; a <= hi + 1e-3f; a += 1.0f) {
        float nearest = 360.0f;
        for (const RotationGoal& g : p.goals) nearest = std::min(nearest, std::fabs(AngleBetween(a, g.angle)));
        // The extra 2 degrees keep the angle clearly outside the capture range. If no angle
        // qualifies, the result is false and the output is left unset.
        if (nearest >= p.captureAngle + 2.0f && nearest > best) {
            best = nearest;
            angle = NormalAngle(a);
        }
    }
    return best >= 0.0f;
}

// With a path from (0, 0) to (4, 0) and followBetween 0.5, stage 1 lies at (2, 0).
Vec2 Rules::FollowPoint(const Piece& p, int follow) const {
    const float t = follow == 0 ? 0.0f : follow == 2 ? 1.0f : p.followBetween;
    return p.followStart + (p.followGoal - p.followStart) * t;
}

// Judges by where the piece lies, even if it never reported or last reported as not reached. A
// sliding follower is judged by its stage alone, whatever its kind.
bool Rules::Holds(const State& s, int piece) const {
    const Piece& p = level_.pieces[Index(piece)];
    const PieceState& ps = s.pieces[Index(piece)];
    if (ps.won) return true;
    if (p.follow == FollowMode::Slides) return ps.follow == 2;
    switch (p.kind) {
    case PieceKind::Turned: return ps.pos > 0;
    case PieceKind::Carried:
        for (const DropEntry& e : p.entries) {
            if (e.win && e.spot + 1 == ps.pos) return true;
        }
        return false;
    case PieceKind::Slid: return ps.pos == 2;
    case PieceKind::Meeting:
    case PieceKind::CardDrop:
    case PieceKind::Button: return ps.done;
    }
    return false;
}

// True when every created winning piece holds its goal but the level is not cleared. The reason is
// written only then: pieces lacking a valid report come first, and differing goal layers are given
// only if all have reported.
bool Rules::LooksSolved(const State& s, std::string& why) const {
    if (s.cleared) return false;
    bool any = false;
    std::string unreported;
    std::string layers;
    for (std::size_t i = 0; i < level_.pieces.size(); ++i) {
        const Piece& p = level_.pieces[i];
        const PieceState& ps = s.pieces[i];
        if (!ps.created || !p.win) continue;
        if (!Holds(s, static_cast<int>(i))) return false;
        any = true;
        if (!ps.won) unreported += (unreported.empty() ? "" : ", ") + p.name;
        layers += (layers.empty() ? "" : ", ") + p.name + " on " + std::to_string(ps.goalLayer);
    }
    // Without a created winning piece nothing can look solved.
    if (!any) return false;
    why =
        unreported.empty() ? "goal layers differ: " + layers : "at the goal but reported as not reached: " + unreported;
    return true;
}

} // namespace Tovanel::ILVO::Solver
