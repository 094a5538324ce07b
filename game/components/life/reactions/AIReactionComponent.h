// CAIReactionComponent: an enemy's defences ("REACTION"). Told of a coming
// attack (React, through the reaction registry) it may dodge, start a block,
// or, while blocking, answer with a counter attack; blocks also start and end
// from the "Reactionability" flags of its own animations, and "Counter Attack"
// ranges and event 75 order counters at chosen frames. Chances and times come
// from the AI's current behaviour preset.
//
// Siblings are weak references, all optional: a missing one makes the step that
// needs it do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/reactions/AIReactionPreset.h"
#include "game/components/life/reactions/ReactionComponent.h"

class CAnimationComponent;
class CAttackDefinition;
class CCharacterLifeComponent;
class CCharClass;
class CModelUpdaterComponent;
class CMovementComponent;
class CProps;
class CTrackRange;

class CAIReactionComponent : public CReactionComponent {
    DECLARE_TYPE(CAIReactionComponent, CReactionComponent)

public:
    // A dodge within this time of the last one is refused whatever the preset says.
    static constexpr float kMinDodgeInterval = 3.0f;
    // A counter from EndBlock needs an attack notice this recent.
    static constexpr float kEndBlockCounterWindow = 1.0f;
    // The hit-up dodge needs a block ended this recently.
    static constexpr float kHitUpDodgeWindow = 2.5f;
    static constexpr float kTimerStart = 100.0f;

    CAIReactionComponent();
    ~CAIReactionComponent() override;

    // Refreshes the seven references; true with animation, model updater and movement.
    bool BindSiblings() override;
    // Two texts: the dodge animation, then the block animation.
    void SetParams(base::file::CRntFile& params) override;
    // Pooled reuse: no block, no counter, the timers back to 100, no debug text.
    void Reset() override;
    void Update(float fElapsed) override;
    // "SetSpecificDodgeDistance" ("f", set); others to the component base.
    int32_t OnMessage(SComponentMessage& message) override;
    // 75: the counter-attack event; 126: the reaction lock ("Time").
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    void React(CEntity* pAttacker, int32_t iStrength, bool bWideAttack, float fDistance, bool bUnbreakable,
               bool bResetCounterAttack, bool bHitUp) override;
    bool IsBlocking() override { return m_uBlockState == 1; }
    bool StartBlock() override;
    bool EndBlock() override;
    float GetTimeSinceBlockStart() override { return m_fTimeSinceBlockStart; }
    float GetTimeSinceBlockEnd() override { return m_fTimeSinceBlockEnd; }
    bool IsDodging() override;
    // The current action's name contains the dodge animation (false while it is empty).
    bool IsReacting() override;
    bool CanDodge(bool bForward) override;
    bool Dodge(bool bForward, bool bForce) override;
    // A bat swarm reached the enemy; nothing here.
    virtual void OnBatsHit(CEntity* pBats);
    // No attack countdown and no block cooldown running.
    virtual bool CanBlock();

    // ---- Helpers the variants share
    // Not crazy or dead, no fail recovery, no hold, no lock, not turning.
    bool PassesReactCheck();
    // Rank 1 in one of the team manager's four candidate lists.
    bool IsFirstInLine() const;
    // Not blocking, a block ended lately, hit-up parameters, a free way back and the preset's roll.
    bool PassesHitUpDodgeCheck(const SAIReactionPreset& preset);
    // The dodge animation's way back is free by the preset's path check.
    bool PassesDodgePathTest();
    // The AI's target, else the player (none for the player itself).
    CEntity* GetReactionTarget() const;
    // Offers the attacks with the animations of the event's "[1] Action" to "[8] Action".
    void RunCounterAttackEvent(CProps& params);
    // Offers one of the preset's block counter attacks, the weighted draw first.
    void LaunchBlockCounterAttack();

    // ---- State
    const base::global::CRntString& GetDodgeAnimation() const { return m_sDodgeAnimation; }
    const base::global::CRntString& GetBlockAnimation() const { return m_sBlockAnimation; }
    const base::global::CRntString& GetDebugText() const { return m_sDebugText; }
    float GetBlockDuration() const { return m_fBlockDuration; }
    float GetBlockElapsed() const { return m_fBlockElapsed; }
    bool IsCounterPending() const { return m_bCounterPending; }
    float GetReactionLock() const { return m_fReactionLock; }
    float GetTimeSinceDodge() const { return m_fTimeSinceDodge; }
    float GetTimeSinceAttackNotice() const { return m_fTimeSinceAttackNotice; }
    float GetSpecificDodgeDistance() const { return m_fSpecificDodgeDistance; }
    bool IsDeferredCounterArmed() const { return m_bDeferredCounterArmed; }

    CAnimationComponent* GetAnimation() const;
    CMovementComponent* GetMovement() const;
    CModelUpdaterComponent* GetModelUpdater() const;
    CCharacterLifeComponent* GetLife() const;
    CComponent* GetAI() const { return static_cast<CComponent*>(m_AI.Get()); }
    CComponent* GetAttack() const { return static_cast<CComponent*>(m_Attack.Get()); }
    CComponent* GetFaction() const { return static_cast<CComponent*>(m_Faction.Get()); }
    // The AI's current preset values; false without an AI or a preset.
    bool GetPreset(SAIReactionPreset& preset) const;

protected:
    // The "Allow Block or Dodge" range covers the current frame.
    bool AllowsBlockOrDodge() const;
    // The bool of the current frame's event key (false without one).
    bool CurrentEventBool(const char* pTrack, const char* pName) const;
    // Filters, orders and offers the candidates to the AI until one is taken.
    void OfferAttacks(base::global::CRntVector<CAttackDefinition*>& candidates);

    float m_fReactionLock = 0.0f;
    base::global::CRntString m_sDodgeAnimation;
    base::global::CRntString m_sBlockAnimation;
    uint8_t m_uBlockState = 0;
    float m_fBlockElapsed = -1.0f;
    float m_fBlockDuration = -1.0f;
    bool m_bCounterPending = false;
    float m_fTimeSinceBlockStart = kTimerStart;
    float m_fTimeSinceBlockEnd = kTimerStart;
    float m_fTimeSinceDodge = kTimerStart;
    float m_fTimeSinceAttackNotice = kTimerStart;
    // The deferred "Counter Attack" range lives in the class data: it is kept with the class it
    // came from and dropped when the owner's class is no longer that one.
    CTrackRange* m_pDeferredCounter = nullptr;
    const CCharClass* m_pDeferredCounterClass = nullptr;
    bool m_bDeferredCounterArmed = false;
    float m_fSpecificDodgeDistance = -1.0f;
    base::math::CVector3D m_vFacingAtBlockStart;
    base::global::CWeakPtr<CTypedObject> m_Faction;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Movement;
    base::global::CWeakPtr<CTypedObject> m_Life;
    base::global::CWeakPtr<CTypedObject> m_AI;
    base::global::CWeakPtr<CTypedObject> m_Attack;
    base::global::CRntString m_sDebugText;
};
