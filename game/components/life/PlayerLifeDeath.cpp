// CPlayerLifeComponent: death (animation, music, the reload countdown or the
// scenario's own handling) and revival.
#include "base/log/Assert.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/IMusicService.h"
#include "game/flow/GameManager.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Passed to PlayMusic as the fade of the death music; it does not influence the reload countdown.
constexpr float kDeathMusicFade = 3.0f;
constexpr float kRopeDropSpeed = -1000.0f;

}  // namespace

// The base handles the death first, then whatever still holds the player is released (freeze
// clock, waited entity, grab, quick time event) before an animation is chosen. pInfo may be null
// for a death without a hit: the animation then counts as strength 0.
void CPlayerLifeComponent::OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CCharacterLifeComponent::OnDeath(iPreviousState, pInfo);
    CGameManager& manager = CGameManager::Get();
    manager.EndFreezeClock(false);

    m_WaitedEntity.Reset();
    CComponent* pGrab = static_cast<CComponent*>(m_Grab.Get());
    if (IsGrabbing()) CGrabComponent::From(pGrab)->CancelGrab();
    if (CQTEManager* pQTE = CQTEManager::GetInstancePtr()) {
        if (pQTE->IsQTERunning()) pQTE->ReleaseCurrent();
    }

    CAnimationComponent* pAnimation = GetAnimation();
    // m_bNoDeathAnimation skips only the animation; the music, the countdown and the callbacks
    // below still run.
    if (pAnimation != nullptr && (pInfo == nullptr || !pInfo->m_bNoDeathAnimation)) {
        CPlayerMovement* pMovement = GetPlayerMovement();
        // The first match wins: the hit's own animation, then the airborne and hanging states,
        // then water, then the ground death by strength.
        if (pInfo != nullptr && !pInfo->m_sDeathAnimation.IsEmpty()) {
            pAnimation->SetAction(pInfo->m_sDeathAnimation, false, false, true);
        } else if (pMovement != nullptr &&
                   (pMovement->IsOnRope() || pMovement->IsSwingingUp() || pMovement->IsAnimSwinging() ||
                    pMovement->IsAirborne() || pMovement->IsQuickHanging() || pMovement->IsAnimInMagneticField())) {
            if (pMovement->IsOnRope()) {
                // The rope has to be let go before the downward impulse, and the airborne flag
                // fits the air death set next.
                pMovement->DropFromRope();
                pMovement->SetImpulseVelocity(CVector3D(0.0f, kRopeDropSpeed, 0.0f));
                pMovement->SetAirborne(true);
            }
            pAnimation->SetAction(GetDeadAnimation(E_DEATH_AIR), true, false, true);
        } else if (pMovement != nullptr && (pMovement->IsSwimming() || pMovement->IsDiving())) {
            pAnimation->SetAction(GetDeadAnimation(E_DEATH_WATER), true, false, true);
            // Only the y part of the direction is kept, so (0.3, 0.9, 0.2) becomes (0, 0.9, 0) and
            // the body loses its swimming tilt.
            m_pOwner->SetDirection(CVector3D(0.0f, m_pOwner->GetDirection().y, 0.0f));
        } else {
            const int32_t iStrength = pInfo != nullptr ? pInfo->m_iStrength : 0;
            // Clamped to 0..2 because it is added to E_DEATH_LOW: strength 5 gives the third
            // ground death, -1 the first.
            const int32_t iIndex = iStrength < 0 ? 0 : (iStrength > 2 ? 2 : iStrength);
            // Setting the default loop first makes the death start from it and not from the
            // interrupted action.
            pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
            pAnimation->SetAction(GetDeadAnimation(E_DEATH_LOW + iIndex), true, false, true);
        }
    }

    // A scenario that controls the death gets only this call: no music, countdown, ignored hits or
    // input reset.
    if (m_bDeadControlledByScenario) {
        CallLuaFunction("CurrentScenario.OnPlayerDeadControl", "");
    } else {
        // Boss Rush leaves the counter alone. Elsewhere a death with a boss present at difficulty
        // 2 or more adds one, and any other death writes 0. Without a stored section the count
        // starts at 0, so the first such death stores 1.
        if (!CBossRush::IsRunning()) {
            const CRntString sBoss("Boss");
            const CRntString sDeaths("NumDeaths");
            CBlackboard& blackboard = world::GetGameBlackboard();
            if (CTeamManager::GetInstance()->GetBoss() != nullptr && manager.GetDifficulty() >= 2) {
                int32_t iDeaths = 0;
                if (CBlackboard::CSection* pSection = blackboard.GetSection(sBoss)) pSection->GetInt(sDeaths, iDeaths);
                blackboard.SetInt(sBoss, sDeaths, iDeaths + 1);
            } else {
                blackboard.SetInt(sBoss, sDeaths, 0);
            }
        }
        const CScenario* pScenario = m_pOwner->GetScenario();
        if (pScenario == nullptr || pScenario->GetMusicStopAllowed())
            GetMusicService().PlayMusic(kDeathMusic, false, kDeathMusicFade);
        m_fReloadCountdown = kReloadTime;
        // ReceiveHit returns E_HIT_IGNORED while this is set, so nothing can hit the player during
        // the countdown.
        m_bHitsIgnored = true;
        m_fFadeTime = kFadeTime;
        if (CInputComponent* pInput = CInputComponent::Of(m_pOwner)) pInput->ResetInput(kReloadTime);
    }
    CallLuaFunction("guicallbacks.OnPlayerDead", "s", m_pOwner->GetName().CStr());
}

// Only reports the revival to the scripts. Both parameters are unused, and the life, the countdown
// and m_bHitsIgnored stay as they are, so the caller has to restore them.
bool CPlayerLifeComponent::Revive(float /*fFraction*/, bool /*bPlayDefaultAction*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only the name is given; the flag says the revival was not the scenario's own.
    if (CScriptComponent* pScript = GetScript()) {
        if (!pScript->GetLuaNamespace().IsEmpty())
            pScript->CallNamespaceFunction("OnRevived", "sb", m_pOwner->GetName().CStr(), false);
    }
    CallLuaFunction("guicallbacks.OnPlayerRevived", "s", m_pOwner->GetName().CStr());
    return true;
}
