/*
 * Turns raw mouse, touch, key and stick events into one pointer and a list of touches that game
 * code polls through static getters. The Feed methods only queue. Once a frame BeginFrame ages the
 * previous state, adds the script events that are due, applies the queue in order, and then lets
 * keys or stick drive a virtual pointer if nothing else is pressing. Whichever source presses
 * first owns the pointer until its release, and _source records which one that is.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/Errors.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Goes through EngineContext::Get, so the static readers throw MissingContextError when no context
// exists, whereas Current returns null.
Input& Context() {
    return *EngineContext::Get().input;
}
}  // namespace

Input::Input() = default;

Input* Input::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->input : nullptr;
}

// --- Reading

bool Input::GetPointerDown() {
    return Context()._down;
}
bool Input::GetPointer() {
    return Context()._held;
}
bool Input::GetPointerUp() {
    return Context()._up;
}
Vector2 Input::PointerPosition() {
    return Context()._position;
}
Vector2 Input::PointerViewportPosition() {
    const Input& in = Context();
    // Divides per axis: (360, 1280) on a 720 × 1280 screen gives (0.5, 1).
    return in._position / in._screen;
}
Vector2 Input::ScreenSize() {
    return Context()._screen;
}
bool Input::MultiTouchEnabled() {
    return Context()._multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    Context()._multiTouch = enabled;
}
int Input::TouchCount() {
    return static_cast<int>(Context()._touches.size());
}
Touch Input::GetTouch(int index) {
    const Input& in = Context();
    if (index < 0 || index >= static_cast<int>(in._touches.size()))
        ThrowArgumentOutOfRange("index", "there are " + std::to_string(in._touches.size()) + " touches");
    return in._touches[static_cast<std::size_t>(index)];
}
bool Input::GetKey(Key key) {
    const auto i = static_cast<std::size_t>(key);
    const Input& in = Context();
    return i < in._keys.size() && in._keys[i];
}

// --- Feeding

void Input::SetScreenSize(Vector2 pixels) {
    // Blocking stops only this route; InjectScreenSize still changes the size.
    if (!_blocked) InjectScreenSize(pixels);
}
void Input::InjectScreenSize(Vector2 pixels) {
    // A minimised window reports 0 × 0; keep the last real size so viewport units stay finite.
    if (pixels.x >= 1.0f && pixels.y >= 1.0f) _screen = pixels;
}
void Input::FeedMouseButton(bool down, Vector2 pixels) {
    if (_blocked) return;
    _queue.push_back({down ? Raw::Kind::MouseDown : Raw::Kind::MouseUp, pixels});
}
void Input::FeedMouseMotion(Vector2 pixels) {
    if (_blocked) return;
    _queue.push_back({Raw::Kind::MouseMove, pixels});
}
void Input::FeedTouch(std::int64_t fingerId, TouchPhase phase, Vector2 pixels) {
    if (_blocked) return;
    Raw e{Raw::Kind::Touch, pixels};
    e.finger = fingerId;
    e.phase = phase;
    _queue.push_back(e);
}
void Input::FeedKey(Key key, bool down) {
    // Key::Count is refused here because Apply indexes the key table without a bounds check.
    if (_blocked || key == Key::Count) return;
    Raw e{Raw::Kind::Key};
    e.key = key;
    e.down = down;
    _queue.push_back(e);
}
void Input::FeedStick(Vector2 deflection) {
    if (_blocked) return;
    // Clamped per axis, so (1, 1) stays longer than 1 until VirtualDirection limits it.
    _queue.push_back({Raw::Kind::Stick, glm::clamp(deflection, Vector2(-1.0f), Vector2(1.0f))});
}
void Input::FeedFocusLost() {
    if (_blocked) return;
    _queue.push_back({Raw::Kind::FocusLost});
}

void Input::Play(InputScript script) {
    _script = std::move(script);
    _scriptNext = 0;
    // Event times in the script count from this moment.
    _scriptStart = Time::unscaledTimeAsDouble();
}

bool Input::ScriptFinished() const {
    return !_script || _scriptNext >= _script->Events().size();
}

void Input::FeedScript() {
    if (!_script || _blocked) return;
    const auto& events = _script->Events();
    const double now = Time::unscaledTimeAsDouble() - _scriptStart;
    using Kind = InputScriptEvent::Kind;
    // Stops at the first event not yet due, so events must be in time order. Several can fire in
    // one frame, and the small slack lets an event at 0.1 fire when the clock reads a hair less.
    for (; _scriptNext < events.size() && static_cast<double>(events[_scriptNext].time) <= now + 1e-6; ++_scriptNext) {
        const InputScriptEvent& e = events[_scriptNext];
        // Script positions are fractions of the screen, so one script fits any size.
        const Vector2 pixels = e.value * _screen;
        switch (e.kind) {
            case Kind::PointerDown:
                FeedMouseMotion(pixels);
                FeedMouseButton(true, pixels);
                break;
            case Kind::PointerMove:
                FeedMouseMotion(pixels);
                break;
            case Kind::PointerUp:
                FeedMouseButton(false, _mouse);
                break;
            case Kind::TouchDown:
                FeedTouch(e.finger, TouchPhase::Began, pixels);
                break;
            case Kind::TouchMove:
                FeedTouch(e.finger, TouchPhase::Moved, pixels);
                break;
            case Kind::TouchUp:
                // The position is a filler: Apply does not read it for an ending touch, which
                // keeps its last place.
                FeedTouch(e.finger, TouchPhase::Ended, Vector2(-1.0f));
                break;
            case Kind::KeyDown:
                FeedKey(e.key, true);
                break;
            case Kind::KeyUp:
                FeedKey(e.key, false);
                break;
            case Kind::Stick:
                FeedStick(e.value);
                break;
        }
    }
}

// --- The frame

void Input::PointerPress(Source source, std::int64_t finger, Vector2 pixels) {
    _source = source;
    _finger = finger;
    _down = true;
    _held = true;
    // Must come before _settled is set, or the press position would not reach _position this
    // frame.
    MovePointer(pixels);
    _settled = true;
}

// Leaves _down alone, so a tap that starts and ends within one frame reports both down and up,
// with held false.
void Input::PointerRelease() {
    _source = Source::None;
    _held = false;
    _up = true;
    _settled = true;
}

void Input::MovePointer(Vector2 pixels) {
    _latest = pixels;
    // After a press or release the visible position is frozen for the frame. A press at x 100
    // followed by a move to 140 reads 100 now and 140 in the next frame, when BeginFrame copies
    // _latest.
    if (!_settled) _position = pixels;
}

Vector2 Input::VirtualDirection() const {
    auto key = [this](Key k) { return _keys[static_cast<std::size_t>(k)] ? 1.0f : 0.0f; };
    // Two keys for the same direction count once, and opposite keys cancel out.
    Vector2 d(std::min(1.0f, key(Key::D) + key(Key::Right)) - std::min(1.0f, key(Key::A) + key(Key::Left)),
              std::min(1.0f, key(Key::W) + key(Key::Up)) - std::min(1.0f, key(Key::S) + key(Key::Down)));
    // Keys win over the stick, and a diagonal is shortened to length 1, about 0.71 per axis.
    if (d != Vector2(0.0f)) return glm::normalize(d);
    const float m = glm::length(_stick);
    if (m <= stickDeadZone) return Vector2(0.0f);
    // Past the dead zone the stick's deflection scales the drag, so a light push walks slowly.
    const float scaled = std::min(1.0f, (m - stickDeadZone) / (1.0f - stickDeadZone));
    // With a dead zone of 0.2, a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 in the same direction.
    return _stick / m * scaled;
}

void Input::Apply(const Raw& e) {
    switch (e.kind) {
        case Raw::Kind::MouseDown:
            _mouse = e.value;
            _mouseHeld = true;
            // While another source holds the pointer, a click only updates the mouse's own state.
            if (_source == Source::None) PointerPress(Source::Mouse, 0, e.value);
            break;
        case Raw::Kind::MouseUp:
            _mouseHeld = false;
            if (_source == Source::Mouse) PointerRelease();
            break;
        case Raw::Kind::MouseMove:
            _mouse = e.value;
            // With no source pressing, the mouse still moves the pointer, as hovering.
            if (_source == Source::Mouse || _source == Source::None) MovePointer(e.value);
            break;
        case Raw::Kind::Touch: {
            auto it =
                std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
            const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
            if (it == _touches.end()) {
                if (ending || (!_multiTouch && !_touches.empty())) break;  // a finger we are not tracking
                _touches.push_back({e.finger, e.value, TouchPhase::Began});
                if (_source == Source::None) PointerPress(Source::Touch, e.finger, e.value);
                break;
            }
            if (ending) {
                // The ended touch stays in the list so that this frame can see it; the next
                // BeginFrame erases it.
                it->phase = e.phase;
            } else {
                it->position = e.value;
                // A touch that lands and moves within one frame keeps Began, so its start is not
                // missed.
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
            // Only the finger that made the press moves or releases the pointer; the others show
            // up just in the touch list.
            if (_source == Source::Touch && _finger == e.finger) {
                if (!ending) MovePointer(e.value);
                if (ending) PointerRelease();
            }
            break;
        }
        case Raw::Kind::Key:
            _keys[static_cast<std::size_t>(e.key)] = e.down;
            break;
        case Raw::Kind::Stick:
            _stick = e.value;
            break;
        case Raw::Kind::FocusLost:
            _keys.fill(false);
            _stick = Vector2(0.0f);
            _mouseHeld = false;
            // Cancelled touches are marked rather than erased, so readers get one frame to see the
            // phase.
            for (Touch& t : _touches) t.phase = TouchPhase::Canceled;
            if (_source != Source::None) PointerRelease();
            break;
    }
}

void Input::BeginFrame() {
    // Down and up last a single frame, while _held carries on until a release.
    _down = _up = false;
    // What waited behind last frame's press or release shows now.
    _settled = false;
    _position = _latest;
    // Must run before the queue is applied, or touches ending this frame would vanish unseen.
    std::erase_if(_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Apply raises this to Moved only for a finger that reports again this frame.
    for (Touch& t : _touches) t.phase = TouchPhase::Stationary;

    // Runs before the queue is taken, so due script events count in this frame, after those
    // already fed.
    FeedScript();
    // Callbacks never feed while we apply, but a copy keeps the walk simple if a platform ever does.
    std::vector<Raw> queue;
    queue.swap(_queue);
    for (const Raw& e : queue) Apply(e);
    // The recording takes the queue as applied, so script events are in it too.
    if (_recordSink) _recordSink->insert(_recordSink->end(), queue.begin(), queue.end());
    queue.clear();
    if (_queue.empty()) _queue.swap(queue);  // keep the capacity: no allocation in a steady frame

    // Read after the queue is applied, so a key pressed this frame acts at once.
    const Vector2 dir = VirtualDirection();
    const Vector2 centre = _screen * 0.5f;
    if (_source == Source::Virtual) {
        if (dir == Vector2(0.0f)) {
            PointerRelease();
        } else {
            // The reach is a share of each screen side: with 0.25 on a width of 720, full right
            // lands at 360 + 180 = 540.
            MovePointer(centre + dir * virtualDragReach * _screen);
        }
    } else if (_source == Source::None && dir != Vector2(0.0f) && !_mouseHeld && _touches.empty()) {
        // The press lands at the centre; the pull toward the direction shows from the next frame, so the
        // drag starts where a thumb would.
        PointerPress(Source::Virtual, 0, centre);
    }
}

}  // namespace engine
