// CNecromancerAIComponent: the necromancer boss's "AI". Beside the framework's
// brain it keeps the boss's summoned creatures, will-o'-the-wisps and dead
// fingers (weak references that drop out as they die), restores a fight that a
// checkpoint saved at a later stage, frames the boss with the combat camera and
// answers the script methods through which the boss's animations and the fight
// script move it: teleports, the seal-ring set-up, the dead-finger camera and
// the summons.
//
// Siblings are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/component/AIComponent.h"

class CEnemyLifeComponent;
class CNecromancerSealRingComponent;
class CFXComponent;
struct SLandmark;

class CNecromancerAIComponent : public CAIComponent {
    DECLARE_TYPE(CNecromancerAIComponent, CAIComponent)

public:
    using TEntityList = base::global::CRntList<base::global::CWeakPtr<CEntity>>;

    // The seal-ring component's class, bound by name.
    static constexpr const char* kSealRingClass = "CNecromancerSealRingComponent";
    // The game blackboard's section of the fight's saved stage.
    static constexpr const char* kStageSection = "NECROMANCER";
    // The scythe blade's mesh group, hidden until the fight shows it.
    static constexpr const char* kBladeMeshGroup = "OB_Necromancer_Hoja_Guadana";
    // The yaw of a teleport's direction (facing +x; its negation faces -x).
    static constexpr float kFacingYaw = 1.57f;
    // Teleports: the wall probes' reach and threshold, the jump beyond the target, the margin
    // over the boss's own distance and the shortest landing distance of phase 0.
    static constexpr float kWallProbeReach = 1200.0f;
    static constexpr float kWallThreshold = 0.1f;
    static constexpr float kJumpBeyond = 400.0f;
    static constexpr float kCrowdMargin = 300.0f;
    static constexpr float kMinLanding = 800.0f;
    // The life of a failed reaper seal ring: preset 2's ratio plus this.
    static constexpr float kReaperFailedLifeBonus = 0.2f;
    // The dead-finger camera: the distance of a full offset and the offsets it reaches.
    static constexpr float kCameraFullDistance = 4106.0f;
    static constexpr float kCameraHorizontalPOV = 1162.0f;
    static constexpr float kCameraVerticalPOV = 716.0f;
    static constexpr float kCameraVerticalPOVBase = 184.0f;
    static constexpr float kCameraVertical = 550.0f;

    CNecromancerAIComponent();
    // Takes the owner off the combat camera's framed entities.
    ~CNecromancerAIComponent() override;
    // The owner is on its way out: off the framed entities while its references still read it.
    void OnFreeze() override;

    // The entity's AI component when it is a necromancer's, else null.
    static CNecromancerAIComponent* Of(const CEntity* pEntity);
    // The component as a necromancer's AI component, or null.
    static CNecromancerAIComponent* From(CComponent* pComponent);

    // The base binding, then the effects, the seal ring and the enemy life (each when empty or dead).
    bool BindSiblings() override;
    // The base's, then crazy decisions on and the scythe blade hidden.
    void PreBeginPlay() override;
    // The base's, the stage the fight was saved at, and the combat camera on the boss.
    void BeginPlay() override;
    // The base's; no invocation made.
    void Reset() override;
    // The base's, then "OnEndWillOTheWisp" when the last will-o'-the-wisp has gone.
    void Update(float fElapsed) override;
    // The base's answer, then the boss's twelve methods by exact name and letters.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // ---- Summons
    // Invoked creatures that still count as alive; none left empties the list.
    int32_t CountAliveInvoked();
    // Live will-o'-the-wisps; none left empties the list.
    int32_t CountAliveWisps();
    // Live invoked creatures right of x (greater) and at or left of it.
    void CountInvokedBySide(float fX, int32_t& iRight, int32_t& iLeftOrAt);
    // The positions of the live invoked creatures with the greatest and the smallest x; false
    // (both untouched) when none lives.
    bool GetInvokedExtremes(base::math::CVector3D& vRightmost, base::math::CVector3D& vLeftmost);
    // Destroys the live invoked creatures, empties the list, no invocation made, and the team
    // manager redistributes its attackers.
    void KillInvokedEntities();
    // Destroys the live will-o'-the-wisps and empties the list.
    void KillWisps();
    // Destroys the live dead fingers and empties the list.
    void KillDeadFingers();
    // Spawns a creature at each spawn point the "INVOKE" section names (the names are consumed),
    // up to the live limit, beside the target where fewer creatures stand.
    void Invoke();
    // A row of sixteen will-o'-the-wisps the spacing apart, 900 above the floor below the boss,
    // those between the walls only.
    void SpawnWillOTheWisps(float fSpacing);
    // A dead finger along the floor below the boss's node, upward or downward.
    void SpawnDeadFinger(bool bUpward, const char* pNode);

    // The will-o'-the-wisps' spacing when the script gives none.
    static constexpr float kDefaultWispSpacing = 400.0f;

    // ---- Boss moves (the script methods)
    // Back to phase 1 with preset 2's ratio + 0.2 of the maximum life.
    void SealRingReaperFailed();
    // The boss at the dead-finger point away from the target, then "attackdeadfingerteleportend".
    void DeadFingerTeleport();
    // Summons gone; boss and target placed for the seal ring with the reaper.
    void SealRingReaper();
    // Dead fingers gone; boss and target placed for the seal ring.
    void SealRing();
    // The boss next to (phase 0) or beyond (phases 1 and 2) the target, then "teleportend".
    void Teleport();
    // The camera's desired offsets from the player's distance along x.
    void SetDeadFingerCameraParams();

    // The live siblings, else null.
    CFXComponent* GetFX() const;
    CNecromancerSealRingComponent* GetSealRing() const;
    CEnemyLifeComponent* GetEnemyLife() const;

    int32_t m_iMaxAliveInvoked = 2;
    int32_t m_iMaxInvoked = -1;
    TEntityList m_InvokedEntities;
    int32_t m_iInvokedCount = 0;
    int32_t m_iLastWispCount = 0;
    TEntityList m_Wisps;
    TEntityList m_DeadFingers;

private:
    // Places the entity at the point (no floor snapping, then its direction).
    static void PlaceAt(CEntity& entity, const SLandmark& point);
    // The owner at the point, its movement facing the point's yaw.
    void PlaceOwnerAt(const SLandmark& point);
    // The invoked creature on a free spot beside the target; false when both sides are full.
    bool PlaceInvoked(CEntity& creature);
    // The owner at "LM_SealRing" and the target at the named point.
    void PlaceForSealRing(const char* pTargetPoint);
    // The owner's movement faces the sign along x.
    void FaceAlongX(float fSign);
    // Takes the owner off the combat camera's framed entities.
    void LeaveCombatCamera();

    TComponentPtr m_FX;
    TComponentPtr m_SealRing;
    TComponentPtr m_EnemyLife;
};
