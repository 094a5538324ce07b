// The dummy movement: the linked follow with its measured velocity, the drift
// after the followed entity dies, placement, and the script rows that link and
// unlink it.
#include <gtest/gtest.h>

#include <cstring>

#include "base/mem/Memory.h"
#include "game/components/movement/movers/DummyMovement.h"
#include "game/components/movement/movers/MoversStartup.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class Dummy : public MoversWorld {
protected:
    CDummyMovement* MakeDummy(const char* szName, const CVector3D& vAt) {
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        CTestEntity* pEntity = MakeMover(szName, "CDummyMovement", parts);
        pEntity->StorePosition(vAt);
        auto* p = CDummyMovement::From(pEntity->GetComponent<CComponent>(CRntString("MOVEMENT")));
        EXPECT_NE(p, nullptr);
        return p;
    }
    CTestEntity* MakeLeader(const char* szName, const CVector3D& vAt) {
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        CTestEntity* pEntity = MakeEntity(szName, parts);
        pEntity->StorePosition(vAt);
        return pEntity;
    }
    // Deletes a world entity now, as the registry does at the end of a frame.
    void Kill(CTestEntity* pEntity) {
        m_Registry.m_Entities.erase(pEntity->GetName().CStr());
        for (auto it = m_Entities.begin(); it != m_Entities.end(); ++it) {
            if (*it == pEntity) {
                m_Entities.erase(it);
                break;
            }
        }
        base::mem::Delete(pEntity);
    }
    // Calls the entity script method with one text argument (null: none).
    static void Call(CScriptComponent* pScript, const char* szMethod, const char* szText) {
        SScriptCallArgs args;
        if (szText != nullptr) {
            std::strncpy(args.m_szLetters, "s", SScriptCallArgs::kMaxLetters);
            args.m_values.WriteFormat("s", szText);
        }
        pScript->CallMethod(szMethod, &args, g_pScriptState);
    }
};

TEST_F(Dummy, FollowsAtTheLinkOffsetAndDriftsWithTheLastVelocityOnceTheLeaderDies) {
    CDummyMovement* p = MakeDummy("DummyA", CVector3D(100, 10, 5));
    CTestEntity* pLeader = MakeLeader("LeaderA", CVector3D(0, 0, 0));
    p->LinkMoveTo(pLeader);
    EXPECT_EQ(p->GetLinkOffset(), CVector3D(100, 10, 5));

    pLeader->StorePosition(CVector3D(30, 0, 0));
    p->Update(kFrame);
    CEntity* pDummy = p->GetOwner();
    EXPECT_EQ(pDummy->GetPosition(), CVector3D(130, 10, 5));
    EXPECT_NEAR(p->GetFrameVelocity().x, 900.0f, 1e-2f);
    EXPECT_EQ(p->GetPreviousPosition(), CVector3D(100, 10, 5));

    // A step too short to measure keeps the velocity but still follows.
    pLeader->StorePosition(CVector3D(60, 0, 0));
    p->Update(0.0f);
    EXPECT_EQ(pDummy->GetPosition(), CVector3D(160, 10, 5));
    EXPECT_NEAR(p->GetFrameVelocity().x, 900.0f, 1e-2f);

    Kill(pLeader);
    EXPECT_EQ(p->GetLinkedEntity(), nullptr);
    p->Update(kFrame);
    p->Update(kFrame);
    EXPECT_NEAR(pDummy->GetPosition().x, 220.0f, 1e-3f);
    EXPECT_EQ(pDummy->GetPosition().y, 10.0f);
}

TEST_F(Dummy, PlaceAtTeleportsWithoutFloorSnappingAndTheDriftStartsThere) {
    MakeScenario(kFlatFloor);
    CDummyMovement* p = MakeDummy("DummyA", CVector3D(0, 0, 0));
    p->SetVelocity(CVector3D(0, -30, 0));
    p->PlaceAt(CVector3D(50, 100, 0), nullptr);
    EXPECT_EQ(p->GetOwner()->GetPosition(), CVector3D(50, 100, 0));
    EXPECT_EQ(p->GetPreviousPosition(), CVector3D(50, 100, 0));
    // No gravity and no floor: the drift goes through the floor at y 0.
    p->SetVelocity(CVector3D(0, -3000, 0));
    for (int i = 0; i < 3; ++i) p->Update(kFrame);
    EXPECT_NEAR(p->GetOwner()->GetPosition().y, -200.0f, 1e-2f);
}

TEST_F(Dummy, ScriptRowsLinkToTheNamedEntityAndUnlink) {
    StartMovers();
    CDummyMovement* p = MakeDummy("DummyA", CVector3D(10, 0, 0));
    CTestEntity* pLeader = MakeLeader("LeaderA", CVector3D(0, 0, 0));
    CScriptComponent* pScript = AddScript(p->GetOwner(), "DummyA", "DummyA = {}");
    ASSERT_NE(pScript, nullptr);
    pScript->BindSiblings();

    // An unknown name links nothing.
    Call(pScript, "LinkMoveTo", "Nobody");
    EXPECT_EQ(p->GetLinkedEntity(), nullptr);
    Call(pScript, "LinkMoveTo", "LeaderA");
    EXPECT_EQ(p->GetLinkedEntity(), pLeader);
    pLeader->StorePosition(CVector3D(5, 0, 0));
    p->Update(kFrame);
    EXPECT_EQ(p->GetOwner()->GetPosition(), CVector3D(15, 0, 0));

    // Without its argument the unlink still ends the link; the drift goes on at 150 per second.
    Call(pScript, "UnlinkMove", nullptr);
    EXPECT_EQ(p->GetLinkedEntity(), nullptr);
    pLeader->StorePosition(CVector3D(500, 0, 0));
    p->Update(kFrame);
    EXPECT_NEAR(p->GetOwner()->GetPosition().x, 20.0f, 1e-3f);
    StopMovers();
}

TEST_F(Dummy, ScriptRowsLeaveAnotherMovementAlone) {
    StartMovers();
    SParts parts;
    parts.m_bAnimation = false;
    CTestEntity* pOther = MakeEntity("WalkerA", parts);
    MakeLeader("LeaderA", CVector3D(0, 0, 0));
    CScriptComponent* pScript = AddScript(pOther, "WalkerA", "WalkerA = {}");
    ASSERT_NE(pScript, nullptr);
    pScript->BindSiblings();
    pOther->StorePosition(CVector3D(7, 0, 0));
    Call(pScript, "LinkMoveTo", "LeaderA");
    Call(pScript, "UnlinkMove", "");
    EXPECT_EQ(pOther->GetPosition(), CVector3D(7, 0, 0));
    StopMovers();
}

}  // namespace
