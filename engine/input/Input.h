// Pointer, touches, keys and the gamepad stick: the state game code reads, fed by the platform or a script.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/input/InputScript.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    Vector2 position{0.0f};  // pixels
    TouchPhase phase = TouchPhase::Began;
};

// Positions are in pixels with the origin at the bottom-left corner and y up, so that viewport units are
// pixels / screen size (the screen is 1 × 1). The platform (or an InputScript) feeds events between
// frames; they are applied when the next frame begins, which is when "this frame" presses and releases
// are decided. A frame shows the pointer where its first press or release happened: motion that came
// after it in the same frame shows from the next frame, so a slow frame does not move a press away from
// where the finger landed.
//
// The primary pointer is the mouse's left button or the first finger down. A finger that goes down while
// another is held does not take over the pointer. Keys (WASD, arrows) and the gamepad stick press a
// virtual pointer at the screen centre and drag it toward their direction, so anything that reads a
// drag works on a desktop too; it starts only while no real pointer is held.
class Input final : public EngineSystem {
public:
    // The engine context owns the input game code reads (Input::Current()) and samples it each frame.
    Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    // The engine context's input, or nullptr without a context.
    static Input* Current();

    // --- What game code reads from the engine context's input (MissingContextError without a context)
    static bool GetPointerDown();              // went down this frame
    static bool GetPointer();                  // held
    static bool GetPointerUp();                // released this frame
    static Vector2 PointerPosition();          // pixels
    static Vector2 PointerViewportPosition();  // viewport units
    static Vector2 ScreenSize();               // pixels
    // Off: only the first finger counts, later fingers are ignored until every finger is up.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static int TouchCount();
    static Touch GetTouch(int index);  // throws out_of_range naming `index`
    static bool GetKey(Key key);

    // --- Desktop drag: how far the virtual pointer is pulled at full deflection (viewport units)
    float virtualDragReach = 0.4f;
    float stickDeadZone = 0.2f;

    // --- Feeding
    void SetScreenSize(Vector2 pixels);
    void FeedMouseButton(bool down, Vector2 pixels);
    void FeedMouseMotion(Vector2 pixels);
    void FeedTouch(std::int64_t fingerId, TouchPhase phase, Vector2 pixels);
    void FeedKey(Key key, bool down);
    void FeedStick(Vector2 deflection);  // each axis in [-1, 1], y up
    // The window lost focus: whatever was held is released.
    void FeedFocusLost();
    // Plays a timeline from now (unscaled time); replaces a running one.
    void Play(InputScript script);
    bool ScriptFinished() const;

    // --- Recording and replaying: one fed event as it reaches the frame
    struct Raw {
        enum class Kind { MouseDown, MouseUp, MouseMove, Touch, Key, Stick, FocusLost } kind;
        Vector2 value{0.0f};  // pixels (mouse, touch) or stick deflection
        std::int64_t finger = 0;
        TouchPhase phase = TouchPhase::Began;
        Key key = Key::W;
        bool down = false;
    };
    // Every event a frame applies is appended to `sink` (none: stop), whoever fed it: the platform, a script
    // or the bot's finger, so a person's play and a scripted one are recorded alike.
    void SetRecordSink(std::vector<Raw>* sink) { _recordSink = sink; }
    // While blocked, every Feed, the script and screen size changes are dropped, and only Inject and
    // InjectScreenSize reach the frame: a replay must not mix in the live mouse.
    void SetLiveInputBlocked(bool blocked) { _blocked = blocked; }
    bool LiveInputBlocked() const { return _blocked; }
    void Inject(const Raw& e) { _queue.push_back(e); }
    void InjectScreenSize(Vector2 pixels);

    void BeginFrame() override;

private:
    enum class Source { None, Mouse, Touch, Virtual };
    void FeedScript();
    void Apply(const Raw& e);
    void PointerPress(Source source, std::int64_t finger, Vector2 pixels);
    void PointerRelease();
    void MovePointer(Vector2 pixels);
    Vector2 VirtualDirection() const;

    std::vector<Raw> _queue;
    Vector2 _screen{720.0f, 1280.0f};
    bool _multiTouch = true;

    Source _source = Source::None;
    std::int64_t _finger = 0;
    bool _down = false, _held = false, _up = false;
    Vector2 _position{0.0f};  // what this frame shows
    Vector2 _latest{0.0f};    // where the pointer is after every event applied so far
    bool _settled = false;    // a press or release this frame fixed _position
    Vector2 _mouse{0.0f};
    bool _mouseHeld = false;
    std::vector<Touch> _touches;
    std::array<bool, static_cast<std::size_t>(Key::Count)> _keys{};
    Vector2 _stick{0.0f};

    std::vector<Raw>* _recordSink = nullptr;
    bool _blocked = false;

    std::optional<InputScript> _script;
    std::size_t _scriptNext = 0;
    double _scriptStart = 0.0;
};

}  // namespace engine
