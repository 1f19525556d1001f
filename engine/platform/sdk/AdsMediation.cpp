/*
 * Plays the part of an ad SDK, with timers in place of a network. Requests change the slot state
 * and queue their outcome through After; Update, called with the current time, runs what has come
 * due, and those callbacks raise the events the game listens to. Interstitial and rewarded ads
 * share one load, show and close path, while banners have their own slots and retry by themselves.
 * InitializeSdk has to finish, which takes an Update, before loads are accepted. All delays are
 * measured on the time last given to Update, so nothing progresses without it.
 */
#include "engine/platform/sdk/AdsMediation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace engine::sdk {

namespace {

constexpr float DismissByItselfAfter = 1.0f;  // seconds a headless "player" takes to tap a dialog away
constexpr double RevenuePerImpression = 0.01;

// The enum's value is the index into the per-format counters, so those need a place for each
// format.
int FormatIndex(AdFormat format) {
    return static_cast<int>(format);
}

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
    }
    return "?";
}

}  // namespace

AdsMediation::AdsMediation(AdsOptions options) : _options(std::move(options)) {}

void AdsMediation::SetSdkKey(std::string sdkKey) {
    _sdkKey = std::move(sdkKey);
}

void AdsMediation::SetDataProcessingOptions(std::vector<std::string> options) {
    _dataProcessingOptions = std::move(options);
}

void AdsMediation::Verbose(const std::string& line) const {
    if (_verbose) Log::Info("Ads: {}", line);
}

// Even a delay of 0 waits for an Update, so a caller gets no queued event from inside its own
// call. The rising order number keeps calls with the same due time in the order they were made.
void AdsMediation::After(double seconds, std::function<void()> fn) {
    _pending.push_back({_now + std::max(0.0, seconds), ++_order, std::move(fn)});
}

void AdsMediation::Update(double now) {
    // Time does not run backwards here: an earlier `now` leaves the clock where it was.
    _now = std::max(_now, now);
    // What is due now, earliest first; whatever these calls schedule waits for a later frame.
    std::vector<Pending> due;
    // Due entries are moved out before any of them runs, because a callback may call After and
    // grow _pending, which would invalidate an iterator into it.
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->due <= _now) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    // std::sort does not keep equal elements in order, hence the second key.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Pending& p : due) p.fn();

    // Stands in for a player's taps when nobody is there to make them. A full-screen ad goes as
    // soon as its close button would be available, a dialog after its fixed time.
    if (_options.closeByItself) {
        if (_showing && CanCloseFullScreenAd()) CloseFullScreenAd();
        if (_consentShowing && _now - _consentShownAt >= DismissByItselfAfter) DismissConsentDialog();
        if (_debuggerShowing && _now - _debuggerShownAt >= DismissByItselfAfter) CloseMediationDebugger();
    }
}

// --- Start-up

void AdsMediation::InitializeSdk() {
    // Covers both the wait for the delay and the time after it, so the initialised event is queued
    // once.
    if (_initializing || _initialized) {
        Log::Warning("Ads: the SDK is already initialised; the second call is ignored");
        return;
    }
    if (_sdkKey.empty()) Log::Warning("Ads: no SDK key is set; the stand-in initialises anyway");
    _initializing = true;
    After(_options.initializeDelay, [this] {
        // Both flags are set before the event is raised, so a handler can start loading ads
        // straight away.
        _initializing = false;
        _initialized = true;
        Verbose("SDK initialised");
        SdkConfiguration configuration;
        configuration.consentDialogState =
            _options.consentDialogApplies ? ConsentDialogState::Applies : ConsentDialogState::DoesNotApply;
        OnSdkInitializedEvent.Raise(configuration);
    });
}

void AdsMediation::ShowConsentDialog() {
    // A repeated call leaves the open dialog's start time alone and so does not prolong it.
    if (_consentShowing) return;
    _consentShowing = true;
    _consentShownAt = _now;
}

void AdsMediation::DismissConsentDialog() {
    if (!_consentShowing) return;
    // Cleared before the event, so a handler may open the dialog again. Dismissing when none is
    // open raises nothing.
    _consentShowing = false;
    OnConsentDialogDismissedEvent.Raise();
}

void AdsMediation::ShowMediationDebugger() {
    // Unlike the consent dialog, asking again while it is open restarts its time.
    _debuggerShowing = true;
    _debuggerShownAt = _now;
}

std::vector<std::string> AdsMediation::DebuggerLines() const {
    std::vector<std::string> lines;
    lines.push_back(std::string("SDK: ") + (_initialized ? "initialised" : "not initialised") +
                    (HasSdkKey() ? ", key set" : ", no key"));
    lines.push_back("Test devices: " + std::to_string(_testDevices.size()));
    auto state = [](const Slot& s) { return s.ready ? "ready" : s.loading ? "loading" : "idle"; };
    for (const auto& [id, slot] : _interstitials) lines.push_back("Interstitial " + id + ": " + state(slot));
    for (const auto& [id, slot] : _rewardeds) lines.push_back("Rewarded " + id + ": " + state(slot));
    for (const auto& [id, slot] : _banners)
        lines.push_back("Banner " + id + ": " +
                        (slot.loaded    ? "loaded"
                         : slot.loading ? "loading"
                                        : "idle") +
                        (slot.showRequested ? ", shown" : ", hidden"));
    return lines;
}

// --- Full-screen ads

AdsMediation::FullScreenEvents& AdsMediation::EventsOf(AdFormat format) {
    // Rewarded ads have the full-screen events plus the reward one, so the cast to the shared base
    // lets one code path serve both. Banner would fall through to the interstitial events here;
    // banner code uses its own Banner events instead.
    return format == AdFormat::Rewarded ? static_cast<FullScreenEvents&>(Rewarded) : Interstitial;
}

std::map<std::string, AdsMediation::Slot>& AdsMediation::SlotsOf(AdFormat format) {
    // Holds for the two full-screen formats only; banners are kept in _banners, whose slots have
    // other fields.
    return format == AdFormat::Rewarded ? _rewardeds : _interstitials;
}
const std::map<std::string, AdsMediation::Slot>& AdsMediation::SlotsOf(AdFormat format) const {
    return format == AdFormat::Rewarded ? _rewardeds : _interstitials;
}

AdInfo AdsMediation::InfoFor(AdFormat format, const std::string& adUnitId) const {
    return AdInfo{adUnitId, FormatName(format), "Placeholder", RevenuePerImpression};
}

// Decides whether a load succeeds from the format's scripted pattern, one character per finished
// load, where '0' fails and anything else fills. With "01" the first load fails, the second fills,
// and from the third on the script is used up and every load fills. The position is shared by all
// ad units of the format.
bool AdsMediation::NextFill(AdFormat format) {
    const std::string& pattern = format == AdFormat::Interstitial ? _options.interstitialFill
                                 : format == AdFormat::Rewarded   ? _options.rewardedFill
                                                                  : _options.bannerFill;
    int& index = _fillIndex[FormatIndex(format)];
    if (index >= static_cast<int>(pattern.size())) return true;
    return pattern[static_cast<std::size_t>(index++)] != '0';
}

void AdsMediation::Load(AdFormat format, const std::string& adUnitId) {
    if (!_initialized) {
        Log::Warning("Ads: a {} load was asked for before the SDK is initialised", FormatName(format));
        return;
    }
    Slot& slot = SlotsOf(format)[adUnitId];
    // One ad per unit at a time: asking again while one is loading or waiting to be shown does
    // nothing and is not counted below.
    if (slot.loading || slot.ready) return;
    slot.loading = true;
    ++_loadRequests[FormatIndex(format)];
    After(_options.loadDelay, [this, format, adUnitId] {
        Slot& s = SlotsOf(format)[adUnitId];
        // The slot is settled before either event, so a handler told of a failure can call Load
        // again at once without meeting the guard above.
        s.loading = false;
        if (NextFill(format)) {
            s.ready = true;
            Verbose(std::string(FormatName(format)) + " " + adUnitId + " loaded");
            EventsOf(format).OnAdLoadedEvent.Raise(adUnitId, InfoFor(format, adUnitId));
        } else {
            // The slot is left idle. Full-screen ads are not retried here; whoever wants one has
            // to ask again.
            Verbose(std::string(FormatName(format)) + " " + adUnitId + " failed to load");
            EventsOf(format).OnAdLoadFailedEvent.Raise(adUnitId, ErrorInfo{204, "No fill"});
        }
    });
}

void AdsMediation::Show(AdFormat format, const std::string& adUnitId) {
    auto& slots = SlotsOf(format);
    auto it = slots.find(adUnitId);
    const bool ready = it != slots.end() && it->second.ready;
    // A refusal is reported by an event on a later Update, like a success, so callers handle both
    // in one way. One full-screen ad can show at a time, whatever its format.
    if (!ready || _showing) {
        After(0.0, [this, format, adUnitId] {
            EventsOf(format).OnAdDisplayFailedEvent.Raise(
                adUnitId, ErrorInfo{-23, _showing ? "Another ad is showing" : "Ad not ready"},
                InfoFor(format, adUnitId));
        });
        return;
    }
    // Showing uses the ad up; the unit needs another load before it can show again.
    it->second.ready = false;
    // Set at once rather than with the displayed event, so a second Show in the same frame is
    // refused. The close button's delay counts from here too.
    _showing = Showing{format, adUnitId, _now};
    After(0.0, [this, format, adUnitId] {
        const AdInfo info = InfoFor(format, adUnitId);
        EventsOf(format).OnAdDisplayedEvent.Raise(adUnitId, info);
        EventsOf(format).OnAdRevenuePaidEvent.Raise(adUnitId, info);
    });
}

void AdsMediation::LoadInterstitial(const std::string& adUnitId) {
    Load(AdFormat::Interstitial, adUnitId);
}
void AdsMediation::LoadRewardedAd(const std::string& adUnitId) {
    Load(AdFormat::Rewarded, adUnitId);
}

bool AdsMediation::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = _interstitials.find(adUnitId);
    return it != _interstitials.end() && it->second.ready;
}
bool AdsMediation::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = _rewardeds.find(adUnitId);
    return it != _rewardeds.end() && it->second.ready;
}

// The two further strings are accepted but have no effect.
void AdsMediation::ShowInterstitial(const std::string& adUnitId, const std::string&, const std::string&) {
    Show(AdFormat::Interstitial, adUnitId);
}
void AdsMediation::ShowRewardedAd(const std::string& adUnitId, const std::string&, const std::string&) {
    Show(AdFormat::Rewarded, adUnitId);
}

int AdsMediation::LoadRequests(AdFormat format) const {
    // Counts the loads that were really started, including a banner's own retries.
    return _loadRequests[FormatIndex(format)];
}

bool AdsMediation::IsLoading(AdFormat format, const std::string& adUnitId) const {
    // Banners live in a map of a different slot type, so they are looked up apart. Using find
    // keeps a mere question from creating a slot.
    if (format == AdFormat::Banner) {
        auto it = _banners.find(adUnitId);
        return it != _banners.end() && it->second.loading;
    }
    const auto& slots = SlotsOf(format);
    auto it = slots.find(adUnitId);
    return it != slots.end() && it->second.loading;
}

std::optional<AdFormat> AdsMediation::ShowingFormat() const {
    if (!_showing) return std::nullopt;
    return _showing->format;
}

float AdsMediation::SecondsUntilClosable() const {
    if (!_showing) return 0.0f;
    // With a 5 second delay, an ad shown at 10 has 3 seconds left at 12. The result is also 0 when
    // no ad is showing, so CanCloseFullScreenAd checks that separately.
    return std::max(0.0f, _options.closeButtonDelay - static_cast<float>(_now - _showing->shownAt));
}

bool AdsMediation::CanCloseFullScreenAd() const {
    return _showing && SecondsUntilClosable() <= 0.0f;
}

void AdsMediation::CloseFullScreenAd() {
    // Closing too early is ignored, so a rewarded ad cannot pay out before its delay is over.
    if (!CanCloseFullScreenAd()) return;
    // Copied and cleared before any event, so a handler may show the next ad without being
    // refused, and the events below still name the one that closed. The reward comes before the
    // hidden event, so a listener to the latter already knows whether it was earned.
    const Showing shown = *_showing;
    _showing.reset();
    const AdInfo info = InfoFor(shown.format, shown.adUnitId);
    if (shown.format == AdFormat::Rewarded)
        Rewarded.OnAdReceivedRewardEvent.Raise(shown.adUnitId, Reward{"coins", 1}, info);
    EventsOf(shown.format).OnAdHiddenEvent.Raise(shown.adUnitId, info);
}

void AdsMediation::ClickFullScreenAd() {
    // A click only raises the event; the ad stays up until it is closed.
    if (!_showing) return;
    EventsOf(_showing->format)
        .OnAdClickedEvent.Raise(_showing->adUnitId, InfoFor(_showing->format, _showing->adUnitId));
}

// --- Banner

void AdsMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (!_initialized) {
        Log::Warning("Ads: a banner was created before the SDK is initialised");
        return;
    }
    // Creating the same unit again updates its position and keeps its load state and show request.
    // A new banner stays out of sight until ShowBanner asks for it.
    BannerSlot& slot = _banners[adUnitId];
    slot.view.adUnitId = adUnitId;
    slot.view.position = position;
    LoadBanner(adUnitId);
}

void AdsMediation::LoadBanner(const std::string& adUnitId) {
    BannerSlot& slot = _banners[adUnitId];
    // A loaded banner stays loaded, so there is nothing to fetch again; hiding it does not unload
    // it either.
    if (slot.loading || slot.loaded) return;
    slot.loading = true;
    ++_loadRequests[FormatIndex(AdFormat::Banner)];
    After(_options.loadDelay, [this, adUnitId] {
        BannerSlot& s = _banners[adUnitId];
        // Cleared first, or the retry queued below would be turned away by the guard at the top.
        s.loading = false;
        const AdInfo info = InfoFor(AdFormat::Banner, adUnitId);
        // Each retry takes the next character of the pattern: with "00" two attempts fail and the
        // third, past the end, loads.
        if (NextFill(AdFormat::Banner)) {
            s.loaded = true;
            Verbose("banner " + adUnitId + " loaded");
            Banner.OnAdLoadedEvent.Raise(adUnitId, info);
        } else {
            Verbose("banner " + adUnitId + " failed to load");
            Banner.OnAdLoadFailedEvent.Raise(adUnitId, ErrorInfo{204, "No fill"});
            // A banner view keeps trying by itself; its owner never reloads it.
            After(_options.bannerRetryDelay, [this, adUnitId] { LoadBanner(adUnitId); });
        }
    });
}

void AdsMediation::SetBannerBackgroundColor(const std::string& adUnitId, const Vector4& color) {
    // The colour belongs to an existing banner; set before CreateBanner, it is dropped.
    auto it = _banners.find(adUnitId);
    if (it != _banners.end()) it->second.view.backgroundColor = color;
}

void AdsMediation::ShowBanner(const std::string& adUnitId) {
    auto it = _banners.find(adUnitId);
    if (it == _banners.end()) {
        Log::Warning("Ads: ShowBanner for a banner that was never created");
        return;
    }
    // Only the wish is stored. A banner still loading appears once it has loaded, without a second
    // call.
    it->second.showRequested = true;
}

void AdsMediation::HideBanner(const std::string& adUnitId) {
    auto it = _banners.find(adUnitId);
    if (it != _banners.end()) it->second.showRequested = false;
}

bool AdsMediation::IsBannerVisible(const std::string& adUnitId) const {
    auto it = _banners.find(adUnitId);
    // Needs both halves: an ad that has loaded and a request to show it.
    return it != _banners.end() && it->second.loaded && it->second.showRequested;
}

std::vector<AdsMediation::BannerView> AdsMediation::VisibleBanners() const {
    // The views are copies, so the caller can keep them while banners change.
    std::vector<BannerView> out;
    for (const auto& [id, slot] : _banners)
        if (slot.loaded && slot.showRequested) out.push_back(slot.view);
    return out;
}

const AdsMediation::BannerView* AdsMediation::FirstVisibleBanner() const {
    // First in the order of ad unit ids, as the map sorts them, not in order of creation. The
    // pointer leads into the map's own entry, so later changes to that banner show through it.
    for (const auto& entry : _banners)
        if (entry.second.loaded && entry.second.showRequested) return &entry.second.view;
    return nullptr;
}

float AdsMediation::GetScreenDensity() const {
    // A positive option overrides the estimate. Otherwise a 1080 pixel wide screen gives 3, and
    // anything narrower than 360 gives 1.
    if (_options.screenDensity > 0.0f) return _options.screenDensity;
    // A desktop window stands for a phone 360 dp wide.
    return std::max(1.0f, static_cast<float>(Screen::width()) / 360.0f);
}

float AdsMediation::GetAdaptiveBannerHeight(float width) const {
    const float density = GetScreenDensity();
    // Takes and returns dp, not pixels; a negative width means the full width of the screen.
    const float widthDp = width < 0.0f ? static_cast<float>(Screen::width()) / density : width;
    const float screenHeightDp = static_cast<float>(Screen::height()) / density;
    // An anchored adaptive banner keeps the 320 × 50 shape, between 50 and 90 dp and at most 15 % of the screen.
    float height = std::clamp(std::round(widthDp * 50.0f / 320.0f), 50.0f, 90.0f);
    // On a 360 × 640 dp screen the shape gives 56 and the cap is 96, so the height is 56. At 300
    // dp high the cap of 45 wins, even below the usual 50; on very low screens the cap itself
    // stops shrinking at 32.
    return std::min(height, std::max(32.0f, std::floor(screenHeightDp * 0.15f)));
}

}  // namespace engine::sdk
