// World-object records and messages: any bytes as the record or a message of
// the scenario collision, the positional sound, the area sound, the thrower
// trap or the trap group, chosen by the first two bytes; the component then
// moves, updates and leaves the scenario. A trap starts with a stream weapon,
// so that its weapon messages reach one, and fires and updates it. A crash or
// a sanitizer report is the fault.
#include <cstdint>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/sound/AreaSoundComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapGroupComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// One row of the choice table. The first input byte picks the row and the second one of its five
// entries; the remaining bytes become the record or the message's parameters. The key is given to
// the component at setup and also addresses the messages sent to it through the entity.
struct SKind {
    const char* pKey;
    const char* apMessages[5];  // "" for the record (SetParams)
};

constexpr uint8_t kKindCount = 6;
// A row's index must match its case in MakeComponent. The thrower trap has two rows because its
// ten entries do not fit in one. Short rows repeat a name instead of leaving a slot out, since an
// omitted slot would be a null pointer and the entry's first character is read below.
constexpr SKind kKinds[kKindCount] = {
    {"SCENARIOCOLLISION", {"", "SetCollisionEnabled", "AddToWholeScenario", "ProjectToAABB", "SetCollisionMask"}},
    {"POSITIONALSOUND", {"", "InitSoundParams", "SetLoop", "SetLaunchEvery", "SetCandidates"}},
    {"TRIGGER", {"", "SetScenarioParams", "SetScenarioParams", "SetScenarioParams", "SetScenarioParams"}},
    {"THROWERTRAP", {"", "SetScenarioParams", "SetWeapon", "SetHackedParams", "SetSoundParams"}},
    {"THROWERTRAP",
     {"SetStreamSoundParams", "SetModelNodeAtTrapLocation", "AddTime", "SetAlwaysActivated", "SetProjectileGravity"}},
    {"THROWERTRAPGROUP", {"SetScenarioParams", "SetScenarioParams", "SetScenarioParams", "", ""}},
};

// Rows 3 and 4 build the same trap. The default serves row 5, so a new row without its own case
// would get a trap group.
CComponent* MakeComponent(uint8_t uKind) {
    switch (uKind) {
        case 0: return base::mem::New<CScenarioCollisionComponent>(base::mem::E_ALLOC_LOGIC);
        case 1: return base::mem::New<CPositionalSoundComponent>(base::mem::E_ALLOC_LOGIC);
        case 2: return base::mem::New<CAreaSoundComponent>(base::mem::E_ALLOC_LOGIC);
        case 3:
        case 4: return base::mem::New<CThrowerTrapComponent>(base::mem::E_ALLOC_LOGIC);
        default: return base::mem::New<CThrowerTrapGroupComponent>(base::mem::E_ALLOC_LOGIC);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size < 2 || size > 1 << 12) return 0;
    base::mem::InstallGlobalAllocator();
    CGameManager* pGame = CGameManager::GetInstance();
    // Made on the first run and kept for later ones, so each run must take its entity out again.
    static CScenario* s_pScenario = fuzz::MakeCurrentScenario();

    // For example, first bytes 10 and 7 give row 10 % 6 = 4 and entry 7 % 5 = 2, which is
    // "AddTime".
    const uint8_t uKind = pData[0] % kKindCount;
    const SKind& kind = kKinds[uKind];
    const char* pMessage = kind.apMessages[pData[1] % 5];
    CEntity* pEntity = pGame->CreateEntity("Object", true);
    if (pEntity == nullptr) return 0;
    CComponent* pComponent = MakeComponent(uKind);
    pComponent->Setup(CRntString(kind.pKey), 0, 0.0f);
    pEntity->AddComponent(pComponent);
    pEntity->UpdateComponentCache();
    pEntity->SetScenario(s_pScenario);
    CThrowerTrapComponent* pTrap = CThrowerTrapComponent::From(pComponent);
    if (pTrap != nullptr) {
        // A stream 100 x 100 x 800 for 2 s, hitting every 0.1 s.
        SComponentMessage weapon(CRntString(kind.pKey), CRntString("SetWeapon"), E_MESSAGE_SET);
        // The format has one letter for each of the twelve values, in order, so both must change
        // together.
        weapon.m_Parameters.WriteFormat("ifibffffffff", 1, 5.0f, 0, 0, 2.0f, 0.1f, 1.0f, 100.0f, 100.0f, 800.0f, 0.0f,
                                        2.0f);
        pEntity->SendMessage(weapon);
    }

    base::file::CRntFile params;
    if (size > 2) params.Write(pData + 2, 1, static_cast<uint32_t>(size - 2));
    // Writing leaves the cursor at the end; without the rewind the record would be read from
    // there. A two-byte input leaves the stream empty.
    params.Seek(0, 0);
    if (pMessage[0] == '\0') {
        // The record goes straight to the component, while a message takes the way through the
        // entity.
        pComponent->SetParams(params);
    } else {
        SComponentMessage message(CRntString(kind.pKey), CRntString(pMessage), E_MESSAGE_SET);
        message.m_Parameters = params;
        message.m_Parameters.Seek(0, 0);
        pEntity->SendMessage(message);
    }

    CEntity* pVisitor = pGame->CreateEntity("Visitor", true);
    // Enter and exit are called directly, so the visitor needs no position inside the area.
    if (auto* pArea = CAreaSoundComponent::From(pComponent); pArea != nullptr && pVisitor != nullptr) {
        pArea->OnEnter(pVisitor, CRntString("Visitor"));
        pArea->OnExit(pVisitor, CRntString("Visitor"));
    }
    pEntity->SetPosition(false, CVector3D(250.0f, 125.0f, 0.0f));
    pComponent->Update(1.0f / 30.0f);
    if (pTrap != nullptr) {
        pTrap->PreBeginPlay();
        pTrap->ActivateWeapon();
        // Four steps of 0.25 s make one second, half the 2 s stream set above, unless the input
        // replaced that weapon.
        for (int32_t i = 0; i < 4; ++i) pTrap->Update(0.25f);
    }
    pComponent->SetEnabled(false);
    pComponent->SetEnabled(true);

    // The scenario outlives this run, so the entity leaves it before being destroyed.
    pEntity->SetScenario(nullptr);
    pGame->DestroyEntity(pEntity);
    if (pVisitor != nullptr) pGame->DestroyEntity(pVisitor);
    // Flushed within the run, so that destroyed entities do not pile up from one input to the
    // next.
    pGame->DestroyPendingEntities();
    return 0;
}
