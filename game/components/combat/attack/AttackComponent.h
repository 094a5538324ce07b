// CAttackComponent: the base of every attack component, the component under
// "ATTACK". It owns the damage volumes that the running attack animation
// describes through its event tracks ("Damage Bone Sphere", "Damage Bone Box",
// "Damage Bone to Bone"), tests them each frame against the entities of the
// faction lists, and hands a damage record to the life component of each
// entity a volume touches. It remembers the attack that is playing, whether
// it has landed a hit, and which entities each volume has hit. It answers the
// entity events that end an attack, warn the reaction components of a coming
// hit, fire a volume at once or launch the snake projectile.
//
// Siblings ("ANIMATION", "FACTION", "MOVEMENT", "MODELUPDATER") are held by
// weak references; the volumes need the first, second and fourth, the
// movement is optional. No reflected members. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Box.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CFactionComponent;
class CModelUpdaterComponent;
class CMovementComponent;
class CTrackRange;

class CAttackComponent : public CComponent {
    DECLARE_TYPE(CAttackComponent, CComponent)

public:
    using SDamageInfo = CLifeComponent::SDamageInfo;

    // The state of one damage volume.
    struct SActiveDamageEvent {
        // Bucket count of the hit list.
        static constexpr uint32_t kHitListBuckets = 37;

        SActiveDamageEvent() : m_HitList(kHitListBuckets, false) {}
        SActiveDamageEvent(const SActiveDamageEvent&) = delete;
        SActiveDamageEvent& operator=(const SActiveDamageEvent&) = delete;

        // True when the name is in the hit list (letter case ignored).
        bool HasHit(const base::global::CRntString& sName) const { return m_HitList.Find(sName) != nullptr; }
        // Lists the name unless it stands there.
        void AddHit(const base::global::CRntString& sName);
        // No previous sample, and the sample zeroed.
        void ForgetSample();

        // The event-track key of this volume that covers the current frame; null when none.
        // Compared only, never read: the block below is taken from the key found each frame.
        CTrackRange* m_pCurrentEvent = nullptr;
        // The volume's parameters: the key's block (or an immediate event's, during its test).
        CProps* m_pProps = nullptr;
        // The names of the entities the current event has hit.
        base::global::CRntHash<uint8_t> m_HitList;
        bool m_bNoPreviousSample = true;
        // The sphere's three centres, the box's base point and direction, or the segment's ends.
        base::math::CVector3D m_avPreviousSample[3];
        int32_t m_iLastProcessedFrame = -1;
        bool m_bDrawDebug = false;
    };

    // The damage parameters every volume reads from its event.
    struct SDamageParams {
        float m_fDamage = -1.0f;
        bool m_bUnbreakable = false;
        bool m_bGuardbreaker = false;
        bool m_bDodgeableOnAir = false;
        bool m_bDodgeableOnFloor = false;
        int32_t m_iStrength = 0;
        int32_t m_iGuardbreakerBlockedStrength = 0;
        float m_fMagicOnBlocked = -1.0f;
        bool m_bIgnoreRotateToInstigator = false;
    };

    // The volume kinds, in pass order.
    enum EVolume : int32_t { E_VOLUME_SPHERE, E_VOLUME_BOX, E_VOLUME_BONE_TO_BONE, E_VOLUME_COUNT };
    // The entity events handled here.
    static constexpr int32_t kEventEndAttack = 2;
    static constexpr int32_t kEventWarnReactions = 11;
    static constexpr int32_t kEventEndCheck = 83;
    static constexpr int32_t kEventLaunchProjectile = 125;
    static constexpr int32_t kEventSphereNow = 141;
    static constexpr int32_t kEventBoxNow = 142;

    CAttackComponent();
    ~CAttackComponent() override;

    // The component as an attack component, or null.
    static CAttackComponent* From(CComponent* pComponent);
    // The entity's attack component, or null.
    static CAttackComponent* Of(const CEntity* pEntity);

    // (Re)binds each empty or dead sibling reference; true when the animation, faction and
    // model updater are alive.
    bool BindSiblings() override;
    // No parameters: rewinds only.
    void SetParams(base::file::CRntFile& params) override;
    // Pooled reuse: ClearAttackState, then ClearHitLists.
    void Reset() override;
    // The three volume passes: sphere, box, bone to bone.
    void Update(float fElapsed) override;
    // The query "AnyEntityHittedOnCurrentCombo" answers "b", the hit-landed flag.
    int32_t OnMessage(SComponentMessage& message) override;
    // Events 2 (end), 11 (warning), 83 (end check), 125 (projectile), 141 and 142 (a volume now).
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Starts an attack action; false without animation, while the running action's "Ignore Add
    // Attack" track covers the frame, or when the request is refused. The keep-attack flag is bKeepAttack
    // during the request.
    virtual bool PlayAttackAnimation(const base::global::CRntString& sName, bool bForce, bool bKeepAttack);
    // Unless keep attack is set: the end time, ClearAttackState, and the team manager is told.
    virtual void EndAttack();
    // A hit of this attack was blocked (hard: a synchronized block); nothing here.
    virtual void OnAttackFailed(bool bHard);
    // Raised while a scripted grab starts.
    void SetGrabStarting(bool bStarting) { m_bGrabStarting = bStarting; }
    bool IsGrabStarting() const { return m_bGrabStarting; }
    // The target's life takes the record: 0 without a life, or when it is dead and the record is
    // no groundbreaker; else ReceiveHit's result.
    virtual int32_t ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state);
    // Empties the three hit lists and forgets each volume's event and block.
    virtual void ClearHitLists();
    // Attack running and hit landed both false.
    virtual void ClearAttackState();

    // The damage parameters of an event block (defaults for absent keys or keys of another type).
    static SDamageParams ParseDamageParams(CProps& props);
    // Writes the parameters into the record; with bNoDamage the damage is 0 and the no-damage marker set.
    static void FillDamageInfo(SDamageInfo& info, bool bNoDamage, const SDamageParams& params);

    // The volume tests with an event block, against the faction lists.
    void TestSphereHits(CProps& props);
    void TestBoxHits(CProps& props);
    void TestBoneToBoneHits(CProps& props);
    // Warns the reaction components on the facing side within the event's "Distance".
    void WarnReactions(CProps& props);
    // Makes the "snake" and sends it toward the player.
    void LaunchProjectile(CProps& props);

    const base::global::CRntString& GetCurrentAttack() const { return m_sCurrentAttack; }
    bool IsAttackRunning() const { return m_bAttackRunning; }
    bool HasHitLanded() const { return m_bHitLanded; }
    // A combo holds the character in the air: an attack runs and has landed a hit.
    bool IsAirComboInProgress() const { return m_bAttackRunning && m_bHitLanded; }
    // While set, EndAttack does nothing (the callbacks set it around a grab's events).
    bool IsKeepAttack() const { return m_bKeepAttack; }
    void SetKeepAttack(bool bKeep) { m_bKeepAttack = bKeep; }
    float GetLastAttackEnd() const { return m_fLastAttackEnd; }
    const SActiveDamageEvent& GetVolumeState(EVolume eVolume) const { return m_aVolumes[eVolume]; }

    // The sibling references while they live, else null.
    CAnimationComponent* GetAnimation() const;
    CFactionComponent* GetFaction() const;
    CMovementComponent* GetMovement() const;
    CModelUpdaterComponent* GetModelUpdater() const;

protected:
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_Faction;
    base::global::CWeakPtr<CTypedObject> m_Movement;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CRntString m_sCurrentAttack;
    bool m_bAttackRunning = false;
    bool m_bHitLanded = false;
    SActiveDamageEvent m_aVolumes[E_VOLUME_COUNT];
    bool m_bKeepAttack = false;
    bool m_bGrabStarting = false;
    float m_fLastAttackEnd = 0.0f;

private:
    // What a test hands over with the common record.
    enum EHandOver : int32_t { E_HAND_OVER_SPHERE, E_HAND_OVER_BOX, E_HAND_OVER_BONE_TO_BONE };

    // One volume pass: finds the kind's key at the current frame, keeps or resets the state, runs the test.
    void RunVolumePass(EVolume eVolume);
    // Event 83: ends the attack unless the next action is one the event names.
    void RunEndCheck(CProps& props);
    // Events 141 and 142: the volume's state afresh, then its test once with the event's block.
    void RunVolumeNow(EVolume eVolume, CProps& props);
    // The world point of the owner's node (the offset itself for an empty or unknown node).
    base::math::CVector3D NodePoint(const base::global::CRntString& sNode, const base::math::CVector3D& vOffset) const;
    // The rotation of the owner's node applied to the x axis (the x axis for an empty or unknown node).
    base::math::CVector3D NodeAxisX(const base::global::CRntString& sNode) const;
    // Builds and hands one hit's record; the result of ApplyDamageTo.
    int32_t HandOver(EHandOver eKind, CEntity& target, CProps& props, const SDamageParams& params, bool bNoDamage,
                     SActiveDamageEvent& state);
    // Visits every target of the lists 1 to 6 the test walks: visit(target, no damage).
    template <class TVisit>
    void ForEachTarget(const SActiveDamageEvent& state, int32_t iWalkRule, TVisit&& visit);
};
