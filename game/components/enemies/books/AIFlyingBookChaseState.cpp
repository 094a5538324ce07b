// CAIFlyingBookChaseState: the book's modes, their choice and their visuals.
#include "game/components/enemies/books/AIFlyingBookChaseState.h"

#include <cmath>

#include "base/global/GameTime.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/states/AIIdleState.h"
#include "game/components/ai/states/AIIgnoredState.h"
#include "game/components/ai/states/AIOutsideCombatZoneState.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/enemies/books/FlyingBookSupport.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/state/InitialState.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Drives a flying book that keeps its distance from the target until one of its modes is ready,
// then runs that mode until it ends or is interrupted. Update does the base chase and dispatches
// on m_iMode; ChooseMode picks by cooldown and a fixed priority, and each mode's step moves the
// book, aims its beam and goes back to None. All mode changes pass through SetMode, which undoes
// what the old mode did to its entity and stamps its cooldown. The mode's entity is held weakly,
// so the steps check it again on each update.
DEFINE_TYPE(CAIFlyingBookChaseState) {}

namespace {

struct SModeLook {
    const char* pEffect;
    const char* pGlow;
    float afColour[4];
};

// Rows are picked by the mode's number, so their order must follow the mode enum. Row 0 has no
// effect names and an all-zero colour.
constexpr SModeLook kModeLooks[] = {
    {nullptr, nullptr, {0.0f, 0.0f, 0.0f, 0.0f}},
    {"lifeleech", "lifebook", {0.2f, 0.9f, 0.2f, 1.0f}},
    {"magicleech", "magicbook", {0.8f, 0.5f, 0.0f, 1.0f}},
    {"invoke", "invokebook", {0.7f, 0.2f, 0.7f, 1.0f}},
    {"berserker", "berserkerbook", {1.0f, 0.1f, 0.1f, 1.0f}},
    {"protective", "protectivebook", {0.3f, 0.3f, 1.0f, 1.0f}},
};
constexpr int32_t kLookCount = static_cast<int32_t>(sizeof(kModeLooks) / sizeof(kModeLooks[0]));

// Any number outside the table falls back to row 0: with six rows, both -1 and 6 give the look
// without effects.
const SModeLook& LookOf(int32_t iMode) { return kModeLooks[iMode >= 0 && iMode < kLookCount ? iMode : 0]; }

// Berserk and protect run at most this long after their first half second.
constexpr float kBeamWarmUp = 0.5f;
// Measured from the start of the mode, warm-up included, so the beam itself works for 8.5 - 0.5 =
// 8 s.
constexpr float kBeamEnd = 8.5f;
// Longer than the 8 s the beam can last; SetMode zeroes the ally's rage when the mode ends, so the
// rage does not run on after the beam.
constexpr float kBerserkTime = 10.0f;
// Invocation: the beam after 0.5 s, the enemy shown after 1.5 s; its ghost time.
constexpr float kInvokeBeam = 0.5f;
constexpr float kInvokeEnd = 1.5f;
constexpr float kInvokeGhostTime = 0.25f;
// Protect: the goal's height above the floor.
constexpr float kProtectHeight = 450.0f;
// Leeches: the height above the floor, the bands, the drain's window and the drain point's drop.
constexpr float kLeechHeight = 400.0f;
// The leech bands on the horizontal distance: above 400 the book closes in, below 200 it backs
// off, and from 200 to 400 it stands still and drains.
constexpr float kLeechFar = 400.0f;
constexpr float kLeechNear = 200.0f;
constexpr float kDrainCatchStart = 0.5f;
constexpr float kDrainCatchEnd = 0.75f;
constexpr float kDrainPointDrop = 100.0f;
// Leech choice: the share of draws that pick life.
constexpr float kLifeShare = 0.7f;

float Now() { return base::global::GetGameTime(); }

CAINavigationComponent* NavigationOf(const CAIState& state) {
    return CAINavigationComponent::From(state.GetNavigation());
}

// A missing animation component counts as no match, which makes berserk and protect end on their
// first step.
bool ActionContains(const CAnimationComponent* pAnimation, const char* szText) {
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains(szText);
}

bool ActionIs(const CAnimationComponent* pAnimation, const char* szName) {
    return pAnimation != nullptr && pAnimation->GetCurrentActionName() == szName;
}

void Request(CAnimationComponent* pAnimation, const char* szAction, bool bForced) {
    if (pAnimation != nullptr) pAnimation->SetAction(CRntString(szAction), bForced, false, false);
}

}  // namespace

const char* CAIFlyingBookChaseState::GetModeEffectName(int32_t iMode) { return LookOf(iMode).pEffect; }

const char* CAIFlyingBookChaseState::GetGlowEffectName(int32_t iMode) { return LookOf(iMode).pGlow; }

void CAIFlyingBookChaseState::GetModeColour(int32_t iMode, float (&afColour)[4]) {
    for (int i = 0; i < 4; ++i) afColour[i] = LookOf(iMode).afColour[i];
}

// All five cooldowns start from one shared random moment, compared with the game time later. With
// a draw of 3 and a cooldown of 5, that mode opens once the game time passes 8; a book created at
// game time 100 has it ready at once.
CAIFlyingBookChaseState::CAIFlyingBookChaseState() {
    const float fStart = base::math::RandomRange(0.0f, kMaxStartTime);
    m_fLastMagicLeechTime = fStart;
    m_fLastLifeLeechTime = fStart;
    m_fLastProtectTime = fStart;
    m_fLastBerserkTime = fStart;
    m_fLastInvokeTime = fStart;
}

CAIFlyingBookChaseState::~CAIFlyingBookChaseState() { m_ModeEntity.Reset(); }

void CAIFlyingBookChaseState::SetCanInvoke(bool bCanInvoke) { m_bCanInvoke = bCanInvoke; }

// The settings use their own order: invoke, life leech, magic leech, protect, berserk. It differs
// from the order of kModeLooks, so a mode number must not be used as an index here.
void CAIFlyingBookChaseState::SetBookParams(const bool (&abAllowed)[IFlyingBookSettings::kModeCount]) {
    m_bCanInvoke = abAllowed[0];
    m_bCanLifeLeech = abAllowed[1];
    m_bCanMagicLeech = abAllowed[2];
    m_bCanProtect = abAllowed[3];
    m_bCanBerserk = abAllowed[4];
}

// Uses the same index order as SetBookParams; the two must be changed together.
void CAIFlyingBookChaseState::SetBookTimeParams(const float (&afCooldowns)[IFlyingBookSettings::kModeCount]) {
    m_fInvokeCooldown = afCooldowns[0];
    m_fLifeLeechCooldown = afCooldowns[1];
    m_fMagicLeechCooldown = afCooldowns[2];
    m_fProtectCooldown = afCooldowns[3];
    m_fBerserkCooldown = afCooldowns[4];
}

void CAIFlyingBookChaseState::Enter(CBaseState* pPrevious) {
    CAIState::Enter(pPrevious);
    SetMode(None, nullptr);
}

void CAIFlyingBookChaseState::Update(float fElapsed) {
    CAIChaseState::Update(fElapsed);
    const CCharacterLifeComponent* pLife = GetLife();
    // Death and the "spawn_later" action cancel the mode, which also takes protection or rage off
    // the ally. Repeating this on each update costs little, since SetMode returns at once when the
    // mode is already None.
    if ((pLife != nullptr && pLife->IsDead()) || ActionIs(GetAnimation(), "spawn_later")) {
        SetMode(None, nullptr);
        return;
    }
    // One branch runs per update, so a mode that ends in its step leaves the next choice to the
    // following update.
    switch (m_iMode) {
        case LifeLeech: UpdateLifeLeech(fElapsed); break;
        case MagicLeech: UpdateMagicLeech(fElapsed); break;
        case Invoke: UpdateInvoke(fElapsed); break;
        case Berserk: UpdateBerserk(fElapsed); break;
        case Protect: UpdateProtect(fElapsed); break;
        default:
            KeepDistance();
            ChooseMode(fElapsed);
            break;
    }
}

void CAIFlyingBookChaseState::Exit(CBaseState* pNext) {
    m_fTimeInState = 0.0f;
    m_fSpeedFactor = 0.0f;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CAINavigationComponent* pNavigation = NavigationOf(*this)) {
        const float fStop = 0.0f;
        // Going to its own position with speed 0 stops the book, which would otherwise keep
        // heading for the last goal of the chase.
        pNavigation->GoTo(m_pOwner->GetPosition(), &m_vFacing, &fStop);
    }
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        // Only these four following states get the default loop here; for others the current
        // action is left running, except that leaving a leech resets it in SetMode anyway.
        if (CTypedObject::IsA(pNext, CAIOutsideCombatZoneState::GetStaticType()) ||
            CTypedObject::IsA(pNext, CAIIdleState::GetStaticType()) ||
            CTypedObject::IsA(pNext, CAIIgnoredState::GetStaticType()) ||
            CTypedObject::IsA(pNext, CInitialState::GetStaticType()))
            pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, false);
    }
    SetMode(None, nullptr);
}

void CAIFlyingBookChaseState::KeepDistance() {
    const CEntity* pTarget = GetTarget();
    CAINavigationComponent* pNavigation = NavigationOf(*this);
    if (pTarget == nullptr || pNavigation == nullptr) return;  // no target, or a component the class does not give
    // The target is both the centre and the reference here, while berserk and protect pass the
    // ally as the centre. The height of the current destination is kept.
    flying_book::PlaceAround(*m_pOwner, pTarget->GetPosition(), *pTarget, pNavigation->GetDestination().y, *pNavigation,
                             m_vFacing);
}

CEntity* CAIFlyingBookChaseState::ChooseAlly() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return flying_book::ChooseAlly(*m_pOwner, GetTarget(), true);
}

// A false return has changed neither the mode nor the animation, so ChooseMode can go on to the
// next candidate in the same decision.
bool CAIFlyingBookChaseState::TryInvoke() {
    CAIAttackComponent* pAttack = GetChaseAttack();
    if (pAttack == nullptr) return false;  // the class may not give the entity this component
    CEntity* pInvoked = pAttack->SpawnAlly(flying_book::kInvokeOffset);
    if (pInvoked == nullptr) return false;  // its class may be missing from the data
    if (CMovementComponent* pMovement = CMovementComponent::From(pInvoked->GetCachedComponent(E_CACHED_MOVEMENT)))
        pMovement->m_fGhostTime = kInvokeGhostTime;
    // The enemy exists from now on but stays hidden until UpdateInvoke shows it after 1.5 s;
    // SetMode relies on that visibility to tell a finished invocation from an interrupted one.
    flying_book::HideInvoked(*m_pOwner, *pInvoked);
    base::global::CWeakPtr<sound::ISoundActor> sound;
    GetSoundService().PlaySound(sound, 0, kInvokeSound, 1.0f, 1.0f, false, 0.0f);
    Request(GetAnimation(), "attackinvoke", true);
    SetMode(Invoke, pInvoked);
    return true;
}

// Priority is invoke, protect, berserk, then the leeches. A mode that is ready but finds no ally
// or no suitable target falls through to the next, and if none fits the book stays in None until
// the next decision.
void CAIFlyingBookChaseState::ChooseMode(float fElapsed) {
    m_fDecisionDelay -= fElapsed;
    if (m_fDecisionDelay > 0.0f) return;
    m_fDecisionDelay = kDecisionPeriod;
    const float fNow = Now();
    const bool bCanInvoke =
        m_bCanInvoke && fNow - m_fLastInvokeTime > m_fInvokeCooldown &&
        static_cast<int32_t>(CTeamManager::GetInstance()->GetMembers().GetCount()) < kMaxEnemiesForInvoke;
    const bool bCanProtect = m_bCanProtect && fNow - m_fLastProtectTime > m_fProtectCooldown;
    const bool bCanBerserk = m_bCanBerserk && fNow - m_fLastBerserkTime > m_fBerserkCooldown;
    const bool bCanLifeLeech = m_bCanLifeLeech && fNow - m_fLastLifeLeechTime > m_fLifeLeechCooldown;
    const bool bCanMagicLeech = m_bCanMagicLeech && fNow - m_fLastMagicLeechTime > m_fMagicLeechCooldown;

    // The search runs only if berserk or protect is ready, and both share its result; with both
    // ready, protect gets the ally because it is tested first.
    CEntity* pAlly = bCanBerserk || bCanProtect ? ChooseAlly() : nullptr;
    if (bCanInvoke && TryInvoke()) return;
    CAnimationComponent* pAnimation = GetAnimation();
    if (bCanProtect && pAlly != nullptr) {
        Request(pAnimation, "attackprotectinit", true);
        SetMode(Protect, pAlly);
        return;
    }
    if (bCanBerserk && pAlly != nullptr) {
        Request(pAnimation, "attackberserkinit", true);
        SetMode(Berserk, pAlly);
        return;
    }

    CEntity* pTarget = GetTarget();
    const bool bPlayerLife = CPlayerLifeComponent::Of(pTarget) != nullptr;
    const CMagicComponent* pMagic = CMagicComponent::Of(pTarget);
    // With both leeches ready a draw decides between them; a target without magic always gives
    // life.
    if (bCanMagicLeech && bCanLifeLeech && bPlayerLife) {
        if (pMagic == nullptr) {
            SetMode(LifeLeech, pTarget);
            return;
        }
        const float fLife = CLifeComponent::Of(pTarget)->GetCurrentLife();
        const float fMagic = pMagic->GetEnergy();
        const float fDraw = base::math::RandomRange(0.0f, 1.0f);
        // The draw favours the larger supply. With life 80 and magic 50, draws below 0.7 pick
        // life, about 70 percent; with life 30 and magic 50 only draws above 0.7 do, about 30
        // percent.
        const bool bLife = fLife >= fMagic ? fDraw < kLifeShare : fDraw > kLifeShare;
        // An empty magic supply overrides the draw, as UpdateMagicLeech would end that mode
        // straight away.
        SetMode(bLife || !(fMagic > 0.0f) ? LifeLeech : MagicLeech, pTarget);
        return;
    }
    if (bCanMagicLeech && pMagic != nullptr && pMagic->GetEnergy() > 0.0f) {
        SetMode(MagicLeech, pTarget);
        return;
    }
    if (bCanLifeLeech && bPlayerLife) SetMode(LifeLeech, pTarget);
}

void CAIFlyingBookChaseState::SetMode(int32_t iMode, CEntity* pEntity) {
    // Asking for the current mode does nothing, even with another entity: the old entity, the
    // timers and the look all stay.
    if (iMode == m_iMode) return;
    // Has to come before m_iMode changes, because the effect to switch off is looked up by the
    // current mode.
    SetModeEffect(false);
    // Cooldowns are stamped when a mode is left and not when it begins, so a mode interrupted in
    // its warm-up still costs its full cooldown.
    const float fNow = Now();
    CEntity* pOld = m_ModeEntity.Get();
    switch (m_iMode) {
        case LifeLeech:
        case MagicLeech:
            if (CAnimationComponent* pAnimation = GetAnimation())
                pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, false);
            (m_iMode == LifeLeech ? m_fLastLifeLeechTime : m_fLastMagicLeechTime) = fNow;
            break;
        case Invoke:
            if (pOld != nullptr) {
                const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pOld);
                // Hidden means that UpdateInvoke has not reached ShowInvoked yet. An enemy without
                // a model updater is treated as shown and kept.
                if (pUpdater != nullptr && !pUpdater->IsVisible()) {
                    // Interrupted while still hidden: the enemy never comes.
                    m_ModeEntity.Reset();
                    pOld->Destroy();
                } else {
                    flying_book::SetInvulnerable(pOld, false);
                }
            }
            flying_book::SetInvulnerable(m_pOwner, false);
            m_fLastInvokeTime = fNow;
            break;
        case Berserk:
            if (CAIAttackComponent* pAttack = CAIAttackComponent::Of(pOld)) {
                pAttack->m_fRageTime = 0.0f;
                pAttack->m_bRaging = false;
                pAttack->SetBerserkerEffect(false);
            }
            m_fLastBerserkTime = fNow;
            break;
        case Protect:
            // Since every way out of the mode passes here, including the book's death and Exit, a
            // living ally does not keep the protection after the book stops.
            if (CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pOld)) {
                pLife->SetProtected(false);
                pLife->SetProtectedEffect(false);
            }
            m_fLastProtectTime = fNow;
            break;
        default: break;
    }
    // The new mode is passed as an argument because m_iMode still holds the old one at this point.
    ApplyModeVisual(iMode);
    if (m_iMode != None) {
        if (CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(m_pOwner)) pUpdater->SetVisible(true);
    }
    m_fModeTime = 0.0f;
    // Zero also tells UpdateDrain that no drain point has been taken yet.
    m_fDrainTime = 0.0f;
    m_iMode = iMode;
    // Going to None always drops the entity, whatever the caller passed.
    m_ModeEntity.Assign(iMode != None && pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
}

void CAIFlyingBookChaseState::SetModeEffect(bool bOn) {
    // AimAt asks for the effect on each update; without this test the effect would be restarted
    // every time.
    if (m_bModeEffectOn == bOn) return;
    const CFXComponent* pEffects = m_pOwner->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    const char* szEffect = GetModeEffectName(m_iMode);
    engine::items::effect::IEffect* pEffect =
        szEffect != nullptr ? flying_book::FindEffect(pEffects, szEffect) : nullptr;
    if (pEffect != nullptr) {
        if (bOn) pEffect->Restart();
        flying_book::EnableEffect(pEffect, bOn);
    }
    // The flag is set even when no effect was found, so it records the request. UpdateInvoke
    // counts on that for its one-time spawn.
    m_bModeEffectOn = bOn;
}

void CAIFlyingBookChaseState::ApplyModeVisual(int32_t iMode) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    float afColour[4];
    GetModeColour(iMode, afColour);
    flying_book::SetBookColour(CModelUpdaterComponent::Of(m_pOwner),
                               flying_book::SColour{afColour[0], afColour[1], afColour[2], afColour[3]});
    const CFXComponent* pEffects = m_pOwner->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    if (pEffects == nullptr) return;  // the class may not give the entity this component
    // The loop walks the mode numbers from LifeLeech to Protect, so these must stay consecutive.
    // The glow of the given mode is started and the others are stopped; None stops them all.
    for (int32_t i = LifeLeech; i <= Protect; ++i) {
        engine::items::effect::IEffect* pGlow = flying_book::FindEffect(pEffects, GetGlowEffectName(i));
        if (i == iMode) {
            flying_book::EnableEffect(pGlow, true);
            flying_book::StartEffect(pGlow);
        } else {
            flying_book::StopEffect(pGlow);
        }
    }
}

void CAIFlyingBookChaseState::AimAt(const CVector3D& vPosition) {
    SetModeEffect(true);
    flying_book::PlaceTargetNode(CModelUpdaterComponent::Of(m_pOwner), vPosition);
}

void CAIFlyingBookChaseState::UpdateInvoke(float fElapsed) {
    m_fModeTime += fElapsed;
    CEntity* pInvoked = m_ModeEntity.Get();
    // The enemy was lost before it appeared; leaving through SetMode still lifts the
    // invulnerability from the book.
    if (pInvoked == nullptr) {
        SetMode(None, nullptr);
        return;
    }
    if (m_fModeTime > kInvokeBeam) {
        // True only on the first update past 0.5 s, because AimAt below sets the flag; this spawns
        // the invocation effect once instead of on each update.
        if (!m_bModeEffectOn)
            CFXPoolManager::GetInstance()->SpawnEffect(kInvocationEffect, pInvoked->GetPosition(), CVector3D(), true);
        AimAt(pInvoked->GetPosition());
    }
    if (m_fModeTime > kInvokeEnd) {
        // The enemy must be shown before SetMode runs, or SetMode would take it for an interrupted
        // invocation and destroy it.
        flying_book::ShowInvoked(*pInvoked);
        flying_book::SetEnemyInvulnerable(pInvoked, false);
        SetMode(None, nullptr);
    }
}

void CAIFlyingBookChaseState::UpdateBerserk(float fElapsed) {
    CEntity* pAlly = m_ModeEntity.Get();
    if (pAlly == nullptr) {
        SetMode(None, nullptr);
        return;
    }
    CAIAttackComponent* pAttack = CAIAttackComponent::Of(pAlly);
    // Any action without "berserk" in its name, such as one that cuts in from outside, ends the
    // mode and clears the ally's rage in SetMode.
    if (!ActionContains(GetAnimation(), "berserk") || pAttack == nullptr) {
        SetMode(None, nullptr);
        return;
    }
    m_fModeTime += fElapsed;
    if (m_fModeTime <= kBeamWarmUp) return;
    if (m_fModeTime > kBeamEnd) {
        SetMode(None, nullptr);
        return;
    }
    const CEntity* pTarget = GetTarget();
    // The mode time has already advanced, so a missing target only pauses the beam's work and does
    // not postpone its end at 8.5 s.
    if (pTarget == nullptr) return;  // no target at the moment
    if (!(pAttack->m_fRageTime > 0.0f)) {
        pAttack->m_fRageTime = kBerserkTime;
        pAttack->m_bRaging = true;
        pAttack->SetBerserkerEffect(true);
    }
    AimAt(pAlly->GetPosition());
    if (CAINavigationComponent* pNavigation = NavigationOf(*this))
        flying_book::PlaceAround(*m_pOwner, pAlly->GetPosition(), *pTarget, pNavigation->GetDestination().y,
                                 *pNavigation, m_vFacing);
}

void CAIFlyingBookChaseState::UpdateProtect(float fElapsed) {
    CEntity* pAlly = m_ModeEntity.Get();
    const CGrabComponent* pGrab = CGrabComponent::Of(pAlly);
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pAlly);
    // Protection ends when the ally is gone, dead, grabbed or crazy, or when the book's own action
    // no longer contains "protect". This is tested before the warm-up check, so it can also cancel
    // a beam that has not started.
    if (pAlly == nullptr || (pGrab != nullptr && pGrab->IsEnabled()) || !ActionContains(GetAnimation(), "protect") ||
        pLife == nullptr || !(pLife->GetCurrentLife() > 0.0f) ||
        pLife->GetLifeState() == CLifeComponent::E_LIFE_CRAZY ||
        ActionContains(CAnimationComponent::Of(pAlly), "grab")) {
        SetMode(None, nullptr);
        return;
    }
    m_fModeTime += fElapsed;
    if (m_fModeTime <= kBeamWarmUp) return;
    if (m_fModeTime > kBeamEnd) {
        SetMode(None, nullptr);
        return;
    }
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    // Checked on each update after the warm-up, so protection that was taken off elsewhere is put
    // back while the beam lasts.
    if (!pLife->IsProtected()) {
        pLife->SetProtected(true);
        pLife->SetProtectedEffect(true);
    }
    AimAt(pAlly->GetPosition());
    if (CAINavigationComponent* pNavigation = NavigationOf(*this)) {
        // Berserk keeps the height of its destination, but protect derives it from the floor: a
        // floor at 100 gives a goal at 550.
        const float fGoalY = flying_book::FloorBelow(*m_pOwner, pNavigation->GetDestination()) + kProtectHeight;
        flying_book::PlaceAround(*m_pOwner, pAlly->GetPosition(), *pTarget, fGoalY, *pNavigation, m_vFacing);
    }
}

void CAIFlyingBookChaseState::UpdateLifeLeech(float fElapsed) {
    UpdateDrain(fElapsed, "attackdrainlifeinit", "attackdrainlifeloop");
}

void CAIFlyingBookChaseState::UpdateMagicLeech(float fElapsed) {
    // False means there is no target or it is dead. True does not promise that the mode still
    // runs, since a missed catch ends it too; the SetMode below then does nothing.
    if (!UpdateDrain(fElapsed, "attackdrainmagicinit", "attackdrainmagicloop")) return;
    const CMagicComponent* pMagic = CMagicComponent::Of(GetTarget());
    if (pMagic != nullptr && !(pMagic->GetEnergy() > 0.0f)) {
        SetModeEffect(false);
        SetMode(None, nullptr);
        // Must follow SetMode, which sets the default loop on leaving a leech and would otherwise
        // replace this action.
        Request(GetAnimation(), "relax", true);
    }
}

// Both leeches share this sequence: take position, play the init action, test for a catch in a
// short window, then hold the loop action while the beam follows the target. The caller supplies
// only the two action names, and the current action serves as the phase.
bool CAIFlyingBookChaseState::UpdateDrain(float fElapsed, const char* szInit, const char* szLoop) {
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return false;  // no target at the moment
    const CPlayerLifeComponent* pTargetLife = CPlayerLifeComponent::Of(pTarget);
    if (pTargetLife != nullptr && pTargetLife->IsDead()) {
        SetMode(None, nullptr);
        return false;
    }
    CAnimationComponent* pAnimation = GetAnimation();
    const CVector3D vBook = m_pOwner->GetPosition();
    const CVector3D vTarget = pTarget->GetPosition();
    if (CAINavigationComponent* pNavigation = NavigationOf(*this)) {
        const float fDistance = std::fabs(vTarget.x - vBook.x);
        const CMovementComponent* pTargetMovement =
            CMovementComponent::From(pTarget->GetCachedComponent(E_CACHED_MOVEMENT));
        // The goals lie on the side the target faces. With a target at x 1000 and a facing of 1, a
        // distant book flies to 1200 at full speed and one that is too close to 1400 at half
        // speed; without a movement component both goals are the target's own x.
        const float fFacing = pTargetMovement != nullptr ? static_cast<float>(pTargetMovement->GetFacingSide()) : 0.0f;
        const float fGoalY = flying_book::FloorBelow(*m_pOwner, pNavigation->GetDestination()) + kLeechHeight;
        CVector3D vGoal(vTarget.x, fGoalY, vTarget.z);
        float fSpeed = 0.0f;
        if (fDistance > kLeechFar) {
            fSpeed = 1.0f;
            vGoal.x = vTarget.x + 200.0f * fFacing;
        } else if (fDistance < kLeechNear) {
            fSpeed = 0.5f;
            vGoal.x = vTarget.x + 400.0f * fFacing;
        } else {
            // Inside the band the goal is the book's own x and z with speed 0.
            vGoal.x = vBook.x;
            vGoal.z = vBook.z;
            // Starts the init action only when no drain action is running, so the phase is not
            // restarted on each update. The zeroed time makes the next step take a new drain
            // point.
            if (!ActionContains(pAnimation, "attackdrain")) {
                m_fDrainTime = 0.0f;
                Request(pAnimation, szInit, false);
            }
        }
        pNavigation->GoTo(vGoal, &m_vFacing, &fSpeed);
    }
    if (ActionIs(pAnimation, szInit)) {
        // The point is fixed once, at the start of the init action, and lies 100 below the floor
        // under the target. It does not follow the target, which can therefore move out of it
        // before the window opens.
        if (m_fDrainTime == 0.0f) {
            m_vDrainPoint = vTarget;
            m_vDrainPoint.y = flying_book::FloorBelow(*pTarget, vTarget) - kDrainPointDrop;
        }
        m_fDrainTime += fElapsed;
        // Both ends are exclusive. With 0.125 s frames, 0.5 is too early, 0.625 is tested and 0.75
        // ends the attempt, so a slow frame rate leaves few tests.
        if (m_fDrainTime > kDrainCatchStart && m_fDrainTime < kDrainCatchEnd) {
            // Adding the drop back gives the floor height again: floor 50, drain point -50, test
            // point 50. With a radius of 60, a target 50 away is caught (2500 < 3600) and one 70
            // away is not (4900).
            const CVector3D vRaised(m_vDrainPoint.x, m_vDrainPoint.y + kDrainPointDrop, m_vDrainPoint.z);
            const float fRadius = pTarget->GetRadius();
            if ((vTarget - vRaised).SquaredLength() < fRadius * fRadius) Request(pAnimation, szLoop, true);
        }
        if (m_fDrainTime > kDrainCatchStart) AimAt(m_vDrainPoint);
        // The loop action never took over, so the catch failed; SetMode starts the cooldown and
        // returns the book to its default loop.
        if (m_fDrainTime >= kDrainCatchEnd) {
            SetModeEffect(false);
            SetMode(None, nullptr);
        }
    } else if (ActionIs(pAnimation, szLoop)) {
        // After a catch the beam follows the target itself and no time limit applies here; the
        // loop phase lasts until the action changes, the target dies or, for magic, its energy is
        // used up.
        AimAt(vTarget);
    } else {
        // Some other action is playing: the beam goes off but the mode stays, so the drain can
        // start again once the book is in the band. Only an "impact" action ends the mode and
        // starts the cooldown.
        SetModeEffect(false);
        if (ActionContains(pAnimation, "impact")) SetMode(None, nullptr);
    }
    return true;
}
