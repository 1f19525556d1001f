/*
 * Brings up the ads SDK and reports back through callbacks. InitializeSdk continues either
 * straight from the initialised notification or after the consent dialog, and
 * AttemptToEnableTestModeAsync registers the device's advertising identifier for test ads. Without
 * an SDK, InitializeSdk returns and onComplete does not run, while the test mode call still runs
 * its callback.
 */
#include "game/publishing/AppLovinMaxWrapper.h"

#include "engine/core/Build.h"
#include "engine/core/Log.h"
#include "engine/platform/sdk/Sdks.h"

namespace game {

void AppLovinMaxWrapper::InitializeSdk(const std::string& sdkKey, std::function<void()> onComplete, bool verbose) {
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    if (!sdks) {
        engine::Log::Info("The ads SDK is not available; ads, attribution and analytics stay off");
        return;
    }
    engine::sdk::AdsMediation& ads = sdks->Ads();
    if (!engine::InEditor) ads.SetDataProcessingOptions({});
    // Subscribed before the start below, so a notification raised during InitializeSdk is not
    // missed.
    ads.OnSdkInitializedEvent.Add([onComplete](const engine::sdk::SdkConfiguration& configuration) {
        engine::sdk::Sdks* current = engine::sdk::Sdks::Current();
        if (configuration.consentDialogState == engine::sdk::ConsentDialogState::Applies && current) {
            // Added before the dialog is shown, so that even an immediate dismissal runs
            // onComplete.
            current->Ads().OnConsentDialogDismissedEvent.Add(onComplete);
            current->Ads().ShowConsentDialog();
        } else {
            onComplete();
        }
    });
    ads.SetSdkKey(sdkKey);
    ads.SetVerboseLogging(verbose);
    ads.InitializeSdk();
}

void AppLovinMaxWrapper::AttemptToEnableTestModeAsync(std::function<void()> callback) {
    engine::sdk::Sdks* sdks = engine::sdk::Sdks::Current();
    if (!sdks) {
        if (callback) callback();
        return;
    }
    const bool supported = sdks->GetAdvertisingId().RequestAdvertisingIdentifierAsync(
        [callback](const std::string& advertisingId, bool trackingEnabled, const std::string& error) {
            engine::Log::Info("advertisingId: {}, trackingEnabled: {}, error: {}", advertisingId,
                              trackingEnabled ? "True" : "False", error);
            // Looked up again because the identifier may arrive after the SDK has gone; the
            // callback runs either way, so the caller is not left waiting.
            if (engine::sdk::Sdks* current = engine::sdk::Sdks::Current())
                current->Ads().SetTestDeviceAdvertisingIdentifiers({advertisingId});
            if (callback) callback();
        });
    engine::Log::Info("{}: {}", "isSupportedAdvertisingId", supported ? "True" : "False");
    // Without support no identifier will arrive to run the callback, so it runs here.
    if (!supported && callback) callback();
}

}  // namespace game
