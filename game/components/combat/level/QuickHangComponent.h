// CQuickHangComponent: under "QUICKHANG", a point of the level that the
// player jumps to and hangs from; hanging, the player moves up or down to the
// linked points (entities named by the up and down links). The player
// movement finds the points through the scenario (FindQuickHangAt asks
// IsInRange), reads the links and the hang side, and raises OnHang and
// OnUnhang, which call level-script functions and run triggered actions.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"
#include "game/world/actions/TriggeredActionsManager.h"

class CQuickHangComponent : public CComponent {
    DECLARE_TYPE(CQuickHangComponent, CComponent)

public:
    enum enmQuickHangEvent : int32_t { E_QUICKHANG_EVENT_HANG = 0, E_QUICKHANG_EVENT_UNHANG = 1 };

    CQuickHangComponent() = default;

    // The entity's quick-hang point under "QUICKHANG", or null.
    static CQuickHangComponent* Of(const CEntity* pEntity);
    // The component as a quick-hang point when it is one, else null.
    static CQuickHangComponent* From(CComponent* pComponent);

    // --- Component overrides ---

    // Binds the triggered actions to this point, its entity and the entity's script component.
    bool Initialize() override;
    // "bss" (enabled, up link, down link), then, each while data is left, "i" (hang side) and
    // "ss" (OnHang and OnUnhang functions). The enabled field switches every component of the entity.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // Joins (leaves) the scenario's list of quick-hang points.
    void OnEnterScenario(CScenario* pScenario) override;
    void OnLeaveScenario(CScenario* pScenario) override;
    int32_t OnMessage(SComponentMessage& message) override;

    // --- Questions and events of the player movement ---

    // The point is nearer than the radius in x and y; depth is ignored.
    bool IsInRange(const base::math::CVector3D& vPoint, float fRadius) const;
    // The entity the link names, or null (no name, or no such entity).
    CEntity* GetUpLinkEntity() const;
    CEntity* GetDownLinkEntity() const;
    // The player took (left) the point: its level-script function, then its actions.
    void OnHang();
    void OnUnhang();

    const base::global::CRntString& GetUpLink() const { return m_sUpLink; }
    const base::global::CRntString& GetDownLink() const { return m_sDownLink; }
    // +1 or -1 along x.
    float GetHangSide() const { return m_fHangSide; }
    const base::global::CRntString& GetOnHangFunction() const { return m_sOnHangFunction; }
    const base::global::CRntString& GetOnUnhangFunction() const { return m_sOnUnhangFunction; }
    CTriggeredActionsManager<enmQuickHangEvent>& GetTriggeredActions() { return m_TriggeredActions; }

private:
    // "<scenario>.<function>" with the point's name; nothing for no name.
    void CallLevelFunction(const base::global::CRntString& sFunction) const;

    base::global::CRntString m_sUpLink;
    base::global::CRntString m_sDownLink;
    float m_fHangSide = 1.0f;
    base::global::CRntString m_sOnHangFunction;
    base::global::CRntString m_sOnUnhangFunction;
    CTriggeredActionsManager<enmQuickHangEvent> m_TriggeredActions;
};
