// SShockwaveInfo: the copy, the event's keys and the spawn of the wave entity.
#include "game/components/combat/enemy/ShockwaveInfo.h"

#include <cstdio>

#include "base/mem/Memory.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/enemy/ShockWaveComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXPoolManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace attack_keys;

namespace {

// Turns an animation event's properties into a shock-wave record, and such a record into a wave
// entity. ReadFromEvent overwrites the fields of a record whose other values act as fallbacks,
// taking the start point from the owner's pose at that moment. SpawnShockWave then makes a named
// entity, adds the component class the record names and hands the record over once the components
// are initialized. The wave lives on a copy, so the copy operations must carry each field. The
// running name counter is shared by all spawns.
const CRntString kDefaultClass("CShockWaveComponent");
const CRntString kFloorClass("CFloorShockWaveComponent");
const CRntString kWaveKey("SHOCKWAVE");
constexpr int32_t kWavePriority = 1000;

// The running number of the wave names; never reset during a run.
int32_t s_iWaveCounter = 0;

// The owner's bone in its current action at the animation's time, else the model's bone
// (keeping the owner's depth), else the owner's position.
CVector3D BonePosition(CEntity& owner, const base::global::CStrId& bone) {
    CVector3D vPosition = owner.GetPosition();
    if (const CAnimationComponent* pAnimation = CAnimationComponent::Of(&owner)) {
        CVector3D vBone;
        if (pAnimation->QueryActionNode(pAnimation->GetCurrentActionName(), bone, pAnimation->GetTime(), vBone, false,
                                        true))
            vPosition = vBone;
        // An owner with an animation component never reaches the model branch below: when the
        // action has no such bone, the owner's own position is the result.
        return vPosition;
    }
    if (const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&owner)) {
        CVector3D vBone;
        // The depth comes from the owner, so a bone at (10, 150, 30) on an owner at z 0 gives (10,
        // 150, 0).
        if (pModel->GetNodePosition(vBone, bone)) vPosition = CVector3D(vBone.x, vBone.y, owner.GetPosition().z);
    }
    return vPosition;
}

}  // namespace

SShockwaveInfo::SShockwaveInfo() : m_sEffect(""), m_sWeapon(""), m_sComponentClass(kDefaultClass) {}

// The other members first take their in-class defaults and are then overwritten by operator=,
// which holds the one list of copied fields.
SShockwaveInfo::SShockwaveInfo(const SShockwaveInfo& other) : m_Damage(other.m_Damage) { *this = other; }

// A field added to the struct must be added here too. Left out, it would keep its default in a
// copy-constructed record and its old value in an assigned one.
SShockwaveInfo& SShockwaveInfo::operator=(const SShockwaveInfo& other) {
    if (this == &other) return *this;
    m_Damage = other.m_Damage;
    m_bImpactAll = other.m_bImpactAll;
    m_iFactionMask = other.m_iFactionMask;
    m_bDeleteOnImpact = other.m_bDeleteOnImpact;
    m_vPosition = other.m_vPosition;
    m_bDropToFloor = other.m_bDropToFloor;
    m_fRadius = other.m_fRadius;
    m_fAngle = other.m_fAngle;
    m_fRotation = other.m_fRotation;
    m_fTime = other.m_fTime;
    m_fTimeAtMaxRadius = other.m_fTimeAtMaxRadius;
    m_Bone = other.m_Bone;
    m_bFollowBonePosition = other.m_bFollowBonePosition;
    m_bFollowBoneRotation = other.m_bFollowBoneRotation;
    m_sEffect = other.m_sEffect;
    m_sWeapon = other.m_sWeapon;
    m_Source = other.m_Source;
    m_bDrawDebug = other.m_bDrawDebug;
    m_sComponentClass = other.m_sComponentClass;
    return *this;
}

SShockwaveInfo::~SShockwaveInfo() = default;

void SShockwaveInfo::ReadFromEvent(CProps& props, CEntity* pOwner) {
    m_fRadius = ReadFloat(props, kRadius, m_fRadius);
    m_fTime = ReadFloat(props, CRntString("Time"), m_fTime);
    // Written as negated comparisons so that a NaN also ends here. Time and radius are already
    // overwritten at this point; the other fields are untouched, so a caller can test these two to
    // see whether a wave was asked for.
    if (!(m_fTime > 0.0f) || !(m_fRadius > 0.0f) || pOwner == nullptr) return;  // no wave, or no owner given
    m_fTimeAtMaxRadius = ReadFloat(props, CRntString("Time at Max Radius"), m_fTimeAtMaxRadius);
    const CRntString sBone = ReadText(props, CRntString("Bone"));
    if (!sBone.IsEmpty()) m_Bone = base::global::CStrId(sBone.CStr());
    // Needs m_Bone, so it must follow the read of the bone's name. An event without that name uses
    // the bone already in the record.
    m_vPosition = BonePosition(*pOwner, m_Bone);
    m_Damage.m_fDamage = ReadFloat(props, kDamage, m_Damage.m_fDamage);
    m_Damage.m_iStrength = ReadInt(props, kStrength, m_Damage.m_iStrength);
    m_Damage.m_bUnbreakable = ReadBool(props, kUnbreakable, m_Damage.m_bUnbreakable);
    m_Damage.m_iBlockedStrength = ReadInt(props, CRntString("Guardbreaker Strength"), m_Damage.m_iBlockedStrength);
    m_Damage.m_bGuardbreaker = ReadBool(props, kGuardbreaker, m_Damage.m_bGuardbreaker);
    m_Damage.m_bDodgeableOnAir = ReadBool(props, kDodgeableOnAir, m_Damage.m_bDodgeableOnAir);
    m_Damage.m_bDodgeableOnFloor = ReadBool(props, kDodgeableOnFloor, m_Damage.m_bDodgeableOnFloor);
    m_iFactionMask = 1;
    m_Source.Assign(pOwner->GetWeakRefTarget());
    // Without the key the wave is a floor wave.
    if (ReadBool(props, CRntString("Floor Shockwave"), true)) m_sComponentClass = kFloorClass;
    m_bImpactAll = ReadBool(props, kImpactAll, m_bImpactAll);
    m_bFollowBonePosition = ReadBool(props, CRntString("Follow Bone (Position)"), m_bFollowBonePosition);
    m_bFollowBoneRotation = ReadBool(props, CRntString("Follow Bone (Rotation)"), m_bFollowBoneRotation);
    props.GetString(CRntString("Special Anim On Impact"), m_Damage.m_sImpactAnimation, false);
    props.GetString(CRntString("Special Anim On Block"), m_Damage.m_sBlockAnimation, false);
    m_bDropToFloor = ReadBool(props, CRntString("Drop To Floor"), m_bDropToFloor);
    m_bDrawDebug = ReadBool(props, kDrawDebug, m_bDrawDebug);
    m_fRotation = ReadFloat(props, CRntString("Rotation"), m_fRotation);
    m_fAngle = ReadFloat(props, CRntString("Angle"), m_fAngle);
    props.GetString(CRntString("FX"), m_sEffect, false);
    m_Damage.m_iMagicKind = ReadInt(props, CRntString("Magic"), m_Damage.m_iMagicKind);
    CRntString sDamageType;
    // Parsed only when the key is there, so an event without it leaves the record's damage type
    // alone.
    if (props.GetString(kDamageType, sDamageType, false))
        CLifeComponent::SDamageInfo::ParseDamageType(sDamageType.CStr(), m_Damage.m_iDamageType);
    m_bDeleteOnImpact = ReadBool(props, CRntString("HaveToBeDeletedOnImpact"), m_bDeleteOnImpact);
}

// The order matters: the component is added before InitializeComponents, and SetInfo comes after
// it. SetInfo also places the entity, so anything that reads the wave's position has to follow.
CEntity* SpawnShockWave(const SShockwaveInfo& info, CEntity* pSource) {
    char acName[32];
    // The longest name, ten letters plus an eleven-character number and the terminator, takes 22
    // of the 32 bytes. The counter moves on even when no entity can be made.
    std::snprintf(acName, sizeof(acName), "ShockWave_%d", int(s_iWaveCounter++));
    CEntity* pWave = CGameManager::Get().CreateEntity(acName, true);
    if (pWave == nullptr) return nullptr;  // memory ran out
    if (CComponent* pComponent = CreateComponent<CComponent>(FindType(info.m_sComponentClass))) {
        pComponent->Setup(kWaveKey, kWavePriority, 0.0f);
        pComponent->SetUpdateAccumulator(0.0f);
        // A component the entity refuses has no owner, so it is freed here.
        if (pWave->AddComponent(pComponent) == nullptr) base::mem::Delete(pComponent);
    }
    pWave->InitializeComponents();
    if (CShockWaveComponent* pShockWave = CShockWaveComponent::Of(pWave)) pShockWave->SetInfo(info);
    // A wave without a source counts as affected by the clock. The same flag goes to the entity
    // and its effect, so both follow time alike.
    const bool bClock = pSource == nullptr || pSource->IsAffectedByIlvaroClock();
    pWave->SetTimeFreezeFallback(bClock);
    // Spawned last, because only now does the entity stand at the wave's start, perhaps dropped to
    // the floor.
    if (!info.m_sEffect.IsEmpty())
        CFXPoolManager::GetInstance()->SpawnEffect(info.m_sEffect.CStr(), pWave->GetPosition(), pWave->GetDirection(),
                                                   bClock);
    return pWave;
}
