// IFlyingBookSettings: what the AI component hands to the state registered
// under "CAIFlyingBookChaseState" when the messages "SetCanInvoke",
// "SetBookParams" and "SetBookTimeParams" arrive. The flying book's chase
// state implements it; the AI component finds that state by its class name.
#pragma once

class IFlyingBookSettings {
public:
    // The number of book modes the two parameter messages carry.
    static constexpr int kModeCount = 5;
    // The class name under which the book's chase state is registered.
    static constexpr const char* kStateClass = "CAIFlyingBookChaseState";

    virtual ~IFlyingBookSettings() = default;

    // "SetCanInvoke": whether the book may invoke.
    virtual void SetCanInvoke(bool bCanInvoke) = 0;
    // "SetBookParams": invoke, life leech, magic leech, protect, berserk allowed.
    virtual void SetBookParams(const bool (&abAllowed)[kModeCount]) = 0;
    // "SetBookTimeParams": the cooldowns of invoke, life leech, magic leech, protect, berserk.
    virtual void SetBookTimeParams(const float (&afCooldowns)[kModeCount]) = 0;
};
