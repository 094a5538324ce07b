// The movement's component messages.
#include <gtest/gtest.h>

#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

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
    SComponentMessage query(CRntString("MOVEMENT"), CRntString("originpos"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pMove->OnMessage(query), E_MESSAGE_HANDLED);
    const CVector3D* pAnswer = nullptr;
    query.m_Parameters.ReadFormatFromStart("o", &pAnswer);
    EXPECT_EQ(pAnswer, &m_pMove->GetPreviousPosition());

    const CVector3D vNew(7.0f, 8.0f, 9.0f);
    SComponentMessage set(CRntString("MOVEMENT"), CRntString("OriginPos"), E_MESSAGE_SET);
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
    m_pMove->SetMoveDirection(CVector3D(0.6f, 0.0f, 0.8f));
    dir.m_Parameters.WriteFormat("f", -2.0f);
    EXPECT_EQ(m_pMove->OnMessage(dir), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pMove->GetMoveDirection(), CVector3D(-2.0f, 0.0f, 0.8f));  // not renormalised

    SComponentMessage params(CRntString("MOVEMENT"), CRntString("SetExtraZDepthParams"), E_MESSAGE_SET);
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
    EXPECT_EQ(m_pMove->OnMessage(speed), E_MESSAGE_FAILED);  // no value

    SComponentMessage other(CRntString("MOVEMENT"), CRntString("NoSuchMessage"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pMove->OnMessage(other), E_MESSAGE_NOT_HANDLED);
}

TEST_F(MovementMessages, ConfrontedToRewindsAndAnswersForTheNamedEntity) {
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CTestEntity* pFoe = MakeEntity("Foe", parts);
    pFoe->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));
    m_pMove->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    MovementOf(pFoe)->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));

    SComponentMessage query(CRntString("MOVEMENT"), CRntString("ConfrontedTo"), E_MESSAGE_QUERY);
    query.m_Parameters.WriteFormat("s", "Foe");
    EXPECT_EQ(m_pMove->OnMessage(query), E_MESSAGE_HANDLED);
    uint8_t uAnswer = 0;
    EXPECT_EQ(query.m_Parameters.ReadFormatFromStart("b", &uAnswer), 1u);
    EXPECT_EQ(uAnswer, m_pMove->FacesOppositeTo(CRntString("Foe")) ? 1 : 0);
    EXPECT_EQ(uAnswer, 1);
}

}  // namespace
