// CCorvalethResurrectedAIComponent: the AI component of Corvaleth resurrected.
// It resumes the saved stage ("CORVALETH"/"stage") with its electric effects,
// fires the plasma rays of its backward jump (two sweeping rays, or one aimed
// at the target), ends its sonic blast when a polygon hits it, steps back a
// stage when a backup generator dies (saving it on the two easiest
// difficulties), and may be the target of the magic dodge's counter attack in
// its first two stages.
//
// The ray entities are created once and reused; the destructor destroys them.
// The rays, model updater and effects are weak references. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/ai/component/AIComponent.h"

class CAnimationComponent;
class CFXComponent;
class CModelUpdaterComponent;

class CCorvalethResurrectedAIComponent : public CAIComponent {
    DECLARE_TYPE(CCorvalethResurrectedAIComponent, CAIComponent)

public:
    static constexpr const char* kStageSection = "CORVALETH";
    static constexpr const char* kStageKey = "stage";
    static constexpr const char* kRayClass = "corvalethplasmaray";
    static constexpr const char* kRayEntity = "plasmaray";
    // Where the first sweep starts while the tutorial is not completed.
    static constexpr float kTutorialRayTime = 0.2333f;

    CCorvalethResurrectedAIComponent() = default;
    // Both ray entities, when alive, destroy themselves.
    ~CCorvalethResurrectedAIComponent() override;

    static CCorvalethResurrectedAIComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType())
                   ? static_cast<CCorvalethResurrectedAIComponent*>(pComponent)
                   : nullptr;
    }

    // The base's binding, then the model updater and the effects.
    bool BindSiblings() override;
    // The base's BeginPlay, the saved stage with its effects, and the combat camera.
    void BeginPlay() override;
    // "CanDoAttack2" (true) and "CanDoAttack3" (below the last stage), each one "b"; others go
    // to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // True in the first two stages.
    bool CanReceiveDodgeCounterAttack() override;
    // The base's methods first; then the boss's seven (see the banner).
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // The electric effects of the body, tail and wings shown or hidden.
    void SetElectricEffects(bool bOn);
    // Starts the rays: m = the value truncated; 0 sweeps two rays left and right, any other
    // value fires one toward the target. Nothing without a target or a model updater.
    void StartPlasmaRays(float fValue);
    // Every component of both rays disabled.
    void EndPlasmaRays();
    // Steps back one stage (none below 0) and on difficulties 0 and 1 saves it.
    void ChangeToPreviousPreset(bool bWithoutActions);

    CEntity* GetRay(int32_t iIndex) const { return m_aRays[iIndex == 1 ? 1 : 0].Get(); }

private:
    // The ray of the slot created or re-enabled, placed at the node; null when it cannot be made.
    CEntity* PrepareRay(int32_t iIndex, const base::math::CVector3D& vNode);

    base::global::CWeakPtr<CEntity> m_aRays[2];
    TComponentPtr m_ModelUpdater;
    TComponentPtr m_Effects;
};
