// The thrower-trap tests' world: a game manager with the scenario "RoomA", a
// script state whose namespace "TrapNs" logs the trap events as
// "<event> <entity>;", and the player "Hero" far from the origin with an input
// component, radius 20 and its life: by default a test life (alive) that
// records every hit and takes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "tests/support/entity/GameEntityInterfaces.h"

class CGameManager;
class CScenario;
class CTestLife;
class CThrowerTrapComponent;
class CThrowerTrapStream;

class TrapWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Gives the player its life.
    virtual void AddPlayerLife();

    // A loose entity at the point.
    CEntity* Make(const char* szName, const base::math::CVector3D& vAt);
    // A component of class T under the key, added and the cache refreshed.
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(base::global::CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // A trap entity at the point with the angles, a script of "TrapNs" and its trap, initialised.
    CThrowerTrapComponent* Trap(const char* szName, const base::math::CVector3D& vAt = base::math::CVector3D(),
                                const base::math::CVector3D& vAngles = base::math::CVector3D());
    // Sends the message with the stream to the trap; its result.
    static int32_t Send(CThrowerTrapComponent* pTrap, const char* szName, const base::file::CRntFile& params);
    // A stream weapon: damage, duration, hit interval, box 100 x 100 x length, full at once.
    static CThrowerTrapStream* Stream(CThrowerTrapComponent* pTrap, float fDamage, float fDuration, float fInterval,
                                      float fLength);
    // The event log since the last call.
    static std::string Log();
    // Places the player.
    void PlayerAt(const base::math::CVector3D& v) { m_pPlayer->StorePosition(v); }

    test::CScopedEntityWorld m_EntityWorld;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pPlayer = nullptr;
    CTestLife* m_pPlayerLife = nullptr;
};
