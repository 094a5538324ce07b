// CIlvaroMovement: Ilvaro's movement ("CIlvaroMovement" under "MOVEMENT"). A
// second jump that ends in the glide-like "airfall", landings that cost
// nothing during "airfall" and "magicdodge", his own void-fall cry, and the
// dark-power forms of the edge hang and the quick hang.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/movement/player/PlayerMovement.h"

class CIlvaroMovement : public CPlayerMovement {
    DECLARE_TYPE(CIlvaroMovement, CPlayerMovement)

public:
    // The void-fall cry (a tone of the demo's sounds).
    static constexpr const char* kVoidCry = "sounds/ilvaro/voidcry.ogg";
    // The time at which the dark hang reads the action's root node.
    static constexpr float kDarkHangNodeTime = 1230.0f;

    ~CIlvaroMovement() override;

    void Reinitialize() override;
    void OnLevelLoaded() override;
    void ResetState(bool bRestart) override;
    void CheckFallIntoVoid() override;
    bool LandFromHighFall(const base::math::CVector3D& vPoint, float fHeight) override;
    void OnHeadBump(base::math::CVector3D& vPosition) override;
    void TryHangFromEdge() override;
    void UpdateJumpBoost(float fStep) override;
    void ClearAirState(bool bApplyPlatform) override;
    void TryQuickHang() override;
    // The double-jump item, an unspent double jump and no swing; true clears airfall used.
    bool CanDoubleJump() const override;

    // The callback's wolf hang: "hangfromedgewolf" placed by its root node at the dark hang point.
    void HangFromEdgeAsWolf();

    // The magic sibling is in its dark mode.
    bool IsDarkPowerActive() const;

    // "airfall" was started in this air phase (cleared by CanDoubleJump answering true).
    mutable bool m_bAirfallUsed = false;
    // The dark hang's hang point (turning hang) or root-node offset (straight hang).
    base::math::CVector3D m_vDarkHangPoint;

private:
    // The secondary name and loops flag of Ilvaro's animation component.
    void ResetAnimationSecondary();
};
