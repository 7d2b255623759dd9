#include "game/levels/solver/SolutionReplay.h"

#include "game/puzzle/QuestObjectView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace Tovanel::ILVO::Solver {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
constexpr int kFirstFrame = 30;
constexpr int kSettleOnPress = 19; // the finger rests on the piece before it moves
constexpr int kRestBeforeLift = 17;
constexpr int kPause = 45;
constexpr int kTapPause = 60; // about a second between taps
constexpr int kMaxTapsPerMove = 80;
// How far a finger may land from the point it aims at and still be on the piece (world units, a
// hundred screen pixels each): a touch is read to a CSS pixel in a browser, five screen pixels
// with the phone turned.
constexpr float kFingerSlack = 0.08f;

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

Vec2 Turn(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kRadians);
    const float s = std::sin(degrees * kRadians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

/// Writes touch lines frame by frame, in pixels of the reference screen.
class Touches {
public:
    Touches(const Level& level) : scale_(960.0f / level.orthographicSize), camera_(level.camera) {}

    [[nodiscard]] Vec2 Pixel(Vec2 world) const {
        return {540.0f + (world.x - camera_.x) * scale_, 960.0f + (world.y - camera_.y) * scale_};
    }

    void Comment(const std::string& text) { out_ += "\n# " + text + "\n"; }

    /// A drag along `path` (pixels), `frames` long, with rests on the press and before the lift.
    void Drag(const std::vector<Vec2>& path, int frames) {
        Line("began", path.front());
        frame_ += kSettleOnPress;
        Line("moved", path.front());
        for (int k = 1; k <= frames; ++k) {
            const float t = Ease(static_cast<float>(k) / static_cast<float>(frames));
            const float at = t * static_cast<float>(path.size() - 1);
            const std::size_t i = std::min(path.size() - 2, static_cast<std::size_t>(at));
            const float f = at - static_cast<float>(i);
            ++frame_;
            Line("moved", path[i] + (path[i + 1] - path[i]) * f);
        }
        frame_ += kRestBeforeLift;
        Line("ended", path.back());
        frame_ += kPause;
    }
    /// A quick stroke without rests (browsing the card strip, a tap).
    void Stroke(Vec2 from, Vec2 to, int frames) {
        Line("began", from);
        for (int k = 1; k <= frames; ++k) {
            frame_ += 2;
            Line("moved", from + (to - from) * (static_cast<float>(k) / static_cast<float>(frames)));
        }
        frame_ += 4;
        Line("ended", to);
        frame_ += 30;
    }
    void Tap(Vec2 at, int pause = kPause) {
        Line("began", at);
        frame_ += 6;
        Line("ended", at);
        frame_ += pause;
    }
    void Wait(int frames) { frame_ += frames; }
    [[nodiscard]] std::string Text() const { return out_; }

private:
    void Line(const char* action, Vec2 p) {
        const long x = std::lround(std::clamp(p.x, 0.0f, 1079.0f));
        const long y = std::lround(std::clamp(p.y, 0.0f, 1919.0f));
        out_ +=
            std::to_string(frame_) + " touch " + action + " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }

    float scale_;
    Vec2 camera_;
    int frame_ = kFirstFrame;
    std::string out_;
};

/// Where each piece is and how it is turned while the solution is played.
struct Pose {
    Vec2 position;
    float angle = 0.0f; // turned pieces: the piece's angle; others: 0
};

class Player {
public:
    Player(const Level& level, const Proof& proof, const CollectionLayout& layout, ReplayStyle style)
        : level_(level), proof_(proof), layout_(layout), taps_(style == ReplayStyle::Taps), rules_(level),
          touches_(level) {
        for (const Piece& p : level.pieces) {
            poses_.push_back({p.position, p.kind == PieceKind::Turned ? p.startAngle : 0.0f});
        }
        for (std::size_t c = 0; c < level.cards.size(); ++c) {
            if (level.cards[c].number == level.cardShownFirst) stripCard_ = static_cast<int>(c);
        }
    }

    std::string Play() {
        const std::size_t moves = proof_.solution.size();
        std::string header = "# " + level_.scene + ", solved by the level solver in " + std::to_string(moves) +
                             (moves == 1 ? " move.\n" : " moves.\n");
        header += "# Frame 1 is the first frame of play; 60 frames a second. Positions are pixels of the\n"
                  "# 1080 x 1920 screen from its lower left.\n";
        if (taps_) header += "# Only taps: played with the TapToMove preference on.\n";
        const bool givesCards = std::any_of(proof_.solution.begin(), proof_.solution.end(),
                                            [](const Move& m) { return m.kind == Move::Kind::GiveCard; });
        if (givesCards && !level_.cards.empty()) {
            header += "# The collection holds the cards of the levels before this one, as after playing them in\n";
            header += level_.cardShownFirst == 0
                          ? "# order, and opens on its first card (the game was started at this level).\n"
                          : "# order, and opens on the card of the level played just before.\n";
        }
        for (std::size_t i = 0; i < proof_.solution.size(); ++i) {
            const Move& m = proof_.solution[i];
            touches_.Comment(std::to_string(i + 1) + ". " + m.Words(level_));
            Do(m, proof_.solutionStates[i], proof_.solutionStates[i + 1]);
        }
        return header + touches_.Text();
    }

private:
    [[nodiscard]] Area AreaNow(int i) const {
        const Piece& p = level_.pieces[Index(i)];
        const float loadAngle = p.kind == PieceKind::Turned ? p.startAngle : 0.0f;
        return p.area.Moved(p.position, poses_[Index(i)].position, poses_[Index(i)].angle - loadAngle);
    }

    [[nodiscard]] bool Covered(Vec2 point, int except, const State& s) const {
        for (std::size_t q = 0; q < level_.pieces.size(); ++q) {
            if (static_cast<int>(q) == except || !rules_.Active(s, static_cast<int>(q))) continue;
            if (AreaNow(static_cast<int>(q)).Contains(point)) return true;
        }
        return false;
    }

    /// Whether a finger landing near `v` still lands on the area.
    [[nodiscard]] static bool WellInside(const Area& area, Vec2 v) {
        for (Vec2 d : {Vec2(1.0f, 0.0f), Vec2(-1.0f, 0.0f), Vec2(0.0f, 1.0f), Vec2(0.0f, -1.0f), Vec2(0.7f, 0.7f),
                       Vec2(-0.7f, 0.7f), Vec2(0.7f, -0.7f), Vec2(-0.7f, -0.7f)}) {
            if (!area.Contains(v + d * kFingerSlack)) return false;
        }
        return true;
    }

    /// A world point on the piece that no other piece covers, clear of its edge: for turned
    /// pieces far from the pivot, else near the middle.
    [[nodiscard]] Vec2 Grab(int i, const State& s) const {
        const Piece& p = level_.pieces[Index(i)];
        const Area area = AreaNow(i);
        const Vec2 pivot = poses_[Index(i)].position;
        std::vector<Vec2> points = area.InsidePoints(15);
        if (points.empty()) return pivot;
        const Vec2 centre = area.Centre();
        auto score = [&](Vec2 v) {
            float value = p.kind == PieceKind::Turned ? -Vec2::Distance(v, pivot) : Vec2::Distance(v, centre);
            if (!WellInside(area, v)) value += 500.0f;
            if (Covered(v, i, s)) value += 1000.0f;
            return value;
        };
        return *std::min_element(points.begin(), points.end(), [&](Vec2 a, Vec2 b) { return score(a) < score(b); });
    }

    /// A point of the turned piece `i` for a tap that turns it clockwise or not: far from the
    /// pivot, clear of its edge, on no other piece.
    [[nodiscard]] Vec2 TurnTap(int i, const State& s, bool clockwise) const {
        const Vec2 pivot = poses_[Index(i)].position;
        const Area area = AreaNow(i);
        std::vector<Vec2> points = area.InsidePoints(15);
        auto score = [&](Vec2 v) {
            const Vec2 r = v - pivot;
            float value = -Vec2::Distance(v, pivot);
            if (!WellInside(area, v)) value += 500.0f;
            if (QuestObjectView::TapTurnsClockwise(r) != clockwise) value += 2000.0f;
            // Clear of the line between the two sides, where a step of the finger could flip it.
            if (std::fabs(std::fabs(r.x) - 0.2f * r.Length()) < 0.05f * r.Length()) value += 500.0f;
            if (Covered(v, i, s)) value += 1000.0f;
            return value;
        };
        if (points.empty()) return pivot;
        return *std::min_element(points.begin(), points.end(), [&](Vec2 a, Vec2 b) { return score(a) < score(b); });
    }

    /// Taps that turn piece `i` step by step by about `degrees` (a goal within its capture
    /// catches it on the way, as on a release): until `done` says the angle is right, or at most
    /// `maxTaps`. Returns the angle reached.
    float TapTurn(int i, const State& s, float degrees, int maxTaps, const std::function<bool(float)>& done) {
        const Piece& p = level_.pieces[Index(i)];
        Pose& pose = poses_[Index(i)];
        const bool clockwise = degrees < 0.0f;
        const float step = QuestObjectView::TapTurnDegrees(p.captureAngle) * (clockwise ? -1.0f : 1.0f);
        for (int k = 0; k < maxTaps && !done(pose.angle); ++k) {
            touches_.Tap(touches_.Pixel(TurnTap(i, s, clockwise)), kTapPause);
            const float turned = QuestObjectView::TapTurnWithin(pose.angle, step, p.clamp, p.minAngle, p.maxAngle);
            pose.angle = NormalAngle(pose.angle + turned);
            // A goal at the very edge of the capture may read back just outside it in the game.
            if (p.win) {
                for (const RotationGoal& g : p.goals) {
                    if (std::fabs(AngleBetween(pose.angle, g.angle)) < p.captureAngle - 0.01f) {
                        pose.angle = g.angle;
                        break;
                    }
                }
            }
            if (std::fabs(turned) < 1e-3f) break; // the end of its range
        }
        return pose.angle;
    }

    /// A finger circling the pivot by `degrees`, starting at `grab`.
    void TurnBy(int i, const State& s, float degrees) {
        if (taps_) {
            const float step = QuestObjectView::TapTurnDegrees(level_.pieces[Index(i)].captureAngle);
            const int taps = std::max(1, static_cast<int>(std::lround(std::fabs(degrees) / step)));
            (void)TapTurn(i, s, degrees, taps, [](float) { return false; });
            return;
        }
        const Vec2 pivot = poses_[Index(i)].position;
        const Vec2 grab = Grab(i, s);
        std::vector<Vec2> path;
        const int steps = std::max(2, static_cast<int>(std::fabs(degrees) / 3.0f));
        for (int k = 0; k <= steps; ++k) {
            const float a = degrees * static_cast<float>(k) / static_cast<float>(steps);
            path.push_back(touches_.Pixel(pivot + Turn(grab - pivot, a)));
        }
        const int frames = std::clamp(static_cast<int>(std::fabs(degrees) / 2.5f), 60, 150);
        touches_.Drag(path, frames);
        poses_[Index(i)].angle = NormalAngle(poses_[Index(i)].angle + degrees);
    }

    /// The turn from the piece's angle to `target` that stays inside its range.
    [[nodiscard]] float TurnTo(const Piece& p, float from, float target) const {
        if (!p.clamp) return AngleBetween(from, target);
        auto inRange = [&p](float a) {
            for (float k : {-360.0f, 0.0f, 360.0f}) {
                if (a + k >= p.minAngle - 0.5f && a + k <= p.maxAngle + 0.5f) return a + k;
            }
            return a;
        };
        return inRange(target) - inRange(from);
    }

    void Carry(int i, const State& before, Vec2 dropWorld) {
        const Vec2 grab = Grab(i, before);
        if (taps_) {
            touches_.Tap(touches_.Pixel(grab), kTapPause);
            touches_.Tap(touches_.Pixel(dropWorld), kTapPause);
            return;
        }
        touches_.Drag({touches_.Pixel(grab), touches_.Pixel(dropWorld)}, 75);
    }

    /// Where a spot is now: one riding on a carried piece has moved with it.
    [[nodiscard]] Area SpotArea(const Spot& spot) const {
        if (spot.carrier < 0) return spot.area;
        const Piece& carrier = level_.pieces[Index(spot.carrier)];
        return spot.area.Moved(carrier.position, poses_[Index(spot.carrier)].position, 0.0f);
    }

    /// A point of `area` near its middle that no other piece covers.
    [[nodiscard]] Vec2 DropPoint(const Area& area, int except, const State& s) const {
        std::vector<Vec2> points = area.InsidePoints(9);
        const Vec2 centre = area.Centre();
        if (points.empty()) return centre;
        auto score = [&](Vec2 v) {
            float value = Vec2::Distance(v, centre) + (Covered(v, except, s) ? 1000.0f : 0.0f);
            // A tap on the piece held by a tap takes it back instead of putting it down.
            if (taps_ && except >= 0 && AreaNow(except).Contains(v)) value += 500.0f;
            return value;
        };
        return *std::min_element(points.begin(), points.end(), [&](Vec2 a, Vec2 b) { return score(a) < score(b); });
    }

    void GiveCard(const Move& m, const State& before) {
        // The strip shows every card but the level's own, from the first one.
        std::vector<int> strip;
        for (const Card& c : level_.cards) strip.push_back(c.number);
        const auto at = std::find(strip.begin(), strip.end(), m.card);
        const int n = static_cast<int>(strip.size());
        const int wanted = static_cast<int>(at - strip.begin());
        const int forward = ((wanted - stripCard_) % n + n) % n;
        const bool goForward = forward <= n - forward;
        const int swipes = goForward ? forward : n - forward;
        stripCard_ = wanted; // the strip opens on it again next time
        touches_.Tap(layout_.button);
        touches_.Wait(15);
        if (taps_) {
            // A tap on the card beside the middle one brings it to the middle.
            for (int k = 0; k < swipes; ++k) touches_.Tap(goForward ? layout_.nextCard : layout_.lastCard, kTapPause);
            touches_.Tap(layout_.currentCard, kTapPause);
            touches_.Tap(touches_.Pixel(DropPoint(AreaNow(m.piece), m.piece, before)), kTapPause);
            return;
        }
        const Vec2 left = layout_.currentCard - Vec2(layout_.swipeHalfWidth, 0.0f);
        const Vec2 right = layout_.currentCard + Vec2(layout_.swipeHalfWidth, 0.0f);
        for (int k = 0; k < swipes; ++k) {
            // A swipe to the left shows the next card, to the right the one before.
            if (goForward) {
                touches_.Stroke(right, left, 12);
            } else {
                touches_.Stroke(left, right, 12);
            }
        }
        const Vec2 target = touches_.Pixel(DropPoint(AreaNow(m.piece), m.piece, before));
        const Vec2 pulled = layout_.currentCard + Vec2(0.0f, 130.0f);
        touches_.Drag({layout_.currentCard, pulled, target}, 60);
    }

    /// Taps on the slid piece `i`, each on the side of the end it should go to, until it stands
    /// at `share` of its line (a release within its capture of an end puts it on the end).
    void TapSlide(int i, const State& s, float share) {
        const Piece& p = level_.pieces[Index(i)];
        Pose& pose = poses_[Index(i)];
        const Vec2 line = p.lineEnd - p.lineStart;
        const float length = line.Length();
        if (length < 1e-4f) return;
        const Vec2 dir = line * (1.0f / length);
        float at = std::clamp(Vec2::Dot(pose.position - p.lineStart, dir) / length, 0.0f, 1.0f);
        for (int k = 0; k < kMaxTapsPerMove && std::fabs(at - share) > 1e-2f; ++k) {
            const float way = share > at ? 1.0f : -1.0f;
            const std::vector<Vec2> points = AreaNow(i).InsidePoints(15);
            Vec2 tap = pose.position;
            if (!points.empty()) {
                auto score = [&](Vec2 v) {
                    float value = -way * Vec2::Dot(v - pose.position, dir);
                    if (Covered(v, i, s)) value += 1000.0f;
                    return value;
                };
                tap = *std::min_element(points.begin(), points.end(),
                                        [&](Vec2 a, Vec2 b) { return score(a) < score(b); });
            }
            touches_.Tap(touches_.Pixel(tap), kTapPause);
            at = std::clamp(at + way * QuestObjectView::kTapSlideShare, 0.0f, 1.0f);
            if (at * length < p.captureDistance) at = 0.0f;
            if ((1.0f - at) * length < p.captureDistance) at = 1.0f;
            pose.position = p.lineStart + line * at;
        }
    }

    void Do(const Move& m, const State& before, const State& after) {
        const Piece& p = level_.pieces[Index(m.piece)];
        Pose& pose = poses_[Index(m.piece)];
        switch (m.kind) {
        case Move::Kind::TurnToGoal: {
            const float target = rules_.GoalAngle(p, m.target);
            if (taps_) {
                (void)TapTurn(m.piece, before, TurnTo(p, pose.angle, target), kMaxTapsPerMove,
                              [&](float a) { return std::fabs(AngleBetween(a, target)) < 1e-2f; });
                break;
            }
            TurnBy(m.piece, before, TurnTo(p, pose.angle, target));
            const int goal = rules_.GoalAt(p, target);
            if (goal >= 0) pose.angle = p.goals[Index(goal)].angle;
            break;
        }
        case Move::Kind::TurnAway: {
            float away = pose.angle;
            (void)rules_.AwayAngle(p, away);
            if (taps_) {
                // Step until no goal catches the piece any more.
                int taps = 0;
                (void)TapTurn(m.piece, before, TurnTo(p, pose.angle, away), kMaxTapsPerMove,
                              [&](float a) { return taps++ > 0 && rules_.GoalAt(p, a) < 0; });
                break;
            }
            TurnBy(m.piece, before, TurnTo(p, pose.angle, away));
            break;
        }
        case Move::Kind::TurnLeader: {
            const Piece& f = level_.pieces[Index(m.follower)];
            const float speed = f.followSpeed;
            const Vec2 now = rules_.FollowPoint(f, before.pieces[Index(m.follower)].follow);
            const Vec2 goal = rules_.FollowPoint(f, m.target);
            const float distance = Vec2::Distance(now, goal);
            // Ends are overshot (a follower stops at its ends); the first turn of a piece also
            // counts from its unturned angle, so a margin covers both.
            float degrees = std::fabs(speed) > 1e-6f ? distance / std::fabs(speed) : 0.0f;
            if (m.target != 1) degrees = degrees * 1.1f + 40.0f;
            const float towardsGoal = speed >= 0.0f ? 1.0f : -1.0f;
            const bool forward = m.target == 2 || (m.target == 1 && before.pieces[Index(m.follower)].follow == 0);
            TurnBy(m.piece, before, forward ? degrees * towardsGoal : -degrees * towardsGoal);
            break;
        }
        case Move::Kind::Turn: TurnBy(m.piece, before, 90.0f); break;
        case Move::Kind::Carry: {
            const Spot& spot = level_.spots[Index(m.target)];
            Carry(m.piece, before, DropPoint(SpotArea(spot), m.piece, before));
            const int pos = after.pieces[Index(m.piece)].pos;
            pose.position = p.start;
            for (const DropEntry& e : p.entries) {
                if (pos > 0 && e.spot + 1 == pos) {
                    pose.position = e.position;
                    if (!spot.multiple) break;
                }
            }
            break;
        }
        case Move::Kind::CarryBack: {
            Vec2 drop = p.start;
            for (const DropEntry& e : p.entries) {
                if (SpotArea(level_.spots[Index(e.spot)]).Contains(drop)) drop = drop + Vec2(0.0f, 1.5f);
            }
            Carry(m.piece, before, drop);
            pose.position = p.start;
            break;
        }
        case Move::Kind::Slide: {
            if (taps_) {
                TapSlide(m.piece, before, m.target == 2 ? 1.0f : m.target == 0 ? 0.0f : 0.5f);
                break;
            }
            const Vec2 target = m.target == 2   ? p.lineEnd
                                : m.target == 0 ? p.lineStart
                                                : (p.lineStart + p.lineEnd) * 0.5f;
            const Vec2 grab = Grab(m.piece, before);
            Vec2 finger = grab + (target - pose.position);
            const Vec2 dir = (p.lineEnd - p.lineStart).Normalized();
            if (m.target == 2) finger = finger + dir * 0.4f;
            if (m.target == 0) finger = finger - dir * 0.4f;
            touches_.Drag({touches_.Pixel(grab), touches_.Pixel(finger)}, 75);
            pose.position = target;
            break;
        }
        case Move::Kind::Tap:
        case Move::Kind::Touch: touches_.Tap(touches_.Pixel(Grab(m.piece, before)), taps_ ? kTapPause : kPause); break;
        case Move::Kind::GiveCard: GiveCard(m, before); break;
        }
        // Glides started by this move end before the next one.
        for (std::size_t q = 0; q < after.pieces.size(); ++q) {
            if (after.pieces[q].glided && !before.pieces[q].glided) touches_.Wait(180);
        }
    }

    const Level& level_;
    const Proof& proof_;
    const CollectionLayout& layout_;
    bool taps_;
    Rules rules_;
    Touches touches_;
    std::vector<Pose> poses_;
    int stripCard_ = 0; // the strip's current card, an index into Level::cards
};

} // namespace

std::string WriteReplay(const Level& level, const Proof& proof, const CollectionLayout& layout, ReplayStyle style) {
    if (!proof.clearable) return {};
    return Player(level, proof, layout, style).Play();
}

} // namespace Tovanel::ILVO::Solver
