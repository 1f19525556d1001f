// The game's one entry to the publisher's services: ads (interstitial, banner, rewarded), attribution events
// and analytics events. One live facade per run, on an object that survives scene loads; everything else
// goes through its static operations.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class AdTimer;
struct PublishingConfig;

class VelkaPublishing : public engine::Component {
    ENGINE_COMPONENT(VelkaPublishing, engine::Component)
public:
    enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

    // --- Configuration (the secrets among them are never logged or shown)
    std::string adjustAppToken;
    int adjustLogLevel = 3;  // verbose 1 … suppress 7
    std::string maxSDKKey;
    std::string maxIOSInterstitialAdUnitId, maxIOSBannerAdUnitId, maxIOSRewardedAdUnitId;
    std::string maxAndroidInterstitialAdUnitId, maxAndroidBannerAdUnitId, maxAndroidRewardedAdUnitId;
    bool showBannerAd = true;  // also changed by ShowBannerAd and HideBannerAd
    bool maxVerboseLogging = false;

    // Copies the configuration onto the facade and its ad timer (before the object wakes).
    void Configure(const PublishingConfig& config);

    // --- Static operations
    static void TrackAdjustEvent(const std::string& adjustEventToken);
    [[deprecated("Use TrackAdjustEvent")]] static void TrackEvent(const std::string& adjustEventToken);
    static void TrackGAProgressEvent(ProgressionStatus status, const std::string& progress,
                                     std::optional<int> score = std::nullopt);
    static void TrackGACustomEvent(const std::string& eventName, std::optional<float> eventValue = std::nullopt);
    static void ShowAppLovinMediationDebugger();
    static bool IsInterstitialAdReady();
    static void ShowInterstitialAd();
    static void ShowBannerAd();
    static void HideBannerAd();
    // Screen pixels; 0 without a facade or while the banner is switched off.
    static float GetBannerAdHeight();
    static bool IsRewardedAdReady();
    static void ShowRewardedAd();

    // The ad timer on the live facade's object (none without a facade).
    static game::AdTimer* AdTimer();

    // --- Events, raised only when they have a subscriber
    static engine::Event<>& OnBeforeShowInterstitialEvent();
    static engine::Event<>& OnAfterHideInterstitialEvent();
    static engine::Event<>& OnBeforeShowRewardedAdEvent();
    static engine::Event<>& OnAfterHideRewardedAdEvent();
    static engine::Event<>& OnReceiveRewardEvent();

    // The one live facade, if any.
    static VelkaPublishing* Instance();
    bool IsBannerAdInitialized() const { return _isBannerAdInitialized; }

    void Awake() override;

private:
    // References, not copies: the safe area asks for the banner every frame.
    static const std::string& InterstitialAdUnitId();
    static const std::string& BannerAdUnitId();
    static const std::string& RewardedAdUnitId();
    void OnAdsSdkReady();
    void InitializeAds();

    bool _isBannerAdInitialized = false;
};

}  // namespace game
