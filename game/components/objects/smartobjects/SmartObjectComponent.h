// CSmartObjectComponent: under "SMARTOBJECT", makes its entity usable (recharge
// sources, message bearers, levers, cranks). It decides who may use it
// (character classes, a condition, distances, height, line of sight, a magic
// power, an inventory item), where the user stands (its use dummies "DC_Use",
// "DC_Use2" ... "DC_Use8"), and what each of its five use stages does when
// the user side (CSmartObjectUserComponent) enters it. With a persistent
// state, its enabled flag survives a reload in the game blackboard's section
// of the current scenario.
//
// The stages own their triggered actions. Siblings are read through the
// entity's weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/smartobjects/SSmartObjectStage.h"
#include "game/core/entity/Component.h"

class CScriptComponent;

class CSmartObjectComponent : public CComponent {
    DECLARE_TYPE(CSmartObjectComponent, CComponent)

public:
    // The use progress that ends the use stage.
    static constexpr float kProgressDone = 0.9999999f;
    // Progress increments at or below this change nothing.
    static constexpr float kMinProgressIncrement = 1.1920929e-7f;
    // Scenario mask of the line-of-sight segment.
    static constexpr int32_t kLineOfSightMask = 29;
    // The highest numbered use dummy ("DC_Use8").
    static constexpr int32_t kLastDummy = 8;

    CSmartObjectComponent();
    ~CSmartObjectComponent() override;
    // The component as a smart object, or null (null included).
    static CSmartObjectComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSmartObjectComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's "SMARTOBJECT" component, or null (null included).
    static CSmartObjectComponent* Of(const CEntity* pEntity);

    // True when the entity has a SCRIPT component.
    bool BindSiblings() override;
    // "ffsss" approach distance, use radius, classes, condition, power; then, while data
    // remains, "b" selection effects, "b" use stage, "b" effect toggling, "f" height, "b" power
    // must be active, "b" anim-controlled use.
    void SetParams(base::file::CRntFile& params) override;
    // "bsssssfsss" then optional "b" persistence and "i" light group; SetEnabled last.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // The persistent state restored (with its pose), "OnSmartObjectInit", the overlay hidden.
    void PreBeginPlay() override;
    void OnEnterScenario(CScenario* pScenario) override;
    void OnLeaveScenario(CScenario* pScenario) override;
    // A pending disable takes effect once nobody uses the object.
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;
    // On a change: the user sent to idle, the effects off, the persistent state written.
    void SetEnabled(bool bEnabled) override;

    // 0 disabled or in use; 2 usable by the user; 1 free and within the use radius.
    int32_t Score(CEntity* pUser) const;
    // Enabled, free, the class allowed, the approach test passed and the condition held.
    bool CanUse(CEntity* pUser) const;
    // The object's side of entering the stage (action, sound, progress, events, actions).
    void EnterStage(int32_t iStage);
    // Adds the increment (only above kMinProgressIncrement); the progress.
    float AddUseProgress(float fIncrement);
    // The user gone; a pending disable takes effect; progress and object action cleared.
    void ResetUse();
    // The use dummy nearest the point: its world matrix and name; false when the model has none.
    bool FindNearestDummy(const base::math::CVector3D& vPoint, base::math::CMatrix4x4& mOut,
                          base::global::CRntString& sName);
    // Nothing of the scenario but the object's own collision between the user and the object.
    bool LineOfSight(CEntity* pUser) const;
    // The user stands on the side of the chosen dummy (true unless that is checked).
    bool SameSide(CEntity* pUser) const;
    // The script's disable: pending until the user is gone; a persistent state saves false.
    void Disable();
    // Moves the entity so that its "DC_Use" stands on the floor's edge below it.
    void SnapDummyToFloor();

    // The class test alone.
    bool IsClassAllowed(CEntity* pUser) const;
    // Distance, height, line of sight and (when checked) dummy navigability.
    bool PassesApproachTest(CEntity* pUser) const;
    // The use condition (the empty one holds).
    bool ConditionHolds(CEntity* pUser) const;
    // The persistence key "<entity>_<key>_Enabled".
    base::global::CRntString GetPersistenceKey() const;

    SSmartObjectStage& GetStage(int32_t iStage);
    const SSmartObjectStage& GetStage(int32_t iStage) const;
    int32_t GetUseStage() const { return m_iStage; }
    void SetUseStageValue(int32_t iStage) { m_iStage = iStage; }
    float GetProgress() const { return m_fProgress; }
    const base::global::CRntString& GetCurrentObjectAction() const { return m_sCurrentObjectAction; }
    const base::global::CRntString& GetUserName() const { return m_sUserName; }
    void SetUserName(const base::global::CRntString& sName) { m_sUserName = sName; }
    bool IsInUse() const { return !m_sUserName.IsEmpty(); }
    const base::global::CRntString& GetRequiredItem() const { return m_sRequiredItem; }
    const base::global::CRntList<base::global::CRntString>& GetUserClasses() const { return m_UserClasses; }
    float GetUseRadius() const { return m_fUseRadius; }
    float GetApproachDistance() const { return m_fApproachDistance; }
    bool UserMustBeOnGround() const { return m_bUserMustBeOnGround; }
    float GetMaxHeightDifference() const { return m_fMaxHeightDifference; }
    int32_t GetRequiredPower() const { return m_iRequiredPower; }
    bool PowerMustBeActive() const { return m_bPowerMustBeActive; }
    bool HasSelectionEffects() const { return m_bSelectionEffects; }
    bool TogglesSelectedEffect() const { return m_bSelectedEffectToggling; }
    bool HasUseStage() const { return m_bHasUseStage; }
    bool IsMoverBusy() const { return m_bMoverBusy; }
    // Written by an elevator mover of the entity while it stands at neither end.
    void SetMoverBusy(bool bBusy) { m_bMoverBusy = bBusy; }
    bool IsAnimControlledUse() const { return m_bAnimControlledUse; }
    bool WantsCamera() const { return m_bWantsCamera; }
    const base::global::CRntString& GetUseCondition() const { return m_sUseCondition; }
    bool IsDisablePending() const { return m_bDisablePending; }
    bool HasPersistentState() const { return m_bPersistentState; }
    bool NeedsFaceToFace() const { return m_bNeedsFaceToFace; }
    bool AllowsUseMessage() const { return m_bAllowsUseMessage; }
    bool LinksToUseDummy() const { return m_bLinksToUseDummy; }
    bool UsesProceduralChain() const { return m_bUsesProceduralChain; }
    bool TakesDummyFromAnimation() const { return m_bDummyFromAnimation; }
    bool ChecksSameSide() const { return m_bCheckSameSide; }
    bool ChecksLineOfSight() const { return m_bCheckLineOfSight; }
    bool ChecksDummyNavigability() const { return m_bCheckDummyNavigability; }
    const base::math::CVector3D& GetDummyDirection() const { return m_vDummyDirection; }

    // Registered members.
    base::global::CRntString m_sUseAnim = "";
    base::global::CRntString m_sRestoreAnim = "";
    bool m_bPersistentState = false;

private:
    // The entity's script component when its namespace is not empty, else null.
    CScriptComponent* GetScript() const;
    // The search over one source of node matrices (the model's rest pose or the playing action).
    bool SearchDummies(const base::math::CVector3D& vPoint, bool bFromAnimation, base::math::CMatrix4x4& mOut,
                       base::global::CRntString& sName) const;
    // Writes the enabled flag under the persistence key (nothing between levels).
    void WritePersistentState(bool bEnabled) const;
    // The FX overlay hidden and, when asked, the "DC_Use" effect off.
    void HideSelection(bool bDummyEffectToo) const;
    // "AddTriggeredAction": the stage number 1 to 5, then the action record.
    void AddTriggeredAction(base::file::CRntFile& params);
    // "SetUseStageParams": the stage name, then its fields while data remains.
    void SetUseStageParams(base::file::CRntFile& params);

    base::global::CRntString m_sRequiredItem = "";
    base::global::CRntList<base::global::CRntString> m_UserClasses;
    float m_fUseRadius = 0.0f;
    float m_fApproachDistance = 0.0f;
    bool m_bUserMustBeOnGround = true;
    float m_fMaxHeightDifference = -1.0f;
    bool m_bCheckLineOfSight = true;
    bool m_bCheckDummyNavigability = false;
    int32_t m_iRequiredPower = 0;
    bool m_bPowerMustBeActive = true;
    bool m_bSelectionEffects = true;
    bool m_bSelectedEffectToggling = true;
    bool m_bHasUseStage = false;
    int32_t m_iStage = E_USE_STAGE_IDLE;
    float m_fProgress = 0.0f;
    base::global::CRntString m_sCurrentObjectAction = "";
    bool m_bMoverBusy = false;
    bool m_bAnimControlledUse = false;
    bool m_bWantsCamera = true;
    base::global::CRntString m_sUseCondition = "";
    SSmartObjectStage m_aStages[E_USE_STAGE_COUNT];
    bool m_bDisablePending = false;
    bool m_bNeedsFaceToFace = false;
    base::global::CRntString m_sUserName = "";
    bool m_bAllowsUseMessage = true;
    bool m_bLinksToUseDummy = true;
    bool m_bUsesProceduralChain = false;
    bool m_bDummyFromAnimation = false;
    bool m_bCheckSameSide = false;
    base::math::CVector3D m_vDummyDirection;
};
