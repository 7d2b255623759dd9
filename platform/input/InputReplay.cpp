/*
 * Turns replay text into input calls. Load reads a whole file and hands it to Parse, which goes
 * line by line through Tokenize and the number parsers, collects events and errors side by side,
 * sorts the events by frame and then checks the order of touches for each finger. One error means
 * no replay, but parsing goes on so that the problems are reported together. Feed later walks the
 * sorted events with the cursor next_, which only moves forward, so a parsed replay plays once.
 */
#include "platform/input/InputReplay.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace Platform {
namespace {

// The quoted flag keeps a quoted word apart from a bare one with the same text, so a number in
// quotes is refused.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and one kind of quoted string; '#' outside quotes ends the line.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& problem) {
    // Tokens found before a problem stay in out, so the caller must drop the whole line when this
    // gives false.
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank, so lines ending in CR LF read the same as lines
        // ending in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            return true;
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // The backslash is dropped and the character after it is taken as it is, so "a\"b"
                // gives a"b. A backslash at the very end of the line is an error too.
                if (q == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        problem = "only \\\" and \\\\ may follow a backslash";
                        return false;
                    }
                    q = line[i++];
                }
                t.text += q;
            }
            if (!closed) {
                problem = "the quoted text is not closed";
                return false;
            }
            out.push_back(std::move(t));
        } else {
            // A bare word ends at a blank or '#', but not at a quote inside it: 12#x gives 12,
            // while ab"c stays one word.
            std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') ++i;
            out.push_back({std::string(line.substr(start, i - start)), false});
        }
    }
    return true;
}

// The whole token must be used up, so 12px is refused. The finite check is needed because
// from_chars accepts inf and nan.
bool ParseFloat(const Token& t, float& out) {
    if (t.quoted) return false;
    const char* end = t.text.data() + t.text.size();
    auto [ptr, ec] = std::from_chars(t.text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The type of out sets the range: a minus sign fails for the unsigned frame number but parses for
// a finger, and a value too large for the type fails instead of wrapping.
template <class I>
bool ParseInt(const Token& t, I& out) {
    if (t.quoted) return false;
    const char* end = t.text.data() + t.text.size();
    auto [ptr, ec] = std::from_chars(t.text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::optional<InputReplay> InputReplay::Parse(std::string_view text, const std::string& name, std::string& error) {
    InputReplay replay;
    std::vector<std::string> errors;
    int lineNo = 0;
    bool sawEvent = false;
    bool sawReference = false;
    std::size_t pos = 0;
    // The test is <= so that the text after the last newline is handled too, even when it is
    // empty; pos then becomes size + 1 and ends the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // The sort at the end of Parse reads the line number back out of this prefix, so the two
        // must change together.
        auto fail = [&](const std::string& what) {
            errors.push_back(name + ":" + std::to_string(lineNo) + ": " + what);
        };

        std::vector<Token> t;
        std::string problem;
        if (!Tokenize(line, t, problem)) {
            fail(problem);
            continue;
        }
        if (t.empty()) continue;

        if (!t[0].quoted && t[0].text == "reference") {
            float w = 0, h = 0;
            if (t.size() != 3 || !ParseFloat(t[1], w) || !ParseFloat(t[2], h) || w <= 0 || h <= 0) {
                fail("expected 'reference <width> <height>' with positive sizes");
            } else if (sawEvent || sawReference) {
                fail("'reference' must come once, before the first event");
            } else {
                replay.reference_ = {w, h};
            }
            // Set even when the line was malformed, so a second reference line is still refused.
            sawReference = true;
            continue;
        }

        Event e;
        e.line = lineNo;
        if (!ParseInt(t[0], e.frame) || e.frame < 1 || e.frame > kMaxFrame) {
            fail("expected a frame number (1 to " + std::to_string(kMaxFrame) + ") first, found '" + t[0].text + "'");
            continue;
        }
        // Set as soon as the frame number is valid, so a reference below an otherwise broken event
        // is refused as well.
        sawEvent = true;
        if (t.size() < 2) {
            fail("expected touch, mouse, key, text or gyro after the frame number");
            continue;
        }
        const std::string& verb = t[1].text;
        // The lookups below use word(2) before the number of tokens is checked, so a missing word
        // must give a text that no table holds instead of reading past the end.
        auto word = [&](std::size_t i) -> std::string { return i < t.size() && !t[i].quoted ? t[i].text : ""; };
        if (verb == "touch") {
            static const std::map<std::string, TouchAction> kActions{{"began", TouchAction::Down},
                                                                     {"moved", TouchAction::Move},
                                                                     {"ended", TouchAction::Up},
                                                                     {"canceled", TouchAction::Cancel},
                                                                     {"cancelled", TouchAction::Cancel}};
            auto a = kActions.find(word(2));
            if (t.size() != 6 || a == kActions.end() || !ParseInt(t[3], e.finger) || e.finger < 0 ||
                !ParseFloat(t[4], e.position.x) || !ParseFloat(t[5], e.position.y)) {
                fail("expected '<frame> touch began|moved|ended|canceled <finger> <x> <y>'");
                continue;
            }
            e.kind = Kind::Touch;
            e.touch = a->second;
        } else if (verb == "mouse") {
            static const std::map<std::string, MouseAction> kActions{
                {"down", MouseAction::Down}, {"up", MouseAction::Up}, {"move", MouseAction::Move}};
            auto a = kActions.find(word(2));
            if (t.size() != 5 || a == kActions.end() || !ParseFloat(t[3], e.position.x) ||
                !ParseFloat(t[4], e.position.y)) {
                fail("expected '<frame> mouse down|up|move <x> <y>'");
                continue;
            }
            e.kind = Kind::Mouse;
            e.mouse = a->second;
        } else if (verb == "key") {
            static const std::map<std::string, Key> kKeys{{"return", Key::Return},
                                                          {"escape", Key::Escape},
                                                          {"backspace", Key::Backspace},
                                                          {"f12", Key::F12},
                                                          {"other", Key::Other}};
            auto k = kKeys.find(word(2));
            if (t.size() != 3 || k == kKeys.end()) {
                fail("expected '<frame> key return|escape|backspace|other'");
                continue;
            }
            e.kind = Kind::Key;
            e.key = k->second;
        } else if (verb == "text") {
            if (t.size() != 3 || !t[2].quoted) {
                fail("expected '<frame> text \"<characters>\"'");
                continue;
            }
            e.kind = Kind::Text;
            e.text = t[2].text;
        } else if (verb == "gyro") {
            if (t.size() != 5 || !ParseFloat(t[2], e.rate.x) || !ParseFloat(t[3], e.rate.y) ||
                !ParseFloat(t[4], e.rate.z)) {
                fail("expected '<frame> gyro <x> <y> <z>'");
                continue;
            }
            e.kind = Kind::Gyro;
        } else {
            fail("unknown event '" + verb + "' (expected touch, mouse, key, text or gyro)");
            continue;
        }
        replay.events_.push_back(std::move(e));
    }

    // Feed and LastFrame rely on ascending frames. The sort must be stable, or a began and an
    // ended that share a frame could change places.
    std::stable_sort(replay.events_.begin(), replay.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // A finger must be down before it moves or lifts, and lift before it goes down again.
    std::map<int, int> downSince; // finger -> line of its began
    // This runs on the sorted list, so the order of play counts, not the order in the file: an
    // ended on frame 20 may stand above its began on frame 10. Lines that failed earlier are
    // absent here, so one malformed began can also cause "is not down" errors for later events.
    for (const Event& e : replay.events_) {
        if (e.kind != Kind::Touch) continue;
        auto it = downSince.find(e.finger);
        const std::string where = name + ":" + std::to_string(e.line) + ": finger " + std::to_string(e.finger);
        if (e.touch == TouchAction::Down) {
            if (it != downSince.end()) {
                errors.push_back(where + " is already down (since line " + std::to_string(it->second) + ")");
            } else {
                downSince[e.finger] = e.line;
            }
        } else if (it == downSince.end()) {
            errors.push_back(where + " is not down");
        } else if (e.touch != TouchAction::Move) {
            // Both ended and canceled free the finger number for a new began. A finger still down
            // after the last event is accepted.
            downSince.erase(it);
        }
    }

    if (!errors.empty()) {
        // Touch errors were added after the line errors, so this restores file order. The name is
        // skipped by its length because it may itself hold colons or digits: in "a:7.txt:12: ..."
        // 8 characters are skipped and atoi reads 12.
        std::sort(errors.begin(), errors.end(), [&](const std::string& a, const std::string& b) {
            auto lineOf = [&](const std::string& s) { return std::atoi(s.c_str() + name.size() + 1); };
            return lineOf(a) < lineOf(b);
        });
        error.clear();
        for (const auto& m : errors) error += (error.empty() ? "" : "\n") + m;
        return std::nullopt;
    }
    return replay;
}

std::optional<InputReplay> InputReplay::Load(const std::filesystem::path& path, std::string& error) {
    // Binary mode passes the bytes on unchanged. An empty file is no error: it gives a replay
    // without events.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), path.string(), error);
}

void InputReplay::Feed(std::uint64_t frame, Input& input, int screenWidthPx, int screenHeightPx) {
    // Parse accepts only sizes above zero, so neither divisor is zero. With a reference of 1080 by
    // 1920 and a screen of 540 by 960 both factors are 0.5, and a touch at 200 400 arrives at 100
    // 200.
    const float sx = static_cast<float>(screenWidthPx) / reference_.x;
    const float sy = static_cast<float>(screenHeightPx) / reference_.y;
    // The test is <= so that events of a skipped frame are still fed on the next call. The loop
    // stops at the first later frame, which is right only while events_ is sorted.
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const Event& e = events_[next_];
        const Vec2 p{e.position.x * sx, e.position.y * sy};
        switch (e.kind) {
        case Kind::Touch: input.OnTouch(e.touch, e.finger, p); break;
        case Kind::Mouse:
            if (e.mouse == MouseAction::Move) {
                input.OnMouseMotion(p);
            } else {
                input.OnMouseButton(MouseButton::Left, e.mouse == MouseAction::Down, p);
            }
            break;
        // Only the press is sent; the replay format has no key release.
        case Kind::Key: input.OnKey(e.key, true); break;
        case Kind::Text:
            input.OnKey(Key::Other, true);
            input.OnText(e.text);
            break;
        case Kind::Gyro:
            // Sent again with each gyro event, so a replay needs no setup line before its first
            // rate.
            input.SetGyroSupported(true);
            input.SetGyroEnabled(true);
            input.OnGyro(e.rate);
            break;
        }
    }
}

} // namespace Platform
