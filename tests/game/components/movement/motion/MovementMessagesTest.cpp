// The movement's component messages.
#include <gtest/gtest.h>

#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Sends component messages straight to a movement's OnMessage and checks both the code it returns
// and the state left behind on the component or its entity. The fixture builds one entity without
// animation or model, so the movement answers without either. Each message's name picks the
// handler, and its parameter stream carries arguments in and, for queries, the answer back out
// through the same stream. A known name with its arguments gives E_MESSAGE_HANDLED, a known name
// lacking a usable argument gives E_MESSAGE_FAILED, and an unknown name gives
// E_MESSAGE_NOT_HANDLED.
class MovementMessages : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        m_pHero = MakeEntity("Hero", parts);
        m_pMove = MovementOf(m_pHero);
    }
    CTestEntity* m_pHero = nullptr;
    CMovementComponent* m_pMove = nullptr;
};

TEST_F(MovementMessages, OriginPosTransfersOneAddress) {
    m_pMove->m_vPreviousPosition = CVector3D(1.0f, 2.0f, 3.0f);
    // The lower-case name here and the mixed-case one in the set below both reach their handler,
    // so the case of a message name does not matter.
    SComponentMessage query(CRntString("MOVEMENT"), CRntString("originpos"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pMove->OnMessage(query), E_MESSAGE_HANDLED);
    const CVector3D* pAnswer = nullptr;
    query.m_Parameters.ReadFormatFromStart("o", &pAnswer);
    // Compares addresses, not values: the query hands out the movement's own vector, so a receiver
    // looks at live state rather than a snapshot.
    EXPECT_EQ(pAnswer, &m_pMove->GetPreviousPosition());

    const CVector3D vNew(7.0f, 8.0f, 9.0f);
    SComponentMessage set(CRntString("MOVEMENT"), CRntString("OriginPos"), E_MESSAGE_SET);
    // The stream holds only the address of vNew, so the vector must stay alive until OnMessage has
    // read it.
    set.m_Parameters.WriteFormat("o", &vNew);
    EXPECT_EQ(m_pMove->OnMessage(set), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pMove->GetPreviousPosition(), vNew);

    // Only a float in the stream, or a null address: 0, the previous position stays.
    SComponentMessage shortSet(CRntString("MOVEMENT"), CRntString("OriginPos"), E_MESSAGE_SET);
    shortSet.m_Parameters.WriteFormat("f", 1.0f);
    EXPECT_EQ(m_pMove->OnMessage(shortSet), E_MESSAGE_FAILED);
    SComponentMessage nullSet(CRntString("MOVEMENT"), CRntString("OriginAng"), E_MESSAGE_SET);
    nullSet.m_Parameters.WriteFormat("o", nullptr);
    EXPECT_EQ(m_pMove->OnMessage(nullSet), E_MESSAGE_FAILED);
    EXPECT_EQ(m_pMove->GetPreviousPosition(), vNew);
}

TEST_F(MovementMessages, SetsAndQueries) {
    SComponentMessage dir(CRntString("MOVEMENT"), CRntString("DirX"), E_MESSAGE_SET);
    // Starts from a unit vector so that a renormalising set would show: replacing X alone gives
    // (-2, 0, 0.8), whose length is about 2.15.
    m_pMove->SetMoveDirection(CVector3D(0.6f, 0.0f, 0.8f));
    dir.m_Parameters.WriteFormat("f", -2.0f);
    EXPECT_EQ(m_pMove->OnMessage(dir), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pMove->GetMoveDirection(), CVector3D(-2.0f, 0.0f, 0.8f));  // not renormalised

    SComponentMessage params(CRntString("MOVEMENT"), CRntString("SetExtraZDepthParams"), E_MESSAGE_SET);
    // The floats are start, end and step. The message only stores them and marks the choice as
    // pending; the lane itself is chosen in Update.
    params.m_Parameters.WriteFormat("fff", 40.0f, -40.0f, 40.0f);
    EXPECT_EQ(m_pMove->OnMessage(params), E_MESSAGE_HANDLED);
    EXPECT_TRUE(m_pMove->m_bLaneReselectPending);
    EXPECT_FLOAT_EQ(m_pMove->m_fLaneEnd, -40.0f);

    SComponentMessage air(CRntString("MOVEMENT"), CRntString("IsOnAir"), E_MESSAGE_QUERY);
    m_pMove->SetAirborne(true);
    EXPECT_EQ(m_pMove->OnMessage(air), E_MESSAGE_HANDLED);
    uint8_t uAir = 0;
    air.m_Parameters.ReadFormatFromStart("b", &uAir);
    EXPECT_EQ(uAir, 1);

    SComponentMessage speed(CRntString("MOVEMENT"), CRntString("fSpeed"), E_MESSAGE_SET);
    // The name is known but its stream is empty, so this is a failure, unlike the unknown name
    // below, which is not handled at all.
    EXPECT_EQ(m_pMove->OnMessage(speed), E_MESSAGE_FAILED);  // no value

    SComponentMessage other(CRntString("MOVEMENT"), CRntString("NoSuchMessage"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pMove->OnMessage(other), E_MESSAGE_NOT_HANDLED);
}

TEST_F(MovementMessages, ConfrontedToAndIsInGrabRangeAnswerForTheNamedEntity) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    // Hero at 0 looks right; Foe ahead looks back at it, Ally behind looks the same way.
    CTestEntity* pFoe = MakeEntity("Foe", parts);
    CTestEntity* pAlly = MakeEntity("Ally", parts);
    pFoe->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));
    pAlly->StorePosition(CVector3D(-100.0f, 0.0f, 0.0f));
    // The entity's angles and the movement's facing are set separately here and must agree: a yaw
    // of 1.57, about a quarter turn, goes with facing +X.
    m_pHero->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
    m_pMove->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    MovementOf(pFoe)->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    MovementOf(pAlly)->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));

    struct SCase {
        const char* m_pMessage;
        const char* m_pName;
        uint8_t m_uAnswer;
    };
    // An unknown entity name is still a complete question, so "Nobody" is handled with the answer
    // 0; only a missing name makes the message fail.
    const SCase kCases[] = {
        {"ConfrontedTo", "Foe", 1},  {"ConfrontedTo", "Ally", 0},  {"confrontedto", "Nobody", 0},
        {"IsInGrabRange", "Foe", 1}, {"IsInGrabRange", "Ally", 0}, {"IsInGrabRange", "Nobody", 0},
    };
    for (const SCase& c : kCases) {
        SComponentMessage query(CRntString("MOVEMENT"), CRntString(c.m_pMessage), E_MESSAGE_QUERY);
        query.m_Parameters.WriteFormat("s", c.m_pName);
        EXPECT_EQ(m_pMove->OnMessage(query), E_MESSAGE_HANDLED) << c.m_pMessage << " " << c.m_pName;
        // The answer overwrites the name from the start of the stream.
        uint8_t uAnswer = 2;
        // uAnswer starts at 2, which is neither answer, so a read that left it untouched would
        // fail the next check.
        EXPECT_EQ(query.m_Parameters.ReadFormatFromStart("b", &uAnswer), 1u);
        EXPECT_EQ(uAnswer, c.m_uAnswer) << c.m_pMessage << " " << c.m_pName;
    }
    // Without a name there is nothing to answer for.
    SComponentMessage empty(CRntString("MOVEMENT"), CRntString("IsInGrabRange"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pMove->OnMessage(empty), E_MESSAGE_FAILED);
}

TEST_F(MovementMessages, SetExtraZDepthParamsChoosesALaneOnTheNextUpdateOnly) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pOther = MakeEntity("Hero2", parts);
    // Occupying lane 0 makes the choice visible. With all lanes free the centre would win and the
    // depth would stay 0, just as if no lane had been chosen.
    MovementOf(pOther)->m_fExtraDepth = 0.0f;
    CTeamManager::GetInstance()->AddMember(pOther);
    CTeamManager::GetInstance()->AddMember(m_pHero);

    SComponentMessage params(CRntString("MOVEMENT"), CRntString("SetExtraZDepthParams"), E_MESSAGE_SET);
    // The candidates are 100, 50, 0 and -50, as the end is left out. With 0 in use the other three
    // tie, and the first from the start, 100, wins.
    params.m_Parameters.WriteFormat("fff", 100.0f, -100.0f, 50.0f);
    ASSERT_EQ(m_pMove->OnMessage(params), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pMove->GetExtraDepth(), 0.0f);  // not before the update
    m_pMove->Update(kFrame);
    EXPECT_EQ(m_pMove->GetExtraDepth(), 100.0f);  // lane 0 is taken
    // The next update keeps whatever depth the entity has now.
    m_pMove->m_fExtraDepth = 7.0f;
    // The first update used up the pending request. As 7 is not one of the candidates, a second
    // choice would overwrite it and show here.
    m_pMove->Update(kFrame);
    EXPECT_EQ(m_pMove->GetExtraDepth(), 7.0f);
}

TEST_F(MovementMessages, SetSpecificNavigationParametersSetsRadiusAndDimensions) {
    // Set and query must act alike, so this message changes the entity whichever direction it is
    // sent with.
    for (const uint8_t uDirection : {uint8_t(E_MESSAGE_SET), uint8_t(E_MESSAGE_QUERY)}) {
        // Restores other values on each pass; otherwise the second pass would succeed on what the
        // first one left.
        m_pHero->SetSize(10.0f, 30.0f, 40.0f);
        m_pHero->SetDimensions(CVector3D(1.0f, 1.0f, 1.0f));
        SComponentMessage nav(CRntString("MOVEMENT"), CRntString("SetSpecificNavigationParameters"), uDirection);
        // The order is radius, then dimensions X, Y and Z: 25, then (50, 120, 60). The Y of 120
        // does not touch the height of 30 given by SetSize.
        nav.m_Parameters.WriteFormat("ffff", 25.0f, 50.0f, 120.0f, 60.0f);
        EXPECT_EQ(m_pMove->OnMessage(nav), E_MESSAGE_HANDLED);
        EXPECT_EQ(m_pHero->GetRadius(), 25.0f);
        EXPECT_EQ(m_pHero->GetBaseRadius(), 25.0f);
        EXPECT_EQ(m_pHero->GetDimensions(), CVector3D(50.0f, 120.0f, 60.0f));
        EXPECT_EQ(m_pHero->GetBaseDimensions(), CVector3D(50.0f, 120.0f, 60.0f));
        EXPECT_EQ(m_pHero->GetHeight(), 30.0f);  // the rest of the size stays
    }
    // Three floats are not enough: nothing changes.
    SComponentMessage shortNav(CRntString("MOVEMENT"), CRntString("SetSpecificNavigationParameters"), E_MESSAGE_SET);
    shortNav.m_Parameters.WriteFormat("fff", 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(m_pMove->OnMessage(shortNav), E_MESSAGE_FAILED);
    // The short stream did hold a radius of 1, yet 25 stays: the four values are applied together
    // or not at all.
    EXPECT_EQ(m_pHero->GetRadius(), 25.0f);
    EXPECT_EQ(m_pHero->GetDimensions(), CVector3D(50.0f, 120.0f, 60.0f));
}

}  // namespace
