// A bed customers lie on: clean and free, or dirty and waiting for the one item kind it wants.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/ItemType.h"

namespace game {

class Customer;
class CustomerMove;
class Assistant;

class Bed : public engine::Component {
    ENGINE_COMPONENT(Bed, engine::Component)
public:
    bool IsRecording = false;  // the dirt shown is fixed instead of random
    int Index = 0;             // position in the stage controller's bed list; also addresses the bed's walks
    bool IsBlank() const { return _isBlank; }
    bool IsVip() const { return _isVip; }
    ItemType TargetItemType = ItemType::None;  // the kind that cleans the bed
    engine::Ref<Customer> TargetVipCustomer;   // the VIP sent here, until the bed is dirty again
    const engine::Vector3& Position() const { return _position; }
    engine::Ref<Assistant> ComingAssistant;  // the assistant on its way to clean it
    bool enabledVip = false;                 // VIP lotteries are allowed
    float VipRate = 0.0f;                    // percent

    // --- Scene configuration
    engine::Ref<engine::GameObject> baseModel, sheetsModel;     // shown while clean
    std::vector<engine::Ref<engine::GameObject>> yogosiModels;  // dirt: 0 standard, then the stage patterns
    std::vector<engine::Ref<engine::Renderer>> sheetsRendererList, coffeeSheetsRendererList, iceSheetsRendererList;

    // Cleans the bed; a VIP waiting beside it lies down.
    void Initialization();
    // Shows dirt, waits for service, and draws whether a VIP comes.
    void Dirty();
    void VipLottery();
    // Sends a VIP without a draw.
    void VipTutorial();
    // A valid dirt model index (0 to the number of dirt models - 1) is kept; anything else is ignored.
    void SetYogosiPattern1(int pattern);
    void SetYogosiPattern2(int pattern);
    int YogosiPattern1() const { return _yogosiPattern1; }
    int YogosiPattern2() const { return _yogosiPattern2; }
    void SetSheetsMaterial(const engine::MaterialRef& material);
    void SetCoffeeSheetsMaterial(const engine::MaterialRef& material);
    void SetIceSheetsMaterial(const engine::MaterialRef& material);

    // The dirt model shown now, or -1 (clean, or not yet opened).
    int ShownYogosiModel() const;
    // Open, dirty and showing it: a carrier with its kind can serve it now. A bed whose area is not open
    // yet is not blank either, but nobody can reach it.
    bool WaitsForService() const { return gameObject.ActiveInHierarchy() && !_isBlank && ShownYogosiModel() >= 0; }

    void Start() override;

private:
    CustomerMove* CustomerMoveScript();
    void SetPattern(int& field, int pattern);

    bool _isBlank = false;
    bool _isVip = false;
    engine::Vector3 _position{0.0f};
    int _yogosiPattern1 = 0;
    int _yogosiPattern2 = 0;
    engine::Ref<CustomerMove> _customerMoveScript;
};

}  // namespace game
