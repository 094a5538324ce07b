// The puzzle box: parameters, the trigger's set-up and tint, the blocked test and
// the fire, magnetic and air steps.
#include "game/components/objects/puzzles/PuzzleBoxComponent.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

// Turns the names listed by a trigger area above the box into damage, sideways pull or upward
// lift. BindSiblings has to find the trigger before SetParams reads the area height, since
// ResizeArea does nothing without one, and PreBeginPlay depends on the kind SetParams stored.
// Update then runs the step of that kind, which walks the trigger's inside list and resolves names
// through FindOther. Fire works through the target's life component, while magnet and updraft
// rewrite the impulse velocity in its movement component. Fire and air first ask
// IsThereCollisionToEntity; the magnet tests for walls around the pulled box instead.
DEFINE_TYPE(CPuzzleBoxComponent) {
    // The values equal the member initialisers in the class, so a changed default belongs in both
    // places.
    TYPE_VAR(m_fFireDamagePerSecond, 'f', 5.0f);
    TYPE_VAR(m_fMagneticAttractionMaxImpuse, 'f', 400.0f);
    TYPE_VAR(m_fMagneticFriction, 'f', 5.0f);
    TYPE_VAR(m_bAirLockInput, 'b', false);
    TYPE_VAR(m_fAirUpFriction, 'f', 30.0f);
    TYPE_VAR(m_fAirUpImpulse, 'f', 44000.0f);
    TYPE_VAR(m_fAirSideImpuse, 'f', 500.0f);
}

namespace {

// The index of a name is stored as the box kind, so the order must follow EBoxKind: "Air" at index
// 2 is E_BOX_AIR.
const char* const kKindNames[] = {"Fire", "Magnetic", "Air", "Metal"};

// The updraft's ignored actions, in their order.
constexpr EInputAction kIgnoredActions[CPuzzleBoxComponent::kIgnoredActionCount] = {
    E_INPUT_ALTERNATIVE_ATTACK, E_INPUT_JUMP, E_INPUT_DARK_MAGIC, E_INPUT_LIGHT_MAGIC, E_INPUT_FIRST_WEAPON,
    E_INPUT_SECOND_WEAPON,      E_INPUT_USE,  E_INPUT_BLOCK,      E_INPUT_WIDE_ATTACK, E_INPUT_DIRECT_ATTACK,
};

// SetParams asks this before each field, which makes both optional; as they are read in order, a
// height can only follow a name.
bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// The kind of the name (length first, then without letter case); -1 for none.
int32_t KindOfName(const char* szName) {
    const size_t uLength = std::strlen(szName);
    // The bound is the length of kKindNames and has to grow with it. "fire" gives 0, while "Fires"
    // matches nothing and gives -1.
    for (int32_t i = 0; i < 4; ++i) {
        if (std::strlen(kKindNames[i]) == uLength && strcasecmp(kKindNames[i], szName) == 0) return i;
    }
    return -1;
}

engine::spatial::CColor TintOf(int32_t iKind) {
    switch (iKind) {
        case CPuzzleBoxComponent::E_BOX_FIRE: return {1.0f, 0.0f, 0.0f, 1.0f};
        case CPuzzleBoxComponent::E_BOX_MAGNETIC: return {0.0f, 1.0f, 0.0f, 1.0f};
        case CPuzzleBoxComponent::E_BOX_AIR: return {0.0f, 0.0f, 1.0f, 1.0f};
        case CPuzzleBoxComponent::E_BOX_METAL: return {0.0f, 1.0f, 1.0f, 1.0f};
        default: return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

// A wall of the entity's scenario overlapping the box, not one of the entity's own polygons.
CScenarioPoly* ForeignWallOverlapping(const CEntity& entity, const base::math::CBox& box) {
    CScenario* pScenario = entity.GetScenario();
    // An entity outside any scenario meets no wall.
    if (pScenario == nullptr) return nullptr;
    // The test takes a centre and full sizes, so the corners are converted: 100 and 180 on x give
    // centre 140 and size 80.
    CScenarioPoly* pWall = pScenario->BoxTestWallExcluding((box.m_vMin + box.m_vMax) * 0.5f, box.m_vMax - box.m_vMin,
                                                           CPuzzleBoxComponent::kWallTolerance, entity.GetName());
    if (pWall == nullptr) return nullptr;  // no wall given
    // Backs up the exclusion by name: a wall that belongs to the entity's own collision does not
    // count, or a box could be stopped by its own sides.
    const CScenarioCollisionComponent* pOwn = CScenarioCollisionComponent::GetOf(&entity);
    return pOwn != nullptr && pOwn->OwnsPolygon(pWall) ? nullptr : pWall;
}

}  // namespace

CPuzzleBoxComponent::CPuzzleBoxComponent() = default;

CPuzzleBoxComponent::~CPuzzleBoxComponent() = default;

CPuzzleBoxComponent* CPuzzleBoxComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CPuzzleBoxComponent>(CRntString("PUZZLEBOX")) : nullptr;
}

// The unchecked cast here, as in the three getters below, relies on BindSiblings storing only a
// component of the matching type in the reference.
CTriggerComponent* CPuzzleBoxComponent::GetTrigger() const {
    return static_cast<CTriggerComponent*>(m_wpTrigger.Get());
}

CSmartObjectComponent* CPuzzleBoxComponent::GetSmartObject() const {
    return static_cast<CSmartObjectComponent*>(m_wpSmartObject.Get());
}

CScenarioCollisionComponent* CPuzzleBoxComponent::GetScenarioCollision() const {
    return static_cast<CScenarioCollisionComponent*>(m_wpScenarioCollision.Get());
}

CModelUpdaterComponent* CPuzzleBoxComponent::GetModelUpdater() const {
    return static_cast<CModelUpdaterComponent*>(m_wpModelUpdater.Get());
}

bool CPuzzleBoxComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A missing sibling assigns null, so calling again also drops a reference to a component the
    // owner no longer has.
    auto bind = [](base::global::CWeakPtr<CTypedObject>& wp, CComponent* pComponent) {
        wp.Assign(pComponent != nullptr ? pComponent->GetWeakRefTarget() : nullptr);
    };
    bind(m_wpScript, m_pOwner->GetComponentByName("SCRIPT"));
    bind(m_wpTrigger, CTriggerComponent::GetTriggerComponentOf(m_pOwner));
    bind(m_wpSmartObject, CSmartObjectComponent::Of(m_pOwner));
    bind(m_wpScenarioCollision, CScenarioCollisionComponent::GetOf(m_pOwner));
    bind(m_wpModelUpdater, CModelUpdaterComponent::Of(m_pOwner));
    // The other siblings are optional: Pull accepts a box without a smart object, and PreBeginPlay
    // one without a model updater.
    return GetTrigger() != nullptr && GetScenarioCollision() != nullptr;
}

void CPuzzleBoxComponent::SetParams(CRntFile& params) {
    CComponent::SetParams(params);
    if (HasData(params)) {
        char acName[CRntFile::kTextFieldSize] = {};
        params.ReadFormat("s", acName);
        // Keeps the text terminated even when the name fills the whole buffer.
        acName[CRntFile::kTextFieldSize - 1] = '\0';
        // An unknown name leaves the kind.
        const int32_t iKind = KindOfName(acName);
        if (iKind >= 0) m_iKind = iKind;
    }
    if (HasData(params)) {
        float fHeight = 0.0f;
        // A height that cannot be read leaves the stored height and the trigger's size as they
        // were.
        if (params.ReadFormat("f", &fHeight) != 0) {
            m_fAreaHeight = fHeight;
            ResizeArea();
        }
    }
}

void CPuzzleBoxComponent::ResizeArea() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CTriggerComponent* pTrigger = GetTrigger();
    // Without a trigger the box has no area.
    if (pTrigger == nullptr) return;
    const CVector3D& vDims = m_pOwner->GetDimensions();
    // Half the area height is added because the offset leads to the area's centre. A box 100 high
    // with an area height of 300 gets an offset of 250, so the area spans 100 to 400 and its lower
    // face meets the box's top.
    pTrigger->SetOffset(CVector3D(0.0f, vDims.y + m_fAreaHeight * 0.5f, 0.0f));
    pTrigger->SetDimensions(CVector3D(vDims.x, m_fAreaHeight, vDims.z));
}

// The kind must be final by now: a later SetParams changes m_iKind without renewing the trigger
// flags or the tint set here.
void CPuzzleBoxComponent::PreBeginPlay() {
    CComponent::PreBeginPlay();
    if (CTriggerComponent* pTrigger = GetTrigger()) {
        pTrigger->SetTestAll(m_iKind == E_BOX_MAGNETIC);
        pTrigger->SetCallEntityScript(m_iKind == E_BOX_FIRE || m_iKind == E_BOX_AIR);
        pTrigger->MakeAlwaysRepeat();
    }
    // Counting from zero keeps a repeated call from writing past the ten slots. Lift passes this
    // count on with the array.
    m_iIgnoredActionCount = 0;
    for (EInputAction eAction : kIgnoredActions) m_aeIgnoredActions[m_iIgnoredActionCount++] = eAction;
    // A box without a model updater or model stays untinted.
    CModelUpdaterComponent* pUpdater = GetModelUpdater();
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    if (pModel == nullptr) return;  // the class may name no model
    const engine::spatial::CColor colour = TintOf(m_iKind);
    pModel->SetMaterialProperty(ModelMaterialNames.wood, ModelMaterialNames.color, colour);
    pModel->SetMaterialProperty(ModelMaterialNames.metal, ModelMaterialNames.color, colour);
}

void CPuzzleBoxComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    switch (m_iKind) {
        case E_BOX_FIRE: FireStep(fElapsed); break;
        case E_BOX_MAGNETIC: MagneticStep(fElapsed); break;
        case E_BOX_AIR: AirStep(fElapsed); break;
        default: break;  // a metal box, or one of no known kind, does nothing by itself
    }
}

int32_t CPuzzleBoxComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == "IsThereCollisionToEntity") {
        char acName[CRntFile::kTextFieldSize] = {};
        // Without a name no entity is found: the answer is false.
        message.m_Parameters.ReadFormatFromStart("s", acName);
        acName[CRntFile::kTextFieldSize - 1] = '\0';
        const CEntity* pEntity = acName[0] != '\0' ? IEntityRegistry::Get().FindEntity(CRntString(acName)) : nullptr;
        const bool bBlocked = pEntity != nullptr && IsThereCollisionToEntity(*pEntity);
        // The name has been copied and used by now, so the parameters can be emptied; the answer
        // is then the only content the sender finds.
        message.m_Parameters.Seek(0, 0);
        message.m_Parameters.Erase(message.m_Parameters.GetSize());
        return message.m_Parameters.WriteFormat("b", bBlocked ? 1 : 0) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    return CComponent::OnMessage(message);
}

float CPuzzleBoxComponent::GetTop() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Position plus vertical offset is the middle of the box: at y 100 with no offset and a height
    // of 80 the top is 140.
    return m_pOwner->GetPosition().y + m_pOwner->GetVerticalOffset() + m_pOwner->GetDimensions().y * 0.5f;
}

bool CPuzzleBoxComponent::IsThereCollisionToEntity(const CEntity& entity) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CTriggerComponent* pTrigger = GetTrigger();
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // Without a trigger nothing is blocked; without a scenario nothing lies between.
    if (pTrigger == nullptr || pScenario == nullptr) return false;
    const float fCentre = m_pOwner->GetPosition().x + pTrigger->GetOffset().x;
    const float fHalf = pTrigger->GetDimensions().x * 0.5f;
    const CVector3D vFeet = entity.GetFeetPosition();
    // An entity partly over the edge is tested at the nearest x inside the area: with centre 100
    // and width 80, feet at 150 are tested at 140. The width must not be negative, because
    // std::clamp needs ordered bounds.
    const float fX = std::clamp(vFeet.x, fCentre - fHalf, fCentre + fHalf);
    CVector3D vHit;
    // The segment is vertical at the entity's depth. Both ends are raised by one unit so that it
    // does not start or end exactly on the surface under the feet or on the box's top.
    return pScenario->SegmentTestAll(CVector3D(fX, vFeet.y + 1.0f, vFeet.z), CVector3D(fX, GetTop() + 1.0f, vFeet.z),
                                     &vHit) != nullptr;
}

CEntity* CPuzzleBoxComponent::FindOther(const CRntString& sName) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The box may be listed in its own area. Without this test a magnet, for instance, would apply
    // its friction to its own velocity.
    if (strcasecmp(sName.CStr(), m_pOwner->GetName().CStr()) == 0) return nullptr;
    return IEntityRegistry::Get().FindEntity(sName);
}

void CPuzzleBoxComponent::FireStep(float fElapsed) {
    const CTriggerComponent* pTrigger = GetTrigger();
    // Written as a negated comparison so that a NaN rate is turned away together with zero and
    // negative ones.
    if (pTrigger == nullptr || !(m_fFireDamagePerSecond > 0.0f)) return;
    for (auto* pInside = pTrigger->GetInside().GetHead(); pInside != nullptr; pInside = pInside->m_pNext) {
        CEntity* pEntity = FindOther(pInside->m_sKey);
        if (pEntity == nullptr) continue;
        CLifeComponent* pLife = pEntity->GetCachedComponentAs<CLifeComponent>(E_CACHED_LIFE);
        if (pLife == nullptr || IsThereCollisionToEntity(*pEntity)) continue;
        const auto* pAnim = pEntity->GetCachedComponentAs<CAnimationComponent>(E_CACHED_ANIMATION);
        // The animation event protects only entities that also have a character class; others burn
        // whatever their animation says.
        if (pAnim != nullptr && pEntity->GetCharClass<CTypedObject>() != nullptr &&
            pAnim->HasEventAt(CRntString("Ignore Damage"), pAnim->GetCurrentFrame())) {
            continue;
        }
        CLifeComponent::SDamageInfo info;
        // Scaling by the step time makes the total independent of the frame rate: at 5 per second
        // a step of 0.02 s deals 0.1, and fifty such steps deal 5.
        info.m_fDamage = fElapsed * m_fFireDamagePerSecond;
        info.m_iStrength = 0;
        info.m_pAttacker = nullptr;
        info.m_bUnbreakable = true;
        info.m_bNoReaction = true;
        info.m_bIgnoreRotateToInstigator = true;
        info.m_fMagicOnBlocked = info.m_fDamage;
        info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_FIRE;
        pLife->ReceiveHit(info);
    }
}

void CPuzzleBoxComponent::MagneticStep(float fElapsed) {
    const CTriggerComponent* pTrigger = GetTrigger();
    if (pTrigger == nullptr) return;  // the class may not give the entity this component
    for (auto* pInside = pTrigger->GetInside().GetHead(); pInside != nullptr; pInside = pInside->m_pNext) {
        CEntity* pEntity = FindOther(pInside->m_sKey);
        if (pEntity != nullptr) Pull(*pEntity, fElapsed);
    }
}

void CPuzzleBoxComponent::Pull(CEntity& entity, float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only entities that are puzzle boxes themselves, with the component enabled, react to the
    // magnet.
    const CPuzzleBoxComponent* pBox = Of(&entity);
    if (pBox == nullptr || !pBox->IsEnabled()) return;
    const CSmartObjectComponent* pSmart = pBox->GetSmartObject();
    // While the box is in use as a smart object its velocity is left to the user, so the magnet
    // does not work against him.
    if (pSmart != nullptr && pSmart->IsInUse()) return;
    const float fWidth = m_pOwner->GetDimensions().x;
    // A magnet without width, or a step without time, pulls nothing.
    if (fWidth == 0.0f || !(fElapsed > 0.0f)) return;
    // Positive when the magnet lies towards greater x, so the sign of the pull already points at
    // its centre line.
    const float fDx = m_pOwner->GetPosition().x - entity.GetPosition().x;
    const float fDistance = std::fabs(fDx);
    // The falloff is 1 on the centre line and 0 one magnet width away; squaring it below weakens
    // the pull faster with distance.
    const float fFalloff = 1.0f - fDistance / fWidth;
    auto* pMovement = entity.GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT);
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    CVector3D v = pMovement->GetImpulseVelocity();
    // This speed would close the whole gap in one step. Limiting the pull to it keeps one step's
    // pull from carrying the box past the centre line.
    const float fLimit = fDistance / fElapsed;
    // Capped at 1, because a larger factor on a long step would reverse the old velocity instead
    // of stopping it.
    const float fDamping = std::min(fElapsed * m_fMagneticFriction, 1.0f);
    const float fPull =
        std::clamp(fElapsed * fFalloff * fFalloff * fDx * m_fMagneticAttractionMaxImpuse, -fLimit, fLimit);
    // With width 200, distance 50 and a step of 0.02 s the falloff is 0.75, so the pull is 0.02 *
    // 0.5625 * 50 * 400 = 225, far below the limit of 2500. Damping is 0.1, so an old speed of 100
    // becomes 90 + 225 = 315.
    v.x = v.x * (1.0f - fDamping) + fPull;

    const base::math::CBox box = entity.GetBoundingBox();
    const CScenarioPoly* pWall = ForeignWallOverlapping(entity, box);
    // A negative product means the velocity runs against the wall's normal, that is, into a wall
    // the box already overlaps. Only x is cleared; the other components are not the magnet's to
    // change.
    if (pWall != nullptr && v.Dot(pWall->GetPlane().m_vNormal) < 0.0f) {
        v.x = 0.0f;
    } else {
        // Otherwise the box is tested where this step would take it, so it is stopped before it
        // enters a wall rather than afterwards.
        const CVector3D vMove = v * fElapsed;
        if (ForeignWallOverlapping(entity, base::math::CBox(box.m_vMin + vMove, box.m_vMax + vMove)) != nullptr)
            v.x = 0.0f;
    }
    pMovement->SetImpulseVelocity(v);
}

void CPuzzleBoxComponent::AirStep(float fElapsed) {
    const CTriggerComponent* pTrigger = GetTrigger();
    if (pTrigger == nullptr) return;  // the class may not give the entity this component
    for (auto* pInside = pTrigger->GetInside().GetHead(); pInside != nullptr; pInside = pInside->m_pNext) {
        CEntity* pEntity = FindOther(pInside->m_sKey);
        if (pEntity != nullptr && !IsThereCollisionToEntity(*pEntity)) Lift(*pEntity, fElapsed);
    }
}

void CPuzzleBoxComponent::Lift(CEntity& entity, float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CTriggerComponent* pTrigger = GetTrigger();
    PROJECT_ASSERT(pTrigger != nullptr);
    const float fReach = pTrigger->GetDimensions().x * 0.95f - entity.GetRadius();
    // The entity's radius shortens the reach: a width of 200 and a radius of 30 give 190 - 30 =
    // 160, and an entity at that distance or farther is left alone.
    if (!(fReach > std::fabs(entity.GetPosition().x - m_pOwner->GetPosition().x))) return;
    CPlayerMovement* pMovement = entity.GetPlayerMovement();
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    const bool bHanging = pMovement->IsAnimHanging();
    if (!bHanging) {
        if (auto* pInput = entity.GetCachedComponentAs<CInputComponent>(E_CACHED_INPUT)) {
            // Each step in the updraft asks for the block anew, so it only has to bridge the time
            // to the next step and then runs out by itself.
            pInput->BlockInput(m_aeIgnoredActions, m_iIgnoredActionCount, kAirInputBlockTime, m_bAirLockInput,
                               m_bAirLockInput, true);
        }
    }
    CVector3D v = pMovement->GetImpulseVelocity();
    // An airborne player gets velocity here and the method ends. One still on the ground falls
    // through to the jump below, and a later step that finds him airborne starts the lifting.
    if (pMovement->IsAirborne()) {
        // An area without height lifts nothing.
        float fLift = 0.0f;
        if (m_fAreaHeight > 0.0f) {
            // The value is 1 with the feet at the box's top and 0 at the area's upper end. In an
            // area 400 high, feet 100 above the top give 0.75, and the lift is its square, 0.5625.
            const float fRise = 1.0f - (entity.GetFeetPosition().y - GetTop()) / m_fAreaHeight;
            fLift = std::clamp(fRise * fRise, 0.0f, 1.0f);
        }
        const float fDamping = std::min(m_fAirUpFriction * fLift * fElapsed, 1.0f);
        // At that lift and a step of 0.02 s, damping is 0.3375 and the gain 495. Lift scales both,
        // so the speed they settle at, impulse over friction or about 1467, does not depend on
        // height while damping stays below 1 and nothing else acts.
        v.y = v.y * (1.0f - fDamping) + fElapsed * fLift * m_fAirUpImpulse;
        CVector3D vSide = pMovement->GetMoveDirection();
        // Without sideways input the previous direction is used, so the drift continues instead of
        // ending when the stick is released.
        if (std::fabs(vSide.x) < kMinDirection) vSide = pMovement->m_vPreviousDirection;
        v = v + vSide * (m_fAirSideImpuse * fElapsed);
        pMovement->SetImpulseVelocity(v);
        return;
    }
    if (!bHanging) {
        CVector3D vRaised = entity.GetPosition();
        vRaised.y += kAirStartLift;
        // A hanging player skips this raise, since shifting his position would take him off his
        // hold; the jump still follows.
        entity.StorePosition(vRaised);
    }
    pMovement->StartJump();
}
