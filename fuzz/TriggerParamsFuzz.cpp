// Trigger parameters: any bytes as the trigger's record ("SetScenarioParams"),
// as a checkpoint ("SetCheckPointScenarioParams") or as an activation condition
// ("AddActivationCondition"), chosen by the first byte; the trigger then runs
// its events. The same bytes also go to a breakable item's life (its states
// "SetBreakableStateDefs", its scenario record and messages, then hits) and to
// a pick-up's records. A crash or a sanitizer report is the fault; the
// conditions keep distinct names and the item's states stay sorted.
#include <cstdint>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/life/ItemLifeComponent.h"
#include "game/components/life/items/PickableComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

namespace {

const char* const kMessages[3] = {"SetScenarioParams", "SetCheckPointScenarioParams", "AddActivationCondition"};

void CheckDistinctNames(const CTriggerComponent& trigger) {
    for (auto* p = trigger.GetConditions().GetHead(); p != nullptr; p = p->m_pNext) {
        for (auto* q = p->m_pNext; q != nullptr; q = q->m_pNext)
            FUZZ_CHECK(!p->m_value->m_sName.Equals(q->m_value->m_sName.CStr()));
    }
}

// The kinds after the trigger's three.
constexpr uint8_t kKindCount = 6;
constexpr uint8_t kItemStates = 3;
constexpr uint8_t kItemRecord = 4;

void CheckSortedStates(const CItemLifeComponent& item) {
    const CItemLifeComponent::TStates& states = item.GetBreakableStates();
    for (uint32_t i = 1; i < states.GetCount(); ++i) FUZZ_CHECK(!(states[i].m_fLifeRatio > states[i - 1].m_fLifeRatio));
}

base::file::CRntFile Stream(const uint8_t* pData, size_t size) {
    base::file::CRntFile stream;
    if (size > 0) stream.Write(pData, 1, static_cast<uint32_t>(size));
    stream.Seek(0, 0);
    return stream;
}

// The item life: the bytes as its states or as its records, then two hits.
void RunItem(CGameManager& game, uint8_t uKind, const uint8_t* pData, size_t size) {
    CEntity* pEntity = game.CreateEntity("Crate", true);
    if (pEntity == nullptr) return;
    auto* pItem = base::mem::New<CItemLifeComponent>(base::mem::E_ALLOC_LOGIC);
    pItem->Setup(CRntString("LIFE"), 0, 0.0f);
    pEntity->AddComponent(pItem);
    pEntity->UpdateComponentCache();
    base::file::CRntFile life;
    life.WriteFormat("f", 100.0f);
    pItem->SetParams(life);
    const char* const apMessages[3] = {"SetMaxImpactDamage", "SetAmmoCharclasses", "SetBreakableStateDefs"};
    if (uKind == kItemStates) {
        SComponentMessage message(CRntString("LIFE"), CRntString("SetBreakableStateDefs"), E_MESSAGE_SET);
        message.m_Parameters = Stream(pData, size);
        pEntity->SendMessage(message);
    } else {
        base::file::CRntFile record = Stream(pData, size);
        pItem->SetScenarioParams(record);
        for (const char* pMessage : apMessages) {
            SComponentMessage message(CRntString("LIFE"), CRntString(pMessage), E_MESSAGE_SET);
            message.m_Parameters = Stream(pData, size);
            pEntity->SendMessage(message);
        }
    }
    CheckSortedStates(*pItem);
    for (int i = 0; i < 2; ++i) {
        CLifeComponent::SDamageInfo hit;
        hit.m_fDamage = 60.0f;
        pItem->ReceiveHit(hit);
    }
    game.DestroyEntity(pEntity);
}

// The pick-up: the bytes as its class record and its scenario record, then a step.
void RunPickUp(CGameManager& game, const uint8_t* pData, size_t size) {
    CEntity* pEntity = game.CreateEntity("Box", true);
    if (pEntity == nullptr) return;
    auto* pPickable = base::mem::New<CPickableComponent>(base::mem::E_ALLOC_LOGIC);
    pPickable->Setup(CRntString("PICKABLE"), 0, 0.0f);
    pEntity->AddComponent(pPickable);
    pEntity->UpdateComponentCache();
    base::file::CRntFile record = Stream(pData, size);
    pPickable->SetParams(record);
    base::file::CRntFile scenario = Stream(pData, size);
    pPickable->SetScenarioParams(scenario);
    SComponentMessage message(CRntString("PICKABLE"), CRntString("LivingTime"), E_MESSAGE_SET);
    message.m_Parameters = Stream(pData, size);
    pEntity->SendMessage(message);
    pPickable->Reset();
    pPickable->Update(1.0f / 30.0f);
    pPickable->OnReturnToPool();
    game.DestroyEntity(pEntity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size == 0 || size > 1 << 12) return 0;
    base::mem::InstallGlobalAllocator();
    CGameManager* pGame = CGameManager::GetInstance();
    static CScenario* s_pScenario = fuzz::MakeCurrentScenario();
    (void)s_pScenario;

    const uint8_t uKind = pData[0] % kKindCount;
    if (uKind >= kItemStates) {
        if (uKind == kItemStates || uKind == kItemRecord) {
            RunItem(*pGame, uKind, pData + 1, size - 1);
        } else {
            RunPickUp(*pGame, pData + 1, size - 1);
        }
        pGame->DestroyPendingEntities();
        return 0;
    }

    CEntity* pEntity = pGame->CreateEntity("Trigger", true);
    if (pEntity == nullptr) return 0;
    auto* pTrigger = base::mem::New<CTriggerComponent>(base::mem::E_ALLOC_LOGIC);
    pTrigger->Setup(CRntString("TRIGGER"), 0, 0.0f);
    pEntity->AddComponent(pTrigger);
    pEntity->UpdateComponentCache();
    CEntity* pVisitor = pGame->CreateEntity("Visitor", true);

    // Two messages of the chosen kinds, so that a condition can meet a record.
    for (int i = 0; i < 2; ++i) {
        SComponentMessage message(CRntString("TRIGGER"), CRntString(kMessages[uKind]), E_MESSAGE_SET);
        if (size > 1) message.m_Parameters.Write(pData + 1, 1, static_cast<uint32_t>(size - 1));
        message.m_Parameters.Seek(0, 0);
        pEntity->SendMessage(message);
        CheckDistinctNames(*pTrigger);
    }
    if (pVisitor != nullptr) {
        for (int32_t iEvent = 0; iEvent < 3; ++iEvent)
            pTrigger->RunActivationConditions(pVisitor, base::math::CVector3D(), iEvent, CRntString());
    }
    pTrigger->Update(1.0f / 30.0f);
    pTrigger->SetEnabled(!pTrigger->IsTriggerEnabled());
    pTrigger->SetEnabled(!pTrigger->IsTriggerEnabled());

    pGame->DestroyEntity(pEntity);
    if (pVisitor != nullptr) pGame->DestroyEntity(pVisitor);
    pGame->DestroyPendingEntities();
    return 0;
}
