// The spawn point: its record, messages, the spawn test and the spawn itself.
#include "game/components/ai/spawn/SpawnPointComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnRequest.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Turns a spawn point's level record into live entities. SetScenarioParams reads the record and
// joins the point to its group, CanSpawn tests delay, count and free room, and SpawnEntity runs
// the hooks, makes the entity, places it and reports it. SpawnEntity does not call CanSpawn, so a
// caller that wants the limits kept must test first. The group is known by name and looked up at
// each use, so a point without one still spawns. Class names are checked when set and again after
// the hooks, which may have changed them.
DEFINE_TYPE(CSpawnPointComponent) {}

namespace {

constexpr const char* kLogChannel = "spawn";

// True while unread bytes remain, which is how the optional fields at the record's end are
// detected.
bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// The point's own hooks are called only when its entity carries a script component.
bool HasScript(const CEntity& entity) { return entity.GetComponent<CScriptComponent>(CRntString("SCRIPT")) != nullptr; }

}  // namespace

// Null passes through, so the result of FindEntity can be handed in directly.
CSpawnPointComponent* CSpawnPointComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? static_cast<CSpawnPointComponent*>(pEntity->GetSpawnPointComponentByKey()) : nullptr;
}

// Null means either that the point was not found or that its group was not.
CSpawnGroupComponent* CSpawnPointComponent::FindGroupOfSpawnPoint(const CRntString& sSpawnPoint) {
    const CSpawnPointComponent* pPoint = Of(world::FindEntity(sSpawnPoint));
    if (pPoint == nullptr) return nullptr;  // no point given
    return CSpawnGroupComponent::Of(world::FindEntity(pPoint->m_sSpawnGroup));
}

void CSpawnPointComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Reading starts at the beginning wherever the cursor was left.
    params.Seek(0, 0);
    // The zeroed buffers make a text that the record does not supply read as empty.
    char acGroup[CRntFile::kTextFieldSize] = {};
    char acClass[CRntFile::kTextFieldSize] = {};
    char acStart[CRntFile::kTextFieldSize] = {};
    char acBefore[CRntFile::kTextFieldSize] = {};
    char acAfter[CRntFile::kTextFieldSize] = {};
    uint8_t uOnFloor = 0;
    params.ReadFormat("sssssb", acGroup, acClass, acStart, acBefore, acAfter, &uOnFloor);
    m_sStartAnimation = acStart;
    m_sOnBeforeGenerate = acBefore;
    m_sOnEntityGenerated = acAfter;
    m_bSpawnOnFloor = uOnFloor != 0;
    // The fields from here on are optional and come in fixed order; a record that ends early
    // leaves the matching members unchanged.
    if (HasData(params)) {
        uint8_t uFree = 0;
        params.ReadFormat("b", &uFree);
        m_bRequireFreeSpace = uFree != 0;
    }
    if (HasData(params)) {
        float fDelay = 0.0f;
        int32_t iMax = -1;
        // Both or neither: a record cut inside the pair keeps the defaults.
        if (params.ReadFormat("fi", &fDelay, &iMax) == sizeof(float) + sizeof(int32_t)) {
            m_fSpawnDelay = fDelay;
            m_iMaxToGenerate = iMax;
        }
    }
    // An empty class name selects the default class.
    SetCharClass(CRntString(acClass[0] != '\0' ? acClass : kDefaultCharClass));
    // A group created after its points is not waited for: the point then has no group.
    if (CSpawnGroupComponent* pGroup = CSpawnGroupComponent::Of(world::FindEntity(CRntString(acGroup))))
        pGroup->RegisterSpawnPoint(m_pOwner);
}

// A refused name leaves the previous class in place.
void CSpawnPointComponent::SetCharClass(const CRntString& sName) {
    // Level data and scripts name the class, which becomes a file path.
    if (!CCharClassManager::IsSafeClassName(sName)) {
        LOG_DEBUG(kLogChannel, "spawn point: class name \"%s\" refused", sName.CStr());
        return;
    }
    // The name is kept whatever the load yields; if the class cannot be found later, SpawnEntity
    // makes nothing and returns an empty name.
    m_sCharClass = sName;
    CCharClassManager::GetInstance()->LoadCharClass(sName, CRntString(""));
    CGameManager::Get().AddSpawnedCharClassName(CRntString::ToUpper(sName.CStr()));
}

// The two counters can be queried and set, the other names only set. Whatever matches nothing
// here, including a query for a set-only name, goes to the base class.
int32_t CSpawnPointComponent::OnMessage(SComponentMessage& message) {
    const bool bQuery = message.m_uDirection == E_MESSAGE_QUERY;
    const CRntString& sName = message.m_sName;
    CRntFile& params = message.m_Parameters;
    const auto readText = [&params](CRntString& sTarget) {
        char acText[CRntFile::kTextFieldSize] = {};
        // Nothing read means failure, and the target keeps its old text.
        if (params.ReadFormatFromStart("s", acText) == 0) return E_MESSAGE_FAILED;
        sTarget = acText;
        return E_MESSAGE_HANDLED;
    };
    const auto readInt = [&params](int32_t& iTarget) {
        return params.ReadFormatFromStart("i", &iTarget) != 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    };
    if (sName == "MaxToGenerate") {
        if (bQuery) return params.WriteFormat("i", m_iMaxToGenerate) != 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
        return readInt(m_iMaxToGenerate);
    }
    if (sName == "NumGenerated") {
        if (bQuery) return params.WriteFormat("i", m_iNumGenerated) != 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
        return readInt(m_iNumGenerated);
    }
    if (!bQuery) {
        if (sName == "CharClass") {
            CRntString sClass;
            const int32_t iResult = readText(sClass);
            // Handled tells the sender that a text was read; SetCharClass may still refuse the
            // name.
            if (iResult == E_MESSAGE_HANDLED) SetCharClass(sClass);
            return iResult;
        }
        // Accepted without effect, so it does not reach the base class.
        if (sName == "RenderDebug") return E_MESSAGE_HANDLED;
        if (sName == "StartAnimation") return readText(m_sStartAnimation);
        if (sName == "OnBeforeGenerate") return readText(m_sOnBeforeGenerate);
        if (sName == "OnEntityGenerated") return readText(m_sOnEntityGenerated);
        if (sName == "SpawnOnFloor") {
            uint8_t uOn = 0;
            if (params.ReadFormatFromStart("b", &uOn) == 0) return E_MESSAGE_FAILED;
            m_bSpawnOnFloor = uOn != 0;
            return E_MESSAGE_HANDLED;
        }
        // Spawns at once without asking CanSpawn, so delay, limit and free space do not count
        // here. The new entity's name is dropped.
        if (sName == "GenerateEntity") {
            SpawnEntity();
            return E_MESSAGE_HANDLED;
        }
    }
    return CComponent::OnMessage(message);
}

// A negative time skips the delay test, and a negative m_iMaxToGenerate means no limit. The
// occupancy test comes last, after the plain comparisons.
bool CSpawnPointComponent::CanSpawn(float fTime) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // With a delay of 2.0, a time of 1.5 is refused and 2.0 passes; the epsilon absorbs rounding
    // just below the delay.
    if (fTime >= 0.0f && m_fSpawnDelay > fTime + kTimeEpsilon) return false;
    // A MaxToGenerate of 0 never spawns.
    if (m_iMaxToGenerate >= 0 && m_iNumGenerated >= m_iMaxToGenerate) return false;
    if (!m_bRequireFreeSpace) return true;
    // The room is measured for the point's own class; a hook may still choose another one in
    // SpawnEntity.
    const CCharClass* pClass = CCharClassManager::GetInstance()->FindCharClass(m_sCharClass);
    if (pClass == nullptr) return true;  // an entity may have no class
    float fHeight = kDefaultHeight;
    // The negative start value marks a radius that the class does not give.
    float fRadius = -1.0f;
    if (CProps* pProps = pClass->GetProps()) {
        pProps->GetFloat(CRntString("Height"), fHeight, false);
        pProps->GetFloat(CRntString("Radius"), fRadius, false);
    }
    // A height of 1.8 without a radius gives a radius of 0.9.
    if (fRadius < 0.0f) fRadius = fHeight * 0.5f;
    return !IsSpawnAreaOccupied(m_pOwner->GetPosition(), fHeight * 0.5f, fRadius);
}

// Returns the new entity's name, or an empty string when a hook declined, the class was refused or
// missing, or creation failed. Those early exits leave m_iNumGenerated as it was.
CRntString CSpawnPointComponent::SpawnEntity() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString& sPointName = m_pOwner->GetName();
    SSpawnRequest request;
    request.m_sSpawnGroup = m_sSpawnGroup;
    request.m_sSpawnPoint = sPointName;
    // A point "P1" with class "Guard" asks for the name "P1_Guard".
    request.m_sName = sPointName + "_" + m_sCharClass;
    request.m_sCharClass = m_sCharClass;
    request.m_bGenerate = true;

    // The group's hook first, then the point's own.
    if (CSpawnGroupComponent* pGroup = CSpawnGroupComponent::Of(world::FindEntity(m_sSpawnGroup)))
        pGroup->OnBeforeGenerateEntity(request);
    // The point's hook gets the request as the group's hook left it, so it has the last word on
    // class, name and m_bGenerate.
    if (!m_sOnBeforeGenerate.IsEmpty() && HasScript(*m_pOwner)) request.CallHook(m_sOnBeforeGenerate);
    if (!request.m_bGenerate) return CRntString("");

    // A hook table may name any class: only a safe, loaded one is made.
    if (!CCharClassManager::IsSafeClassName(request.m_sCharClass)) {
        LOG_DEBUG(kLogChannel, "spawn point \"%s\": class name \"%s\" refused", sPointName.CStr(),
                  request.m_sCharClass.CStr());
        return CRntString("");
    }
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(request.m_sCharClass);
    if (pClass == nullptr) return CRntString("");  // an entity may have no class
    CEntity* pEntity = pClasses->CreateEntityFromClass(true, request.m_sName, pClass, true, true, false);
    if (pEntity == nullptr) return CRntString("");  // creation refused

    CVector3D vPosition = m_pOwner->GetPosition();
    if (m_bSpawnOnFloor) {
        CVector3D vFloor;
        // The returned position is the one used; vFloor is not read afterwards.
        vPosition = pEntity->SnapToFloor(&vPosition, vFloor);
    }
    pEntity->SetPosition(false, vPosition);
    pEntity->SetDirection(m_pOwner->GetDirection());
    SComponentMessage depth(CRntString("MOVEMENT"), CRntString("LastValidZDepth"), E_MESSAGE_SET);
    // This must follow the floor snap, so that the depth sent is that of the final position.
    depth.m_Parameters.WriteFormat("f", vPosition.z);
    pEntity->SendMessage(depth);
    if (CScenario* pScenario = m_pOwner->GetScenario()) pScenario->AddEntity(pEntity);
    StartFirstAction(*pEntity);
    // ForEachSpawnedEntity finds entities by this id. It has to be set before the group is
    // notified below, or a group that deletes its entities in response would miss this one.
    pEntity->SetSpawnPointId(sPointName);
    SComponentMessage spawned(CRntString("AI"), CRntString("OnSpawned"), E_MESSAGE_SET);
    pEntity->SendMessage(spawned);

    // The group may be told to drop the entity at once: keep its name.
    const CRntString sEntityName = pEntity->GetName();
    // The group is looked up afresh, since hooks have run since the first lookup. From here on
    // only the two names are used, not pEntity.
    if (CSpawnGroupComponent* pGroup = CSpawnGroupComponent::Of(world::FindEntity(m_sSpawnGroup)))
        pGroup->OnEntityGenerated(sPointName, sEntityName);
    if (!m_sOnEntityGenerated.IsEmpty() && HasScript(*m_pOwner))
        CallLuaFunctionByName(m_sOnEntityGenerated.CStr(), "ss", sPointName.CStr(), sEntityName.CStr());
    // Counted after the hooks, so a hook that queries NumGenerated during the first spawn reads 0.
    ++m_iNumGenerated;
    return sEntityName;
}

void CSpawnPointComponent::StartFirstAction(CEntity& entity) const {
    CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity);
    if (pAnimation == nullptr) return;  // a class without animation starts nothing
    // A null result means the start animation was not set, and the default loop is tried instead.
    if (!m_sStartAnimation.IsEmpty() && pAnimation->SetAction(m_sStartAnimation, false, true, true) != nullptr) return;
    const CRntString sDefault = pAnimation->GetDefaultLoop();
    if (!sDefault.IsEmpty()) pAnimation->SetAction(sDefault, false, true, true);
}
