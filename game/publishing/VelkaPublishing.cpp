/*
 * Starts the publisher's ads, attribution and analytics and gives the rest of the game static
 * calls to reach them. Awake registers one facade in PublishingState and starts the ads SDK, whose
 * ready callback starts attribution, then the ad placements, then analytics. In a development
 * build the placements wait for one more callback, from the test mode attempt. The static ad calls
 * look up what they need each time and skip the SDK when it is missing. Configure has to run
 * before Awake, because Awake hands the SDK key on at once.
 */
#include "game/publishing/VelkaPublishing.h"

#include "engine/core/Build.h"
#include "engine/core/Log.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/publishing/AdTimer.h"
#include "game/publishing/AppLovinMaxWrapper.h"
#include "game/publishing/BannerAdBehaviour.h"
#include "game/publishing/GameAnalyticsWrapper.h"
#include "game/publishing/InterstitialAdBehaviour.h"
#include "game/publishing/PublishingConfig.h"
#include "game/publishing/PublishingState.h"
#include "game/publishing/RewardedAdBehaviour.h"

namespace game {

namespace {

// Null while no SDKs are current, so callers test the result before using it.
engine::sdk::AdsMediation* Ads() {
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    return sdks ? &sdks->Ads() : nullptr;
}

void RaiseIfSubscribed(engine::Event<>& event) {
    if (event.HasSubscribers()) event.Raise();
}

// Returns the component already on the object, or adds one. Asking twice gives the same component,
// so the order of the callers does not matter.
template <typename T>
T& Require(engine::GameObject& object) {
    if (T* existing = object.GetComponent<T>()) return *existing;
    return object.AddComponent<T>();
}

}  // namespace

void VelkaPublishing::Configure(const PublishingConfig& config) {
    adjustAppToken = config.adjustAppToken;
    adjustLogLevel = config.adjustLogLevel;
    maxSDKKey = config.maxSDKKey;
    maxIOSInterstitialAdUnitId = config.maxIOSInterstitialAdUnitId;
    maxIOSBannerAdUnitId = config.maxIOSBannerAdUnitId;
    maxIOSRewardedAdUnitId = config.maxIOSRewardedAdUnitId;
    maxAndroidInterstitialAdUnitId = config.maxAndroidInterstitialAdUnitId;
    maxAndroidBannerAdUnitId = config.maxAndroidBannerAdUnitId;
    maxAndroidRewardedAdUnitId = config.maxAndroidRewardedAdUnitId;
    showBannerAd = config.showBannerAd;
    maxVerboseLogging = config.maxVerboseLogging;
    // These settings must land on the same timer that Awake later registers in the state, so it is
    // fetched through Require and not added outright.
    game::AdTimer& timer = Require<game::AdTimer>(gameObject);
    timer.interval = config.interval;
    timer.autoPlay = config.autoPlay;
    timer.enabledInEditor = config.enabledInEditor;
    timer.enabledInDevelopmentBuild = config.enabledInDevelopmentBuild;
}

// --- Creation and start-up

void VelkaPublishing::Awake() {
    PublishingState& state = PublishingState::Current();
    // The first facade to wake stays. A later one destroys its whole object, not just this
    // component, so whatever else sits on that object goes too.
    if (VelkaPublishing* live = state.instance.Get(); live && live != this) {
        // The copy in a reloaded scene: the run's services are started already.
        GetScene().Destroy(gameObject);
        return;
    }
    // Registered before the SDK starts: InitializeAds gets its ad unit ids through Instance(), and
    // without a registered facade they would all come back empty.
    state.instance = engine::Ref<VelkaPublishing>(this);
    if (!transform.Parent()) gameObject.DontDestroyOnLoad();
    state.adTimer = engine::Ref<game::AdTimer>(&Require<game::AdTimer>(gameObject));
    // The placements join the object now but get their ad unit ids only in InitializeAds, once the
    // SDK is ready.
    Require<InterstitialAdBehaviour>(gameObject);
    Require<BannerAdBehaviour>(gameObject);
    Require<RewardedAdBehaviour>(gameObject);

    // The callback may come after this object is gone, so it holds a Ref and checks it instead of
    // capturing this.
    engine::Ref<VelkaPublishing> self(this);
    AppLovinMaxWrapper::InitializeSdk(
        maxSDKKey,
        [self] {
            if (VelkaPublishing* facade = self.Get()) facade->OnAdsSdkReady();
        },
        maxVerboseLogging);
}

// A missing attribution token costs only a warning: ads and analytics still start.
void VelkaPublishing::OnAdsSdkReady() {
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    if (adjustAppToken.empty()) {
        engine::Log::Warning("adjustAppToken is not set");
    } else if (sdks) {
        using engine::sdk::AttributionEnvironment;
        using engine::sdk::AttributionLogLevel;
        engine::sdk::AttributionConfig config;
        config.appToken = adjustAppToken;
        // Production needs both flags to be false; a run in the editor or a development build
        // reports to the sandbox.
        config.environment = !engine::InEditor && !engine::DevelopmentBuild ? AttributionEnvironment::Production
                                                                            : AttributionEnvironment::Sandbox;
        // True only for the configured suppress level; the default of 3 (info) leaves it false.
        config.allowSuppressLogLevel = adjustLogLevel == static_cast<int>(AttributionLogLevel::Suppress);
        config.logLevel = static_cast<AttributionLogLevel>(adjustLogLevel);
        sdks->GetAttribution().Start(config);
    }

    // A development build sets up its ads only when the test mode attempt reports back, and the
    // facade may be gone by then. Other builds go straight on.
    if constexpr (engine::DevelopmentBuild) {
        engine::Ref<VelkaPublishing> self(this);
        AppLovinMaxWrapper::AttemptToEnableTestModeAsync([self] {
            if (VelkaPublishing* facade = self.Get()) facade->InitializeAds();
        });
    } else {
        InitializeAds();
    }

    // Does not wait for the test mode attempt, so in a development build analytics may start
    // before the ads do.
    GameAnalyticsWrapper::Initialize();
}

// Each format stands alone: an empty id logs a line and leaves out that format only. The handlers
// are added at every call, so a second call would raise the facade's events twice for one ad.
void VelkaPublishing::InitializeAds() {
    engine::sdk::AdsMediation* ads = Ads();
    if (!ads) return;
    engine::Ref<VelkaPublishing> self(this);

    const std::string& interstitial = InterstitialAdUnitId();
    if (interstitial.empty()) {
        engine::Log::Info("InterstitialAdUnitId is not set");
    } else {
        // Subscribed before the placement's own handler: subscribers hear of the closed ad before the next load.
        ads->Interstitial.OnAdHiddenEvent.Add([](const std::string&, const engine::sdk::AdInfo&) {
            // Looked up when the ad closes and not captured, so this handler does not need the
            // facade to be alive.
            RaiseIfSubscribed(PublishingState::Current().onAfterHideInterstitial);
        });
        Require<InterstitialAdBehaviour>(gameObject).InitializeInterstitialAds(interstitial);
    }

    const std::string& banner = BannerAdUnitId();
    if (banner.empty()) {
        engine::Log::Info("BannerAdUnitId is not set");
    } else {
        // Shows the banner on its first load only, and only if it is still wanted. If HideBannerAd
        // ran while the banner was loading, showBannerAd is false, nothing is shown here, and a
        // later ShowBannerAd brings it up.
        ads->Banner.OnAdLoadedEvent.Add([self](const std::string&, const engine::sdk::AdInfo&) {
            VelkaPublishing* facade = self.Get();
            if (!facade) return;
            if (!facade->_isBannerAdInitialized && facade->showBannerAd)
                if (engine::sdk::AdsMediation* sdk = Ads()) sdk->ShowBanner(BannerAdUnitId());
            // Set even when the banner is switched off: from here on ShowBannerAd and HideBannerAd
            // reach the SDK, where before they only changed showBannerAd.
            facade->_isBannerAdInitialized = true;
        });
        Require<BannerAdBehaviour>(gameObject)
            .InitializeBannerAds(banner, engine::Vector4(1.0f), engine::sdk::BannerPosition::BottomCenter);
    }

    const std::string& rewarded = RewardedAdUnitId();
    if (rewarded.empty()) {
        engine::Log::Info("RewardedAdUnitId is not set");
        // Rewarded ads are the last format, so leaving here skips nothing else.
        return;
    }
    ads->Rewarded.OnAdHiddenEvent.Add([](const std::string&, const engine::sdk::AdInfo&) {
        RaiseIfSubscribed(PublishingState::Current().onAfterHideRewardedAd);
    });
    // Kept apart from the hidden event, which is raised whether or not a reward came. Game code
    // that grants something belongs on onReceiveReward.
    ads->Rewarded.OnAdReceivedRewardEvent.Add(
        [](const std::string&, const engine::sdk::Reward&, const engine::sdk::AdInfo&) {
            RaiseIfSubscribed(PublishingState::Current().onReceiveReward);
        });
    Require<RewardedAdBehaviour>(gameObject).InitializeRewardedAds(rewarded);
}

// --- Ad unit ids of the running platform

VelkaPublishing* VelkaPublishing::Instance() {
    return PublishingState::Current().instance.Get();
}

// A reference needs a string that outlives the call, hence the static empty one when no facade is
// live. Callers read an empty id as not configured. Otherwise the reference points into the facade
// and must not be kept beyond its life.
const std::string& VelkaPublishing::InterstitialAdUnitId() {
    static const std::string none;
    const VelkaPublishing* p = Instance();
    if (!p) return none;
#if defined(__APPLE__)
    // __APPLE__ is defined on macOS too, so a Mac also uses the iOS ids.
    return p->maxIOSInterstitialAdUnitId;
#else
    return p->maxAndroidInterstitialAdUnitId;  // desktop plays the Android configuration
#endif
}

const std::string& VelkaPublishing::BannerAdUnitId() {
    static const std::string none;
    const VelkaPublishing* p = Instance();
    if (!p) return none;
#if defined(__APPLE__)
    return p->maxIOSBannerAdUnitId;
#else
    return p->maxAndroidBannerAdUnitId;
#endif
}

const std::string& VelkaPublishing::RewardedAdUnitId() {
    static const std::string none;
    const VelkaPublishing* p = Instance();
    if (!p) return none;
#if defined(__APPLE__)
    return p->maxIOSRewardedAdUnitId;
#else
    return p->maxAndroidRewardedAdUnitId;
#endif
}

game::AdTimer* VelkaPublishing::AdTimer() {
    return PublishingState::Current().adTimer.Get();
}

// --- Events

engine::Event<>& VelkaPublishing::OnBeforeShowInterstitialEvent() {
    // The events live in PublishingState and not in the facade, so game code can subscribe before
    // a facade wakes.
    return PublishingState::Current().onBeforeShowInterstitial;
}
engine::Event<>& VelkaPublishing::OnAfterHideInterstitialEvent() {
    return PublishingState::Current().onAfterHideInterstitial;
}
engine::Event<>& VelkaPublishing::OnBeforeShowRewardedAdEvent() {
    return PublishingState::Current().onBeforeShowRewardedAd;
}
engine::Event<>& VelkaPublishing::OnAfterHideRewardedAdEvent() {
    return PublishingState::Current().onAfterHideRewardedAd;
}
engine::Event<>& VelkaPublishing::OnReceiveRewardEvent() {
    return PublishingState::Current().onReceiveReward;
}

// --- Static operations

void VelkaPublishing::TrackAdjustEvent(const std::string& adjustEventToken) {
    if (engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current()) sdks->GetAttribution().TrackEvent(adjustEventToken);
}

void VelkaPublishing::TrackEvent(const std::string& adjustEventToken) {
    TrackAdjustEvent(adjustEventToken);
}

void VelkaPublishing::TrackGAProgressEvent(ProgressionStatus status, const std::string& progress,
                                           std::optional<int> score) {
    const int value = static_cast<int>(status);
    // Only 1 to 3 are passed on by number, which relies on the SDK's enum numbering them alike.
    // Fail stays 3, while 0 or a stray value such as 7 becomes Undefined.
    const auto passed = value >= 1 && value <= 3 ? static_cast<engine::sdk::ProgressionStatus>(value)
                                                 : engine::sdk::ProgressionStatus::Undefined;
    GameAnalyticsWrapper::TrackProgressEvent(passed, progress, score);
}

void VelkaPublishing::TrackGACustomEvent(const std::string& eventName, std::optional<float> eventValue) {
    GameAnalyticsWrapper::TrackDesignEvent(eventName, eventValue);
}

void VelkaPublishing::ShowAppLovinMediationDebugger() {
    if (engine::sdk::AdsMediation* ads = Ads()) ads->ShowMediationDebugger();
}

// A missing id warns at every call; missing SDKs just give false.
bool VelkaPublishing::IsInterstitialAdReady() {
    const std::string& id = InterstitialAdUnitId();
    if (id.empty()) {
        engine::Log::Warning("InterstitialAdUnitId is not set");
        return false;
    }
    engine::sdk::AdsMediation* ads = Ads();
    return ads && ads->IsInterstitialReady(id);
}

void VelkaPublishing::ShowInterstitialAd() {
    // Checked before the event is raised, so subscribers do not prepare for an ad that is not
    // loaded.
    if (!IsInterstitialAdReady()) return;
    RaiseIfSubscribed(PublishingState::Current().onBeforeShowInterstitial);
    if (engine::sdk::AdsMediation* ads = Ads()) ads->ShowInterstitial(InterstitialAdUnitId());
    // Reset whoever asked for the ad, so that a timed one does not follow close behind.
    // ShowRewardedAd leaves the timer alone.
    if (game::AdTimer* timer = AdTimer()) timer->ResetTimer();
}

void VelkaPublishing::ShowBannerAd() {
    VelkaPublishing* p = Instance();
    if (!p) return;
    // Recorded before anything else: if no banner has loaded yet, this flag is all that changes,
    // and the load handler from InitializeAds reads it later.
    p->showBannerAd = true;
    const std::string& id = BannerAdUnitId();
    if (!id.empty() && p->_isBannerAdInitialized)
        if (engine::sdk::AdsMediation* ads = Ads()) ads->ShowBanner(id);
}

void VelkaPublishing::HideBannerAd() {
    VelkaPublishing* p = Instance();
    if (!p) return;
    // Also covers a banner that is still loading, and makes GetBannerAdHeight return 0 from now
    // on.
    p->showBannerAd = false;
    const std::string& id = BannerAdUnitId();
    if (!id.empty() && p->_isBannerAdInitialized)
        if (engine::sdk::AdsMediation* ads = Ads()) ads->HideBanner(id);
}

float VelkaPublishing::GetBannerAdHeight() {
    const VelkaPublishing* p = Instance();
    // The wish to show a banner decides, not whether one has loaded, so its room is kept from the
    // start and the layout need not jump.
    if (!p || !p->showBannerAd) return 0.0f;
    // Without a banner ad unit no banner can ever appear, so no room is kept for one.
    if (BannerAdUnitId().empty()) return 0.0f;
    engine::sdk::AdsMediation* ads = Ads();
    if (!ads) return 0.0f;
    // The height is scaled by the density to get pixels: 50 at a density of 3 gives 150.
    return ads->GetAdaptiveBannerHeight(-1.0f) * ads->GetScreenDensity();
}

bool VelkaPublishing::IsRewardedAdReady() {
    const std::string& id = RewardedAdUnitId();
    if (id.empty()) {
        engine::Log::Warning("RewardedAdUnitId is not set");
        return false;
    }
    engine::sdk::AdsMediation* ads = Ads();
    return ads && ads->IsRewardedAdReady(id);
}

// Returns without the result: a reward is announced later through onReceiveReward, and the closing
// through onAfterHideRewardedAd.
void VelkaPublishing::ShowRewardedAd() {
    if (!IsRewardedAdReady()) return;
    RaiseIfSubscribed(PublishingState::Current().onBeforeShowRewardedAd);
    if (engine::sdk::AdsMediation* ads = Ads()) ads->ShowRewardedAd(RewardedAdUnitId());
}

}  // namespace game
