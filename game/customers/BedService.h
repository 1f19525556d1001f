// The hand-over at a dirty bed: one item of the kind it wants leaves the carrier, the bed is clean, and a
// new customer is sent unless a VIP is already on its way. The player's trigger uses it, and so can tests.
#pragma once

namespace game {

class Bed;
class Player;

class BedService {
public:
    // False, and nothing changes, when the bed is clean or the player carries none of its kind.
    static bool HandOver(Player& player, Bed& bed);
};

}  // namespace game
