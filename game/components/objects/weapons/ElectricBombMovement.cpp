// CElectricBombMovement: holding, bouncing, the field and its ticks.
#include "game/components/objects/weapons/ElectricBombMovement.h"

#include <algorithm>

#include "base/global/GameTime.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/objects/weapons/HeldWeaponPlacement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPool.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
using engine::items::effect::IEffect;

// Runs the bomb through being held, flying and being an open field. The base class does the
// flight; Stop moves the state to E_BOMB_FIELD, after which each step counts m_fFieldTime down and
// runs Gather, Damage and Drop at most once per tick period. These share m_hTrapped, which maps an
// enemy's name to kLifted or to its reaction value, and m_lSkipped, the names to take out of that
// table at the end of the tick. Lift changes an enemy's interpolation and draws its lightning, and
// Release undoes both, so a lifted enemy needs a matching Release.
DEFINE_TYPE(CElectricBombMovement) {}

namespace {

// Animation track whose event at the current frame takes precedence over the character class in
// ReadReaction.
const CRntString kReactionTrack("Dorwin EBomb Reactionability");
// Lift candidates: from this height down to the last, in steps.
constexpr float kLiftTop = 550.0f;
constexpr float kLiftBottom = 30.0f;
constexpr float kLiftStep = 20.0f;
// The follow rate of a lifted entity's interpolation.
constexpr float kLiftedFollowRate = 0.5f;

void Play(CEntity& entity, const char* szAction) {
    if (CAnimationComponent* pAnim = CAnimationComponent::Of(&entity))
        pAnim->SetAction(CRntString(szAction), true, false, true);
}

// The entity's interpolation; an entity may have none, or be gone.
CInterpolationComponent* InterpolationOf(CEntity* pEntity) {
    return pEntity != nullptr ? CInterpolationComponent::From(pEntity->GetComponentByName("INTERPOLATION")) : nullptr;
}

}  // namespace

CElectricBombMovement::CElectricBombMovement() {
    m_bCheckWater = true;
    m_iMaxFloorBounces = 3;
    m_fRestitution = 1.0f;
    m_vRestAngles = CVector3D();
}

CElectricBombMovement::~CElectricBombMovement() {
    // The trapped go down before the bomb does; at shut-down the registry may be empty already.
    while (m_hTrapped.GetCount() > 0) {
        // A copy, since the name is still needed while Remove takes out the entry that holds the
        // key.
        const CRntString sName = m_hTrapped.GetElementAt(0)->GetKey();
        Release(sName);
        m_hTrapped.Remove(sName);
    }
    // The pointer is tested because the engine may be gone by the time the last bombs are
    // destroyed.
    CEngine* pEngine = CEngine::GetInstancePtr();
    if (m_pFieldModel != nullptr && pEngine != nullptr) pEngine->DestroyItem(m_pFieldModel);
}

bool CElectricBombMovement::Initialize() {
    // Makes a repeated Initialize keep the model it already has instead of creating a second one.
    if (m_pFieldModel == nullptr) {
        base::res::CResManager* pResources = base::res::CResManager::GetInstance();
        // The texture path is needed only while the model is created; the pop below must stay
        // paired with this push, or later loads would search here too.
        pResources->PushSearchPath(CStrId(kFieldTextures));
        CEngine* pEngine = CEngine::GetInstance();
        m_pFieldModel = pEngine->CreateSkeletalModel(kFieldModel);
        pResources->PopSearchPath();
        // Data without the field model opens an invisible field.
        if (m_pFieldModel != nullptr) {
            pEngine->AddItemToSceneSlot(m_pFieldModel, 0);
            m_pFieldModel->SetVisible(false);
        }
    }
    return CThrowingWeaponMovement::Initialize();
}

bool CElectricBombMovement::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pEffects = m_pOwner->GetCachedComponent(E_CACHED_EFFECTS);
    // Held weakly, so effects that go before the bomb read as null. Users go through GetOwnEffects
    // and test the result.
    m_OwnEffects.Assign(pEffects != nullptr ? pEffects->GetWeakRefTarget() : nullptr);
    return CThrowingWeaponMovement::BindSiblings();
}

CFXComponent* CElectricBombMovement::GetOwnEffects() const {
    CTypedObject* pObject = m_OwnEffects.Get();
    return CTypedObject::IsA(pObject, CFXComponent::GetStaticType()) ? static_cast<CFXComponent*>(pObject) : nullptr;
}

void CElectricBombMovement::Reset() {
    // The base goes first so that the bomb's own values below are the ones that remain.
    CThrowingWeaponMovement::Reset();
    m_vRestAngles = CVector3D();
    m_fLastTick = 0.0f;
    m_iBombState = E_BOMB_FLYING;
    m_bCharged = false;
    m_fFieldRadius = 300.0f;
    m_bCheckWater = true;
    // A reused bomb opens its field at its second floor contact.
    m_iMaxFloorBounces = 1;
    m_fTickDamage = 1.0f;
    m_fRestitution = 1.0f;
    m_fFieldTime = 5.0f;
    m_lSkipped.Clear();
    PlayOwn("relax");
}

void CElectricBombMovement::SetVisible(bool bVisible) {
    CThrowingWeaponMovement::SetVisible(bVisible);
    // Only hiding is passed on. Showing the bomb must not reveal the field, which is made visible
    // by Stop.
    if (!bVisible && m_pFieldModel != nullptr) m_pFieldModel->SetVisible(false);
}

void CElectricBombMovement::DebugDraw() {}

void CElectricBombMovement::PlayOwn(const char* szAction) {
    if (m_pOwner != nullptr) Play(*m_pOwner, szAction);
}

// ---- The step

void CElectricBombMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    if (!m_sNodeName.IsEmpty()) {
        HeldStep();
        return;
    }
    switch (m_iBombState) {
        case E_BOMB_FLYING: {
            CThrowingWeaponMovement::Update(fStep);
            // The base step can end the flight. Going on after that would replace the "openinit"
            // action and the pose set by Stop with the flight's "relax" and spin.
            if (m_iBombState != E_BOMB_FLYING || entity.IsFrozen()) return;
            if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&entity)) pModel->SetVisible(true);
            PlayOwn("relax");
            const CVector3D& a = entity.GetDirection();
            // Spins about z at 5 radians per second, about 0.083 per step at 60 steps a second,
            // and holds x and y at zero.
            entity.StoreTransform(entity.GetPosition(), CVector3D(0.0f, 0.0f, a.z + 5.0f * fStep));
            return;
        }
        // The field runs on the frame's time: the throw's time factor is the flight's.
        case E_BOMB_FIELD: FieldStep(fStep); return;
        default: return;
    }
}

void CElectricBombMovement::HeldStep() {
    m_bFlying = false;
    Bookkeep(0.0f);
    PlayOwn("relax");
    // Without the player's model or the node the bomb stays where it is.
    PlaceAtHolderNode(*m_pOwner, IEntityRegistry::Get().GetPlayer(), m_sNodeName, CVector3D(8.0f, 0.0f, -15.0f));
}

void CElectricBombMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    CThrowingWeaponMovement::OnCollision(vPoint, vNormal, bRaiseEvent);
    // With a unit normal this puts the centre one radius off the surface: a contact at height 0 on
    // level floor with radius 10 gives height 10.
    m_pOwner->StorePosition(vPoint + vNormal * m_pOwner->GetRadius());
}

void CElectricBombMovement::Expire() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // An open field ignores the end of the life time; it ends through m_fFieldTime, which also
    // releases the trapped.
    if (m_iBombState == E_BOMB_FLYING) m_pOwner->Destroy();
}

bool CElectricBombMovement::ProbeFloor(const CVector3D& vPoint, float fLength, CVector3D& vOut,
                                       CScenarioPoly** ppPolygon) const {
    CScenario* pScenario = m_pOwner->GetScenario();
    // Cleared before any early return, so the caller never reads a stale polygon. vOut, in
    // contrast, is left untouched on failure.
    if (ppPolygon != nullptr) *ppPolygon = nullptr;
    if (pScenario == nullptr) return false;  // outside a scenario
    CVector3D vHit;
    // Starts one unit above the point so that a point lying on the floor still crosses it. Height
    // 100 and length 30 test from 101 down to 70.
    CScenarioPoly* pFloor = pScenario->SegmentTestFloor(CVector3D(vPoint.x, vPoint.y + 1.0f, vPoint.z),
                                                        CVector3D(vPoint.x, vPoint.y - fLength, vPoint.z),
                                                        m_pOwner->GetScenarioMask(), kProbeThreshold, &vHit, nullptr);
    if (pFloor == nullptr) return false;  // no floor below
    vOut = CVector3D(vPoint.x, vHit.y, vPoint.z);
    if (ppPolygon != nullptr) *ppPolygon = pFloor;
    return true;
}

bool CElectricBombMovement::Stop() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_bFlying = false;
    CVector3D vFloor = entity.GetPosition();
    bool bFound = false;
    ProjectToFloor(vFloor, entity.GetPosition(), kFloorSearch, bFound);
    // With no floor in reach the field opens where the bomb is.
    if (!bFound) vFloor = entity.GetPosition();
    const float fRadius = entity.GetRadius();
    // The field's centre hangs three radii above the floor. The model below and the range test in
    // Gather both use this position, so it has to be stored first.
    entity.StoreTransform(vFloor + CVector3D(0.0f, 3.0f * fRadius, 0.0f), CVector3D());
    m_iBombState = E_BOMB_FIELD;
    PlayOwn("openinit");
    // Zero lets the first tick come without waiting a period, as soon as the game time itself
    // exceeds 0.5.
    m_fLastTick = 0.0f;
    if (m_pFieldModel != nullptr) {
        m_pFieldModel->SetPosition(entity.GetPosition());
        // The default radius of 300 gives a scale of 3.
        m_pFieldModel->SetUniformScale(m_fFieldRadius / 100.0f);
        // Full alpha is set again because the fade of an earlier field may have left the model
        // transparent.
        TintField(1.0f);
        m_pFieldModel->SetVisible(true);
    }
    if (CFXComponent* pEffects = GetOwnEffects()) {
        if (IEffect* pEffect = pEffects->FindEffect(m_bCharged ? "charged" : "normal")) pEffect->Restart();
    }
    CScenarioPoly* pPolygon = nullptr;
    CVector3D vBelow;
    // Probes from the floor point, not from the raised bomb, to find the polygon whose platform
    // should carry the field. Without a floor nothing is attached.
    if (ProbeFloor(vFloor, 3.0f * fRadius, vBelow, &pPolygon)) AttachToPlatformByName(pPolygon);
    return true;
}

void CElectricBombMovement::TintField(float fAlpha) {
    // The model is not tested here; callers do that.
    m_pFieldModel->SetColorOverride(ModelMaterialNames.color, engine::spatial::CColor(1.0f, 1.0f, 1.0f, fAlpha));
}

// ---- The field

void CElectricBombMovement::FieldStep(float fStep) {
    CEntity& entity = *m_pOwner;
    // Fades over the last half second: 0.5 left gives alpha 1, 0.25 gives 0.5, 0 gives 0. The fade
    // therefore starts without a jump.
    if (m_fFieldTime < kTickPeriod && m_pFieldModel != nullptr) TintField(std::clamp(2.0f * m_fFieldTime, 0.0f, 1.0f));
    m_fFieldTime -= fStep;
    if (m_fFieldTime < 0.0f) {
        m_fFieldTime = 0.0f;
        // Release leaves the table alone, so the indices hold during the loop and the entries can
        // go together afterwards.
        for (uint32_t i = 0; i < m_hTrapped.GetElements().GetCount(); ++i)
            Release(m_hTrapped.GetElementAt(i)->GetKey());
        m_hTrapped.Clear();
        if (m_pFieldModel != nullptr) m_pFieldModel->SetVisible(false);
        entity.Destroy();
        return;
    }
    const float fNow = base::global::GetGameTime();
    // The period is measured on game time, while the field's life is counted in frame steps. A
    // long frame yields one tick, with no catching up.
    if (fNow - m_fLastTick <= kTickPeriod) return;
    m_fLastTick = fNow;
    // Emptied before Gather and Damage, which both add names, and used up by Drop last.
    m_lSkipped.Clear();
    Gather();
    Damage();
    Drop();
}

int32_t CElectricBombMovement::ReadReaction(CEntity& entity, int32_t& iReaction) const {
    // Set before the early returns, so the caller gets a defined value for an immune entity too.
    iReaction = 3;
    const CCharClass* pClass = entity.GetCharClass();
    const CGrabComponent* pGrab = CGrabComponent::Of(&entity);
    if (pClass == nullptr || (pGrab != nullptr && pGrab->IsEnabled())) return E_FEEDBACK_IMMUNE;
    const CAnimationComponent* pAnim = CAnimationComponent::Of(&entity);
    CProps* pProps = pAnim != nullptr ? pAnim->GetEventParams(kReactionTrack, pAnim->GetCurrentFrame()) : nullptr;
    // An event decides alone and the class properties are not consulted. Both values start from 0
    // here, not from the class default of 3, and feedback 0 means lift.
    if (pProps != nullptr) {
        int32_t iFeedback = 0;
        iReaction = 0;
        pProps->GetInt(CRntString("Bomb Feedback"), iFeedback, false);
        pProps->GetInt(CRntString("Entity Reaction"), iReaction, false);
        return iFeedback;
    }
    iReaction = pClass->GetIntProperty("Electric Bomb Reaction", 3);
    // Tested before the weaker property, so a class with both set is immune.
    if (pClass->GetBoolProperty("Electric Bomb Fully Invulnerable", false)) return E_FEEDBACK_IMMUNE;
    if (pClass->GetBoolProperty("Electric Bomb Invulnerable", false)) return E_FEEDBACK_DAMAGE;
    return E_FEEDBACK_LIFT;
}

void CElectricBombMovement::Gather() {
    const CVector3D& vBomb = m_pOwner->GetPosition();
    for (const base::global::CWeakPtr<CEntity>& member : CTeamManager::GetInstance()->GetMembers()) {
        CEntity* pEnemy = member.Get();
        CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pEnemy);
        if (pLife == nullptr) continue;
        const int32_t iState = pLife->GetLifeState();
        if (iState == CLifeComponent::E_LIFE_DEAD || iState == CLifeComponent::E_LIFE_RESET) continue;
        const CRntString& sName = pEnemy->GetName();
        const CGrabComponent* pGrab = CGrabComponent::Of(pEnemy);
        // An enemy that is grabbed or out of range is listed whether or not it was trapped; Drop
        // then takes its name and lightning away.
        if ((pGrab != nullptr && pGrab->IsEnabled()) || (pEnemy->GetPosition() - vBomb).Length() > m_fFieldRadius) {
            m_lSkipped.PushBack(sName);
            continue;
        }
        // Keeps a trapped enemy from being lifted again on each tick. Its stored value stays the
        // one read on entry, even if its animation has moved on.
        if (m_hTrapped.Find(sName) != nullptr) continue;
        int32_t iReaction = 3;
        switch (ReadReaction(*pEnemy, iReaction)) {
            case E_FEEDBACK_LIFT:
                // Must come before the insert: Lift picks the column from the number already
                // trapped.
                Lift(*pEnemy);
                m_hTrapped.Insert(sName, kLifted);
                pLife->ResetLifeState(true);
                break;
            case E_FEEDBACK_DAMAGE: m_hTrapped.Insert(sName, iReaction); break;
            // Immune enemies are not remembered, so they are asked again on the next tick and may
            // be caught once their animation allows it.
            default: break;
        }
    }
}

void CElectricBombMovement::Damage() {
    IEntityRegistry& registry = IEntityRegistry::Get();
    CEntity* pPlayer = registry.GetPlayer();
    for (uint32_t i = 0; i < m_hTrapped.GetElements().GetCount(); ++i) {
        const CRntString& sName = m_hTrapped.GetElementAt(i)->GetKey();
        const int32_t iValue = m_hTrapped.GetElementAt(i)->GetValue();
        CEntity* pEntity = registry.FindEntity(sName);
        CLifeComponent* pLife = CLifeComponent::Of(pEntity);
        // Names can outlive their entities; one that is no longer found takes no hit.
        if (pLife == nullptr) continue;
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = m_fTickDamage;
        // The enemy's own multiplier applies to lifted enemies and to reaction 0; other values
        // keep the plain tick damage.
        if (iValue == kLifted || iValue == 0) {
            const CAIComponent* pAI = CAIComponent::From(pEntity->GetCachedComponent(E_CACHED_AI));
            if (const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr)
                info.m_fDamage *= pDefinition->m_fElectricBombDamageMult;
        }
        info.m_pAttacker = pPlayer;
        info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_ELECTRIC;
        if (iValue != 0 && iValue != 1) {
            info.m_bUnbreakable = true;
            info.m_bNoDamage = true;
            // Stored values other than 0 and 1 become a strength one higher: the default 3 gives
            // 4, kLifted (-1) gives 0.
            info.m_iStrength = iValue + 1;
        } else {
            info.m_bNoReaction = true;
            // Value 1 suppresses the hit's own reaction and asks the reaction component for one
            // directly, with one flag drawn at random.
            if (iValue == 1) {
                auto* pReaction = static_cast<CReactionComponent*>(pEntity->GetCachedComponent(E_CACHED_AI_REACTION));
                if (pReaction != nullptr)
                    pReaction->React(pPlayer, 0, base::math::Rand() % 2 == 0, 0.0f, false, false, false);
            }
        }
        pLife->ReceiveHit(info);
        if (pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD) {
            Release(sName);
            // Queued instead of removed at once: removal here would upset the index loop and the
            // sName reference, which points into the table.
            m_lSkipped.PushBack(sName);
        }
    }
}

void CElectricBombMovement::Drop() {
    for (const CRntString& sName : m_lSkipped) {
        m_hTrapped.Remove(sName);
        StopLightning(sName);
    }
}

void CElectricBombMovement::StopLightning(const CRntString& sName) {
    CFXComponent* pEffects = GetOwnEffects();
    if (pEffects == nullptr) return;  // a bomb without effects draws no lightning
    // The enemy's name is the key under which Lift stored the effect.
    if (IEffect* pEffect = pEffects->FindEffect(sName.CStr())) pEffects->StopEffect(pEffect);
}

void CElectricBombMovement::Lift(CEntity& enemy) {
    const CVector3D& vBomb = m_pOwner->GetPosition();
    static const float kOffsets[3] = {0.0f, 0.5f, -0.5f};
    // Spreads enemies over three columns by the count already trapped: with radius 300 the offsets
    // are 0, 150, -150, then 0 again.
    const float fX = kOffsets[m_hTrapped.GetCount() % 3] * m_fFieldRadius;
    const float fRadius = enemy.GetRadius();
    const CVector3D vEnd = vBomb + CVector3D(fRadius, fRadius, fRadius);
    // Tries 27 heights from 550 down to 30 and takes the highest with a clear path from beside the
    // bomb. If none is clear the enemy stays where it stands, but is still electrified.
    for (float fHeight = kLiftTop; fHeight >= kLiftBottom; fHeight -= kLiftStep) {
        const CVector3D vCandidate = vBomb + CVector3D(fX, fHeight, 0.0f);
        if (IsScenarioPathClear(vEnd, vCandidate, enemy, nullptr)) {
            enemy.StorePosition(vCandidate);
            break;
        }
    }
    if (CInterpolationComponent* pInterpolation = InterpolationOf(&enemy)) {
        // Stops the interpolation from following while the enemy hangs; Release switches it on
        // again.
        pInterpolation->m_bFollow = false;
        pInterpolation->m_fFollowRate = kLiftedFollowRate;
    }
    Play(enemy, "electrify");
    CFXComponent* pEffects = GetOwnEffects();
    if (pEffects == nullptr) return;  // a bomb without effects draws no lightning
    IEffect* pEffect = pEffects->CreateEffect(kLightning, E_FX_KIND_LIGHTNING);
    if (pEffect == nullptr) return;  // reported by the pools
    // The first end at the bomb, the second at the entity; both stay still while the field lasts.
    pEffect->SelectPoint(1);
    pEffect->SetPosition(vBomb);
    pEffect->SelectPoint(0);
    // Read after the move above, so the lightning ends at the lifted place.
    pEffect->SetPosition(enemy.GetPosition());
    pEffect->SelectPoint(1);
    pEffects->SetNamedEffect(enemy.GetName().CStr(), pEffect);
}

void CElectricBombMovement::Release(const CRntString& sName) {
    StopLightning(sName);
    CEntity* pEntity = IEntityRegistry::Get().FindEntity(sName);
    // Done before the life test, so a dead enemy gets its interpolation back as well.
    if (CInterpolationComponent* pInterpolation = InterpolationOf(pEntity)) pInterpolation->m_bFollow = true;
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pEntity);
    // The dead keep their life state and animation; only the living go on to the fall.
    if (pLife == nullptr || pLife->IsDead()) return;
    pLife->ResetLifeState(false);
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pEntity);
    int32_t iReaction = 3;
    // Reads the feedback afresh, so the fall is played only by a visible enemy that could be
    // lifted at this moment; the others keep their current action.
    if (pModel == nullptr || !pModel->IsVisible() || ReadReaction(*pEntity, iReaction) != E_FEEDBACK_LIFT) return;
    CAnimationComponent* pAnim = CAnimationComponent::Of(pEntity);
    if (pAnim == nullptr) return;  // the class may not give the entity this component
    const CRntString sFall("hitupfall");
    // Enemies without a fall action go straight back to their default loop.
    if (pAnim->HasAction(sFall)) pAnim->SetAction(sFall, true, false, true);
    else pAnim->SetAction(pAnim->GetDefaultLoop(), true, false, true);
}
