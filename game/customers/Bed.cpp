/*
 * Switches a bed between clean and dirty, shows the matching models and draws whether a VIP is
 * sent for it. Dirty ends with the draw; Initialization undoes the dirt, then tells the assistant
 * on its way and the waiting VIP. Cleaning leaves the VIP flag as it was, so it can still be read
 * afterwards to decide whether another customer is needed.
 */
#include "game/customers/Bed.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/assistants/Assistant.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerMove.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}
void Paint(const std::vector<engine::Ref<engine::Renderer>>& renderers, const engine::MaterialRef& material) {
    for (const auto& r : renderers)
        if (r) r->SetMaterial(material);
}
}  // namespace

// Looks the scheduler up again as long as the stored reference is empty, and may return null, so
// callers test the result.
CustomerMove* Bed::CustomerMoveScript() {
    if (!_customerMoveScript)
        if (engine::GameObject* go = GetScene().FindWithTag("CustomerMove"))
            _customerMoveScript = go->GetComponent<CustomerMove>();
    return _customerMoveScript.Get();
}

void Bed::Start() {
    CustomerMoveScript();
    // Taken once: Position() is zero before Start and does not follow later moves.
    _position = transform.Position();
}

// --- Cleaning and dirt

void Bed::Initialization() {
    _isBlank = true;
    Show(baseModel, true);
    Show(sheetsModel, true);
    for (const auto& model : yogosiModels) Show(model, false);
    // The bed already counts as blank when the assistant is redirected. The reference is cleared
    // after the call, so anything assigned to it meanwhile is dropped.
    if (Assistant* assistant = ComingAssistant.Get()) assistant->ChangeDestination();
    ComingAssistant = nullptr;
    if (_isVip)
        if (Customer* vip = TargetVipCustomer.Get()) vip->VipComeIn();
}

void Bed::Dirty() {
    Show(baseModel, false);
    Show(sheetsModel, false);
    const int count = static_cast<int>(yogosiModels.size());
    std::vector<int> candidates;
    if (count > 0) {
        Show(yogosiModels[0], false);
        candidates.push_back(0);
    }
    // Pattern 0 adds nothing, as the standard dirt is already a candidate. Patterns 2 and 2 with
    // three models give the candidates 0, 2, 2, so model 2 is listed twice.
    for (int pattern : {_yogosiPattern1, _yogosiPattern2})
        if (pattern > 0 && pattern < count) {
            Show(yogosiModels[static_cast<std::size_t>(pattern)], false);
            candidates.push_back(pattern);
        }
    if (!candidates.empty()) {
        // While recording, the first pattern is used if it names a model, otherwise model 0.
        const int chosen = IsRecording ? (_yogosiPattern1 > 0 && _yogosiPattern1 < count ? _yogosiPattern1 : 0)
                                       : engine::Random::Pick(candidates);
        Show(yogosiModels[static_cast<std::size_t>(chosen)], true);
    }
    _isBlank = false;
    // Cleared before the lottery, so that whatever the scheduler sets on this bed during the draw
    // is kept.
    ComingAssistant = nullptr;
    TargetVipCustomer = nullptr;
    VipLottery();
}

int Bed::ShownYogosiModel() const {
    for (std::size_t i = 0; i < yogosiModels.size(); ++i)
        if (const engine::GameObject* go = yogosiModels[i].Get(); go && go->ActiveSelf()) return static_cast<int>(i);
    return -1;
}

// --- VIP customers

void Bed::VipLottery() {
    // With lotteries off no VIP is on its way here (one is only sent to a bed that just became dirty, or
    // was given up on), so the flag must not linger: a bed cleaned as a VIP bed gets no new customer, and
    // without a VIP coming it would stay empty for good.
    if (!enabledVip) {
        _isVip = false;
        return;
    }
    const int n = engine::Random::Range(0, 100);
    // A rate of 30 wins on draws up to 29 and loses from 30; a rate of 0 loses even on a draw of
    // 0.
    if (VipRate > static_cast<float>(n)) {
        _isVip = true;
        if (CustomerMove* scheduler = CustomerMoveScript())
            scheduler->SetCustomerMove(*this);
        else
            engine::Log::Warning("Bed {}: no customer scheduler tagged CustomerMove, so no VIP can come", Index);
    } else {
        _isVip = false;
    }
}

void Bed::VipTutorial() {
    _isVip = true;
    if (CustomerMove* scheduler = CustomerMoveScript())
        scheduler->SetCustomerMove(*this);
    else
        engine::Log::Warning("Bed {}: no customer scheduler tagged CustomerMove, so no VIP can come", Index);
}

// --- Stage settings

void Bed::SetPattern(int& field, int pattern) {
    // Checked against the models present now, so the list must be filled before patterns are set:
    // with three models 0 to 2 are kept, with none every pattern is ignored.
    if (pattern >= 0 && pattern < static_cast<int>(yogosiModels.size())) field = pattern;
}

void Bed::SetYogosiPattern1(int pattern) {
    SetPattern(_yogosiPattern1, pattern);
}

void Bed::SetYogosiPattern2(int pattern) {
    SetPattern(_yogosiPattern2, pattern);
}

void Bed::SetSheetsMaterial(const engine::MaterialRef& material) {
    Paint(sheetsRendererList, material);
}

void Bed::SetCoffeeSheetsMaterial(const engine::MaterialRef& material) {
    Paint(coffeeSheetsRendererList, material);
}

void Bed::SetIceSheetsMaterial(const engine::MaterialRef& material) {
    Paint(iceSheetsRendererList, material);
}

}  // namespace game
