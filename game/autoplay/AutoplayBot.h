// The bot that plays the shop like a person: it looks at the shop (ShopView) and moves one virtual finger
// through the engine's input, as a thumb on the joystick and on the panels' buttons. It keeps what a designer
// wants to know of each stage (time to clear, money earned, when each area opened) and notices when it is stuck.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/autoplay/ShopView.h"
#include "game/autoplay/VirtualFinger.h"

namespace engine {
class Engine;
}

namespace game::autoplay {

struct AreaOpening {
    int stage = 0;
    std::string name;
    double time = 0.0;  // s of game time since the stage began
    int cost = 0;
};

struct StageResult {
    int stage = 0;
    double seconds = 0.0;  // game time from the stage's start to its clear
    long moneyEarned = 0;  // money collected at the cashier during the stage
    int areasOpened = 0;   // areas opened during the stage
    std::vector<AreaOpening> openings;
};

struct MoneySample {
    double time = 0.0;  // s of game time since the bot began
    int stage = 0;
    long carried = 0;  // money in hand
    long earned = 0;   // money collected since the bot began
};

class AutoplayBot {
public:
    struct Options {
        int stages = 0;               // stop after this many clears; 0: never
        double stallSeconds = 180.0;  // game time without progress that counts as stuck
        double sampleSeconds = 5.0;   // money-over-time sampling; 0: none
        double thinkSeconds = 0.1;    // a person's reaction time between looks
        bool trace = false;           // print what it sees and does at every look (stderr)
    };

    AutoplayBot(engine::Engine& engine, Options options);

    // Before each frame's input is sampled: look, decide, move the finger.
    void BeforeFrame();

    bool Done() const { return _done; }
    // Empty while playing or when every asked stage was cleared; otherwise why the bot gave up.
    const std::string& Failure() const { return _failure; }
    const std::vector<StageResult>& Results() const { return _results; }
    const std::vector<MoneySample>& Money() const { return _samples; }
    // What the bot is doing now ("to the cashier", ...), for the stuck message and a watching person.
    const std::string& Doing() const { return _task ? _task->what : _idle; }

    // Called at each clear (the executable prints one line).
    std::function<void(const StageResult&)> onStageCleared;
    // One line a stage: "stage 1: cleared in 4:12 (252.3 s of play), money earned 12,350, areas opened 3".
    static std::string Line(const StageResult& result);

private:
    enum class Goal { Walk, Bed, Server, Cashier, Area, Pay, GradeUp };
    struct Task {
        Goal goal = Goal::Walk;
        engine::Vector3 at{0.0f};
        float radius = 0.5f;
        double started = 0.0;
        double limit = 20.0;  // s before the task is given up
        ItemType kind = ItemType::None;
        int want = 0;
        std::string name, what;
        bool arrived = false;
        double arrivedAt = 0.0;
    };

    void Observe(const ShopView& view, double now);
    void Decide(const ShopView& view, double now);
    // True when the task is over.
    bool Pursue(const ShopView& view, double now);
    // Where to head now for `target`: a bridge or a ladder on the way, else the target itself.
    engine::Vector3 Waypoint(const ShopView& view, const engine::Vector3& target) const;
    // Finger toward `target`; true once within `radius` (the finger is lifted there).
    bool WalkTo(const ShopView& view, const engine::Vector3& target, float radius, double now);
    void Tap(engine::Vector2 pixels, double now);
    void Stuck(const std::string& why);

    engine::Engine& _engine;
    Options _options;
    VirtualFinger _finger;
    std::optional<Task> _task;
    std::string _idle = "looking around";
    double _nextLook = 0.0;
    double _nextTap = 0.0;
    bool _tapUp = false;
    bool _downAtLook = false;  // the finger was down when this look began

    // Getting round what blocks the way.
    engine::Vector3 _lastPosition{0.0f};
    double _lastMoved = 0.0;
    double _detourUntil = 0.0;
    engine::Vector3 _detour{0.0f};
    int _stuckCount = 0;  // times in a row the player did not move while the finger pulled

    // Progress and the stage's record.
    int _stage = 0;
    bool _wasCleared = false;
    double _stageStarted = 0.0;
    double _lastProgress = 0.0;
    int _lastMoney = 0;
    int _lastCarried = 0;
    long _lastGoalRemaining = -1;
    long _earned = 0, _stageEarned = 0;
    std::set<std::string> _open, _gradeUpsUsed;
    StageResult _current;
    std::vector<StageResult> _results;
    std::vector<MoneySample> _samples;
    double _nextSample = 0.0;
    bool _done = false;
    std::string _failure;
};

}  // namespace game::autoplay
