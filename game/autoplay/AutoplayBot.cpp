#include "game/autoplay/AutoplayBot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"

namespace game::autoplay {

namespace {

float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return glm::length(engine::Vector2(a.x - b.x, a.z - b.z));
}

// Where the thumb rests: low in the middle, clear of the HUD's buttons.
constexpr engine::Vector2 Anchor{0.5f, 0.3f};
// A drag this long (viewport units) walks at full speed.
constexpr float Reach = 0.2f;
// Money in hand worth a walk to the goal when there is nothing to save for.
constexpr int DeliverAtLeast = 300;
// A heap this big at the cashier comes before serving more beds.
constexpr int BigHeap = 6;

}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, Options options)
    : _engine(engine), _options(options), _finger(engine.GetInput()) {}

std::string AutoplayBot::Line(const StageResult& r) {
    const int whole = static_cast<int>(std::lround(r.seconds));
    return fmt::format("stage {}: cleared in {}:{:02} ({:.1f} s of play), money earned {}, areas opened {}", r.stage,
                       whole / 60, whole % 60, r.seconds, r.moneyEarned, r.areasOpened);
}

void AutoplayBot::Stuck(const std::string& why) {
    _finger.Up();
    _done = true;
    _failure = why;
}

void AutoplayBot::BeforeFrame() {
    if (_done) return;
    const double now = engine::Time::timeAsDouble();
    // A person looks and reacts a few times a second, not every frame; the finger holds where it was meanwhile.
    // A lift after a tap is due the next frame.
    if (now < _nextLook && !_tapUp) return;
    _nextLook = now + _options.thinkSeconds;
    _downAtLook = _finger.IsDown();
    const ShopView view = ShopView::Look(_engine.GetScene(), _engine.GetInput());
    if (!view.ready) return;
    if (_options.trace)
        std::fprintf(stderr,
                     "bot %.1f s: at (%.2f, %.2f, %.2f) money %d carried %d/%d heap %d goal %ld panel '%s' %s finger "
                     "%d (%.0f, %.0f) pointer %d (%.0f, %.0f)\n",
                     now, view.player.x, view.player.y, view.player.z, view.money, view.carriedTotal, view.capacity,
                     view.cashierWaiting, view.goalRemaining, view.panel.c_str(), Doing().c_str(), _finger.IsDown(),
                     _finger.Position().x, _finger.Position().y, engine::Input::GetPointer(),
                     engine::Input::PointerPosition().x, engine::Input::PointerPosition().y);
    if (_options.trace) {
        std::string beds;
        for (const auto& bed : view.beds) beds += fmt::format(" {}{}", static_cast<int>(bed.wants), bed.vip ? "v" : "");
        std::string areas;
        for (const auto& area : view.areas)
            if (area.payable) areas += fmt::format(" {}:{}", area.name, area.cost);
        std::fprintf(stderr, "  beds%s; servers %zu; payable%s; grade-ups %zu\n", beds.c_str(), view.servers.size(),
                     areas.c_str(), view.gradeUps.size());
    }
    Observe(view, now);
    if (_done) return;
    if (now - _lastProgress > _options.stallSeconds) {
        Stuck(fmt::format(
            "stuck on stage {}: no progress for {:.0f} simulated minutes (last doing: {}; money {}, "
            "goal still wants {}, cashier heap {})",
            view.stage, _options.stallSeconds / 60.0, Doing(), view.money, view.goalRemaining, view.cashierWaiting));
        return;
    }

    // A panel on screen takes a tap: a press and, a frame later, the lift.
    if (view.tap) {
        _task.reset();
        if (_tapUp) {
            _finger.Up();
            _tapUp = false;
        } else if (now >= _nextTap) {
            Tap(*view.tap, now);
        }
        return;
    }
    if (_tapUp) {
        _finger.Up();
        _tapUp = false;
        return;
    }
    if (!view.playerCanWalk || view.cleared) {
        _finger.Up();
        _task.reset();
        return;
    }
    if (_task && Pursue(view, now)) _task.reset();
    if (!_task) {
        Decide(view, now);
        if (_task) Pursue(view, now);
    }
}

void AutoplayBot::Tap(engine::Vector2 pixels, double now) {
    _finger.Down(pixels);
    _tapUp = true;
    // Panels open with a short scale-in: a tap that lands too early is tried again.
    _nextTap = now + 0.5;
}

void AutoplayBot::Observe(const ShopView& view, double now) {
    if (view.stage != _stage) {
        // A new stage (or the first look): its clock starts now.
        _stage = view.stage;
        _stageStarted = now;
        _lastProgress = now;
        _stageEarned = 0;
        _wasCleared = view.cleared;
        _current = StageResult{};
        _current.stage = view.stage;
        _open.clear();
        for (const auto& name : view.openAreas) _open.insert(name);
        _gradeUpsUsed.clear();
        _lastGoalRemaining = view.goalRemaining;
        _lastMoney = view.money;
        _task.reset();
    }
    if (view.money > _lastMoney) {
        // Money grows only at the cashier (and at the goal or an area it only shrinks).
        _earned += view.money - _lastMoney;
        _stageEarned += view.money - _lastMoney;
        _lastProgress = now;
    }
    if (view.money < _lastMoney) _lastProgress = now;  // paid somewhere
    // Linen handed over to a bed is progress too (a stumble also empties the backpack, but not for long).
    if (view.carriedTotal < _lastCarried) _lastProgress = now;
    _lastCarried = view.carriedTotal;
    _lastMoney = view.money;
    if (view.goalRemaining != _lastGoalRemaining) {
        _lastProgress = now;
        _lastGoalRemaining = view.goalRemaining;
    }
    for (const auto& name : view.openAreas) {
        if (_open.insert(name).second) {
            AreaOpening o;
            o.stage = view.stage;
            o.name = name;
            o.time = now - _stageStarted;
            _current.openings.push_back(o);
            _lastProgress = now;
        }
    }
    if (_options.sampleSeconds > 0.0 && now >= _nextSample) {
        _nextSample = now + _options.sampleSeconds;
        _samples.push_back({now, view.stage, view.money, _earned});
    }
    if (view.cleared && !_wasCleared) {
        _wasCleared = true;
        _current.seconds = now - _stageStarted;
        _current.moneyEarned = _stageEarned;
        _current.areasOpened = static_cast<int>(_current.openings.size());
        _results.push_back(_current);
        _lastProgress = now;
        _finger.Up();
        _task.reset();
        if (onStageCleared) onStageCleared(_current);
        if (_options.stages > 0 && static_cast<int>(_results.size()) >= _options.stages) _done = true;
    }
    // A panel waiting for a tap is not a stall.
    if (view.tap) _lastProgress = std::max(_lastProgress, now - _options.stallSeconds * 0.5);
}

void AutoplayBot::Decide(const ShopView& view, double now) {
    auto start = [&](Goal goal, const engine::Vector3& at, float radius, double limit, std::string what) {
        Task t;
        t.goal = goal;
        t.at = at;
        t.radius = radius;
        t.started = now;
        t.limit = limit;
        t.what = std::move(what);
        _task = t;
    };

    // 1. A grade-up area not yet used: growing first makes every later trip larger.
    for (const auto& g : view.gradeUps) {
        if (_gradeUpsUsed.count(g.name)) continue;
        start(Goal::GradeUp, g.position, 0.35f, 25.0, "to " + g.name);
        _task->name = g.name;
        return;
    }

    // 2. Money in hand that finishes the stage, or opens the cheapest area worth opening: pay it now. There is
    // nearly always a dirty bed wanting linen, so money left for when nothing else is to do is never spent.
    const SeenArea* cheapest = nullptr;
    for (const auto& area : view.areas)
        if (area.payable && (!cheapest || area.cost < cheapest->cost)) cheapest = &area;
    // An area is worth it while it is small next to what the goal still wants: it pays for itself before the
    // clear. A dear one would only put the clear off.
    const bool areaWorthIt = cheapest && cheapest->cost * 2 <= view.goalRemaining;
    if (view.goalRemaining > 0 && view.money >= view.goalRemaining) {
        start(Goal::Pay, view.goal, 0.4f, 40.0, "delivering to the goal");
        _task->name = "goal";
        return;
    }
    if (areaWorthIt && view.money >= cheapest->cost) {
        start(Goal::Area, cheapest->payPoint, 0.4f, 40.0, "paying into " + cheapest->name);
        _task->name = cheapest->name;
        return;
    }
    // Nothing worth saving for: what is in hand goes to the goal once it is worth the walk.
    if (!areaWorthIt && view.money >= DeliverAtLeast) {
        start(Goal::Pay, view.goal, 0.4f, 40.0, "delivering to the goal");
        _task->name = "goal";
        return;
    }

    // 3. A big heap at the cashier before more serving: the money is what opens areas and clears the stage.
    if (view.cashierWaiting >= BigHeap) {
        start(Goal::Cashier, view.cashier, 0.4f, 15.0, "to the cashier");
        return;
    }

    // 4. A dirty bed that wants something carried: the nearest one.
    const SeenBed* bestBed = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& bed : view.beds) {
        if (bed.wants == ItemType::None || view.Carried(bed.wants) <= 0) continue;
        const float d = FlatDistance(view.player, bed.position);
        if (d < bestDistance) bestDistance = d, bestBed = &bed;
    }
    if (bestBed) {
        // The bed itself is solid; its hand-over zone reaches a little past it all round.
        start(Goal::Bed, bestBed->position, 1.45f, 20.0, "serving a bed");
        _task->kind = bestBed->wants;
        _task->want = view.Carried(bestBed->wants);
        return;
    }

    // A backpack full of kinds no dirty bed wants takes nothing they do want, and only a stumble empties it:
    // walk into a customer.
    if (view.carriedTotal >= view.capacity && !view.customers.empty()) {
        bool wanted = false;
        for (const auto& bed : view.beds) wanted = wanted || bed.wants != ItemType::None;
        const engine::Vector3* nearest = nullptr;
        for (const auto& c : view.customers)
            if (!nearest || FlatDistance(view.player, c) < FlatDistance(view.player, *nearest)) nearest = &c;
        if (wanted && nearest) {
            // Customers walk on: look again soon.
            start(Goal::Walk, *nearest, 0.3f, 1.5, "bumping into a customer to drop the unwanted linen");
            return;
        }
    }

    // 5. A heap at the cashier worth the walk.
    if (view.cashierWaiting >= 3) {
        start(Goal::Cashier, view.cashier, 0.4f, 15.0, "to the cashier");
        return;
    }

    // 6. Linen for the dirty beds: the kind most wanted and not carried.
    // One place in the backpack stays free: linen can only leave it into a bed that wants it, so a backpack
    // filled with kinds no bed wants could never take the kind they do want.
    const int free = view.capacity - view.carriedTotal;
    if (free > 0) {
        ItemType kind = ItemType::None;
        int most = 0;
        for (const auto& server : view.servers) {
            int wanted = 0;
            for (const auto& bed : view.beds) wanted += bed.wants == server.kind ? 1 : 0;
            if (wanted > most && view.Carried(server.kind) < wanted) most = wanted, kind = server.kind;
        }
        for (const auto& server : view.servers) {
            if (server.kind != kind) continue;
            start(Goal::Server, server.position, 0.4f, 20.0, "fetching linen");
            _task->kind = kind;
            // As many as the dirty beds want and one more: a customer walking into the player knocks the
            // whole stack off, so a full backpack is a risk, not a saving.
            const int take = std::max(1, std::min(most + 1 - view.Carried(kind), free - 1));
            _task->want = view.Carried(kind) + take;
            return;
        }
    }

    // 7. Money in hand and nothing else to do: the goal, or the cheapest area worth it.
    if (view.money > 0) {
        if (!areaWorthIt) {
            start(Goal::Pay, view.goal, 0.4f, 40.0, "delivering to the goal");
            _task->name = "goal";
            return;
        }
        start(Goal::Area, cheapest->payPoint, 0.4f, 40.0, "paying into " + cheapest->name);
        _task->name = cheapest->name;
        return;
    }

    // 8. Any money at the cashier at all.
    if (view.cashierWaiting > 0) {
        start(Goal::Cashier, view.cashier, 0.4f, 15.0, "to the cashier");
        return;
    }

    // Nothing to do: wait by the cashier, where the money will come.
    if (FlatDistance(view.player, view.cashier) > 1.5f) {
        start(Goal::Walk, view.cashier, 1.2f, 20.0, "waiting by the cashier");
    } else {
        _finger.Up();
        _idle = "waiting for customers";
    }
}

bool AutoplayBot::Pursue(const ShopView& view, double now) {
    Task& t = *_task;
    if (now - t.started > t.limit) {
        _finger.Up();
        if (t.goal == Goal::GradeUp) _gradeUpsUsed.insert(t.name);  // unreachable or refused: not again
        return true;
    }
    // A server hands linen to whoever stands beside it, before its spot is reached: enough is enough.
    // The last place stays free once some of the kind is in (a neighbouring server gives its own kind too).
    if (t.goal == Goal::Server && (view.Carried(t.kind) >= t.want || view.carriedTotal >= view.capacity ||
                                   (view.carriedTotal >= view.capacity - 1 && view.Carried(t.kind) > 0))) {
        _finger.Up();
        return true;
    }
    if (!t.arrived) {
        if (!WalkTo(view, t.at, t.radius, now)) return false;
        t.arrived = true;
        t.arrivedAt = now;
    }
    const double stayed = now - t.arrivedAt;
    switch (t.goal) {
        case Goal::Walk:
            return true;
        case Goal::GradeUp:
            _gradeUpsUsed.insert(t.name);
            return true;
        case Goal::Bed:
            // Handed over on entering. A bed that was not yet dirty when the player came in takes nothing until
            // the player walks in again: step out and come back.
            if (view.Carried(t.kind) < t.want) return true;
            if (stayed > 0.6) {
                engine::Vector3 away(view.player.x - t.at.x, 0.0f, view.player.z - t.at.z);
                away = glm::length(away) > 1e-3f ? glm::normalize(away) : engine::Vector3(0.0f, 0.0f, -1.0f);
                t.goal = Goal::Walk;
                t.at = t.at + away * 2.8f;
                t.radius = 0.4f;
                t.arrived = false;
                t.what = "stepping out of a bed";
            }
            return false;
        case Goal::Server:
            return view.Carried(t.kind) >= t.want || view.carriedTotal >= view.capacity || stayed > 6.0;
        case Goal::Cashier:
            return (view.cashierWaiting == 0 && stayed > 0.3) || stayed > 3.0;
        case Goal::Area: {
            bool stillPayable = false;
            for (const auto& a : view.areas) stillPayable = stillPayable || (a.name == t.name && a.payable);
            return view.money == 0 || !stillPayable || stayed > 30.0;
        }
        case Goal::Pay:
            return view.money == 0 || view.cleared || stayed > 30.0;
    }
    return true;
}

engine::Vector3 AutoplayBot::Waypoint(const ShopView& view, const engine::Vector3& target) const {
    const engine::Vector3& p = view.player;
    // A raised floor is reached by its ladder: to its foot, then up along it (and the other way down).
    constexpr float Raised = 1.0f;
    if (view.ladder) {
        const SeenCrossing& l = *view.ladder;
        engine::Vector3 up = l.to - l.from;
        up.y = 0.0f;
        up = glm::length(up) > 1e-4f ? glm::normalize(up) : engine::Vector3(0.0f, 0.0f, 1.0f);
        const bool wantUp = target.y > Raised;
        // On the rungs: on up or back down, whichever way the target is.
        if (p.y > 0.15f && p.y < l.to.y - 0.15f) return wantUp ? l.to + up * 1.5f : l.from - up * 1.5f;
        if (wantUp != (p.y > Raised)) {
            if (wantUp) return FlatDistance(p, l.from) < 0.5f ? l.to + up * 1.5f : l.from;
            return FlatDistance(p, l.to) < 0.5f ? l.from - up * 1.5f : l.to;
        }
        // Below, not going up: a walk past the ladder's foot would start a climb, so pass it wide.
        if (!wantUp) {
            const engine::Vector3 seg(target.x - p.x, 0.0f, target.z - p.z);
            const float len = glm::length(seg);
            if (len > 1e-3f) {
                const engine::Vector3 dir = seg / len;
                const engine::Vector3 toFoot(l.from.x - p.x, 0.0f, l.from.z - p.z);
                const float t = glm::dot(toFoot, dir);
                const engine::Vector3 closest = toFoot - dir * t;
                if (t > 0.0f && t < len && glm::length(closest) < 1.3f && glm::length(toFoot) > 1.0f) {
                    engine::Vector3 side =
                        glm::length(closest) > 1e-3f ? -glm::normalize(closest) : engine::Vector3(dir.z, 0.0f, -dir.x);
                    return l.from + side * 1.8f;
                }
            }
        }
    }
    // Beds are solid: a straight line through one on the way is walked round in front of its row (the side
    // toward the middle of the shop, where their rooms open). A server on the way is passed a step off its
    // row on this side, since it hands its linen to anyone brushing past.
    {
        const engine::Vector3 seg(target.x - p.x, 0.0f, target.z - p.z);
        const float len = glm::length(seg);
        auto inTheWay = [&](const engine::Vector3& at, float clearance) {
            if (len < 1e-3f || FlatDistance(at, target) < 0.5f || std::fabs(at.y - p.y) > 1.0f) return false;
            const engine::Vector3 dir = seg / len;
            const engine::Vector3 to(at.x - p.x, 0.0f, at.z - p.z);
            const float along = glm::dot(to, dir);
            return along > 0.0f && along < len && glm::length(to - dir * along) < clearance;
        };
        // Round a server on whichever side keeps clear of the other servers, never through the server itself.
        auto round = [&](const engine::Vector3& at) -> engine::Vector3 {
            const engine::Vector3 dir = seg / len, across(dir.z, 0.0f, -dir.x);
            const float start = std::min(0.9f, FlatDistance(p, at) - 0.05f);
            engine::Vector3 best = at;
            float bestScore = -1e9f;
            for (float sideSign : {1.0f, -1.0f}) {
                const engine::Vector3 c = at + across * (1.7f * sideSign);
                float score = 100.0f;
                for (const SeenServer& other : view.servers)
                    if (FlatDistance(other.position, at) > 0.1f && std::fabs(other.position.y - p.y) < 1.0f)
                        score = std::min(score, FlatDistance(other.position, c));
                // The way to the side point passes the server no closer than the player stands now.
                const engine::Vector3 leg(c.x - p.x, 0.0f, c.z - p.z), toAt(at.x - p.x, 0.0f, at.z - p.z);
                const float legLength = std::max(glm::length(leg), 1e-3f);
                const float t = std::clamp(glm::dot(toAt, leg) / legLength, 0.0f, legLength);
                if (glm::length(toAt - leg / legLength * t) < start) score -= 1000.0f;
                score -= 0.1f * FlatDistance(c, p);
                if (score > bestScore) bestScore = score, best = c;
            }
            return {best.x, p.y, best.z};
        };
        for (const SeenBed& bed : view.beds)
            if (inTheWay(bed.position, 1.3f)) {
                const float front = bed.position.z - (bed.position.z > 0.0f ? 2.4f : -2.4f);
                if (std::fabs(p.z - front) > 0.5f) return {p.x, p.y, front};
                return {target.x, p.y, front};
            }
        for (const SeenServer& server : view.servers)
            if (inTheWay(server.position, 1.4f)) return round(server.position);
    }
    // Water between here and there: round one of its ends when that is clearly shorter, else over the bridge,
    // entered from its end. (An end may meet a wall, hence the bridge's head start.)
    if (view.bridge) {
        const SeenStrip* blocked = nullptr;
        const float length = FlatDistance(p, target);
        for (const SeenStrip& w : view.water)
            for (float s = 0.0f; s <= length && !blocked; s += 0.25f)
                if (w.Contains(p + (target - p) * (length > 0.0f ? s / length : 0.0f), 0.5f)) blocked = &w;
        if (blocked) {
            const SeenCrossing& b = *view.bridge;
            const SeenStrip& w = *blocked;
            const engine::Vector3 across(w.along.z, 0.0f, -w.along.x);
            auto alongOf = [&](const engine::Vector3& q) { return glm::dot(q - w.centre, w.along); };
            auto acrossOf = [&](const engine::Vector3& q) { return glm::dot(q - w.centre, across); };
            const float sp = alongOf(p) >= 0.0f ? 1.0f : -1.0f, st = alongOf(target) >= 0.0f ? 1.0f : -1.0f;
            auto corner = [&](float side, float end) {
                engine::Vector3 c =
                    w.centre + across * (side * (w.halfWidth + 0.8f)) + w.along * (end * (w.halfLength + 0.8f));
                c.y = p.y;
                return c;
            };
            const float viaBridge = std::min(FlatDistance(p, b.from) + FlatDistance(b.to, target),
                                             FlatDistance(p, b.to) + FlatDistance(b.from, target)) +
                                    FlatDistance(b.from, b.to);
            float bestEnd = std::numeric_limits<float>::max(), side = 1.0f;
            for (float s : {1.0f, -1.0f}) {
                const float d = FlatDistance(p, corner(s, sp)) + FlatDistance(corner(s, sp), corner(s, st)) +
                                FlatDistance(corner(s, st), target);
                if (d < bestEnd) bestEnd = d, side = s;
            }
            if (bestEnd + 3.0f < viaBridge) {
                // Past the end already: on to the corner on the far side.
                if (acrossOf(p) * side > w.halfWidth + 0.3f) return corner(side, st);
                return corner(side, sp);
            }
            // The far end is the one on the target's side of the water, however far along the player is.
            const bool fromNear = FlatDistance(target, b.to) < FlatDistance(target, b.from);
            const engine::Vector3 nearEnd = fromNear ? b.from : b.to, farEnd = fromNear ? b.to : b.from;
            engine::Vector3 along = farEnd - nearEnd;
            along.y = 0.0f;
            const float span = glm::length(along);
            along = span > 1e-4f ? along / span : engine::Vector3(0.0f, 0.0f, 1.0f);
            const engine::Vector3 d = p - nearEnd;
            const float on = glm::dot(d, along);
            const float off = glm::length(d - along * on);
            // On the bridge (or lined up at its end): straight across and a step beyond.
            if (off < 0.4f && on > -1.0f) return farEnd + along * 1.0f;
            return nearEnd - along * 0.8f;
        }
    }
    return target;
}

bool AutoplayBot::WalkTo(const ShopView& view, const engine::Vector3& target, float radius, double now) {
    engine::Vector3 to = target - view.player;
    // Under the raised floor is not on it.
    const bool sameLevel = std::fabs(to.y) < 1.0f;
    to.y = 0.0f;
    if (sameLevel && glm::length(to) <= radius) {
        _finger.Up();
        return true;
    }
    const engine::Vector3 way0 = Waypoint(view, target);
    if (_options.trace)
        std::fprintf(stderr, "  walk to (%.2f, %.2f) via (%.2f, %.2f)\n", target.x, target.z, way0.x, way0.z);
    to = way0 - view.player;
    to.y = 0.0f;
    const float distance = std::max(glm::length(to), 1e-3f);
    // Not moving while the finger pulls: something is in the way, so go round it for a moment.
    // Creeping along a wall counts as not moving: a few centimetres a look would never look stuck.
    if (glm::length(view.player - _lastPosition) > 0.3f) {
        _lastPosition = view.player;
        _lastMoved = now;
        _stuckCount = 0;
    } else if (_finger.IsDown() && now - _lastMoved > 1.0 && now >= _detourUntil) {
        // A press that a panel took (the start panel closes on any press) does not walk until the finger
        // is lifted, so lift it as well: the next look presses again. Round the obstacle to one side, then
        // the other, then back out.
        _finger.Up();
        ++_stuckCount;
        const engine::Vector3 dir = to / distance;
        const engine::Vector3 side(-dir.z, 0.0f, dir.x);
        _detour = _stuckCount % 3 == 1 ? side : _stuckCount % 3 == 2 ? -side : -dir;
        _detourUntil = now + 0.8;
        _lastMoved = now;
        return false;
    }
    const engine::Vector3 way = now < _detourUntil ? _detour : to / distance;
    // The joystick's frame: screen up walks along view.screenUp, screen right a quarter turn clockwise of it.
    const engine::Vector3 up = view.screenUp;
    const engine::Vector3 right(up.z, 0.0f, -up.x);
    engine::Vector2 drag(glm::dot(way, right), glm::dot(way, up));
    if (glm::length(drag) < 1e-4f) drag = {0.0f, 1.0f};
    // Slow down on the last stretch so as not to overshoot a small spot.
    const float pull = Reach * std::clamp(distance / 1.2f, 0.35f, 1.0f);
    const engine::Vector2 screen = _engine.GetInput().ScreenSize();
    const engine::Vector2 anchor = Anchor * screen;
    if (!_finger.IsDown()) {
        // A lift and a press in one frame reach the joystick as a press it drops at once (it sees the lift
        // too): a thumb that just came up presses again at the next look.
        if (_downAtLook) return false;
        _finger.Down(anchor);
        // The stand-still clock starts with the press: a press after a detour must get to pull the way it
        // means before it counts as blocked again.
        _lastMoved = now;
        return false;
    }
    _finger.MoveTo(anchor + glm::normalize(drag) * pull * screen);
    return false;
}

}  // namespace game::autoplay
