// The carried stock and the backpack: counts and stacked objects change together, in put and pop.
// Below them, what the player does every frame and with each trigger volume it touches.
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/contribution/ContributionArea.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/core/Helper.h"
#include "game/core/ItemTypeExtension.h"
#include "game/core/MasterData.h"
#include "game/customers/Bed.h"
#include "game/customers/BedService.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerMove.h"
#include "game/player/Cashier.h"
#include "game/player/Collectable.h"
#include "game/player/HumanAnimation.h"
#include "game/player/ItemBox.h"
#include "game/player/PlayerGradeUpArea.h"
#include "game/player/PlayerMove.h"
#include "game/player/StackLayout.h"
#include "game/sound/Sound.h"
#include "game/stage/Game.h"
#include "game/stage/Goal.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {
const engine::Quaternion Identity{1.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

// --- Reads

PlayerState& Player::State() const {
    return PermanentStore::Instance().player;
}

// Creates an empty stock on first use and keeps it in the permanent state, so callers get a
// reference into that state and their changes stay, even though this method is const.
PlayerStock& Player::Stock() const {
    PlayerState& state = State();
    if (!state.stock) state.stock = PlayerStock{};
    return *state.stock;
}

int Player::TotalFieldItems() const {
    const std::vector<int>& items = Stock().fieldItems;
    return std::accumulate(items.begin(), items.end(), 0);
}

int Player::StackHeight() const {
    const std::vector<int>& heights = MasterData::PlayerMaxStackHeightOfGrade();
    const int grade = State().grade;
    if (grade < 0 || grade >= static_cast<int>(heights.size()))
        engine::ThrowArgumentOutOfRange("grade", "no stack height for grade " + std::to_string(grade) + " (" +
                                                     std::to_string(heights.size()) + " grades)");
    // A zero height in the grade table would divide by zero in the layout: one item per column instead.
    return std::max(1, heights[static_cast<std::size_t>(grade)]);
}

engine::Vector3 Player::SlotPosition(int index, int stackHeight) {
    return stack::SlotPosition(index, stackHeight);
}

game::Game* Player::GameScript() const {
    // The lookup is repeated on each call until it succeeds, then the kept reference answers. It
    // can still return null, so callers check the result.
    if (!_gameScript)
        if (engine::GameObject* go = GetScene().FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    return _gameScript.Get();
}

CustomerMove* Player::CustomerMoveScript() const {
    if (!_customerMoveScript)
        if (engine::GameObject* go = GetScene().FindWithTag("CustomerMove"))
            _customerMoveScript = go->GetComponent<CustomerMove>();
    return _customerMoveScript.Get();
}

// --- Start

void Player::Awake() {
    // UpdateFootfall starts and cancels the repeated step sound by this name, so the string has to
    // match the one used there.
    RegisterMethod("PlayFootfall", [this] { PlayFootfall(); });
}

void Player::Start() {
    GameScript();
    CustomerMoveScript();
    if (!playerMove) playerMove = gameObject.GetComponent<PlayerMove>();
    // The model may be switched off while it is being set up, so inactive ones count too.
    if (!modelNormal1) modelNormal1 = gameObject.GetComponentInChildren<HumanAnimation>(true);
    // Runs after the two lookups above, because it sets the speed through playerMove and switches
    // on the model through modelNormal1.
    UpdatePlayerGrade(State().grade);
    // A stumble in play moves the backpack there; the room for it is taken now.
    if (engine::Transform* parent = backpackreRecordingParent.Get()) parent->ReserveChildren(1);
    // Shown afresh, so its garden objects start in their outside state. The model is a child of the
    // character; were it the character itself, switching it off would stop the player too.
    if (HumanAnimation* model = modelNormal1.Get(); model && &model->gameObject != &gameObject) {
        model->gameObject.SetActive(false);
        UpdatePlayerModel();
    }
}

// --- Grade and model

float Player::CoolTimeOfGrade(int grade) {
    // Higher grades wait less: grade 0 gives 1 / 1.3, about 0.77, and grade 3 gives 1 / 5.2, about
    // 0.19.
    return 1.0f / ((static_cast<float>(grade) + 1.0f) * 1.3f);
}

void Player::UpdatePlayerGrade(int grade) {
    const std::vector<float>& speeds = MasterData::PlayerSpeedOfGrade();
    const std::vector<int>& stocks = MasterData::PlayerMaxStocksOfGrade();
    // Both tables are checked before anything is written, so a bad grade leaves the state as it
    // was.
    if (grade < 0 || grade >= static_cast<int>(stocks.size()) || grade >= static_cast<int>(speeds.size())) {
        std::string message = "no player grade row for ";
        message += std::to_string(grade);
        message += " (";
        message += std::to_string(stocks.size());
        message += " grades)";
        engine::ThrowArgumentOutOfRange("grade", message);
    }
    PlayerState& state = State();
    // Stored before the model and backpack are refreshed, since PlaceBackpackContainer and
    // StackHeight read the grade from the state.
    state.grade = grade;
    if (PlayerMove* move = playerMove.Get()) move->SetSpeed(speeds[static_cast<std::size_t>(grade)]);
    state.maxTotalStock = stocks[static_cast<std::size_t>(grade)];
    UpdatePlayerModel();
    RelayoutBackpack();
}

void Player::UpdatePlayerModel() {
    HumanAnimation* model = modelNormal1.Get();
    if (HumanAnimation* active = _activeModel.Get(); active && active != model) active->gameObject.SetActive(false);
    if (model) {
        model->gameObject.SetActive(true);
        model->SetIsStayingInGarden(false);
    }
    _activeModel = modelNormal1;
    PlaceBackpackContainer();
}

// --- Every frame

void Player::Update() {
    const float dt = engine::Time::deltaTime();
    UpdateFacingAndAnimator(dt);
    UpdateSaleEffect(dt);
    // Getup runs once, in the frame where the timer crosses zero; after that the timer is no
    // longer positive and this block is passed over.
    if (stumbleNum != 0 && _timeoutStumble > 0.0f) {
        _timeoutStumble -= dt;
        if (_timeoutStumble <= 0.0f) Getup();
    }
    UpdateFootfall();
}

void Player::UpdateFacingAndAnimator(float dt) {
    PlayerMove* move = playerMove.Get();
    if (!move) return;
    const engine::Vector3 mv = move->GetMoveVector();
    const float sqr = glm::dot(mv, mv);
    HumanAnimation* model = _activeModel.Get();
    bool climbShown = false;
    if (sqr > 0.0001f) {
        if (move->Climbing()) {
            transform.SetLocalEulerAngles(move->ClimbingAngles());
            // Moving along z picks the climbing direction; with no z part the last speed stays
            // set.
            if (model && mv.z != 0.0f) model->SetClimbSpeed(mv.z > 0.0f ? 1.0f : -1.0f);
            climbShown = true;
        } else {
            const engine::Vector3 flat{mv.x, 0.0f, mv.z};
            // A move straight up or down has no heading, and normalizing a zero vector would give
            // an unusable rotation.
            if (glm::dot(flat, flat) > 1e-8f) {
                // The same share of the turn per 0.01 s whatever the frame length.
                const float t = 1.0f - std::pow(0.8f, dt / 0.01f);
                const engine::Quaternion target = engine::math::LookRotation(glm::normalize(flat));
                // One 0.02 s frame turns 0.36 of the way, the same as two 0.01 s frames that each
                // turn 0.2 of what remains.
                transform.SetRotation(glm::normalize(glm::slerp(transform.Rotation(), target, t)));
            }
        }
    } else if (move->Climbing()) {
        if (model) model->SetClimbSpeed(0.0f);
        climbShown = true;
    }
    if (!model) return;
    model->SetSqrSpeed(sqr);
    model->SetIsClimb(climbShown);
    model->SetIsJump(move->Jump());
}

void Player::UpdateSaleEffect(float dt) {
    _effectTimeoutMoney = std::max(0.0f, _effectTimeoutMoney - dt);
    engine::ParticleSystem* sparkle = pickEffectMoney.Get();
    if (!sparkle) return;
    if (_effectTimeoutMoney > 0.0f) {
        // The emitter is asked first, so Play is called at the start of the effect rather than on
        // every frame while the timer runs.
        if (!sparkle->IsEmitting()) sparkle->Play();
    } else if (sparkle->IsEmitting()) {
        sparkle->Stop();
    }
}

void Player::UpdateFootfall() {
    PlayerMove* move = playerMove.Get();
    // Without a PlayerMove the player counts as slow, so running footsteps are cancelled as well.
    // The flag makes one InvokeRepeating match one CancelInvoke.
    const bool slow = !move || move->IsSlowerThan(IDLE_SPEED);
    if (!_isPlayingFootfall && !slow) {
        InvokeRepeating("PlayFootfall", FOOTFALL_FIRST_DELAY, FOOTFALL_INTERVAL);
        _isPlayingFootfall = true;
    } else if (_isPlayingFootfall && slow) {
        CancelInvoke("PlayFootfall");
        _isPlayingFootfall = false;
    }
}

void Player::PlayFootfall() {
    Sound::PlaySE(SE::Walk);
}

// --- Triggers

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject;
    if (go.CompareTag("Bed")) {
        Bed* bed = go.GetComponent<Bed>();
        if (bed && !bed->IsBlank() && BedService::HandOver(*this, *bed)) return;
    }
    // A stumble starts only when none is running, and a stumbleNum of 0 turns stumbling off.
    // Stumble sets the timer for variants 1 to 3, so touching more customers while down does not
    // start another.
    if (go.CompareTag("Customer") && _timeoutStumble <= 0.0f && stumbleNum != 0) {
        Customer* customer = Helper::FindLowestAncestor<Customer>(other.transform);
        Stumble();
        if (customer) customer->Angry(transform);
    }
    if (go.CompareTag("PlayerGradeUpArea")) {
        PlayerGradeUpArea* area = go.GetComponent<PlayerGradeUpArea>();
        const int next = State().grade + 1;
        // A grade set past the areas (by the debug menu) leaves nothing to grow into: keep the area.
        if (next >= static_cast<int>(MasterData::PlayerMaxStocksOfGrade().size())) {
            engine::Log::Warning("{}: already at the last grade; {} is left for later", gameObject.Name(), go.Name());
            return;
        }
        if (area) area->GradeUp();
        // The area names the object to be marked as done; without an area component, the touched
        // object itself is searched for one.
        if (OnceOnlyObject* once = area ? area->OnceOnly() : go.GetComponent<OnceOnlyObject>()) once->Done();
        UpdatePlayerGrade(next);
        if (Game* game = GameScript()) game->PlayGradeUpEffectAt(transform.Position());
    }
}

void Player::OnTriggerStay(engine::Collider& other) {
    engine::GameObject& go = other.gameObject;
    if (go.CompareTag("Collectable")) {
        if (Collectable* c = go.GetComponent<Collectable>()) {
            const int n = c->putCount;
            const game::ItemType kind = c->itemType;
            // The whole batch must fit: with 8 carried and a limit of 10, a putCount of 3 takes
            // nothing. Money is not measured by n, only by whether its limit is already reached.
            if (CanPutItem(kind, n)) {
                if (kind == game::ItemType::Money) {
                    if (Game* game = GameScript()) game->PlayAddMoneyEffectAt(transform.Position(), n);
                } else {
                    // Stock items wait for the cool time of the grade, and a false result ends
                    // this call before anything is put. Money skips the wait and plays its effect
                    // instead.
                    if (!c->SetCoolTime(CoolTimeOfGrade(State().grade))) return;
                    c->ResetCoolTime();
                }
                // An object that is not picked up itself is not stacked: the null makes PutItem
                // create a new one for each unit of a kind other than Money.
                Collectable* taken = c->isPickUp ? c : nullptr;
                for (int i = 0; i < n; ++i) PutItem(kind, taken);
            }
        }
    }
    PlayerMove* move = playerMove.Get();
    // From here on a player with a PlayerMove must be nearly still, so walking across an area,
    // goal or cashier triggers nothing, while collecting above works on the move.
    if (move && !move->IsSlowerThan(IDLE_SPEED)) return;
    if (go.CompareTag("ContributionArea")) {
        if (ContributionArea* area = go.GetComponent<ContributionArea>()) area->OnPlayerStay();
    } else if (go.CompareTag("Goal")) {
        if (Goal* goal = go.GetComponent<Goal>()) goal->OnPlayerStay();
    } else if (go.CompareTag("Cashier")) {
        Game* game = GameScript();
        game::Cashier* cashier = game ? game->Cashier() : nullptr;
        const int money = cashier ? cashier->GetMoney() * MONEY_PER_UNIT : 0;
        // A non-zero amount means that both the stage controller and the cashier were found, so
        // game needs no check inside.
        if (money != 0) {
            // One count change for the whole heap: past the carried-money limit too, as a payment is owed.
            AddStock(game::ItemType::Money, money);
            game->PlayAddMoneyEffectAt(transform.Position(), money);
        }
    }
}

void Player::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject.CompareTag("Collectable")) return;
    if (Collectable* c = other.gameObject.GetComponent<Collectable>()) c->ResetCoolTime();
}

// --- Stumble

void Player::Stumble() {
    // The stumbleNum picks how long the player is down, how it is pushed and when the stock falls.
    // Control returns in Getup, which Update calls once the timer has run out.
    struct Variant {
        float timeout, distance, pushSeconds;
        bool sideways, dropAgainAtPushEnd;
    };
    Variant v{};
    float dropAfter = 0.0f;
    switch (stumbleNum) {
        case 1:
            v = {2.5f, 2.0f, 1.0f, false, false};
            dropAfter = DropTime1;
            break;
        case 2:
            v = {2.5f, -1.75f, 0.5f, false, true};
            dropAfter = DropTime2;
            break;
        case 3:
            // Pushes along the right vector, and the 1.5 s push takes half of the 3 s the player
            // stays down.
            v = {3.0f, 2.0f, 1.5f, true, true};
            dropAfter = DropTime3;
            break;
        default:
            // No timer would ever bring the player back up: stay on the feet instead.
            return;
    }
    _timeoutStumble = v.timeout;
    const engine::Vector3 direction = v.sideways ? transform.Right() : transform.Forward();
    const engine::Vector3 push = direction * v.distance;
    engine::Ref<Player> self(this);
    std::function<void()> atPushEnd;
    // The end of the push drops the stock besides the delayed drop below; whichever comes later
    // throws only what is carried by then.
    if (v.dropAgainAtPushEnd)
        atPushEnd = [self] {
            if (Player* p = self.Get()) p->DropAllSheets();
        };
    if (PlayerMove* move = playerMove.Get()) {
        move->Push(push, v.pushSeconds, std::move(atPushEnd));
    } else {
        engine::Tween t = engine::Tweens::Move(transform, transform.Position() + push, v.pushSeconds)
                              .SetEase(engine::Ease::Linear)
                              .SetLink(gameObject);
        if (atPushEnd) t.OnComplete(std::move(atPushEnd));
    }
    StartCoroutine(Helper::DelayCoroutine(dropAfter, [this] { DropAllSheets(); }));
    if (HumanAnimation* model = _activeModel.Get()) {
        model->SetIsStumble(true);
        model->SetStumbleNum(stumbleNum);
    }
    if (PlayerMove* move = playerMove.Get()) move->SetEnabled(false);
    // Taken off the body for the stumble; Getup puts it back through UpdatePlayerModel, which ends
    // in PlaceBackpackContainer.
    if (engine::GameObject* container = backpackContainer.Get())
        container->transform.SetParent(backpackreRecordingParent.Get(), true);
}

void Player::Getup() {
    if (HumanAnimation* model = _activeModel.Get()) model->SetIsStumble(false);
    if (PlayerMove* move = playerMove.Get()) move->SetEnabled(true);
    UpdatePlayerModel();
}

void Player::DropAllSheets() {
    for (game::ItemType kind : ItemTypeExtension::FieldItemTypes()) {
        const std::vector<int>& items = Stock().fieldItems;
        const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(kind));
        // Read before the loop, since each AddStock lowers the stored count. Comparing i against
        // the live count would stop halfway: with 4 carried, i would reach 2 just as the count
        // fell to 2.
        const int n = index < items.size() ? items[index] : 0;
        for (int i = 0; i < n; ++i) {
            if (!CanPopItem(kind, 1)) break;
            Collectable* item = PopBackpack(kind);
            AddStock(kind, -1);
            if (item) ThrowAway(*item);
        }
    }
}

void Player::ThrowAway(Collectable& item) {
    engine::Transform& t = item.transform;
    const engine::Vector3 p = t.Position();
    const engine::Vector2 a = engine::Random::InsideUnitCircle();
    const engine::Vector2 b = engine::Random::InsideUnitCircle();
    // Each axis comes from its own sample, so the landing point lies within 2 units on x and on z,
    // at height 0.
    const engine::Vector3 landing{p.x + 2.0f * a.x, 0.0f, p.z + 2.0f * b.y};
    const engine::Vector3 flat{landing.x - p.x, 0.0f, landing.z - p.z};
    if (glm::dot(flat, flat) > 1e-8f) t.SetRotation(engine::math::LookRotation(glm::normalize(flat)));
    // From (0, 1, 0) to a landing at (2, 0, 0) this is (1.4, 0.3, 0): a high arc covers 70 percent
    // of the way, and a low one the rest.
    const engine::Vector3 mid = p + 0.7f * (landing - p);
    engine::Ref<engine::GameObject> thrown(&item.gameObject);
    engine::Ref<Player> self(this);
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.Append(engine::Tweens::Jump(t, mid, 2.0f, 1, DROP_JUMP_SECONDS)
                   .SetEase(engine::Ease::Linear)
                   .SetLink(item.gameObject));
    seq.Append(engine::Tweens::Jump(t, landing, 0.5f, 1, DROP_LAND_SECONDS)
                   .SetEase(engine::Ease::Linear)
                   .SetLink(item.gameObject));
    seq.SetLink(item.gameObject);
    seq.OnComplete([self, thrown] {
        Player* player = self.Get();
        if (!player) return;
        player->StartCoroutine(Helper::DelayCoroutine(DROP_DESTROY_DELAY, [thrown] {
            if (engine::GameObject* go = thrown.Get()) go->GetScene().Destroy(*go);
        }));
    });
}

// --- Selling at the goal counter

void Player::OnSellItemToGoal(game::ItemType itemType) {
    const int itemIndex = ItemTypeExtension::GetItemIndex(itemType);
    if (itemIndex < 0)
        engine::ThrowArgumentOutOfRange(
            "itemType", "sales are counted by item kind: " + std::to_string(static_cast<int>(itemType)));
    std::vector<int>& sold = State().soldItems;
    const auto index = static_cast<std::size_t>(itemIndex);
    // The list grows on demand: with 2 entries and index 4 it becomes 5 long, the new ones
    // starting at 0.
    if (index >= sold.size()) sold.resize(index + 1, 0);
    sold[index] += 1;
    if (Game* game = GameScript()) game->UpdateDisplayCounts();
    // Set rather than added to, so quick sales keep the sparkle going but do not pile up its time.
    _effectTimeoutMoney = SALE_EFFECT_SECONDS;
}

// --- Checks

bool Player::CanPutItem(game::ItemType itemType, int count) const {
    // The count is ignored for money: anything below the limit allows the whole batch, which may
    // end above it.
    if (itemType == game::ItemType::Money) return Stock().money < MAX_CARRIED_MONEY;
    return TotalFieldItems() + count <= State().maxTotalStock;
}

bool Player::CanPopItem(game::ItemType itemType, int count) const {
    if (itemType == game::ItemType::None) return false;
    if (itemType == game::ItemType::Money) return Stock().money - count >= 0;
    if (!ItemTypeExtension::IsFieldItem(itemType)) return false;
    const std::vector<int>& items = Stock().fieldItems;
    const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(itemType));
    // A list too short to hold this kind counts as zero carried rather than causing an
    // out-of-range read.
    const int carried = index < items.size() ? items[index] : 0;
    return carried - count >= 0;
}

// --- Put and pop

void Player::PutItem(game::ItemType itemType, Collectable* item) {
    // A given object travels to its slot; with none, a fresh one is made and placed at once. The
    // stacking comes before the count, so an exception on the way leaves the count unchanged.
    if (itemType != game::ItemType::Money) {
        Collectable* carried = item;
        const bool skipMotion = item == nullptr;
        if (!carried) {
            Game* game = GameScript();
            if (!game) throw std::logic_error("Player::PutItem without an object needs the stage controller");
            carried = &game->InstantiateCollectable(itemType, nullptr, false);
        } else {
            // Its trigger would ride along on the player's back and keep offering it for pick-up.
            item->DisableCollider();
        }
        PutToBackpack(itemType, *carried, skipMotion, false);
    } else if (item) {
        item->Mow();
    }
    AddStock(itemType, 1);
}

Collectable* Player::PopItem(game::ItemType itemType) {
    // The count falls even if no object of the kind is stacked, so callers need CanPopItem first
    // and must expect null.
    Collectable* item = PopBackpack(itemType);
    AddStock(itemType, -1);
    return item;
}

void Player::AddStock(game::ItemType itemType, int count) {
    // Changes the count alone, by a negative number for a pop. The stacked objects are handled by
    // PutToBackpack and PopBackpack, so for field items the two have to be used in step.
    Stock().Add(itemType, count);
    if (HumanAnimation* model = _activeModel.Get()) model->SetIsItem(TotalFieldItems() > 0);
    if (Game* game = GameScript()) game->UpdateDisplayCounts();
}

void Player::PutToBackpack(game::ItemType itemType, Collectable& item, bool skipMotion, bool skipSound) {
    if (!backpackContainer) throw std::logic_error("Player::PutToBackpack: the player has no backpack container");
    item.transform.SetParent(&backpackContainer->transform, true);
    _backpack.push_back(
        {itemType, engine::Ref<Collectable>(&item), engine::Ref<ItemBox>(item.gameObject.GetComponent<ItemBox>())});
    // Taken after the push, so it is the new entry's own slot, and the layout already counts it.
    const int putIndex = static_cast<int>(_backpack.size()) - 1;
    if (skipMotion) {
        AdjustBackpackPositionAt(putIndex, true, nullptr);
        OnPutArrived(itemType, putIndex, skipSound);
        return;
    }
    engine::Ref<Player> self(this);
    AdjustBackpackPositionAt(putIndex, false, [self, itemType, putIndex, skipSound] {
        if (Player* player = self.Get()) player->OnPutArrived(itemType, putIndex, skipSound);
    });
}

void Player::OnPutArrived(game::ItemType itemType, int putIndex, bool skipSound) {
    if (!skipSound) PlayBackpackSound(itemType);
    UpdateItemBoxContentsAppearanceAt(putIndex);
    // The new item may now stand on the one before it, which then has to hide its contents. For
    // the first item this is index -1, which is ignored.
    UpdateItemBoxContentsAppearanceAt(putIndex - 1);
}

Collectable* Player::PopBackpack(game::ItemType itemType) {
    int removed = -1;
    // Searched from the end, so the last one put in leaves first: with kinds A, B, A, B stacked,
    // popping A removes index 2.
    for (int i = static_cast<int>(_backpack.size()) - 1; i >= 0; --i)
        if (_backpack[static_cast<std::size_t>(i)].itemType == itemType) {
            removed = i;
            break;
        }
    if (removed < 0) return nullptr;

    // Copied, not referenced, because the erase below would otherwise leave it pointing at another
    // entry.
    const BackpackEntry entry = _backpack[static_cast<std::size_t>(removed)];
    Collectable* item = entry.item.Get();
    if (item) {
        item->transform.SetParent(nullptr, true);
        // Ends a put motion still running, which would keep pulling the item towards its old slot.
        engine::Tweens::Kill(&item->transform);
        if (ItemBox* box = entry.box.Get()) box->ShowBoxContents();
    }
    _backpack.erase(_backpack.begin() + removed);

    const int count = static_cast<int>(_backpack.size());
    const int h = StackHeight();
    // Removing index 1 of 5 moves the entries behind it to 1, 2 and 3, so these are placed again.
    // The box check covers all entries, as a lower one can become uncovered.
    for (int i = removed; i < count; ++i) PlaceAt(i, h);
    for (int i = 0; i < count; ++i) UpdateItemBoxAt(i, h);
    return item;
}

// --- Layout

void Player::AdjustBackpackPositionAt(int index, bool skipMotion, std::function<void()> onComplete) {
    if (index < 0 || index >= static_cast<int>(_backpack.size()))
        engine::ThrowArgumentOutOfRange("index", std::to_string(index) + " of " + std::to_string(_backpack.size()));
    Collectable* item = _backpack[static_cast<std::size_t>(index)].item.Get();
    if (!item) return;  // destroyed behind the backpack's back: nothing to place
    // A placement supersedes any move still running, and drops that move's completion with it.
    stack::Place(item->transform, index, StackHeight(), skipMotion, BACKPACK_MOTION_DURATION, std::move(onComplete));
}

void Player::UpdateItemBoxContentsAppearanceAt(int index) {
    // An arrival passes the slot noted at put time and the one before it, so an index outside the
    // backpack is passed over here instead of throwing.
    if (index < 0 || index >= static_cast<int>(_backpack.size())) return;
    UpdateItemBoxAt(index, StackHeight());
}

void Player::UpdateItemBoxAt(int index, int h) {
    const int count = static_cast<int>(_backpack.size());
    ItemBox* box = _backpack[static_cast<std::size_t>(index)].box.Get();
    if (!box) return;
    if (stack::ShowsContents(index, count, h))
        box->ShowBoxContents();
    else
        box->HideBoxContents();
}

// A new grade can change the stack height, and with it the place that belongs to an index, so
// every entry is placed again without motion.
void Player::RelayoutBackpack() {
    const int h = StackHeight();
    for (int i = 0; i < static_cast<int>(_backpack.size()); ++i) {
        PlaceAt(i, h);
        UpdateItemBoxAt(i, h);
    }
}

void Player::PlaceAt(int index, int h) {
    Collectable* item = _backpack[static_cast<std::size_t>(index)].item.Get();
    if (!item) return;
    stack::Place(item->transform, index, h, true, 0.0f);
}

void Player::PlaceBackpackContainer() {
    engine::GameObject* container = backpackContainer.Get();
    if (!container) return;
    // Grade 0 and grades without a case use this parent; the latter also get a position of zero.
    engine::Transform* parent = backpackContainerGrade1Parent.Get();
    engine::Vector3 position{0.0f};
    switch (State().grade) {
        case 0:
            position = backpackContainerLocalPositionGrade1;
            break;
        case 1:
            parent = backpackContainerGrade2Parent.Get();
            position = backpackContainerLocalPositionGrade2;
            break;
        case 2:
            parent = backpackContainerGrade3Parent.Get();
            position = backpackContainerLocalPositionGrade3;
            break;
        case 3:
            parent = backpackContainerGrade4Parent.Get();
            position = backpackContainerLocalPositionGrade4;
            break;
        default:
            break;
    }
    engine::Transform& t = container->transform;
    t.SetParent(parent, true);
    t.SetLocalRotation(Identity);
    // Stops an earlier move of the container, so that two do not write its position at once when
    // the grade or model is refreshed quickly.
    engine::Tweens::Kill(&t);
    engine::Tweens::LocalMove(t, position, BACKPACK_MOTION_DURATION).SetEase(engine::Ease::Linear);
}

// --- Flight and sound

void Player::GatherAroundBackpack(engine::GameObject& item, std::function<void()> onComplete) {
    const engine::Vector3 target = backpackContainer ? backpackContainer->transform.Position() : transform.Position();
    engine::Transform* anchor = backpackLockedRotationAnchor.Get();
    engine::Ref<engine::Transform> previousParent(item.transform.Parent());
    const bool hadParent = item.transform.Parent() != nullptr;
    item.transform.SetParent(anchor, true);
    // The flight runs in the anchor's space, so the item follows the anchor if it moves; the
    // target itself is fixed at the start. Without an anchor the world position is used.
    const engine::Vector3 local = anchor ? anchor->InverseTransformPoint(target) : target;
    engine::Ref<engine::GameObject> flying(&item);
    engine::Tweens::LocalMove(item.transform, local, GATHER_DURATION)
        .SetEase(engine::Ease::InSine)
        .SetLink(item)
        .OnComplete([flying, previousParent, hadParent, onComplete = std::move(onComplete)] {
            engine::GameObject* go = flying.Get();
            // An object destroyed in flight ends here, and onComplete is not called.
            if (!go) return;
            // A parent that went away meanwhile leaves the object at the scene's root, never in the anchor.
            go->transform.SetParent(hadParent ? previousParent.Get() : nullptr, true);
            if (onComplete) onComplete();
        });
}

void Player::PlayBackpackSound(game::ItemType /*itemType*/) {
    // Like any routine, it does not run on a player that is switched off.
    if (!gameObject.ActiveInHierarchy()) return;
    Sound::PlaySE(SE::Pop);
    Sound::PlayVibration(PUT_VIBRATION_MILLISECONDS);
}

}  // namespace game
