// The seam entries of the character classes and the entity pools.
#include "game/world/charclass/CharClassSeams.h"

#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/SEntityRegistrySeams.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/SWorldSeams.h"

namespace {

CCharClass* AsCharClass(CTypedObject* pObject) {
    return CTypedObject::IsA(pObject, CCharClass::GetStaticType()) ? static_cast<CCharClass*>(pObject) : nullptr;
}

}  // namespace

void InstallCharClassSeams() {
    SEntityRegistrySeams& registry = g_EntityRegistrySeams;
    registry.GetCharClassBool = [](const CEntity* pEntity, const char* szProperty) {
        const CCharClass* pClass = AsCharClass(pEntity->GetCharClass<CTypedObject>());
        return pClass != nullptr && pClass->GetBoolProperty(szProperty, false);
    };
    registry.ReturnToPool = [](CEntity* pEntity) {
        CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr();
        return pPools != nullptr && pPools->ReturnEntity(pEntity);
    };

    // Deletion step 7 of a scenario: the pools and the preloaded cutscenes.
    g_WorldSeams.ClearEntityPools = []() {
        if (CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr()) pPools->ClearAll();
        if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr()) pClasses->DeleteCutsceneList();
    };
}

void RemoveCharClassSeams() {
    g_EntityRegistrySeams.GetCharClassBool = nullptr;
    g_EntityRegistrySeams.ReturnToPool = nullptr;
    g_WorldSeams.ClearEntityPools = nullptr;
}
