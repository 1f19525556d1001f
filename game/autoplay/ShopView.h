// What a player sees of the shop at one moment: where they stand, what they carry (the stock panel), the beds
// and what each wants (their balloons), the item servers, the cashier's heap, the areas and their costs (the
// floor balloons), the goal's remaining money and the panel on screen. The bot decides from this alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/ItemType.h"

namespace engine {
class Scene;
class Input;
}  // namespace engine

namespace game::autoplay {

struct SeenBed {
    engine::Vector3 position{0.0f};
    ItemType wants = ItemType::None;  // None: clean or taken
    bool vip = false;
};

struct SeenServer {
    ItemType kind = ItemType::None;
    engine::Vector3 position{0.0f};
};

struct SeenArea {
    std::string name;
    engine::Vector3 payPoint{0.0f};
    int cost = 0;          // the money the area asks in all
    bool payable = false;  // its balloon is up and the player's grade allows paying
};

struct SeenGradeUp {
    std::string name;
    engine::Vector3 position{0.0f};
};

// A strip the player cannot walk through (the water), as a rectangle on the floor.
struct SeenStrip {
    engine::Vector3 centre{0.0f};
    engine::Vector3 along{0.0f, 0.0f, 1.0f};  // unit, flat
    float halfLength = 0.0f;                  // along `along`
    float halfWidth = 0.0f;                   // across it
    bool Contains(const engine::Vector3& p, float margin) const;
};

// A way across: the bridge over the water, or the ladder up to a raised floor.
struct SeenCrossing {
    engine::Vector3 from{0.0f}, to{0.0f};  // its two ends (the ladder: foot and top)
};

struct ShopView {
    bool ready = false;  // the shop is loaded and the player is in it
    int stage = 0;       // 1-based
    bool cleared = false;
    engine::Vector3 player{0.0f};
    bool playerCanWalk = false;
    int money = 0;
    std::vector<int> carried;  // by field item index
    int carriedTotal = 0;
    int capacity = 0;
    int cashierWaiting = 0;  // money units on the heap
    engine::Vector3 cashier{0.0f};
    engine::Vector3 goal{0.0f};
    long goalRemaining = 0;  // money still to deliver
    std::vector<SeenBed> beds;
    std::vector<SeenServer> servers;
    std::vector<SeenArea> areas;
    std::vector<SeenGradeUp> gradeUps;
    std::vector<std::string> openAreas;      // names of the areas open now
    std::vector<engine::Vector3> customers;  // where the customers walk now
    // A panel wants a tap: where (the input's pixels) and whose it is.
    std::optional<engine::Vector2> tap;
    std::string panel;
    // Screen up on the joystick walks along this flat direction.
    engine::Vector3 screenUp{0.0f, 0.0f, 1.0f};

    std::vector<SeenStrip> water;
    std::optional<SeenCrossing> bridge, ladder;

    int Carried(ItemType kind) const;
    static ShopView Look(engine::Scene& scene, const engine::Input& input);
};

}  // namespace game::autoplay
