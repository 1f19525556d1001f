// The ads mediation SDK's stand-in: initialisation with a consent dialog, interstitial, rewarded and banner
// ads that load after a configurable delay with a configurable fill pattern, and the notifications of each.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/platform/sdk/SdkTypes.h"

namespace engine::sdk {

struct AdsOptions {
    float initializeDelay = 0.5f;  // seconds (real time) from InitializeSdk to its notification
    float loadDelay = 1.0f;        // seconds (real time) from a load request to loaded or load failed
    // One character per load request of that format, in order: '1' fills, '0' fails ("0001": three
    // failures, then a fill). Once a pattern is used up, every load fills.
    std::string interstitialFill, rewardedFill, bannerFill;
    bool consentDialogApplies = false;
    float closeButtonDelay = 5.0f;  // seconds before a shown ad offers its close button
    // Headless runs have no player: shown ads close themselves once they can, the consent dialog and the
    // debugger after a moment, as a player would tap them away.
    bool closeByItself = false;
    float bannerRetryDelay = 10.0f;  // the SDK reloads a banner that failed by itself
    float screenDensity = 0.0f;      // screen pixels per density-independent pixel; 0: the screen as a 360 dp phone
};

class AdsMediation {
public:
    using AdEvent = Event<const std::string&, const AdInfo&>;
    using ErrorEvent = Event<const std::string&, const ErrorInfo&>;
    using DisplayFailedEvent = Event<const std::string&, const ErrorInfo&, const AdInfo&>;
    using RewardEvent = Event<const std::string&, const Reward&, const AdInfo&>;

    struct FullScreenEvents {
        AdEvent OnAdLoadedEvent;
        ErrorEvent OnAdLoadFailedEvent;
        AdEvent OnAdDisplayedEvent;
        AdEvent OnAdClickedEvent;
        AdEvent OnAdRevenuePaidEvent;
        AdEvent OnAdHiddenEvent;
        DisplayFailedEvent OnAdDisplayFailedEvent;
    };
    struct RewardedEvents : FullScreenEvents {
        RewardEvent OnAdReceivedRewardEvent;
    };
    struct BannerEvents {
        AdEvent OnAdLoadedEvent;
        ErrorEvent OnAdLoadFailedEvent;
        AdEvent OnAdClickedEvent;
        AdEvent OnAdRevenuePaidEvent;
        AdEvent OnAdExpandedEvent;
        AdEvent OnAdCollapsedEvent;
    };

    explicit AdsMediation(AdsOptions options = {});

    // --- Notifications (all raised on the main thread, from Update or from the player's taps)
    Event<const SdkConfiguration&> OnSdkInitializedEvent;
    Event<> OnConsentDialogDismissedEvent;
    FullScreenEvents Interstitial;
    RewardedEvents Rewarded;
    BannerEvents Banner;

    // --- Start-up
    void SetSdkKey(std::string sdkKey);  // kept for the session; never logged or written anywhere
    bool HasSdkKey() const { return !_sdkKey.empty(); }
    void SetVerboseLogging(bool verbose) { _verbose = verbose; }
    bool VerboseLogging() const { return _verbose; }
    // The mediated social network's data-processing options (empty: none).
    void SetDataProcessingOptions(std::vector<std::string> options);
    const std::optional<std::vector<std::string>>& DataProcessingOptions() const { return _dataProcessingOptions; }
    void InitializeSdk();
    bool IsInitialized() const { return _initialized; }

    // --- Consent dialog (the user service)
    void ShowConsentDialog();
    bool ConsentDialogShowing() const { return _consentShowing; }
    void DismissConsentDialog();  // the user's tap on its button

    // --- Tools
    void ShowMediationDebugger();
    bool MediationDebuggerShowing() const { return _debuggerShowing; }
    void CloseMediationDebugger() { _debuggerShowing = false; }
    void SetTestDeviceAdvertisingIdentifiers(std::vector<std::string> ids) { _testDevices = std::move(ids); }
    const std::vector<std::string>& TestDeviceAdvertisingIdentifiers() const { return _testDevices; }

    // --- Interstitial and rewarded ads
    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {});
    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {});
    // Load requests made so far (a load asked for while one is running or an ad is ready is not one).
    int LoadRequests(AdFormat format) const;
    bool IsLoading(AdFormat format, const std::string& adUnitId) const;

    // --- The full-screen ad on screen
    bool FullScreenAdShowing() const { return _showing.has_value(); }
    std::optional<AdFormat> ShowingFormat() const;
    bool CanCloseFullScreenAd() const;
    float SecondsUntilClosable() const;
    // The player's tap on the close button: a rewarded ad watched to that point grants its reward first.
    void CloseFullScreenAd();
    void ClickFullScreenAd();

    // --- Banner
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& adUnitId, const Vector4& color);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    // Created, loaded and asked to show.
    bool IsBannerVisible(const std::string& adUnitId) const;
    struct BannerView {
        std::string adUnitId;
        BannerPosition position = BannerPosition::BottomCenter;
        Vector4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    };
    std::vector<BannerView> VisibleBanners() const;
    // The first visible banner without building a list (the overlay asks every frame); none: nullptr.
    const BannerView* FirstVisibleBanner() const;
    // The adaptive banner's height in density-independent pixels for a width in them (-1: the screen's).
    float GetAdaptiveBannerHeight(float width = -1.0f) const;
    float GetScreenDensity() const;

    // What the debugger screen lists: one line per ad unit with its state.
    std::vector<std::string> DebuggerLines() const;

    // Delivers what is due by `now` (seconds, real time); the SDK host calls it at the start of every frame.
    void Update(double now);
    double Now() const { return _now; }

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
    };
    struct BannerSlot {
        BannerView view;
        bool loading = false;
        bool loaded = false;
        bool showRequested = false;
    };
    struct Showing {
        AdFormat format;
        std::string adUnitId;
        double shownAt;
    };
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> fn;
    };

    void After(double seconds, std::function<void()> fn);
    bool NextFill(AdFormat format);
    void Load(AdFormat format, const std::string& adUnitId);
    void Show(AdFormat format, const std::string& adUnitId);
    void LoadBanner(const std::string& adUnitId);
    FullScreenEvents& EventsOf(AdFormat format);
    std::map<std::string, Slot>& SlotsOf(AdFormat format);
    const std::map<std::string, Slot>& SlotsOf(AdFormat format) const;
    AdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;
    void Verbose(const std::string& line) const;

    AdsOptions _options;
    std::string _sdkKey;
    bool _verbose = false;
    std::optional<std::vector<std::string>> _dataProcessingOptions;
    bool _initializing = false;
    bool _initialized = false;
    bool _consentShowing = false;
    double _consentShownAt = 0.0;
    bool _debuggerShowing = false;
    double _debuggerShownAt = 0.0;
    std::vector<std::string> _testDevices;
    std::map<std::string, Slot> _interstitials, _rewardeds;
    std::map<std::string, BannerSlot> _banners;
    std::optional<Showing> _showing;
    int _fillIndex[3] = {0, 0, 0};
    int _loadRequests[3] = {0, 0, 0};
    std::vector<Pending> _pending;
    std::uint64_t _order = 0;
    double _now = 0.0;
};

}  // namespace engine::sdk
