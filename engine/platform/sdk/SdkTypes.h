// Values the ads, attribution and analytics stand-ins hand to their callers.
#pragma once

#include <string>

namespace engine::sdk {

// The consent dialog state of the ads SDK's configuration.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

enum class BannerPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

enum class AdFormat { Interstitial, Rewarded, Banner };

struct AdInfo {
    std::string adUnitId;
    std::string adFormat;     // "INTER", "REWARDED", "BANNER"
    std::string networkName;  // always the stand-in's own network
    double revenue = 0.0;     // dollars per impression
};

struct ErrorInfo {
    int code = 0;  // 204: no fill; -23: not ready to show
    std::string message;
};

struct Reward {
    std::string label;
    int amount = 0;
};

// The analytics SDK's progression status.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

}  // namespace engine::sdk
