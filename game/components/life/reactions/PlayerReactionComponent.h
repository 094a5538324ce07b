// CPlayerReactionComponent: the player's blocks and dodges. The player never
// reacts by itself (React does nothing): the input component starts and ends
// blocks, the movement asks for dodges and stomps, the life component asks
// whether the player blocks and for how long. A block or dodge is an
// animation action; its names come from SetParams (ground) and "SetAirParams"
// (air). One air dodge per stay in the air; only the first air block since
// the last landing or ground block counts as "air block used".
//
// Created by class name with its defaults (tag E_ALLOC_LOGIC); registers no
// variables. Siblings: "ANIMATION", "MOVEMENT" (a CPlayerMovement), "ATTACK"
// (a CPlayerAttackComponent), held by weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/life/reactions/ReactionComponent.h"

class CAnimationComponent;
class CMovementComponent;

namespace base::file {
class CRntFile;
}

class CPlayerReactionComponent : public CReactionComponent {
    DECLARE_TYPE(CPlayerReactionComponent, CReactionComponent)

public:
    // Seconds in the air before an air block may start.
    static constexpr float kAirBlockDelay = 0.25f;
    // Vertical impulse given when an air block ends while standing still vertically.
    static constexpr float kAirBlockEndImpulse = -100.0f;
    // Stomps start between these heights above the floor (exclusive).
    static constexpr float kStompMinHeight = 300.0f;
    static constexpr float kStompMaxHeight = 1200.0f;
    static constexpr float kStompProbe = 1000.0f;

    CPlayerReactionComponent() = default;

    // Refreshes the three references; true when the animation is present.
    bool BindSiblings() override;
    // Block, front dodge and back dodge actions.
    void SetParams(base::file::CRntFile& params) override;
    // "SetAirParams" and the dodge queries.
    int32_t OnMessage(SComponentMessage& message) override;

    void React(CEntity* pAttacker, int32_t iStrength, bool bWideAttack, float fDistance, bool bUnbreakable,
               bool bResetCounterAttack, bool bHitUp) override;
    bool IsBlocking() override;
    bool StartBlock() override;
    bool EndBlock() override;
    float GetTimeSinceBlockStart() override;
    float GetTimeSinceBlockEnd() override;
    bool IsDodging() override;
    bool CanDodge(bool bForward) override;
    bool Dodge(bool bForward, bool bForce) override;
    // The current action contains the back dodge's name or is the front dodge.
    bool IsReacting() override;
    virtual bool IsDodgingLeft();
    virtual bool IsDodgingRight();
    // Air block, air front dodge and air back dodge actions.
    virtual void SetAirParams(base::file::CRntFile& params);

    // Whether a stomp may start now; the answer is kept until the movement re-arms it.
    bool CanStomp();
    // Requests "stomp" unless it plays; always false.
    bool Stomp();

    // The movement's landing (and release into the air) re-arms the air moves and the block.
    void OnLanded();

    const base::global::CRntString& GetBlockAnimation() const { return m_sBlockAnimation; }
    const base::global::CRntString& GetFrontDodgeAnimation() const { return m_sFrontDodgeAnimation; }
    const base::global::CRntString& GetBackDodgeAnimation() const { return m_sBackDodgeAnimation; }
    const base::global::CRntString& GetAirBlockAnimation() const { return m_sAirBlockAnimation; }
    const base::global::CRntString& GetAirFrontDodgeAnimation() const { return m_sAirFrontDodgeAnimation; }
    const base::global::CRntString& GetAirBackDodgeAnimation() const { return m_sAirBackDodgeAnimation; }
    float GetBlockStartTime() const { return m_fBlockStartTime; }
    void SetBlockStartTime(float fTime) { m_fBlockStartTime = fTime; }
    float GetBlockEndTime() const { return m_fBlockEndTime; }
    void SetBlockEndTime(float fTime) { m_fBlockEndTime = fTime; }
    bool IsAirDodgeAvailable() const { return m_bAirDodgeAvailable; }
    void SetAirDodgeAvailable(bool b) { m_bAirDodgeAvailable = b; }
    bool IsAirBlockAvailable() const { return m_bAirBlockAvailable; }
    void SetAirBlockAvailable(bool b) { m_bAirBlockAvailable = b; }
    bool IsAirBlockUsed() const { return m_bAirBlockUsed; }
    void SetAirBlockUsed(bool b) { m_bAirBlockUsed = b; }
    bool IsBlockHeld() const { return m_bBlockHeld; }
    void SetBlockHeld(bool b) { m_bBlockHeld = b; }
    bool IsBlockEnabled() const { return m_bBlockEnabled; }
    void SetBlockEnabled(bool b) { m_bBlockEnabled = b; }
    bool IsStompAllowed() const { return m_bStompAllowed; }
    void SetStompAllowed(bool b) { m_bStompAllowed = b; }

    // The reaction to a hit in the air: started with the air impact, ended by the landing.
    void StartAirReaction();
    void EndAirReaction() { m_bAirReaction = false; }
    bool IsReactingInAir() const { return m_bAirReaction; }
    // Game seconds since the air reaction started (0 when none runs).
    float GetAirReactionTime() const;

    CAnimationComponent* GetAnimation() const;
    // The movement while it lives (a CPlayerMovement), else null.
    CMovementComponent* GetMovement() const;
    // The player attack component while it lives, else null.
    CComponent* GetAttack() const;

protected:
    // Reads three "s" texts from the rewound stream (empty once it is exhausted).
    static void ReadThreeNames(base::file::CRntFile& params, base::global::CRntString& sFirst,
                               base::global::CRntString& sSecond, base::global::CRntString& sThird);
    // The current action's name contains the (non-empty) text.
    bool CurrentActionContains(const base::global::CRntString& sName) const;
    // Whether the movement is in the air (no movement: on the ground).
    bool IsInAir() const;
    // Sign of the entity's direction angle y.
    float Facing() const;

    base::global::CRntString m_sBlockAnimation;
    base::global::CRntString m_sFrontDodgeAnimation;
    base::global::CRntString m_sBackDodgeAnimation;
    base::global::CRntString m_sAirBlockAnimation;
    base::global::CRntString m_sAirFrontDodgeAnimation;
    base::global::CRntString m_sAirBackDodgeAnimation;
    float m_fBlockStartTime = 0.0f;
    float m_fBlockEndTime = 0.0f;
    bool m_bAirDodgeAvailable = true;
    bool m_bAirBlockAvailable = true;
    bool m_bAirBlockUsed = false;
    bool m_bBlockHeld = false;
    bool m_bBlockEnabled = true;
    bool m_bStompAllowed = true;
    bool m_bAirReaction = false;
    float m_fAirReactionStart = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_Movement;
    base::global::CWeakPtr<CTypedObject> m_Attack;
};
