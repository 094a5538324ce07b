// The "Game" library's player, entity and character-class functions: finding the
// player, the camera and other entities, creating entities from classes, counting,
// deleting and switching them, and loading and releasing the classes.
#include <cmath>

#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "script/types/EntityScriptType.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Candidates FindBestPosToFaceEnemy tries at most: a maximum far beyond the step
// would otherwise keep it looking for ever.
constexpr int32_t kMaxFaceCandidates = 4096;

// The entity of that name, or null.
CEntity* FindNamed(const char* szName) { return CGameManager::Get().FindEntity(CRntString(szName)); }

// Pushes a handle of the entity; nothing for null.
int PushEntity(lua_State* pState, CEntity* pEntity) {
    // Returning 0 pushes nothing, which a script sees as nil in an assignment. Callers can
    // therefore pass on the result of a lookup without testing it first.
    return pEntity != nullptr ? PushEntityHandle(pState, pEntity) : 0;
}

// True when the entity's class name equals the name, letter case ignored.
bool IsOfClassIgnoringCase(const CEntity* pEntity, const CRntString& sClass) {
    // An entity may have no class name, and such an entity matches no class. The null test has to
    // stay first, as the comparison goes through the pointer.
    const CRntString* pName = pEntity->GetCharClassName();
    return pName != nullptr && pName->Equals(sClass.CStr());
}

// Destroys every entity of both hashes of the class, but the kept one (null: none).
void DestroyInstancesOfClass(const CRntString& sClass, const CRntString* pKeep) {
    CGameManager* pManager = &CGameManager::Get();
    // Collected first: a destruction may touch the hashes.
    CGameManager::TEntityList victims;
    // Items live in a hash of their own, so walking only the first one would leave item entities
    // of the class alive.
    for (const CGameManager::TEntityHash* pHash : {&pManager->GetEntities(), &pManager->GetItemEntities()}) {
        for (auto* pElement = pHash->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
            CEntity* pEntity = pElement->GetValue();
            if (!IsOfClassIgnoringCase(pEntity, sClass)) continue;
            // The kept name is compared in the same way as the class name, so letter case does not
            // matter here either. A kept name that matches nothing spares nothing, and every
            // instance goes.
            if (pKeep != nullptr && pEntity->GetName().Equals(pKeep->CStr())) continue;
            victims.PushBack(pEntity);
        }
    }
    // Runs only after both walks have ended, so no hash element is still in use when an entity is
    // destroyed.
    for (CEntity* pEntity : victims) pEntity->Destroy();
}

// Fills the set with one text per entity of the hash: its name to its class name.
void FillEntityTable(const CGameManager::TEntityHash& hash, CProps& out) {
    for (auto* pElement = hash.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CEntity* pEntity = pElement->GetValue();
        const CRntString* pClass = pEntity->GetCharClassName();
        // An entity without a class name still gets its entry, with an empty text as the value, so
        // a script going through the table does not miss it.
        out.SetString(pEntity->GetName(), pClass != nullptr ? pClass->CStr() : "");
    }
}

int GetPlayer(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager* pManager = &CGameManager::Get();
    CEntity* pPlayer = pManager->GetPlayer();
    if (pPlayer == nullptr) return 0;  // no player in play: no result
    // By its name, so a player the lookup does not find raises (the text is the entity's own).
    return PushEntityByNameText(pPlayer->GetName().CStr(), pState);
}

int GetPlayerName(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager* pManager = &CGameManager::Get();
    CEntity* pPlayer = pManager->GetPlayer();
    if (pPlayer == nullptr) return 0;  // no player in play: no result
    return LuaPushResults(pState, "s", pPlayer->GetName().CStr());
}

int GetPlayerBlackboardSectionName(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager* pManager = &CGameManager::Get();
    // The local holds the text while its characters are pushed. With no player this function still
    // asks the manager for the section name, whereas GetPlayerName returns no result.
    const CRntString sSection = pManager->GetPlayerSectionName();
    return LuaPushResults(pState, "s", sSection.CStr());
}

int GetCamera(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // The camera is found like any other entity, by a fixed name. An entity created or renamed
    // under another name is not found here.
    return PushEntityByNameText("MainCamera", pState);
}

int GetEntity(lua_State* pState) {
    // No CRntString is made in this function. A Lua error in a C build of the library leaves by
    // longjmp, which skips C++ destructors, so a string object alive at that moment would not be
    // released.
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    // The Lua-owned text: the lookup may raise.
    return PushEntityByNameText(szName, pState);
}

int GetTarget(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    CEntity* pEntity = FindNamed(szName);
    // Two cases end without a result: no entity of that name, and an entity that has no target. In
    // contrast to GetEntity, an unknown name does not go through the lookup that may raise.
    return PushEntity(pState, pEntity != nullptr ? pEntity->GetCurrentTarget() : nullptr);
}

int GetFirstInstanceOfCharClass(lua_State* pState) {
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "s", &szClass)) return 0;
    CGameManager* pManager = &CGameManager::Get();
    return PushEntity(pState, pManager->GetFirstInstanceOfCharClass(CRntString(szClass)));
}

int GetFirstAliveInstanceOfCharClass(lua_State* pState) {
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "s", &szClass)) return 0;
    CGameManager* pManager = &CGameManager::Get();
    return PushEntity(pState, pManager->GetFirstAliveInstanceOfCharClass(CRntString(szClass)));
}

int GetNumberOfAliveInstancesOfCharClass(lua_State* pState) {
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "s", &szClass)) return 0;
    CGameManager* pManager = &CGameManager::Get();
    // The count is pushed even when it is zero. Lua treats 0 as true in a condition, so scripts
    // have to compare the number and not just test it.
    const int32_t iCount = pManager->CountAliveInstancesOfCharClass(CRntString(szClass));
    return LuaPushResults(pState, "i", iCount);
}

int GetNumberOfAliveEntitiesInCombatZone(lua_State* pState) {
    const char* szZone = nullptr;
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "ss", &szZone, &szClass)) return 0;
    CGameManager* pManager = &CGameManager::Get();
    // The zone comes first and the class second, in the script as in the manager's call. Both are
    // texts, so a swap would go unnoticed by the compiler.
    const int32_t iCount = pManager->CountAliveEntitiesInCombatZone(CRntString(szZone), CRntString(szClass));
    return LuaPushResults(pState, "i", iCount);
}

// Finds or loads the class, settles a free name, builds the entity, adds it to the scenario and
// returns its handle. Each step relies on the one before, and a failure on the way returns no
// result.
int CreateEntity(lua_State* pState) {
    const char* szName = nullptr;
    const char* szClass = nullptr;
    bool bSendPreBeginPlay = false;
    if (!LuaReadArgs(pState, "ssb", &szName, &szClass, &bSendPreBeginPlay)) return 0;
    const CRntString sName(szName);
    const CRntString sClass(szClass);
    CGameManager* pManager = &CGameManager::Get();
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(sClass);
    if (pClass == nullptr) {
        // Loads the class on demand. The lookup is repeated afterwards because it, and not the
        // load, supplies the pointer and shows whether the class now exists. Preloading the class
        // beforehand avoids this load in the middle of play.
        pClasses->LoadCharClass(sClass, CRntString(""));
        pClass = pClasses->FindCharClass(sClass);
    }
    if (pClass == nullptr) return 0;  // an unknown class: no entity
    // Done once the class is known and before the entity is built from it. It is reached for a
    // class that was already loaded as well as for one loaded just now.
    pManager->AddPlayerAnimSetsToLoad(pClass);
    // The entity may end up with another name than the script asked for when that one is taken.
    // Scripts should go on with the returned handle and not look the entity up by the requested
    // name.
    const CRntString sUnique = pManager->MakeUniqueEntityName(sName.CStr());
    // A fresh entity, registered: a pooled one would skip the start-up message.
    CEntity* pEntity = pClasses->CreateEntityFromClass(true, sUnique, pClass, bSendPreBeginPlay, false, false);
    if (pEntity == nullptr) return 0;
    // Makes sure the entity carries the unique name whatever the creation gave it. This comes
    // before the scenario gets the entity, so the scenario first sees it under its final name.
    if (pEntity->GetName() != sUnique) pManager->RenameEntity(pEntity, sUnique);
    // Without a scenario the entity is still created and returned; it is just not added to one.
    if (CScenario* pScenario = pManager->GetScenario()) pScenario->AddEntity(pEntity);
    return PushEntityHandle(pState, pEntity);
}

int PreloadCharClass(lua_State* pState) {
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "s", &szClass)) return 0;
    if (CCharClassManager* pClasses = CCharClassManager::GetInstance()) {
        // The empty second text matches the load in CreateEntity, so a class loaded ahead of time
        // is loaded with the same arguments as one loaded on demand.
        pClasses->LoadCharClass(CRntString(szClass), CRntString(""));
    }
    return 0;
}

int ReleaseCharClass(lua_State* pState) {
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "s", &szClass)) return 0;
    // Without a manager there are no classes to release, so a null pointer simply ends the call.
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr())
        pClasses->ReleaseCharClass(CRntString(szClass));
    return 0;
}

int CreateCharClassAndFillPools(lua_State* pState) {
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "s", &szClass)) return 0;
    if (CCharClassManager* pClasses = CCharClassManager::GetInstance()) {
        pClasses->CreateCharClassAndFillPools(CRntString(szClass));
    }
    return 0;
}

int DeleteAllCharClasses(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr()) {
        // The mode is fixed here and the script has no say in it: a call asks for every class to
        // be deleted, not for a selection.
        pClasses->DeleteAll(CCharClassManager::E_DELETE_EVERY);
    }
    return 0;
}

int DeleteAllCharClassInstances(lua_State* pState) {
    const char* szClass = nullptr;
    if (!LuaReadArgs(pState, "s", &szClass)) return 0;
    // The null means no exception, so all instances of the class are destroyed. The class itself
    // is not released here; that is the work of ReleaseCharClass.
    DestroyInstancesOfClass(CRntString(szClass), nullptr);
    return 0;
}

int DeleteAllCharClassInstancesExcept(lua_State* pState) {
    const char* szClass = nullptr;
    const char* szKeep = nullptr;
    if (!LuaReadArgs(pState, "ss", &szClass, &szKeep)) return 0;
    // A named local because its address is handed on: it has to live until the destruction is
    // over, and the address of a temporary could not be taken.
    const CRntString sKeep(szKeep);
    DestroyInstancesOfClass(CRntString(szClass), &sKeep);
    return 0;
}

int DeleteEntity(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    // A name that finds no entity is passed over silently, so deleting the same entity twice by
    // name does no more than deleting it once.
    if (CEntity* pEntity = FindNamed(szName)) pEntity->Destroy();
    return 0;
}

int EnableEntity(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    if (CEntity* pEntity = FindNamed(szName)) pEntity->SetComponentsEnabled(true);
    return 0;
}

int DisableEntity(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    // Only the components are switched off; nothing here destroys the entity or takes it out of
    // the manager. EnableEntity is the exact counterpart and finds its entity in the same way.
    if (CEntity* pEntity = FindNamed(szName)) pEntity->SetComponentsEnabled(false);
    return 0;
}

int GetEntities(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager* pManager = &CGameManager::Get();
    CProps table;
    // Only the first hash is listed, so items kept in the manager's item hash do not appear,
    // although DeleteAllCharClassInstances reaches them.
    FillEntityTable(pManager->GetEntities(), table);
    return LuaPushResults(pState, "t", &table);
}

// Returns a table from the name of each automanaged spawn group to the name of its combat zone. A
// group "A" standing in zone "Z" gives the entry A = "Z".
int GetAutomanagedSpawnGroups(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager* pManager = &CGameManager::Get();
    CProps table;
    CGameManager::TEntityList entities;
    pManager->GetAllEntities(entities);
    CScenario* pScenario = pManager->GetScenario();
    for (CEntity* pEntity : entities) {
        const CSpawnGroupComponent* pGroup = CSpawnGroupComponent::Of(pEntity);
        // Entities without a spawn group component are the normal case in this list, so the null
        // test has to come before the question to the component.
        if (pGroup == nullptr || !pGroup->IsAutomanaged()) continue;
        CEntity* pZone = pScenario != nullptr ? pScenario->FindCombatZoneAt(pEntity) : nullptr;
        // The zone text is empty when there is no scenario or when no zone is found for the group.
        // The group is listed all the same, so a script can tell an unplaced group from one that
        // does not exist.
        table.SetString(pEntity->GetName(), pZone != nullptr ? pZone->GetName().CStr() : "");
    }
    return LuaPushResults(pState, "t", &table);
}

// Debug listings whose output is empty in this build.
int PrintGameEntities(lua_State* /*pState*/) { return 0; }
// Kept in the table so that scripts calling the listing still find a function. The argument is not
// even read, so no call can fail on it.
int PrintCharClasses(lua_State* /*pState*/) { return 0; }

// Where the mover can stand in front of the enemy along X; the mover's position when
// no free place lies before the maximum, (0, 0, 0) without a mover.
CVector3D BestPosToFaceEnemy(const CEntity* pMover, const CEntity* pEnemy, float fStart, float fMaximum) {
    if (pMover == nullptr) return CVector3D(0.0f, 0.0f, 0.0f);
    const CVector3D& vOwn = pMover->GetPosition();
    if (pEnemy == nullptr) return vOwn;  // no enemy: stay
    // Which side of the enemy is tried: 1 means towards greater X. It stays 1 for an enemy without
    // a movement component, while a facing direction with an X of exactly 0 gives -1.
    float fSide = 1.0f;
    if (const auto* pMovement = pEnemy->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT)) {
        fSide = pMovement->GetFacingDirection().x > 0.0f ? 1.0f : -1.0f;
    }
    // Written as a negation so that a NaN in either bound also ends here, since any comparison
    // with NaN is false. A start equal to the maximum leaves the mover where it is.
    if (!(fStart < fMaximum)) return vOwn;
    // The mover's own radius is the distance between two candidates, so a larger mover tries fewer
    // places over the same range.
    const float fStep = pMover->GetRadius();
    // Without a positive step the candidates never move away: only the first is tried.
    const int32_t iCandidates = fStep > 0.0f ? kMaxFaceCandidates : 1;
    const CVector3D& vEnemy = pEnemy->GetPosition();
    const CGameManager* pManager = &CGameManager::Get();
    const CScenario* pScenario = pManager->GetScenario();
    for (int32_t k = 0; k < iCandidates; ++k) {
        // Computed from k and not summed up, so rounding errors do not build up. With the enemy at
        // X 10 facing right, a start of 1, a radius of 0.5 and a maximum of 2, the candidates are
        // 11 and 11.5; the next distance, 2, ends the loop. Facing left they are 9 and 8.5.
        const float fDistance = fStart + static_cast<float>(k) * fStep;
        // The first candidate is exempt and is tried even when a negative start lies beyond the
        // maximum in size. With a start of -3, a step of 0.5 and a maximum of 2, -3 is tried, then
        // -2.5 ends the loop.
        if (k > 0 && !(std::fabs(fDistance) < fMaximum)) break;
        // Only X moves. Y and Z are the enemy's, so the result lies at the enemy's height and not
        // at the mover's.
        const CVector3D vCandidate(vEnemy.x + fDistance * fSide, vEnemy.y, vEnemy.z);
        if (pScenario == nullptr || pScenario->SegmentTestAll(vCandidate, vEnemy, nullptr) == nullptr)
            return vCandidate;
    }
    // Reached when every candidate was blocked or the cap on candidates was used up. The script
    // then gets the mover's present position, which looks like any other result.
    return vOwn;
}

int FindBestPosToFaceEnemy(lua_State* pState) {
    const char* szMover = nullptr;
    const char* szEnemy = nullptr;
    float fStart = 0.0f;
    float fMaximum = 0.0f;
    // The vector is pushed on every path, so the script always has a position to work with. (0, 0,
    // 0) comes back for unread arguments as well as for an unknown mover, and a script has to rule
    // out both itself.
    CVector3D vResult(0.0f, 0.0f, 0.0f);
    if (LuaReadArgs(pState, "ssff", &szMover, &szEnemy, &fStart, &fMaximum)) {
        vResult = BestPosToFaceEnemy(FindNamed(szMover), FindNamed(szEnemy), fStart, fMaximum);
    }
    return LuaPushResults(pState, "v", &vResult);
}

// The names on the left are the scripts' interface, and each is bound to its function only here. A
// function that is written but not listed cannot be reached from Lua, and a row below the null
// pair would not be seen.
constexpr luaL_Reg kRows[] = {{"GetPlayer", GetPlayer},
                              {"GetPlayerName", GetPlayerName},
                              {"GetPlayerBlackboardSectionName", GetPlayerBlackboardSectionName},
                              {"GetTarget", GetTarget},
                              {"GetCamera", GetCamera},
                              {"CreateEntity", CreateEntity},
                              {"GetEntity", GetEntity},
                              {"GetEntities", GetEntities},
                              {"GetAutomanagedSpawnGroups", GetAutomanagedSpawnGroups},
                              {"GetFirstInstanceOfCharClass", GetFirstInstanceOfCharClass},
                              {"GetFirstAliveInstanceOfCharClass", GetFirstAliveInstanceOfCharClass},
                              {"GetNumberOfAliveInstancesOfCharClass", GetNumberOfAliveInstancesOfCharClass},
                              {"GetNumberOfAliveEntitiesInCombatZone", GetNumberOfAliveEntitiesInCombatZone},
                              {"PreloadCharClass", PreloadCharClass},
                              {"ReleaseCharClass", ReleaseCharClass},
                              {"PrintCharClasses", PrintCharClasses},
                              {"CreateCharClassAndFillPools", CreateCharClassAndFillPools},
                              {"DeleteAllCharClasses", DeleteAllCharClasses},
                              {"DeleteAllCharClassInstances", DeleteAllCharClassInstances},
                              {"DeleteAllCharClassInstancesExcept", DeleteAllCharClassInstancesExcept},
                              {"DeleteEntity", DeleteEntity},
                              {"EnableEntity", EnableEntity},
                              {"DisableEntity", DisableEntity},
                              {"PrintGameEntities", PrintGameEntities},
                              {"FindBestPosToFaceEnemy", FindBestPosToFaceEnemy},
                              {nullptr, nullptr}};

}  // namespace

// Returns the constant table by address, ready for Lua's registration, which reads rows until it
// meets the null name.
const luaL_Reg* GetGamePlayerEntityFunctions() { return kRows; }
