// IQTEHost: what the quick-time events ask of the game manager above them
// (slow motion). The game installs its own at start-up; the null host does nothing.
#pragma once

class IQTEHost {
public:
    virtual ~IQTEHost() = default;

    // CGameManager::SetSlomo.
    virtual void SetSlomo(float /*fTimeScale*/, float /*fBlendTime*/) {}

    // The installed host, else the null one; never null.
    static IQTEHost& Get();
    // Installs the host (null: the null host again).
    static void Install(IQTEHost* pHost);
};
