// The spawn tests' world: a game manager with the scenario "RoomA", the player
// "Hero" at the origin (radius 20, an input component), the classes "zombie"
// and "skeleton_light" (each with a test life) and a level script whose hooks
// log their calls as "<hook>,<arguments>;". Records are written by the level
// tool from source lines ("sssssb Group01 zombie ...").
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "tests/support/entity/GameEntityInterfaces.h"

class CGameManager;
class CScenario;
class CSpawnGroupComponent;
class CSpawnPointComponent;
class CTestLife;

class SpawnWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A loose scenario entity at the point.
    CEntity* Make(const char* szName, const base::math::CVector3D& vAt = base::math::CVector3D());
    // A component of class T under the key, added and the cache refreshed.
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(base::global::CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // The record's bytes from its source lines (the test fails on a bad source).
    static base::file::CRntFile Record(const std::string& source);
    // A group entity with a script component and a group read from the record's source.
    CSpawnGroupComponent* Group(const char* szName, const std::string& source,
                                const base::math::CVector3D& vAt = base::math::CVector3D());
    // A point entity reading the record's source; with bScript it gets a script component.
    CSpawnPointComponent* Point(const char* szName, const std::string& source,
                                const base::math::CVector3D& vAt = base::math::CVector3D(), bool bScript = false);
    // A non-generator's record with the hooks given ("" for none) and the optional tail source.
    static std::string GroupSource(bool bGenerator, int32_t iMaxToGenerate, int32_t iMaxSimultaneous,
                                   float fGenerateEvery, const std::string& tail = "");
    // The entity's test life, made alive with 100 of 100.
    static CTestLife* Alive(CEntity* pEntity);
    // The hook log since the last call.
    static std::string Log();
    // The game manager's deferred pass: queued deletions go.
    void Flush();

    test::CScopedEntityWorld m_EntityWorld;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pPlayer = nullptr;
};
