// The entity's structure: construction and destruction, its components and
// their lookups, messages, the cached component references and the forwards
// to the script component.
#include "game/core/entity/Entity.h"

#include <cstring>
#include <utility>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/entity/IEntityContainer.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntityScriptAccess.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

namespace {

// One cached reference: the key it looks under and the class it requires.
struct SCachedComponentInfo {
    // A pointer to member, not a string, so this constant table needs no key table to exist yet;
    // GetCachedComponentKey applies it to the live instance on each call.
    const CRntString CGlobalRntStringsMng::*m_pKey;
    // Several rows may share one key with different classes: LIFE appears for CLifeComponent,
    // CEnemyLifeComponent, CPlayerLifeComponent and CCharacterLifeComponent. Each row is tested on
    // its own, so one component fills every row whose class name occurs in its type chain, and the
    // other rows stay null.
    const char* m_pClassName;
};

// In the order of ECachedComponent.
constexpr SCachedComponentInfo kCachedComponents[E_CACHED_COUNT] = {
    {&CGlobalRntStringsMng::m_sLIFE, "CLifeComponent"},
    {&CGlobalRntStringsMng::m_sSCRIPT, "CScriptComponent"},
    {&CGlobalRntStringsMng::m_sTRIGGER, "CTriggerComponent"},
    {&CGlobalRntStringsMng::m_sMOVEMENT, "CMovementComponent"},
    {&CGlobalRntStringsMng::m_sANIMATION, "CAnimationComponent"},
    {&CGlobalRntStringsMng::m_sMODELUPDATER, "CModelUpdaterComponent"},
    {&CGlobalRntStringsMng::m_sINTERPOLATION, "CInterpolationComponent"},
    {&CGlobalRntStringsMng::m_sENTITYCOLLISION, "CEntityCollisionComponent"},
    {&CGlobalRntStringsMng::m_sSCENARIOCOLLISION, "CScenarioCollisionComponent"},
    {&CGlobalRntStringsMng::m_sATTACK, "CAttackComponent"},
    {&CGlobalRntStringsMng::m_sFX, "CFXComponent"},
    {&CGlobalRntStringsMng::m_sGRAB, "CGrabComponent"},
    {&CGlobalRntStringsMng::m_sREACTION, "CReactionComponent"},
    {&CGlobalRntStringsMng::m_sMAGIC, "CMagicComponent"},
    {&CGlobalRntStringsMng::m_sFACTION, "CFactionComponent"},
    {&CGlobalRntStringsMng::m_sTHROWERTRAP, "CThrowerTrapComponent"},
    {&CGlobalRntStringsMng::m_sAI, "CAIComponent"},
    {&CGlobalRntStringsMng::m_sAINAVIGATION, "CAINavigationComponent"},
    {&CGlobalRntStringsMng::m_sATTACK, "CAIAttackComponent"},
    {&CGlobalRntStringsMng::m_sMOVEMENT, "CEnemyMovement"},
    {&CGlobalRntStringsMng::m_sLIFE, "CEnemyLifeComponent"},
    {&CGlobalRntStringsMng::m_sREACTION, "CAIReactionComponent"},
    {&CGlobalRntStringsMng::m_sTARGETCOMP, "CTargetComponent"},
    {&CGlobalRntStringsMng::m_sTAUNT, "CTauntComponent"},
    {&CGlobalRntStringsMng::m_sINPUT, "CInputComponent"},
    {&CGlobalRntStringsMng::m_sLIFE, "CPlayerLifeComponent"},
    {&CGlobalRntStringsMng::m_sINTERPOLATION, "CPlayerInterpolation"},
    {&CGlobalRntStringsMng::m_sMOVEMENT, "CPlayerMovement"},
    {&CGlobalRntStringsMng::m_sATTACK, "CPlayerAttackComponent"},
    {&CGlobalRntStringsMng::m_sLIFE, "CCharacterLifeComponent"},
    {&CGlobalRntStringsMng::m_sCAMERA, "CCameraComponent"},
    {&CGlobalRntStringsMng::m_sPOSITIONALSOUND, "CPositionalSoundComponent"},
    {&CGlobalRntStringsMng::m_sTRIGGER, "CAreaSoundComponent"},
};

// Hands the message to one component; a failure goes to the debug log.
void Deliver(const CEntity& entity, CComponent* pComponent, SComponentMessage& message) {
    // Only an outright failure is logged. E_MESSAGE_NOT_HANDLED passes silently, because a
    // broadcast also reaches components that have no interest in the message.
    if (pComponent->OnMessage(message) == E_MESSAGE_FAILED) {
        LOG_WARN("entity", "entity \"%s\": component \"%s\" failed the message \"%s\"", entity.GetName().CStr(),
                 pComponent->GetKey().CStr(), message.m_sName.CStr());
    }
}

}  // namespace

CEntity::CEntity(const CRntString& sName)
    : m_ComponentHash(kComponentHashBuckets, true, base::mem::E_ALLOC_RNTHASH),
      m_sOwnerEntityName(""),
      m_sSpawnPointId("") {
    m_sName = sName;
}

// The order of the teardown matters: weak holders are cut first, so the containers and component
// destructors called below can no longer reach the half-dismantled entity through a weak
// reference. The target object itself is kept until the end, so a GetWeakRefTarget call made
// meanwhile returns the cleared target and does not create a new one.
CEntity::~CEntity() {
    // Weak holders read null from here on.
    if (m_pWeakRefTarget != nullptr) m_pWeakRefTarget->ClearObject();

    // Each holder is taken off the list before it is told, front first.
    while (m_Containers.m_pHead != nullptr) {
        // The head is read afresh on every turn, and the node is already unlinked and freed when
        // Remove runs. A holder that answers by calling RemoveContainer therefore cannot disturb
        // the loop.
        SContainerNode* pNode = m_Containers.m_pHead;
        IEntityContainer* pContainer = pNode->m_pContainer;
        m_Containers.m_pHead = pNode->m_pNext;
        // Without this, a holder added during Remove would be linked behind a freed tail node.
        if (m_Containers.m_pHead == nullptr) m_Containers.m_pTail = nullptr;
        --m_Containers.m_iCount;
        base::mem::Delete(pNode);
        if (pContainer != nullptr) pContainer->Remove(this);
    }
    m_Containers.m_pTail = nullptr;
    m_Containers.m_iCount = 0;

    // Each component leaves the list and the hash before it goes, so a destructor that looks a
    // sibling up finds only those still alive.
    while (TComponentList::SNode* pNode = m_Components.GetHead()) {
        CComponent* pComponent = pNode->m_value;
        m_Components.RemoveNode(pNode);
        // The hash is searched by pointer, so this must come before the component is destroyed;
        // otherwise a sibling's destructor could still find the dead component by key.
        RemoveFromComponentHash(pComponent);
        base::mem::Destroy(pComponent, true);
    }
    m_ComponentHash.Clear();
    // Queued additions already belong to the entity but were never linked into the component list,
    // so the loop above did not delete them.
    for (CComponent* pComponent : m_QueuedAdditions) base::mem::Destroy(pComponent, true);
    m_QueuedAdditions.Clear();
    // Queued removals were deleted with the list.
    m_QueuedRemovals.Clear();

    // Positional-sound children go with their parent.
    DestroyPositionalSounds();

    // AddSoundBank does not check for duplicates, so a bank recorded twice is unloaded twice.
    for (const CRntString& sBank : m_SoundBanks) GetSoundService().UnloadBank(sBank);
    m_SoundBanks.Clear();

    for (auto& reference : m_aCachedComponents) reference.Reset();
    if (m_pWeakRefTarget != nullptr) {
        TWeakRefTarget* pTarget = m_pWeakRefTarget;
        // The field is emptied before the entity gives up its own count. The target may outlive
        // the entity while weak holders still count on it, and they go on reading null from it.
        m_pWeakRefTarget = nullptr;
        pTarget->DropRef();
    }
    m_CharClass.Reset();
}

void CEntity::DebugDrawSphere() {}

// Appends at the tail, so the destructor tells holders in the order they registered. Nothing
// checks for duplicates: a holder added twice has two nodes and needs two RemoveContainer calls.
CEntity::SContainerNode* CEntity::AddContainer(IEntityContainer* pContainer) {
    SContainerNode* pNode =
        base::mem::New<SContainerNode>(base::mem::E_ALLOC_RNTDLIST, SContainerNode{pContainer, nullptr});
    if (pNode == nullptr) return nullptr;  // no memory
    if (m_Containers.m_pTail != nullptr) m_Containers.m_pTail->m_pNext = pNode;
    else m_Containers.m_pHead = pNode;
    m_Containers.m_pTail = pNode;
    ++m_Containers.m_iCount;
    return pNode;
}

bool CEntity::RemoveContainer(IEntityContainer* pContainer) {
    SContainerNode* pPrevious = nullptr;
    // pPrevious trails one node behind, because the list is singly linked and unlinking needs the
    // predecessor.
    for (SContainerNode* pNode = m_Containers.m_pHead; pNode != nullptr; pPrevious = pNode, pNode = pNode->m_pNext) {
        if (pNode->m_pContainer != pContainer) continue;
        if (pPrevious != nullptr) pPrevious->m_pNext = pNode->m_pNext;
        else m_Containers.m_pHead = pNode->m_pNext;
        // Removing the last node moves the tail back to its predecessor; for a sole node that is
        // null, which matches the head set just above.
        if (m_Containers.m_pTail == pNode) m_Containers.m_pTail = pPrevious;
        --m_Containers.m_iCount;
        base::mem::Delete(pNode);
        return true;
    }
    return false;
}

// Reads the cached reference, not the hash, so the property and method forwards find no script
// until UpdateComponentCache has filled that slot. The cast also gives null when the component
// does not implement the access interface.
IEntityScriptAccess* CEntity::GetScriptAccess() const {
    CComponent* pScript = GetCachedComponent(E_CACHED_SCRIPT);
    return pScript != nullptr ? dynamic_cast<IEntityScriptAccess*>(pScript) : nullptr;
}

// The property accessors need every out value; an entity without a script component has no properties.
bool CEntity::AccessVectorProperty(const char* pName, float* pX, float* pY, float* pZ, bool bSet) {
    PROJECT_ASSERT(pX != nullptr && pY != nullptr && pZ != nullptr);
    IEntityScriptAccess* pAccess = GetScriptAccess();
    if (pAccess == nullptr) return false;
    return pAccess->AccessVectorProperty(pName, *pX, *pY, *pZ, bSet);
}

bool CEntity::AccessFloatProperty(const char* pName, float* pValue, bool bSet) {
    PROJECT_ASSERT(pValue != nullptr);
    IEntityScriptAccess* pAccess = GetScriptAccess();
    if (pAccess == nullptr) return false;
    return pAccess->AccessFloatProperty(pName, *pValue, bSet);
}

bool CEntity::AccessStringProperty(const char* pName, CRntString* pValue, bool bSet) {
    PROJECT_ASSERT(pValue != nullptr);
    IEntityScriptAccess* pAccess = GetScriptAccess();
    if (pAccess == nullptr) return false;
    return pAccess->AccessStringProperty(pName, *pValue, bSet);
}

bool CEntity::AccessBoolProperty(const char* pName, bool* pValue, bool bSet) {
    PROJECT_ASSERT(pValue != nullptr);
    IEntityScriptAccess* pAccess = GetScriptAccess();
    if (pAccess == nullptr) return false;
    return pAccess->AccessBoolProperty(pName, *pValue, bSet);
}

int CEntity::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    IEntityScriptAccess* pAccess = GetScriptAccess();
    return pAccess != nullptr ? pAccess->CallMethod(pName, pArgs, pState) : 0;
}

void CEntity::DebugDrawComponents() {
    for (CComponent* pComponent : m_Components) {
        if (pComponent->IsEnabled()) pComponent->DebugDraw();
    }
}

void CEntity::DebugDrawComponentInfo(int32_t iValue) {
    for (CComponent* pComponent : m_Components) {
        // Every component gets the address of the same local copy, so a value changed by one is
        // what the next one sees; the caller's value is untouched.
        if (pComponent->IsEnabled()) pComponent->DebugDrawInfo(&iValue);
    }
}

// Links the component into the list and the hash, undoing the first if the second fails. Values
// move between list nodes here, so a loop already walking m_Components at or past the insertion
// point would meet a component twice; a live entity takes new components through
// QueueComponentAddition instead.
CComponent* CEntity::AddComponent(CComponent* pComponent) {
    PROJECT_ASSERT(pComponent != nullptr);
    const CRntString& sKey = pComponent->GetKey();
    const int32_t iPriority = pComponent->GetPriority();

    // Goes before the first component of strictly lower priority: equal priorities keep their order.
    TComponentList::SNode* pAt = nullptr;
    for (TComponentList::SNode* pNode = m_Components.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value->GetPriority() < iPriority) {
            pAt = pNode;
            break;
        }
    }
    // The only list allocation comes before any value is shifted, so a failure here leaves the
    // order as it was.
    if (m_Components.PushBack(pComponent) == nullptr) return nullptr;  // no memory: the caller keeps it
    if (pAt != nullptr) {
        // Shift the values from pAt to the tail one node down; the new one lands at pAt.
        CComponent* pCarry = pComponent;
        // With priorities 10, 5, 1 and a new 5, the push gives 10, 5, 1, 5 and pAt is the node
        // holding 1. The first swap puts the new 5 there and carries 1; the second puts 1 in the
        // tail node, giving 10, 5, 5, 1.
        for (TComponentList::SNode* pNode = pAt; pNode != nullptr; pNode = pNode->m_pNext)
            std::swap(pNode->m_value, pCarry);
    }
    if (m_ComponentHash.Insert(sKey, pComponent) == nullptr) {
        // The component is searched for by value, since the shift may have moved it away from the
        // node that was pushed. Removing that node restores the former order.
        for (TComponentList::SNode* pNode = m_Components.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value == pComponent) {
                m_Components.RemoveNode(pNode);
                break;
            }
        }
        return nullptr;
    }

    // The update pass follows the key, letter case ignored.
    if (const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance()) {
        // Hash lookups respect letter case while this comparison does not, so a key in another
        // case gets its pass but is not found under the table's spelling. With any other key, or
        // without a key table, the pass keeps its earlier value.
        if (sKey.Equals(pKeys->m_sMODELUPDATER.GetText())) pComponent->SetUpdatePass(1);
        else if (sKey.Equals(pKeys->m_sANIMATION.GetText())) pComponent->SetUpdatePass(0);
        else if (sKey.Equals(pKeys->m_sFX.GetText())) pComponent->SetUpdatePass(2);
    }
    // Set only after both insertions succeeded, so a rejected component keeps its previous owner
    // value.
    pComponent->SetOwner(this);
    return pComponent;
}

void CEntity::RemoveFromComponentHash(CComponent* pComponent) {
    for (TComponentHash::SElement* pElement = m_ComponentHash.GetHead(); pElement != nullptr;
         pElement = pElement->GetNext()) {
        // Compares the component and not its key, because several components may share a key and a
        // removal by key could take out the wrong one.
        if (pElement->GetValue() == pComponent) {
            m_ComponentHash.RemoveElement(pElement);
            return;
        }
    }
}

CComponent* CEntity::FindComponentByKey(const CRntString& sKey) const {
    const TComponentHash::SElement* pElement = m_ComponentHash.Find(sKey);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

CComponent* CEntity::FindComponentOfType(CComponent* pComponent, const CType* pType) {
    if (pComponent == nullptr) return nullptr;  // a lookup that found none
    const CType* pOwnType = pComponent->GetType();
    // A component without a type record counts as a mismatch. FindComponentByKey would still
    // return it, but GetComponent and GetComponentByName do not.
    return pOwnType != nullptr && pOwnType->IsA(pType) ? pComponent : nullptr;
}

CComponent* CEntity::GetComponentByName(const char* pKey) const {
    const TComponentHash::SElement* pElement = m_ComponentHash.FindByName(pKey);
    return FindComponentOfType(pElement != nullptr ? pElement->GetValue() : nullptr, CComponent::GetStaticType());
}

CComponent* CEntity::GetComponentOfClass(const CRntString& sKey, const char* pClassName) const {
    PROJECT_ASSERT(pClassName != nullptr);
    CComponent* pComponent = FindComponentByKey(sKey);
    if (pComponent == nullptr) return nullptr;  // the entity's data gives none under the key
    // Climbs from the component's own type to the root, comparing names with case respected. A
    // class derived from CLifeComponent fails on its own name and then matches one or more steps
    // up; types without a name are passed over.
    for (const CType* pType = pComponent->GetType(); pType != nullptr; pType = pType->GetParent()) {
        if (pType->GetName() != nullptr && std::strcmp(pType->GetName(), pClassName) == 0) return pComponent;
    }
    return nullptr;
}

CComponent* CEntity::GetSpawnGroupComponentByKey() const {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    return pKeys != nullptr ? GetSpawnGroupComponent(pKeys->m_sSPAWNGROUP) : nullptr;
}

CComponent* CEntity::GetSpawnPointComponentByKey() const {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    return pKeys != nullptr ? GetSpawnPointComponent(pKeys->m_sSPAWNPOINT) : nullptr;
}

void CEntity::SendMessage(SComponentMessage& message) {
    if (message.IsBroadcast()) {
        // All components receive the same message object in priority order, so changes made by one
        // are visible to the next, and a failure does not stop the delivery.
        for (CComponent* pComponent : m_Components) Deliver(*this, pComponent, message);
        return;
    }
    // With equal keys only the newest component gets the message. When none is found under the
    // key, the message is dropped without a log entry.
    CComponent* pComponent = GetComponent<CComponent>(message.m_sTargetKey);
    if (pComponent != nullptr) Deliver(*this, pComponent, message);
}

void CEntity::UpdateComponentCache() {
    for (int32_t i = 0; i < E_CACHED_COUNT; ++i) {
        base::global::CWeakPtr<CTypedObject>& reference = m_aCachedComponents[i];
        // A live reference stays on its component, even when its key now holds another.
        if (reference.Get() != nullptr) continue;
        const ECachedComponent eWhich = static_cast<ECachedComponent>(i);
        // An empty slot is looked up again at every refresh, so a component that joined since the
        // last one is picked up then. Finding none leaves the slot null.
        CComponent* pFound = GetComponentOfClass(GetCachedComponentKey(eWhich), kCachedComponents[i].m_pClassName);
        reference.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
    }
    // Runs only after all slots are filled, so BindSiblings may read any cached reference whatever
    // the component's priority. It is repeated at each refresh and must tolerate that.
    for (CComponent* pComponent : m_Components) pComponent->BindSiblings();
}

bool CEntity::InitializeComponents() {
    UpdateComponentCache();
    // By now every component has bound its siblings, so Initialize may use them, though those of
    // lower priority are not initialised yet. The result is not used, and one false does not stop
    // the rest.
    for (CComponent* pComponent : m_Components) pComponent->Initialize();
    return true;
}

CComponent* CEntity::GetCachedComponent(ECachedComponent eWhich) const {
    if (eWhich < 0 || eWhich >= E_CACHED_COUNT) return nullptr;
    // The downcast holds because UpdateComponentCache fills the slots only from CComponent
    // objects. GetCachedComponentAs casts further without a check, relying on the class name
    // tested when the slot was filled.
    return static_cast<CComponent*>(m_aCachedComponents[eWhich].Get());
}

const CRntString& CEntity::GetCachedComponentKey(ECachedComponent eWhich) {
    // Static because the method returns a reference, which must stay valid after the call.
    static const CRntString s_sNone;
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (pKeys == nullptr || eWhich < 0 || eWhich >= E_CACHED_COUNT) return s_sNone;
    return pKeys->*kCachedComponents[eWhich].m_pKey;
}

const char* CEntity::GetCachedComponentClass(ECachedComponent eWhich) {
    if (eWhich < 0 || eWhich >= E_CACHED_COUNT) return nullptr;
    return kCachedComponents[eWhich].m_pClassName;
}

// The entity's own count keeps the target alive when the last weak holder lets go, so later calls
// return the same one. After a failed allocation the field stays null and the next call tries
// again.
CEntity::TWeakRefTarget* CEntity::GetWeakRefTarget() {
    if (m_pWeakRefTarget == nullptr) {
        m_pWeakRefTarget = base::mem::New<TWeakRefTarget>(base::mem::E_ALLOC_LOGIC, this);
        // The entity's own count.
        if (m_pWeakRefTarget != nullptr) m_pWeakRefTarget->AddRef();
    }
    return m_pWeakRefTarget;
}

void CEntity::SetCharClass(CTypedObject* pCharClass, const CRntString& sName) {
    // Held weakly, so the entity does not keep its class alive. Passing null clears both the
    // reference and the stored name.
    m_CharClass.Assign(pCharClass != nullptr ? pCharClass->GetWeakRefTarget() : nullptr);
    m_sCharClassName = pCharClass != nullptr ? sName : CRntString();
}

const CRntString* CEntity::GetCharClassName() const {
    // The stored text remains after the class has died, so the reference decides whether it is
    // answered. The pointer leads into the entity and must not be kept beyond its life.
    return m_CharClass.Get() != nullptr ? &m_sCharClassName : nullptr;
}
