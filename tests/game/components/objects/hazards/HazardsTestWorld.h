// The hazard tests' world: the AI tests' world with helpers for the thrown
// objects and the shock waves they leave.
#pragma once

#include <vector>

#include "base/global/WeakPtr.h"
#include "base/mem/Memory.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/enemy/ShockWaveComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

class HazardsWorld : public AiWorld {
protected:
    void TearDown() override {
        for (const base::global::CWeakPtr<CEntity>& entity : m_Classed) {
            if (CEntity* pEntity = entity.Get()) pEntity->SetCharClass(nullptr, base::global::CRntString());
        }
        AiWorld::TearDown();
        CFactionRegistry::DestroyInstance();
        for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
    }
    // A movement of class T on a new entity at v (radius 10), bound, without gravity.
    template <class T>
    T* Thrown(const char* szName, const base::math::CVector3D& v) {
        CEntity* pEntity = Make(szName, 0.0f);
        pEntity->StorePosition(v);
        pEntity->SetRadius(10.0f);
        auto* pMovement = Add<T>(pEntity, "MOVEMENT");
        pMovement->BindSiblings();
        pMovement->m_bApplyGravity = false;
        return pMovement;
    }
    // The entity of the character class (a class of that name without content).
    void Classify(CEntity* pEntity, const char* szClass) {
        CCharClass* pClass = test_support::LoadClassSource(std::string("class ") + szClass + "\n");
        ASSERT_NE(pClass, nullptr);
        m_Classes.push_back(pClass);
        pEntity->SetCharClass(pClass, pClass->GetName());
        m_Classed.emplace_back(pEntity->GetWeakRefTarget());
        // Filed with the game's entities, where the look-ups by class find it.
        m_pManager->FileLooseEntities();
    }
    static void SetFaction(CEntity* pEntity, const char* szFaction) {
        Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(base::global::CRntString(szFaction));
    }
    // Every live shock wave's record.
    std::vector<SShockwaveInfo> Waves() const {
        std::vector<SShockwaveInfo> waves;
        CGameManager::TEntityList entities;
        m_pManager->GetAllEntities(entities);
        for (CEntity* pEntity : entities) {
            if (const CShockWaveComponent* pWave = CShockWaveComponent::Of(pEntity)) waves.push_back(pWave->GetInfo());
        }
        return waves;
    }

    std::vector<CCharClass*> m_Classes;
    std::vector<base::global::CWeakPtr<CEntity>> m_Classed;
};
