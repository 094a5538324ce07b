// CHUD: the container of the in-game heads-up display (the object "HUD"
// under the root, built by the GUI scripts). Switches itself on and off with
// the game situation, fades the stages "PlayerHUD" and "BossHUD" to a faint
// level while characters stand behind the screen areas they cover (checked
// five times a second), and offers scripts a lock of its enabled state, extra
// characters for the overlap test and a trailer mode without HUD.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "gui/core/DisplayObjectContainer.h"

namespace GUI {

class CHUD : public CDisplayObjectContainer {
    DECLARE_TYPE(CHUD, CDisplayObjectContainer)
public:
    // Fade channel states.
    enum EFadeState : int32_t {
        E_FADE_OUT = 0,
        E_FADE_IN = 1,
        E_FADE_RISE_TO_FAINT = 2,
        E_FADE_FALL_TO_FAINT = 3,
        E_FADE_FAINT_FROM_ABOVE = 4,
        E_FADE_FAINT_FROM_BELOW = 5,
        E_FADE_HIDDEN = 6,
        E_FADE_SHOWN = 7,
    };
    // Channel 0 fades "PlayerHUD", channel 1 "BossHUD".
    static constexpr int32_t kChannels = 2;
    static constexpr const char* kChannelStages[kChannels] = {"PlayerHUD", "BossHUD"};
    // Seconds between two overlap checks.
    static constexpr float kCheckPeriod = 0.2f;
    // The name the scripts give the HUD under the root.
    static constexpr const char* kName = "HUD";

    struct SFadeChannel {
        int32_t m_iState = E_FADE_HIDDEN;
        float m_fOpacity = 0.0f;
        float m_fLow = 0.25f;
        float m_fHigh = 0.25f;
    };

    CHUD() = default;
    ~CHUD() override = default;

    // The container's defaults; the enabled lock off.
    void SetDefaults() override;
    // Trailer mode: off. Otherwise, unless locked, on exactly when ShouldShow;
    // then the fades and, every 0.2 s, the overlap check. Then the container's update.
    void Update(float fDt) override;
    // LockEnabled, UnlockEnabled, AddExtraEntity, RemoveExtraEntities, SetTrailerMode.
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // The player's attack shows its indicator on the HUD again.
    void OnEnabled(SGUIEvent& event) override;
    // The player's attack indicator off and its combat mode left when clear.
    void OnDisabled(SGUIEvent& event) override;

    // The "GAME" blackboard's "HUD", the in-game mode, no cutscene, and the camera's top controller.
    bool ShouldShow() const;
    // The player area takes part in the fading; clearing it fades channel 0 out.
    void SetPlayerAreaActive(bool bActive);
    // The name appended unless listed (case ignored).
    void AddExtraEntity(const char* pszName);
    // The name taken out of the list (case ignored).
    void RemoveExtraEntity(const char* pszName);
    void RemoveExtraEntities() { m_extraEntities.Clear(); }
    // SetEnabled and the lock on: the automatic switching stops.
    void LockEnabled(bool bEnabled);
    void UnlockEnabled() { m_bEnabledLocked = false; }
    // The lock alone (the quick-time events hold the HUD as it is).
    void SetEnabledLocked(bool bLocked) { m_bEnabledLocked = bLocked; }
    void SetTrailerMode(bool bOn) { m_bTrailerMode = bOn; }
    // A channel's state set directly.
    void SetFadeState(int32_t iChannel, int32_t iState);

    int32_t GetFadeState(int32_t iChannel) const;
    float GetOpacity(int32_t iChannel) const;
    bool IsPlayerAreaActive() const { return m_bPlayerAreaActive; }
    bool IsEnabledLocked() const { return m_bEnabledLocked; }
    bool IsTrailerMode() const { return m_bTrailerMode; }
    const base::global::CRntList<base::global::CRntString>& GetExtraEntities() const { return m_extraEntities; }

    // The "HUD" under the GUI root when it is a CHUD; null otherwise.
    static CHUD* Find();
    // The HUD's player area switched (nothing without a HUD); clearing it fades channel 0 out.
    static void SetHUDIndicatorActive(bool bActive);

    // Areas of the overlap test.
    enum EArea : int32_t { E_AREA_PLAYER = 1, E_AREA_INFO_STACK = 2 };
    // The world point projected to slot 0 lies in the area.
    bool IsPointInArea(const base::math::CVector3D& vPoint, int32_t iArea);
    // The overlap check: who stands behind the areas, and the channels moved.
    void CheckOverlaps();

protected:
    // The world point in pixels of scene slot 0 (-1, -1 without a camera) and
    // the slot's size; false without the slot.
    virtual bool ProjectToSlot(const base::math::CVector3D& vPoint, int& iX, int& iY, int& iWidth, int& iHeight) const;

private:
    void UpdateFades(float fDt);
    // The three points (position and position plus and minus half the height on all axes).
    void TestThreePoints(const base::math::CVector3D& vPosition, float fDimY, bool& bCovered0, bool& bCovered1);

    base::global::CRntList<base::global::CRntString> m_extraEntities;
    bool m_bPlayerAreaActive = false;
    float m_fCheckTimer = 0.0f;
    SFadeChannel m_channels[kChannels];
    bool m_bTrailerMode = false;
    bool m_bEnabledLocked = false;
};

}  // namespace GUI
