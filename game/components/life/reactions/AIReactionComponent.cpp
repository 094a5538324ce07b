// CAIReactionComponent: the update of blocks and deferred counters, React and
// its checks, blocks, dodges and the counter attacks offered to the AI.
#include "game/components/life/reactions/AIReactionComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackSelection.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/TrackRange.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Makes an AI-driven entity answer attacks with a dodge, a block or a counter attack. React
// filters an incoming attack and picks the answer; Update ages the timers, follows the block
// through the flags of the running animation and fires counters put off to the end of their track
// range. StartBlock and Dodge merely set an animation, so the block's state begins when Update
// sees its flag. Counters from track events and from blocks both end in OfferAttacks, which hands
// them to the AI. The probabilities and durations come from the AI's current preset, read anew at
// each use.
DEFINE_TYPE(CAIReactionComponent) {}

namespace {

constexpr int32_t kCounterAttackEvent = 75;
constexpr int32_t kReactionLockEvent = 126;
// How many numbered action values RunCounterAttackEvent tries, starting at 1.
constexpr int32_t kCounterActions = 8;
constexpr const char* kCounterTrack = "Counter Attack";

// Callers that test "probability > Roll()" can never pass with 0. Those that use "<=" in React add
// a separate test for a probability above 0.
float Roll() { return base::math::RandomRange(0.0f, 1.0f); }

// Assigns null when the sibling is missing, so an old link does not survive a new binding. The
// type is not checked here but at each use.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// Yields null for a dead link as well as for a component of another type, so callers need a single
// null test.
template <class T>
T* LiveAs(const base::global::CWeakPtr<CTypedObject>& ref) {
    CTypedObject* p = ref.Get();
    return CTypedObject::IsA(p, T::GetStaticType()) ? static_cast<T*>(p) : nullptr;
}

// The facing sign of an entity: the sign of its direction's y (its movement's facing x).
float FacingOf(const CEntity& entity) { return entity.GetDirection().y; }

}  // namespace

CAIReactionComponent::CAIReactionComponent() = default;

CAIReactionComponent::~CAIReactionComponent() = default;

CAnimationComponent* CAIReactionComponent::GetAnimation() const { return LiveAs<CAnimationComponent>(m_Animation); }
CMovementComponent* CAIReactionComponent::GetMovement() const { return LiveAs<CMovementComponent>(m_Movement); }
CModelUpdaterComponent* CAIReactionComponent::GetModelUpdater() const {
    return LiveAs<CModelUpdaterComponent>(m_ModelUpdater);
}
CCharacterLifeComponent* CAIReactionComponent::GetLife() const { return LiveAs<CCharacterLifeComponent>(m_Life); }

bool CAIReactionComponent::BindSiblings() {
    Rebind(m_Faction, *m_pOwner, "FACTION");
    Rebind(m_Animation, *m_pOwner, "ANIMATION");
    Rebind(m_ModelUpdater, *m_pOwner, "MODELUPDATER");
    Rebind(m_Movement, *m_pOwner, "MOVEMENT");
    Rebind(m_Life, *m_pOwner, "LIFE");
    Rebind(m_AI, *m_pOwner, "AI");
    Rebind(m_Attack, *m_pOwner, "ATTACK");
    // Animation, model updater and movement are required. Faction, life, AI and attack may be
    // missing, and the methods that use them test for that.
    return GetAnimation() != nullptr && GetModelUpdater() != nullptr && GetMovement() != nullptr;
}

// Each name is replaced only when its read yields something. An entity left with an empty dodge or
// block name never dodges or blocks, because Dodge, PassesDodgePathTest and StartBlock refuse it.
void CAIReactionComponent::SetParams(base::file::CRntFile& params) {
    params.Seek(0, 0);
    char acText[base::file::CRntFile::kTextFieldSize] = {};
    if (params.GetCursor() < params.GetSize() && params.ReadString(acText) > 0) m_sDodgeAnimation = acText;
    acText[0] = '\0';
    if (params.GetCursor() < params.GetSize() && params.ReadString(acText) > 0) m_sBlockAnimation = acText;
}

void CAIReactionComponent::Reset() {
    m_fBlockElapsed = -1.0f;
    // A duration of -1 means that none has been drawn; any elapsed time reaches it, so a block
    // without a preset ends on the Update after it began.
    m_fBlockDuration = -1.0f;
    m_uBlockState = 0;
    m_bCounterPending = false;
    m_fTimeSinceBlockStart = m_fTimeSinceBlockEnd = m_fTimeSinceDodge = m_fTimeSinceAttackNotice = kTimerStart;
    // The stored range belongs to a character class, so it must not be carried over into the next
    // life of the entity.
    m_pDeferredCounter = nullptr;
    m_pDeferredCounterClass = nullptr;
    m_bDeferredCounterArmed = false;
    m_sDebugText = "";
}

int32_t CAIReactionComponent::OnMessage(SComponentMessage& message) {
    if (std::strcmp(message.m_sName.CStr(), "SetSpecificDodgeDistance") == 0 && message.m_uDirection == E_MESSAGE_SET) {
        // Read into a local first, so a short or empty message leaves the old distance in force. A
        // value above 0 replaces the distance that PassesDodgePathTest would measure from the
        // animation; 0 or less brings the measuring back.
        float fDistance = 0.0f;
        message.m_Parameters.Seek(0, 0);
        if (message.m_Parameters.GetCursor() >= message.m_Parameters.GetSize() ||
            message.m_Parameters.ReadFormat("f", &fDistance) != sizeof(float))
            return E_MESSAGE_FAILED;
        m_fSpecificDodgeDistance = fDistance;
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CAIReactionComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    if (iCallbackId == kCounterAttackEvent) {
        RunCounterAttackEvent(params);
    } else if (iCallbackId == kReactionLockEvent) {
        params.GetFloat(CRntString("Time"), m_fReactionLock, false);
    }
}

// Copies the preset's values under the names used here, which differ in places: the reaction times
// become the length of a block begun by animation, the block times the length after a blocked hit,
// and the end-block counter probability the hit-up dodge probability. On false the caller's struct
// is untouched. Without a preset React stops, whereas CanBlock and CanDodge merely skip the
// preset's waiting times.
bool CAIReactionComponent::GetPreset(SAIReactionPreset& preset) const {
    const CAIComponent* pAI = CAIComponent::From(GetAI());
    const CEnemyPreset* pPreset = pAI != nullptr ? pAI->GetCurrentPreset() : nullptr;
    if (pPreset == nullptr) return false;  // the data may name none
    preset.m_fReactProbability = pPreset->m_fReactProbability;
    preset.m_fDodgeProbability = pPreset->m_fDodgeProbability;
    preset.m_bDodgePathCheck = pPreset->m_bAuxFlag;
    preset.m_fBlockProbability = pPreset->m_fBlockProbability;
    preset.m_fAnimBlockDurationMin = pPreset->m_fMinReactionTime;
    preset.m_fAnimBlockDurationMax = pPreset->m_fMaxReactionTime;
    preset.m_fHitBlockDurationMin = pPreset->m_fMinBlockTime;
    preset.m_fHitBlockDurationMax = pPreset->m_fMaxBlockTime;
    preset.m_fCounterProbability = pPreset->m_fCounterProbability;
    preset.m_fHitUpDodgeProbability = pPreset->m_fEndBlockCounterProbability;
    preset.m_fDodgeInterval = pPreset->m_fMinTimeBetweenDodges;
    preset.m_fBlockCooldown = pPreset->m_fMinTimeBetweenBlocks;
    return true;
}

// Reads a flag of the running animation at its current frame; without an animation component the
// answer is false.
bool CAIReactionComponent::CurrentEventBool(const char* pTrack, const char* pName) const {
    const CAnimationComponent* pAnimation = GetAnimation();
    bool bValue = false;
    if (pAnimation != nullptr)
        pAnimation->GetEventBool(CRntString(pTrack), CRntString(pName), pAnimation->GetCurrentFrame(), bValue);
    return bValue;
}

bool CAIReactionComponent::AllowsBlockOrDodge() const {
    const CAnimationComponent* pAnimation = GetAnimation();
    return pAnimation != nullptr &&
           pAnimation->HasEventAt(CRntString("Allow Block or Dodge"), pAnimation->GetCurrentFrame());
}

// Falls back to the player when the AI has no target, but never returns the owner by that way,
// should the owner be the player.
CEntity* CAIReactionComponent::GetReactionTarget() const {
    CComponent* pAI = GetAI();
    const CAIComponent* pAIComponent = CAIComponent::From(pAI);
    CEntity* pTarget = pAIComponent != nullptr ? pAIComponent->GetTarget() : nullptr;
    if (pTarget != nullptr) return pTarget;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    return pPlayer != m_pOwner ? pPlayer : nullptr;
}

// ---- Update

void CAIReactionComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // Counts down and stops at 0, while the four timers below count up without limit.
    m_fReactionLock = m_fReactionLock > fElapsed ? m_fReactionLock - fElapsed : 0.0f;
    m_fTimeSinceBlockStart += fElapsed;
    m_fTimeSinceBlockEnd += fElapsed;
    m_fTimeSinceDodge += fElapsed;
    m_fTimeSinceAttackNotice += fElapsed;
    CAnimationComponent* pAnimation = GetAnimation();
    if (m_bDeferredCounterArmed) {
        // The class is compared before the range is used, since the stored pointer refers to data
        // of that class. After a change of class the counter is dropped without running.
        if (m_pOwner->GetCharClass() != m_pDeferredCounterClass) {
            // The class holding the range is gone: the counter goes with it.
            m_pDeferredCounter = nullptr;
            m_bDeferredCounterArmed = false;
        } else {
            CTrackRange* pNow =
                pAnimation != nullptr ? pAnimation->FindEventAt(-1, CRntString(kCounterTrack)) : nullptr;
            // The counter fires when the track no longer reports the stored range, whether another
            // range or none has taken its place.
            if (pNow != m_pDeferredCounter) {
                CTrackRange* pStored = m_pDeferredCounter;
                // The state is cleared before the event runs, and the values are taken from the
                // local copy, so this range cannot fire twice.
                m_pDeferredCounter = pNow;
                m_bDeferredCounterArmed = false;
                if (pStored != nullptr && pStored->m_pValues != nullptr) RunCounterAttackEvent(*pStored->m_pValues);
            }
        }
    }
    const bool bBlockFlag = CurrentEventBool("Reactionability", "Block");
    // A block is entered here whenever the animation shows the flag, whoever set that animation.
    // This first frame does not count towards the elapsed time.
    if (m_uBlockState == 0) {
        if (!bBlockFlag) return;
        m_fTimeSinceBlockStart = 0.0f;
        m_fBlockElapsed = 0.0f;
        m_uBlockState = 1;
        m_bCounterPending = false;
        SAIReactionPreset preset;
        if (GetPreset(preset))
            m_fBlockDuration = base::math::RandomRange(preset.m_fAnimBlockDurationMin, preset.m_fAnimBlockDurationMax);
        return;
    }
    // The flag can vanish because the animation ended or was replaced; the block then closes
    // through the same path as one that timed out.
    if (!bBlockFlag) {
        EndBlock();
        return;
    }
    m_fBlockElapsed += fElapsed;
    // With a duration of 0.5 and frames of 0.2 the elapsed time goes 0.2, 0.4, 0.6, and the block
    // ends on the third of these frames.
    if (m_fBlockElapsed >= m_fBlockDuration) {
        EndBlock();
        return;
    }
    const CMovementComponent* pMovement = GetMovement();
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    const float fNow = pMovement->GetFacingDirection().x;
    const float fThen = m_vFacingAtBlockStart.x;
    // Ends the block when the entity has turned round since StartBlock noted its facing. A facing
    // of exactly 0 on either side is not taken as a turn.
    if ((fNow > 0.0f && fThen < 0.0f) || (fNow < 0.0f && fThen > 0.0f)) EndBlock();
}

// ---- React

bool CAIReactionComponent::PassesReactCheck() {
    const CCharacterLifeComponent* pLife = GetLife();
    if (pLife != nullptr && (pLife->GetLifeState() == CLifeComponent::E_LIFE_CRAZY || pLife->IsDead())) return false;
    CComponent* pAttack = GetAttack();
    if (CAIAttackComponent::From(pAttack) != nullptr && CAIAttackComponent::From(pAttack)->IsRecoveringFromFail())
        return false;
    CComponent* pAI = GetAI();
    const CAIComponent* pAIComponent = CAIComponent::From(pAI);
    if (pAIComponent != nullptr && pAIComponent->IsIgnored()) return false;
    if (m_fReactionLock > 0.0f) return false;
    return !CurrentEventBool("Logic Info", "Is Turning");
}

bool CAIReactionComponent::IsFirstInLine() const {
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fValue = 0.0f;
    // Demands a result of exactly 1, while the level test in React is content with any positive
    // one.
    return CTeamManager::GetInstance()->FindMember(m_pOwner, iSide, iLevel, fValue) == 1;
}

// The order of the steps matters. The first tests decide whether the attack concerns this entity
// at all; then the attack is noted and the track's counter handled, which needs no preset. After
// that come the faction test, the hit-up dodge, the answer from within a block and last the choice
// of a new dodge or block.
void CAIReactionComponent::React(CEntity* pAttacker, int32_t /*iStrength*/, bool bWideAttack, float /*fDistance*/,
                                 bool bUnbreakable, bool bResetCounterAttack, bool bHitUp) {
    const CCharacterLifeComponent* pLife = GetLife();
    if (pLife != nullptr && pLife->AreHitsIgnored()) return;
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    if (pCutscenes != nullptr && pCutscenes->IsPlaying()) return;
    if (pLife != nullptr && (pLife->GetLifeState() == CLifeComponent::E_LIFE_CRAZY || pLife->IsDead())) return;
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr || pAttacker == nullptr) return;  // a component the class does not give, or no attacker
    const CTeamManager* pTeams = CTeamManager::GetInstance();
    if (!bWideAttack) {
        CTypedObject* pFound = pAttacker->GetComponentByName("MOVEMENT");
        const CMovementComponent* pAttackerMovement = CTypedObject::IsA(pFound, CMovementComponent::GetStaticType())
                                                          ? static_cast<CMovementComponent*>(pFound)
                                                          : nullptr;
        int32_t iSide = -1;
        int32_t iLevel = -1;
        float fValue = 0.0f;
        // A narrow attack from the ground does not concern a team member on level 1. An airborne
        // attacker, or one without a movement component, gets past this test.
        if (pAttackerMovement != nullptr && !pAttackerMovement->IsAirborne() &&
            pTeams->FindMember(m_pOwner, iSide, iLevel, fValue) > 0 && iLevel == 1)
            return;
    }
    if (GetMovement() != nullptr) {
        const float fFacing = FacingOf(*m_pOwner);
        const float fAttackerX = pAttacker->GetPosition().x;
        const float fOwnX = m_pOwner->GetPosition().x;
        // Attacks from behind are ignored. With the owner at x 300 facing positive, an attacker at
        // 200 is behind and one at 400 in front; at equal x the attack counts. A facing of 0 is
        // treated like a negative one.
        if ((fFacing > 0.0f && fAttackerX < fOwnX) || (fFacing <= 0.0f && fAttackerX > fOwnX)) return;
    }
    // EndBlock reads this timer to see whether an attack came recently enough for a counter, so it
    // is reset before the tests below can return.
    m_fTimeSinceAttackNotice = 0.0f;

    CCharClass* pClass = m_pOwner->GetCharClass();
    CTrackRange* pRange = pClass != nullptr
                              ? pClass->GetTrackRange(pAnimation->GetCurrentActionName(), CRntString(kCounterTrack),
                                                      pAnimation->GetCurrentFrame())
                              : nullptr;
    if (pRange != nullptr) {
        // A range found now replaces any counter still waiting, even if the new one runs at once.
        m_pDeferredCounter = nullptr;
        m_bDeferredCounterArmed = false;
        bool bOnTrackEnd = false;
        if (pRange->m_pValues != nullptr) pRange->m_pValues->GetBool(CRntString("On Track End"), bOnTrackEnd, false);
        if (bOnTrackEnd) {
            m_pDeferredCounter = pRange;
            // Stored with the range so that Update can tell whether the range still belongs to the
            // owner's class.
            m_pDeferredCounterClass = pClass;
            m_bDeferredCounterArmed = true;
        } else if (pRange->m_pValues != nullptr) {
            RunCounterAttackEvent(*pRange->m_pValues);
        }
    }

    SAIReactionPreset preset;
    if (!GetPreset(preset)) return;
    CComponent* pOwnFaction = GetFaction();
    CComponent* pAttackerFaction = pAttacker->GetComponentByName("FACTION");
    // The test applies only when both sides have a faction component; if either lacks one, the
    // reaction goes on.
    if (pOwnFaction != nullptr && pAttackerFaction != nullptr) {
        const int32_t iHostile = CFactionComponent::GetHostileFactionMask(CFactionComponent::From(pOwnFaction));
        const CFactionComponent* pAttackerValues = CFactionComponent::From(pAttackerFaction);
        const int32_t iAttacker = pAttackerValues != nullptr ? pAttackerValues->GetFactionValue() : 0;
        if (iAttacker != iHostile) return;
    }
    // Comes before the block branch and forces the animation. It ends the reaction even if Dodge
    // could not set its action, so no block is tried in its place.
    if (bHitUp && PassesHitUpDodgeCheck(preset)) {
        Dodge(false, true);
        m_bCounterPending = false;
        return;
    }
    if (IsBlocking()) {
        m_bCounterPending = true;
        // A hit during a block draws a new duration, but the elapsed time runs on from the block's
        // start. At 0.8 seconds elapsed, a new duration of 1.5 leaves 0.7 seconds.
        m_fBlockDuration = base::math::RandomRange(preset.m_fHitBlockDurationMin, preset.m_fHitBlockDurationMax);
        // Must stand between setting the flag and testing it: an attack that resets counters then
        // prevents both the immediate counter below and the later one in EndBlock.
        if (bResetCounterAttack) m_bCounterPending = false;
        if (bUnbreakable && m_bCounterPending && preset.m_fCounterProbability > Roll()) {
            char acText[64];
            std::snprintf(acText, sizeof(acText), "Counter by probability %.2f%%", preset.m_fCounterProbability);
            m_sDebugText = acText;
            LaunchBlockCounterAttack();
        }
        return;
    }
    if (!PassesReactCheck() || !(preset.m_fReactProbability > Roll())) return;
    if (IsFirstInLine()) {
        // One draw serves both choices, so the probabilities lie end to end. With dodge 0.3 and
        // block 0.4, a draw of 0.2 dodges, 0.5 blocks and 0.9 does nothing. If the dodge is
        // impossible at 0.2, the block is tried instead, because 0.2 is also below 0.7.
        const float fRoll = Roll();
        if (CanDodge(false) && fRoll <= preset.m_fDodgeProbability && preset.m_fDodgeProbability > 0.0f &&
            Dodge(false, false))
            return;
        if (CanBlock() && fRoll <= preset.m_fDodgeProbability + preset.m_fBlockProbability &&
            preset.m_fBlockProbability > 0.0f)
            StartBlock();
        return;
    }
    // Those not first in line never block here, and their dodge depends on the reaction
    // probability alone, without the dodge probability.
    if (CanDodge(false)) Dodge(false, false);
}

// Allows the dodge only shortly after a block has ended, and only for an enemy life component that
// has hit-up parameters. The draw comes last, after the path test.
bool CAIReactionComponent::PassesHitUpDodgeCheck(const SAIReactionPreset& preset) {
    const CEnemyLifeComponent* pLife = CEnemyLifeComponent::From(GetLife());
    return !IsBlocking() && m_fTimeSinceBlockEnd < kHitUpDodgeWindow && pLife != nullptr && pLife->HasHitUpParams() &&
           PassesDodgePathTest() && preset.m_fHitUpDodgeProbability >= Roll();
}

// ---- Blocks

bool CAIReactionComponent::CanBlock() {
    CComponent* pAttack = GetAttack();
    if (CAIAttackComponent::From(pAttack) != nullptr && CAIAttackComponent::From(pAttack)->GetAttackCountdown() > 0.0f)
        return false;
    SAIReactionPreset preset;
    // A negative waiting time switches this test off. With 2 seconds set and 1.5 gone since the
    // last block ended, blocking is refused. Without a preset only the attack countdown counts.
    if (GetPreset(preset) && !(preset.m_fBlockCooldown < 0.0f) && preset.m_fBlockCooldown > m_fTimeSinceBlockEnd)
        return false;
    return true;
}

bool CAIReactionComponent::StartBlock() {
    CAnimationComponent* pAnimation = GetAnimation();
    if (m_sBlockAnimation.IsEmpty() || pAnimation == nullptr) return false;  // a component the class does not give
    // When the running animation allows a block or dodge at this frame, the block may break into a
    // running attack; otherwise a running attack prevents it.
    const bool bForce = AllowsBlockOrDodge();
    CComponent* pAttack = GetAttack();
    if (!bForce && pAttack != nullptr && CAttackComponent::From(pAttack) != nullptr &&
        CAttackComponent::From(pAttack)->IsAttackRunning())
        return false;
    if (pAnimation->SetAction(m_sBlockAnimation, bForce, false, true) == nullptr)
        return false;  // the class may lack the action
    // Noted only after the action was accepted. Update compares the facing with this value to end
    // the block on a turn.
    if (const CMovementComponent* pMovement = GetMovement()) m_vFacingAtBlockStart = pMovement->GetFacingDirection();
    m_sDebugText = "";
    return true;
}

// Called by Update when the flag is gone, the time is up or the entity has turned. It leaves the
// block either through a counter attack or through an animation, and resets the block state in
// both cases.
bool CAIReactionComponent::EndBlock() {
    CEntity* pTarget = GetReactionTarget();
    CComponent* pTargetAttack = pTarget != nullptr ? pTarget->GetComponentByName("ATTACK") : nullptr;
    // A missing target, or one without an attack component, counts as attacking, so it does not
    // stand in the way of the counter.
    const bool bTargetAttacking =
        pTargetAttack == nullptr ||
        (CAttackComponent::From(pTargetAttack) != nullptr && CAttackComponent::From(pTargetAttack)->IsAttackRunning());
    bool bResult = false;
    if (m_bCounterPending && bTargetAttacking && m_fTimeSinceAttackNotice < kEndBlockCounterWindow) {
        m_sDebugText = "Counter by end block!";
        LaunchBlockCounterAttack();
    } else if (CAnimationComponent* pAnimation = GetAnimation()) {
        // If the block flag is still set, the block is being cut short and its animation has to be
        // forced out; otherwise the next action is requested without force.
        const bool bForce = CurrentEventBool("Reactionability", "Block");
        const CRntString sEnd("blockend");
        const CRntString& sName = pAnimation->HasAction(sEnd) ? sEnd : pAnimation->GetDefaultLoop();
        bResult = pAnimation->SetAction(sName, bForce, false, true) != nullptr;
    }
    // Starts the waiting time that CanBlock tests and the short window that PassesHitUpDodgeCheck
    // tests.
    m_fTimeSinceBlockEnd = 0.0f;
    m_fBlockElapsed = 0.0f;
    m_bCounterPending = false;
    m_fBlockDuration = -1.0f;
    // Back in state 0, a flag that is still set on the next Update would begin a new block, so the
    // action set above has to take it away.
    m_uBlockState = 0;
    return bResult;
}

// ---- Dodges

bool CAIReactionComponent::PassesDodgePathTest() {
    CAnimationComponent* pAnimation = GetAnimation();
    const CMovementComponent* pMovement = GetMovement();
    if (m_sDodgeAnimation.IsEmpty() || pAnimation == nullptr || pMovement == nullptr)
        return false;  // a component the class does not give
    float fDistance = m_fSpecificDodgeDistance;
    // Without a set distance, the reach is how far the dodge animation moves the root sideways,
    // plus the owner's radius. From x 100 to -50 with a radius of 40 that makes 190.
    if (!(fDistance > 0.0f)) {
        CVector3D vRoot = m_pOwner->GetPosition();
        pAnimation->QueryActionNode(m_sDodgeAnimation, NodeNames.root, -1.0f, vRoot, false, true);
        fDistance = std::fabs(vRoot.x - m_pOwner->GetPosition().x) + m_pOwner->GetRadius();
    }
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(m_pOwner->GetComponentByName("AINAVIGATION"));
    SAIReactionPreset preset;
    const bool bHasPreset = GetPreset(preset);
    if (pNavigation == nullptr || (bHasPreset && !preset.m_bDodgePathCheck)) return false;
    // The dodge goes backwards, so the path is tested against the facing.
    const CVector3D vBack = pMovement->GetFacingDirection() * -1.0f;
    if (pNavigation->IsEntityBlockedInDirection(m_pOwner, vBack, 0.0f, fDistance)) return false;
    const CTeamManager* pTeams = CTeamManager::GetInstance();
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fOwnValue = 0.0f;
    // Fetches the owner's own value in the team, from which the gap to the neighbour is measured
    // below.
    pTeams->FindMember(m_pOwner, iSide, iLevel, fOwnValue);
    float fNeighbourValue = 0.0f;
    const CEntity* pNeighbour = pTeams->FindTargetFor(m_pOwner, fNeighbourValue);
    if (pNeighbour == nullptr) return true;  // nobody beside
    // The gap must exceed the neighbour's radius plus the dodge distance. With values 500 and 200,
    // a radius of 50 and a distance of 190, 300 is more than 240 and the dodge is allowed.
    return fNeighbourValue - fOwnValue > pNeighbour->GetRadius() + fDistance;
}

bool CAIReactionComponent::CanDodge(bool /*bForward*/) {
    if (GetMovement() == nullptr) return false;  // the class may not give the entity this component
    SAIReactionPreset preset;
    if (GetPreset(preset) && preset.m_fDodgeInterval > 0.0f && preset.m_fDodgeInterval > m_fTimeSinceDodge)
        return false;
    // A lower limit that holds even when the preset sets no interval or there is no preset.
    if (!(m_fTimeSinceDodge > kMinDodgeInterval)) return false;
    if (const CEntity* pTarget = GetReactionTarget()) {
        const float fFacing = FacingOf(*m_pOwner);
        const float fOwnX = m_pOwner->GetPosition().x;
        const float fTargetX = pTarget->GetPosition().x;
        // The target must not be behind the owner, as the dodge leads away from what the owner
        // faces. Unlike in React, a facing of 0 passes this test.
        if ((fFacing > 0.0f && fOwnX > fTargetX) || (fFacing < 0.0f && fOwnX < fTargetX)) return false;
    }
    return PassesDodgePathTest();
}

bool CAIReactionComponent::Dodge(bool /*bForward*/, bool bForce) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (GetAI() == nullptr || m_sDodgeAnimation.IsEmpty() || pAnimation == nullptr)
        return false;  // a component the class does not give
    // The running animation can grant the force too, so an ordinary dodge may interrupt it at
    // frames marked for that.
    const bool bForced = bForce || AllowsBlockOrDodge();
    if (pAnimation->SetAction(m_sDodgeAnimation, bForced, false, true) == nullptr)
        return false;  // the class may lack the action
    // Restarted only once the action is set; a failed attempt costs no waiting time.
    m_fTimeSinceDodge = 0.0f;
    return true;
}

bool CAIReactionComponent::IsDodging() {
    const CAnimationComponent* pAnimation = GetAnimation();
    // Compares by part of the name, so an action whose name merely contains the dodge name counts
    // as dodging.
    return !m_sDodgeAnimation.IsEmpty() && pAnimation != nullptr &&
           pAnimation->CurrentActionNameContains(m_sDodgeAnimation.CStr());
}

// The qualified call stays with this class's own test even where a derived class overrides
// IsDodging.
bool CAIReactionComponent::IsReacting() { return CAIReactionComponent::IsDodging(); }

void CAIReactionComponent::OnBatsHit(CEntity* /*pBats*/) {}

// ---- Counter attacks

void CAIReactionComponent::OfferAttacks(base::global::CRntVector<CAttackDefinition*>& candidates) {
    CComponent* pAI = GetAI();
    // The empty case must leave here, since the address of the first element is taken below.
    if (pAI == nullptr || candidates.GetCount() == 0) return;
    int32_t iCount = int32_t(candidates.GetCount());
    // The choice works on the list's own storage, and its result is how many entries to offer from
    // the front.
    iCount = attack_selection::ChooseAttacks(pAI, &candidates[0], iCount);
    CAIComponent* pOrders = CAIComponent::From(pAI);
    for (int32_t i = 0; i < iCount && i < int32_t(candidates.GetCount()); ++i) {
        // The entries are tried in order and the first one the AI accepts ends the search, so an
        // earlier place means a better chance.
        if (pOrders != nullptr && pOrders->RequestAttack(candidates[uint32_t(i)], false)) return;
    }
}

// Reached from the animation callback, from React and, for ranges put off to their end, from
// Update. The checks are made at this moment and not when the range was found, so a deferred
// counter can still come to nothing.
void CAIReactionComponent::RunCounterAttackEvent(CProps& params) {
    if (!PassesReactCheck()) return;
    float fProbability = 0.0f;
    params.GetFloat(CRntString("Probability"), fProbability, false);
    // A missing probability leaves 0, which never passes the draw.
    if (!(fProbability > Roll()) || !IsFirstInLine()) return;
    CComponent* pAI = GetAI();
    if (pAI == nullptr) return;  // the class may not give the entity this component
    // An order already running is not replaced by a counter.
    if (CAIComponent::From(pAI) != nullptr && CAIComponent::From(pAI)->IsOrderRunning()) return;
    base::global::CRntVector<CAttackDefinition*> candidates;
    for (int32_t i = 1; i <= kCounterActions; ++i) {
        char acKey[24];  // room for any int
        // Builds the keys "[1] Action" to "[8] Action". Numbers that lead to no attack are
        // skipped, so gaps in the data do no harm.
        std::snprintf(acKey, sizeof(acKey), "[%d] Action", i);
        CRntString sAnimation;
        params.GetString(CRntString(acKey), sAnimation, false);
        CAttackDefinition* pAttack = attack_selection::FindAttackByAnimation(pAI, sAnimation);
        if (pAttack == nullptr) continue;
        const uint32_t uCount = candidates.GetCount();
        if (uCount == 0) {
            candidates.PushBack(pAttack);
            continue;
        }
        // Into a random place: before or after a randomly chosen candidate.
        uint32_t uAt = uint32_t(std::floor(base::math::RandomRange(0.0f, float(uCount - 1))));
        // The draw picks a neighbour and this one its side. With three candidates, a draw of 1.4
        // gives place 1, and a roll of 0.7 moves it to place 2.
        if (Roll() > 0.5f) ++uAt;
        // Appending first makes room for one more entry. The loop below then shifts the tail up by
        // one from the back, so no candidate is overwritten before it has been copied.
        if (!candidates.PushBack(pAttack)) break;  // no memory: offer what there is
        for (uint32_t j = uCount; j > uAt; --j) candidates[j] = candidates[j - 1];
        candidates[uAt] = pAttack;
    }
    OfferAttacks(candidates);
}

void CAIReactionComponent::LaunchBlockCounterAttack() {
    CComponent* pAI = GetAI();
    // Cleared before any return, so a blocked hit leads to one attempt at most, even if there is
    // no preset or the AI accepts nothing.
    m_bCounterPending = false;
    const CAIComponent* pOrders = CAIComponent::From(pAI);
    const CEnemyPreset* pPreset = pOrders != nullptr ? pOrders->GetCurrentPreset() : nullptr;
    if (pPreset == nullptr) return;  // the data may name none
    float fSum = 0.0f;
    for (const SBlockCounterAttack& entry : pPreset->m_BlockCounterAttacks) fSum += entry.m_fWeight;
    // A draw across the sum of the weights. With weights 1 and 3 and a roll of 0.5 the draw is 2:
    // the running sum 1 does not exceed it, 4 does, and the second attack is chosen.
    const float fDraw = Roll() * fSum;
    float fRunning = 0.0f;
    bool bChosen = false;
    base::global::CRntVector<CAttackDefinition*> candidates;
    for (const SBlockCounterAttack& entry : pPreset->m_BlockCounterAttacks) {
        // Added before the attack is looked up, so the weight of an entry without an attack passes
        // on to the next one found.
        fRunning += entry.m_fWeight;
        // The definitions name their counters by attack; an animation name is taken as well.
        CAttackDefinition* pAttack = attack_selection::FindAttackByNameOrAnimation(pAI, entry.m_sAttack);
        if (pAttack == nullptr) continue;
        if (!candidates.PushBack(pAttack)) break;  // no memory: offer what there is
        if (!bChosen && fRunning > fDraw) {
            bChosen = true;
            // The chosen attack moves to the front and the others keep their order behind it as
            // fallbacks. If nothing exceeds the draw, as when all weights are 0, the preset's
            // order stands.
            for (uint32_t j = candidates.GetCount() - 1; j > 0; --j) candidates[j] = candidates[j - 1];
            candidates[0] = pAttack;
        }
    }
    OfferAttacks(candidates);
}
