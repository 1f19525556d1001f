// The file is text, one record a line, numbers as hexadecimal floats so that a replay gets back the very bits:
//
//   linendash-replay 1
//   seed <n>
//   start <name> <text>            the saved texts the run began from (escaped: \\ \n \r)
//   frame <Δt> <clock> <w> <h> <n>  then n lines:
//   event <kind> <x> <y> <finger> <phase> <key> <down>
//   end <name> <text>              the saved texts at the end
//   done <frames>                  written last: a file without it was cut off
#include "engine/runtime/Replay.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr const char* Magic = "linendash-replay 1";

// A record is one line, so line breaks must not appear in it. The backslash is doubled so that a
// text holding a backslash and an n does not come back as a newline.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes Escape in one pass. On false, `out` holds the part decoded so far and must not be used.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a text ending in a single backslash has
        // none.
        if (++i == text.size()) return false;
        if (text[i] == '\\')
            out += '\\';
        else if (text[i] == 'n')
            out += '\n';
        else if (text[i] == 'r')
            out += '\r';
        else
            return false;
    }
    return true;
}

// %a writes the binary value exactly: 0.5 becomes 0x1p-1. A float widens to double without loss,
// so Load's cast back gives the same float.
std::string Hex(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return buffer;
}

// Splits at single spaces; the last field of start/end lines keeps its spaces (see SplitHead).
std::vector<std::string> Fields(const std::string& line) {
    // Extraction skips any run of whitespace, so doubled or trailing spaces give no empty field
    // and a blank line gives no fields.
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string f;
    while (in >> f) out.push_back(f);
    return out;
}

// The whole text must be a number: strtod stops at the x of "1.5x", short of the end, and that
// fails. errno is cleared first because strtod sets it on an error but never resets it.
bool Number(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size();
}

// Decimal only, with both bounds included. `out` is written even when the range check fails, so
// callers use it only after true.
bool Whole(const std::string& text, long long& out, long long lo, long long hi) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size() && out >= lo && out <= hi;
}

}  // namespace

// --- Loading

const std::string* ReplayFile::End(const std::string& name) const {
    // With a duplicate name the first entry wins. The pointer leads into this object and lasts
    // only as long as `end` is left unchanged.
    for (const auto& [n, text] : end)
        if (n == name) return &text;
    return nullptr;
}

std::optional<ReplayFile> ReplayFile::Load(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    ReplayFile file;
    std::string line;
    long number = 0;
    // Captures the line counter by reference, so the message names the line being read when it is
    // called.
    auto fail = [&](const std::string& why) {
        error = "the replay " + path.string() + " is damaged at line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    if (!std::getline(in, line) || line != Magic) {
        error = "the replay " + path.string() + " is not a recording of this game (its first line is not \"" + Magic +
                "\")";
        return std::nullopt;
    }
    ++number;
    // Event lines still owed to the last frame; it decides which heads are legal on the next line.
    std::size_t eventsLeft = 0;
    bool done = false, seenSeed = false;
    while (std::getline(in, line)) {
        // The recorder ends every line with a newline: a last line without one is where a killed run was cut,
        // not a damaged line.
        if (in.eof()) break;
        ++number;
        if (done) return fail("something follows the closing line");
        const std::size_t space = line.find(' ');
        const std::string head = line.substr(0, space);
        // A frame announcing 3 events and followed by 2 fails here with 1 left, whatever the next
        // line is. The frame number in the message counts from 0.
        if (eventsLeft > 0 && head != "event")
            return fail("frame " + std::to_string(file.frames.size() - 1) + " lacks " + std::to_string(eventsLeft) +
                        " of its events");
        if (head == "seed") {
            long long seed = 0;
            const auto f = Fields(line);
            if (f.size() != 2 || !Whole(f[1], seed, 0, INT64_MAX)) return fail("the seed is not a whole number");
            file.seed = static_cast<std::uint64_t>(seed);
            seenSeed = true;
        } else if (head == "start" || head == "end") {
            // In "start best 12 34" the second space is at 10, so the name is "best" and the text
            // "12 34". An empty text still needs that second space.
            const std::size_t nameEnd = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
            if (nameEnd == std::string::npos) return fail("a saved text has no name or no text");
            std::string text;
            if (!Unescape(line.substr(nameEnd + 1), text)) return fail("a saved text has a broken escape");
            (head == "start" ? file.start : file.end)
                .emplace_back(line.substr(space + 1, nameEnd - space - 1), std::move(text));
        } else if (head == "frame") {
            const auto f = Fields(line);
            double dt = 0, clock = 0, w = 0, h = 0;
            long long n = 0;
            // The cap of 1048576 events keeps a damaged count from asking for a huge reserve
            // below.
            if (f.size() != 6 || !Number(f[1], dt) || !Number(f[2], clock) || !Number(f[3], w) || !Number(f[4], h) ||
                !Whole(f[5], n, 0, 1 << 20))
                return fail("a frame line needs a Δt, a clock reading, a screen size and an event count");
            // Negating the range also refuses a NaN, which strtod accepts and for which both
            // comparisons are false.
            if (!(dt >= 0.0 && dt <= 10.0)) return fail("a frame's Δt is outside 0 to 10 s");
            ReplayFrame frame;
            frame.delta = static_cast<float>(dt);
            frame.clock = clock;
            frame.screen = {static_cast<float>(w), static_cast<float>(h)};
            frame.events.reserve(static_cast<std::size_t>(n));
            file.frames.push_back(std::move(frame));
            // The frame is already in the list, so the event lines that follow append to
            // frames.back().
            eventsLeft = static_cast<std::size_t>(n);
        } else if (head == "event") {
            if (eventsLeft == 0) return fail("an event outside a frame");
            const auto f = Fields(line);
            long long kind = 0, finger = 0, phase = 0, key = 0, down = 0;
            double x = 0, y = 0;
            // The bounds are checked before the casts, so no number beyond the enums' limits
            // becomes a kind, phase or key; Key::Count itself is refused.
            if (f.size() != 8 || !Whole(f[1], kind, 0, static_cast<int>(Input::Raw::Kind::FocusLost)) ||
                !Number(f[2], x) || !Number(f[3], y) || !Whole(f[4], finger, INT64_MIN, INT64_MAX) ||
                !Whole(f[5], phase, 0, static_cast<int>(TouchPhase::Canceled)) ||
                !Whole(f[6], key, 0, static_cast<int>(Key::Count) - 1) || !Whole(f[7], down, 0, 1))
                return fail("an event line needs a kind, a position, a finger, a phase, a key and a down flag");
            Input::Raw e{static_cast<Input::Raw::Kind>(kind), {static_cast<float>(x), static_cast<float>(y)}};
            e.finger = finger;
            e.phase = static_cast<TouchPhase>(phase);
            e.key = static_cast<Key>(key);
            e.down = down != 0;
            file.frames.back().events.push_back(e);
            --eventsLeft;
        } else if (head == "done") {
            long long frames = 0;
            const auto f = Fields(line);
            if (f.size() != 2 || !Whole(f[1], frames, 0, INT64_MAX)) return fail("the closing line has no frame count");
            // Catches whole frames missing from the middle, which leave every remaining line
            // valid.
            if (static_cast<std::size_t>(frames) != file.frames.size())
                return fail("the closing line counts " + std::to_string(frames) + " frames, the file holds " +
                            std::to_string(file.frames.size()));
            done = true;
        } else {
            return fail("unknown line \"" + line.substr(0, 40) + "\"");
        }
    }
    // Tested before the closing line, so a file cut right after its first line is reported as
    // lacking a seed.
    if (!seenSeed) {
        error = "the replay " + path.string() + " has no seed line";
        return std::nullopt;
    }
    if (!done) {
        error = "the replay " + path.string() + " is cut off after " + std::to_string(file.frames.size()) +
                " frames (line " + std::to_string(number) + "): the recording did not end cleanly";
        return std::nullopt;
    }
    return file;
}

// --- Recording

std::unique_ptr<ReplayRecorder> ReplayRecorder::Open(const std::filesystem::path& path, std::uint64_t seed,
                                                     const ReplayTexts& start, std::string& error) {
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<ReplayRecorder> r(new ReplayRecorder());
    r->_path = path;
    r->_out.open(path, std::ios::binary | std::ios::trunc);
    if (!r->_out) {
        error = "cannot write the recording " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    r->_out << Magic << '\n' << "seed " << seed << '\n';
    for (const auto& [name, text] : start) r->_out << "start " << name << ' ' << Escape(text) << '\n';
    // Just a starting capacity; a frame with more events makes the vector grow.
    r->_events.reserve(64);
    return r;
}

// Input holds a pointer to _events, so it must be dropped before the vector goes. An attached
// Input therefore has to outlive the recorder unless Finish ran first.
ReplayRecorder::~ReplayRecorder() {
    if (_input) _input->SetRecordSink(nullptr);
}

void ReplayRecorder::Attach(Input& input) {
    _input = &input;
    input.SetRecordSink(&_events);
}

// The count goes ahead of the events because Load uses it to know how many lines belong to the
// frame. A write error is not reported here: it stays in the stream's state until Finish reads it.
void ReplayRecorder::FrameDone(float delta, double clock, Vector2 screen) {
    _out << "frame " << Hex(delta) << ' ' << Hex(clock) << ' ' << Hex(screen.x) << ' ' << Hex(screen.y) << ' '
         << _events.size() << '\n';
    for (const Input::Raw& e : _events)
        _out << "event " << static_cast<int>(e.kind) << ' ' << Hex(e.value.x) << ' ' << Hex(e.value.y) << ' '
             << e.finger << ' ' << static_cast<int>(e.phase) << ' ' << static_cast<int>(e.key) << ' '
             << (e.down ? 1 : 0) << '\n';
    // Empties the list for the next frame but keeps its capacity; without this, events would be
    // written again with every later frame.
    _events.clear();
    ++_frames;
}

bool ReplayRecorder::Finish(const ReplayTexts& end) {
    // A repeated call writes nothing, so there is never a second closing line, and answers from
    // the stream's state.
    if (_finished) return static_cast<bool>(_out);
    _finished = true;
    if (_input) _input->SetRecordSink(nullptr);
    _input = nullptr;
    for (const auto& [name, text] : end) _out << "end " << name << ' ' << Escape(text) << '\n';
    _out << "done " << _frames << '\n';
    // Flushed before the state is read, so that a failure to write buffered text counts in the
    // result.
    _out.flush();
    const bool ok = static_cast<bool>(_out);
    _out.close();
    return ok;
}

// --- Playing back

void ReplayPlayer::Attach(Input& input, bool useClock) {
    _input = &input;
    input.SetLiveInputBlocked(true);
    _clock = useClock;
    if (useClock) {
        *_now = 0.0;
        // The clock function shares ownership of the value, so it stays valid for as long as Time
        // keeps the function, even past the player.
        std::shared_ptr<double> now = _now;
        Time::SetClock([now] { return *now; });
    }
}

// Does nothing when not attached, so it may be called twice. The clock is reset only if Attach
// replaced it.
void ReplayPlayer::Detach() {
    if (!_input) return;
    _input->SetLiveInputBlocked(false);
    if (_clock) Time::SetClock(nullptr);
    _input = nullptr;
}

// When it returns false, `delta`, the clock and the input are left as they were. An unattached
// player also gives false, even with frames left.
bool ReplayPlayer::Next(float& delta) {
    if (!_input || Finished()) return false;
    const ReplayFrame& frame = _file.frames[_next++];
    delta = frame.delta;
    *_now = frame.clock;
    // The size and events are handed over before the caller runs the frame, with the events in
    // recorded order.
    _input->InjectScreenSize(frame.screen);
    for (const Input::Raw& e : frame.events) _input->Inject(e);
    return true;
}

}  // namespace engine
