// CQuickHangModelUpdater: the model updater of a quick-hang point. It only
// drives the point's "blink" marker effect (of the entity's effect component):
// shown to a player between 200 and 1000 units away from a point without a
// live quick-hang component, and, for a point whose hang path is blocked,
// beside the point within 800 units while the player does not hang on it.
// The quick-hang component is held by weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"

class CQuickHangComponent;

class CQuickHangModelUpdater : public CModelUpdaterComponent {
    DECLARE_TYPE(CQuickHangModelUpdater, CModelUpdaterComponent)

public:
    // The path test climbs this high, then goes this far along the hang side.
    static constexpr float kPathRise = 200.0f;
    static constexpr float kPathReach = 150.0f;
    // The blink's offset beside a blocked point.
    static constexpr float kBlinkSideOffset = 80.0f;
    static constexpr float kBlinkRise = 105.0f;
    // Squared distances of the blink rules.
    static constexpr float kNearSquared = 40000.0f;
    static constexpr float kFarSquared = 1000000.0f;
    static constexpr float kBlockedSquared = 640000.0f;
    // Polygon kind added to the player's mask for the path test.
    static constexpr int32_t kPathKindBit = 8;

    CQuickHangModelUpdater() = default;
    ~CQuickHangModelUpdater() override;

    // (Re)binds the "QUICKHANG" component.
    bool BindSiblings() override;
    // Path clear, once.
    void PreBeginPlay() override;
    // Drives the blink (none of the model updater's own per-frame work).
    void Update(float fElapsed) override;
    // Off also stops drawing the blink.
    void SetEnabled(bool bEnabled) override;

    // The climb from the position and the step along the direction miss the scenario, and the
    // point has no up link to an existing entity.
    bool IsHangPathClear(const base::math::CVector3D& vDirection, const base::math::CVector3D& vPosition) const;

    bool IsPathClear() const { return m_bPathClear; }
    // Where the last update placed the blink.
    const base::math::CVector3D& GetBlinkPosition() const { return m_vBlinkPosition; }
    CQuickHangComponent* GetQuickHang() const;

private:
    base::global::CWeakPtr<CTypedObject> m_wpQuickHang;
    bool m_bPathClear = false;
    base::math::CVector3D m_vBlinkPosition;
};
