// CAINecromancerDeadFingerState: teleports, relax and the dead-finger throws.
#include "game/components/enemies/necromancer/AINecromancerDeadFingerState.h"

#include <cmath>
#include <cstring>

#include "base/global/RntString.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a loop of teleport, relax and throw, driven by the name of the current animation action
// rather than by a stored step. Update reads that name each frame and requests the next action,
// launches an attack or teleports again. Script calls feed in hits: an ordinary impact sets a flag
// for the next Update, a teleport impact acts at once. The state is left when the AI is missing or
// its phase changes.
DEFINE_TYPE(CAINecromancerDeadFingerState) {}

namespace {

// Both names contain "attackdeadfinger", the text Update uses to tell whether the boss is still in
// this state's actions. A renamed action must keep it, or Update would force a teleport each
// frame.
constexpr const char* kTeleportInit = "attackdeadfingerteleportinit";
constexpr const char* kRelax = "attackdeadfingerrelax";

// A value in [0, 1] from the 15 bits of the random source.
float DrawFraction() { return static_cast<float>(base::math::Rand() & 0x7FFF) / 32767.0f; }

}  // namespace

CAINecromancerDeadFingerState::CAINecromancerDeadFingerState() = default;

CAINecromancerDeadFingerState::~CAINecromancerDeadFingerState() = default;

void CAINecromancerDeadFingerState::SetDefaultName() { m_sName = "DEAD_FINGER"; }

void CAINecromancerDeadFingerState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_SealRing, "SEAL_RING", nullptr, CNecromancerAIComponent::kSealRingClass);
    Rebind(m_NecromancerAI, "AI", CNecromancerAIComponent::GetStaticType());
}

CNecromancerAIComponent* CAINecromancerDeadFingerState::GetNecromancerAI() const {
    return static_cast<CNecromancerAIComponent*>(m_NecromancerAI.Get());
}

// Requests no action itself: the first Update sees a foreign action name and starts the teleport.
void CAINecromancerDeadFingerState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    m_bImpacted = false;
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnDeadFingerStateEnter", "s", m_pOwner->GetName().CStr());
}

void CAINecromancerDeadFingerState::Exit(CBaseState* /*pNext*/) {
    m_fTimeInState = 0.0f;
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnDeadFingerStateExit", "s", m_pOwner->GetName().CStr());
}

void CAINecromancerDeadFingerState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CNecromancerAIComponent* pAI = GetNecromancerAI();
    // A missing AI counts as a changed phase. This follows the base's checks so that leaving is
    // the later request.
    if (pAI == nullptr || pAI->GetBehaviorPresetIndex() != kSealRingPhase) SetNextState(m_LeaveState);
}

bool CAINecromancerDeadFingerState::ActionContains(const char* pText) const {
    const CAnimationComponent* pAnimation = GetAnimation();
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains(pText);
}

void CAINecromancerDeadFingerState::Request(const char* pAction, bool bForce) {
    if (CAnimationComponent* pAnimation = GetAnimation())
        pAnimation->SetAction(CRntString(pAction), bForce, false, true);
}

// The flag is cleared along with the request, so one hit leads to one teleport. The action is
// forced, unlike the relax requests.
void CAINecromancerDeadFingerState::TeleportIn() {
    m_bImpacted = false;
    Request(kTeleportInit, true);
}

void CAINecromancerDeadFingerState::Update(float fElapsed) {
    m_fTimeInState += fElapsed;
    CNecromancerAIComponent* pAI = GetNecromancerAI();
    // Comes before the ignored test, so the camera is still set while the AI is ignored. The
    // return below skips the actions and the navigation alike.
    if (pAI != nullptr) pAI->SetDeadFingerCameraParams();
    const CEntity* pPlayer = world::GetPlayer();
    if (pAI == nullptr || pAI->IsIgnored()) return;
    // Tested before the impact flag: an action outside the set leads straight to a teleport, which
    // also clears the flag. Without an animation component this is false, and the later branches
    // never get as far as a throw.
    if (GetAnimation() != nullptr && !ActionContains("attackdeadfinger")) {
        TeleportIn();
    } else if (m_bImpacted) {
        // The hit reaction gave way to the relax action: teleport away.
        if (!ActionContains(kRelax)) {
            Request(kRelax, false);
        } else {
            TeleportIn();
        }
    } else if (!ActionContains(kRelax)) {
        // During the teleport action this is repeated each frame, unforced, until the current name
        // shows the relax action.
        Request(kRelax, false);
    } else {
        // Time is counted only in frames that find the boss relaxing, so teleports and attacks do
        // not add to the delay.
        m_fAttackTimer += fElapsed;
        const float fDistance =
            pPlayer != nullptr ? std::fabs(pPlayer->GetPosition().x - m_pOwner->GetPosition().x) : 0.0f;
        // Height is ignored: at x 500 against a player at x 50 the distance is 450 and a throw
        // follows. Without a player the distance is 0, which leaves the delayed teleport.
        if (fDistance > kThrowDistance) {
            if (const CEnemyDefinition* pDefinition = pAI->GetEnemyDefinition()) {
                // The two attacks are equally likely over the 15 bits: draws from 0 to 16383 give
                // at most 0.49998 and pick the lower one, 16384 to 32767 give at least 0.50002 and
                // pick the upper one.
                const char* pName = DrawFraction() > 0.5f ? "DEAD_FINGER_UP" : "DEAD_FINGER_DOWN";
                CAttackDefinition* pAttack = pDefinition->FindAttack(CRntString(pName));
                CAIAttackComponent* pAttackComponent = CAIAttackComponent::From(GetAttack());
                if (pAttack != nullptr && pAttackComponent != nullptr) pAttackComponent->LaunchAttack(pAttack, false);
                // Cleared even if the attack or its component was not found, so the delay starts
                // over either way.
                m_fAttackTimer = 0.0f;
            }
        } else if (m_fAttackTimer > kTeleportDelay) {
            TeleportIn();
        }
    }
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    if (pNavigation != nullptr && pPlayer != nullptr) {
        // Keeps the x difference alone, so the direction is level: the boss at 500 and the player
        // at 300 give -200, normalized to -1 along x.
        const CVector3D vToward =
            CVector3D(pPlayer->GetPosition().x - m_pOwner->GetPosition().x, 0.0f, 0.0f).GetNormalized();
        const float fStop = 0.0f;
        pNavigation->GoTo(pPlayer->GetPosition(), &vToward, &fStop);
    }
}

bool CAINecromancerDeadFingerState::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                                     CScriptMethodResults& results) {
    const char* pName = sName.CStr();
    const bool bImpact = std::strcmp(pName, "OnImpactLow") == 0 || std::strcmp(pName, "OnImpactMedium") == 0 ||
                         std::strcmp(pName, "OnImpactHard") == 0;
    const bool bTeleport = std::strcmp(pName, "OnImpactTeleport") == 0;
    if (bImpact || bTeleport) {
        // Without a record the call is answered and changes nothing; another format is not ours.
        if (pArgs == nullptr) return true;
        if (pArgs->m_szLetters[0] == '\0') {
            if (bImpact) {
                // Only marked here; the next Update that is not ignored decides what follows. The
                // teleport below does not wait for it.
                m_bImpacted = true;
            } else {
                TeleportIn();
            }
            return true;
        }
    }
    // Reached by other names, and by the four impact names when their record has a non-empty
    // format.
    return CAIState::CallScriptMethod(sName, pArgs, results);
}

bool CAINecromancerDeadFingerState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_LeaveState") == 0) {
        m_LeaveState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
