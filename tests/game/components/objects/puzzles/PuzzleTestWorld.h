// The puzzle tests' world: the movers' world (registry, scenario from collision
// source, classes, a script state) with helpers that give entities the puzzle
// components and send them messages.
#pragma once

#include <string>

#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/objects/puzzles/PuzzleBoxComponent.h"
#include "game/components/objects/puzzles/PuzzleRayComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

class PuzzleWorld : public MoversWorld {
protected:
    // The game manager the triggers ask for the player (it has none).
    void SetUp() override {
        MoversWorld::SetUp();
        CGameManager::GetInstance();
        // The world's registry answers entities and the scenario.
        IEntityRegistry::Install(&m_Registry);
    }
    void TearDown() override {
        MoversWorld::TearDown();
        CGameManager::DestroyInstance();
    }
    // A box entity of the size standing on the point (position the middle of its base),
    // with a trigger and a "PUZZLEBOX" of the kind and area height, bound and prepared.
    CPuzzleBoxComponent* MakeBox(const char* szName, const char* szKind, const base::math::CVector3D& vAt,
                                 const base::math::CVector3D& vSize, float fAreaHeight) {
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        parts.m_fRadius = vSize.x * 0.5f;
        parts.m_fHalfHeight = vSize.y * 0.5f;
        parts.m_fCentreHeight = vSize.y * 0.5f;
        CTestEntity* pEntity = MakeEntity(szName, parts);
        pEntity->SetDimensions(vSize);
        pEntity->StorePosition(vAt);
        AddComponent(pEntity, "CTriggerComponent", "TRIGGER");
        auto* pBox = static_cast<CPuzzleBoxComponent*>(AddComponent(pEntity, "CPuzzleBoxComponent", "PUZZLEBOX"));
        if (pBox == nullptr) return nullptr;
        pBox->BindSiblings();
        base::file::CRntFile params;
        params.WriteFormat("s", szKind);
        params.WriteFormat("f", fAreaHeight);
        params.Seek(0, 0);
        pBox->SetParams(params);
        pBox->PreBeginPlay();
        return pBox;
    }
    // The entity joins the box's trigger list (when its centre lies in the area).
    static void Enter(CPuzzleBoxComponent* pBox, CEntity* pEntity) {
        CTriggerComponent* pTrigger = pBox->GetTrigger();
        ASSERT_NE(pTrigger, nullptr);
        pTrigger->TestPoint(pEntity, pTrigger->GetCentre(), 1.0f);
        ASSERT_TRUE(pTrigger->IsInside(*pEntity));
    }
    // An entity with a "PUZZLERAY" of the role at the point, facing the angles.
    CPuzzleRayComponent* MakeRay(const char* szName, const char* szRole, const base::math::CVector3D& vAt,
                                 const base::math::CVector3D& vAngles) {
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        CTestEntity* pEntity = MakeEntity(szName, parts);
        pEntity->StoreTransform(vAt, vAngles);
        auto* pRay = static_cast<CPuzzleRayComponent*>(AddComponent(pEntity, "CPuzzleRayComponent", "PUZZLERAY"));
        if (pRay == nullptr) return nullptr;
        base::file::CRntFile params;
        params.WriteFormat("s", szRole);
        params.Seek(0, 0);
        pRay->SetParams(params);
        return pRay;
    }
    // A command with one float.
    static int32_t SendFloat(CComponent* pComponent, const char* szName, float fValue) {
        SComponentMessage message(pComponent->GetKey(), base::global::CRntString(szName), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("f", fValue);
        return pComponent->OnMessage(message);
    }
};
