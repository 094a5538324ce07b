// Trigger parameters: any bytes as the trigger's record ("SetScenarioParams"),
// as a checkpoint ("SetCheckPointScenarioParams") or as an activation condition
// ("AddActivationCondition"), chosen by the first byte; the trigger then runs
// its events. A crash or a sanitizer report is the fault; the conditions keep
// distinct names.
#include <cstdint>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/components/camera/triggers/TriggerComponent.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size == 0 || size > 1 << 12) return 0;
    base::mem::InstallGlobalAllocator();
    CGameManager* pGame = CGameManager::GetInstance();
    static CScenario* s_pScenario = fuzz::MakeCurrentScenario();
    (void)s_pScenario;

    CEntity* pEntity = pGame->CreateEntity("Trigger", true);
    if (pEntity == nullptr) return 0;
    auto* pTrigger = base::mem::New<CTriggerComponent>(base::mem::E_ALLOC_LOGIC);
    pTrigger->Setup(CRntString("TRIGGER"), 0, 0.0f);
    pEntity->AddComponent(pTrigger);
    pEntity->UpdateComponentCache();
    CEntity* pVisitor = pGame->CreateEntity("Visitor", true);

    // Two messages of the chosen kinds, so that a condition can meet a record.
    for (int i = 0; i < 2; ++i) {
        SComponentMessage message(CRntString("TRIGGER"), CRntString(kMessages[pData[0] % 3]), E_MESSAGE_SET);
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
