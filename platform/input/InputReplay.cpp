/*
 * Reads replay text into a list of events ordered by frame and hands them to an Input as play
 * advances. Load reads a file of limited size and passes it to Parse, which takes it line by line,
 * sorts the events, checks the fingers and returns a replay only if no problem was found. Problems
 * are collected rather than stopping at the first, so one run reports them all. Feed then moves
 * the cursor next_ forward through the list and never back, so a replay object plays once.
 */
#include "platform/input/InputReplay.h"

#include "platform/input/Input.h"
#include "platform/input/ReplayErrors.h"
#include "platform/input/ReplayTokens.h"
#include "platform/input/ReplayVocabulary.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace Platform {

// Sorting is needed because the finger check adds its problems after all lines have been read, and
// in frame order. It is stable, so two problems of one line keep the order they were found in.
std::string ReplayErrors::Text(const std::string& name) const {
    std::vector<Entry> sorted = errors_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.line < b.line; });
    std::string out;
    for (const auto& e : sorted) out += (out.empty() ? "" : "\n") + name + ":" + std::to_string(e.line) + ": " + e.what;
    return out;
}

using ReplayText::Token;

// What the lines read so far have settled: whether an event or the reference came.
struct InputReplay::LineState {
    // Set by any line with a valid frame number, even if the rest of that line is wrong.
    bool sawEvent = false;
    bool sawReference = false;
};

namespace {

struct Parsed {
    bool ok = false;
    std::string problem;
};

Parsed Problem(std::string what) { return {false, std::move(what)}; }

// Each reader gets the tokens after the frame number's verb has chosen it.
Parsed ReadTouch(const std::vector<Token>& t, InputReplay::Event& e) {
    // Token 0 is the frame number and token 1 the verb, so the arguments start at 2. The size is
    // tested before t[2] is touched, and a quoted word does not count as an action.
    const auto action = t.size() > 2 && !t[2].quoted ? ReplayText::TouchActionNamed(t[2].text) : std::nullopt;
    // The exact count comes first, so the later indexes exist when they are read. A failure may
    // leave e partly filled; ReadLine then discards it.
    if (t.size() != 6 || !action || !ReplayText::ParseInt(t[3], e.finger) || e.finger < 0 ||
        !ReplayText::ParseFloat(t[4], e.position.x) || !ReplayText::ParseFloat(t[5], e.position.y)) {
        return Problem("expected '<frame> touch began|moved|ended|canceled <finger> <x> <y>'");
    }
    e.touch = *action;
    return {true, {}};
}

Parsed ReadMouse(const std::vector<Token>& t, InputReplay::Event& e) {
    static const std::map<std::string, InputReplay::MouseAction> kActions{{"down", InputReplay::MouseAction::Down},
                                                                          {"up", InputReplay::MouseAction::Up},
                                                                          {"move", InputReplay::MouseAction::Move}};
    // The end iterator stands for both a missing word and an unknown one, so the test below covers
    // the two together.
    auto a = t.size() > 2 && !t[2].quoted ? kActions.find(t[2].text) : kActions.end();
    if (t.size() != 5 || a == kActions.end() || !ReplayText::ParseFloat(t[3], e.position.x) ||
        !ReplayText::ParseFloat(t[4], e.position.y)) {
        return Problem("expected '<frame> mouse down|up|move <x> <y>'");
    }
    e.mouse = a->second;
    return {true, {}};
}

Parsed ReadKey(const std::vector<Token>& t, InputReplay::Event& e) {
    const auto key = t.size() == 3 && !t[2].quoted ? ReplayText::KeyNamed(t[2].text) : std::nullopt;
    if (!key) return Problem("expected '<frame> key return|escape|backspace|f12|other'");
    e.key = *key;
    return {true, {}};
}

Parsed ReadText(const std::vector<Token>& t, InputReplay::Event& e) {
    // The quotes are required because they keep spaces and '#' within one token. An empty pair of
    // quotes is accepted.
    if (t.size() != 3 || !t[2].quoted) return Problem("expected '<frame> text \"<characters>\"'");
    e.text = t[2].text;
    return {true, {}};
}

Parsed ReadGyro(const std::vector<Token>& t, InputReplay::Event& e) {
    if (t.size() != 5 || !ReplayText::ParseFloat(t[2], e.rate.x) || !ReplayText::ParseFloat(t[3], e.rate.y) ||
        !ReplayText::ParseFloat(t[4], e.rate.z)) {
        return Problem("expected '<frame> gyro <x> <y> <z>'");
    }
    return {true, {}};
}

struct Verb {
    const char* word;
    InputReplay::Kind kind;
    Parsed (*read)(const std::vector<Token>&, InputReplay::Event&);
};
// ReadLine picks the reader by word from this table. A new kind of event needs a row here, a case
// in Feed and a mention in the messages that list the verbs.
constexpr Verb kVerbs[] = {{"touch", InputReplay::Kind::Touch, &ReadTouch},
                           {"mouse", InputReplay::Kind::Mouse, &ReadMouse},
                           {"key", InputReplay::Kind::Key, &ReadKey},
                           {"text", InputReplay::Kind::Text, &ReadText},
                           {"gyro", InputReplay::Kind::Gyro, &ReadGyro}};

// Calls line(text, number) for every line of text, numbered from 1.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
    int lineNo = 0;
    std::size_t pos = 0;
    // With <= a text that ends in a newline yields one more, empty line, which ReadLine ignores.
    // For "a\nb" pos goes 0, 2, 4 and the lines are "a" and "b".
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        line(text.substr(pos, nl - pos), ++lineNo);
        pos = nl + 1;
    }
}

} // namespace

void InputReplay::ReadLine(std::string_view line, int lineNo, LineState& state, ReplayErrors& errors) {
    std::string headerName;
    std::string headerValue;
    // Headers must be tried before Tokenize, which would drop them as comments. Once an event has
    // come, a line of the same form is an ordinary comment.
    if (!state.sawEvent && ReplayText::ParseHeader(line, headerName, headerValue)) {
        headers_.emplace_back(std::move(headerName), std::move(headerValue));
        return;
    }
    std::vector<Token> t;
    std::string problem;
    if (!ReplayText::Tokenize(line, t, problem)) return errors.Add(lineNo, problem);
    if (t.empty()) return;

    if (!t[0].quoted && t[0].text == "reference") {
        float w = 0, h = 0;
        // Feed divides by both sizes, so zero must not get through.
        if (t.size() != 3 || !ReplayText::ParseFloat(t[1], w) || !ReplayText::ParseFloat(t[2], h) || w <= 0 || h <= 0) {
            errors.Add(lineNo, "expected 'reference <width> <height>' with positive sizes");
        } else if (state.sawEvent || state.sawReference) {
            errors.Add(lineNo, "'reference' must come once, before the first event");
        } else {
            reference_ = {w, h};
        }
        // A malformed reference counts as seen as well, so a second one is reported even if it is
        // well formed.
        state.sawReference = true;
        return;
    }

    Event e;
    e.line = lineNo;
    unsigned long long frame = 0;
    if (!ReplayText::ParseFrame(t[0], frame) || frame < 1 || frame > kMaxFrame) {
        return errors.Add(lineNo, "expected a frame number (1 to " + std::to_string(kMaxFrame) + ") first, found '" +
                                      t[0].text + "'");
    }
    e.frame = frame;
    // Set before the rest of the line is checked, so that a faulty event still ends the part where
    // headers and the reference may stand.
    state.sawEvent = true;
    if (t.size() < 2) return errors.Add(lineNo, "expected touch, mouse, key, text or gyro after the frame number");
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs) {
        if (!t[1].quoted && t[1].text == v.word) verb = &v;
    }
    if (!verb)
        return errors.Add(lineNo, "unknown event '" + t[1].text + "' (expected touch, mouse, key, text or gyro)");
    // The reader fills just the fields of its own kind; the others keep their defaults.
    const Parsed parsed = verb->read(t, e);
    if (!parsed.ok) return errors.Add(lineNo, parsed.problem);
    e.kind = verb->kind;
    events_.push_back(std::move(e));
}

// A finger must be down before it moves or lifts, and lift before it goes down again.
void InputReplay::CheckFingers(ReplayErrors& errors) const {
    std::map<int, int> downSince; // finger -> line of its began
    for (const Event& e : events_) {
        if (e.kind != Kind::Touch) continue;
        auto it = downSince.find(e.finger);
        const std::string finger = "finger " + std::to_string(e.finger);
        if (e.touch == TouchAction::Down) {
            if (it != downSince.end()) {
                errors.Add(e.line, finger + " is already down (since line " + std::to_string(it->second) + ")");
            } else {
                downSince[e.finger] = e.line;
            }
        } else if (it == downSince.end()) {
            errors.Add(e.line, finger + " is not down");
        } else if (e.touch != TouchAction::Move) {
            // Up and Cancel both free the finger. One still down when the replay ends is not an
            // error.
            downSince.erase(it);
        }
    }
}

std::optional<InputReplay> InputReplay::Parse(std::string_view text, const std::string& name, std::string& error) {
    InputReplay replay;
    ReplayErrors errors;
    LineState state;
    ForEachLine(text, [&](std::string_view line, int lineNo) { replay.ReadLine(line, lineNo, state, errors); });
    // Lines may name frames out of order, but Feed, LastFrame and the finger check need them
    // ascending. A stable sort keeps the file order within a frame, so a began and an ended of the
    // same frame do not swap.
    std::stable_sort(replay.events_.begin(), replay.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    replay.CheckFingers(errors);
    if (!errors.Empty()) {
        error = errors.Text(name);
        return std::nullopt;
    }
    return replay;
}

std::vector<std::string> InputReplay::Headers(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : headers_) {
        if (n == name) values.push_back(v);
    }
    return values;
}

std::optional<InputReplay> InputReplay::Load(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    // Read at most one byte past the limit, so that a device without end (/dev/zero) is refused
    // like a file that is too large.
    std::string text;
    char chunk[1 << 16];
    // The last read usually comes up short and sets the stream's fail state, yet gcount still
    // tells how many bytes arrived. Testing gcount instead of the stream keeps that final piece.
    while (text.size() <= kMaxFileBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > kMaxFileBytes) {
        error =
            path.string() + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, the most a replay may be";
        return std::nullopt;
    }
    return Parse(text, path.string(), error);
}

void InputReplay::Feed(std::uint64_t frame, Input& input, int screenWidthPx, int screenHeightPx) {
    // Each axis has its own factor: with the default reference and a 540 by 960 screen both are
    // 0.5, so (200, 400) becomes (100, 200).
    const float sx = static_cast<float>(screenWidthPx) / reference_.x;
    const float sy = static_cast<float>(screenHeightPx) / reference_.y;
    // Events of skipped frames are caught up: if frames 3, 5 and 5 are waiting, Feed(5) delivers
    // all three, and a second Feed(5) delivers nothing.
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
        // The format holds presses alone, so no release is ever fed.
        case Kind::Key: input.OnKey(e.key, true); break;
        case Kind::Text:
            input.OnKey(Key::Other, true);
            input.OnText(e.text);
            break;
        case Kind::Gyro:
            // Both switches come before the reading because Input counts readings only while
            // enabled, and reports a zero rate unless the gyroscope is supported and enabled.
            input.SetGyroSupported(true);
            input.SetGyroEnabled(true);
            input.OnGyro(e.rate);
            break;
        }
    }
}

} // namespace Platform
