// The Quillane AI component: the saved stage at BeginPlay, the grab permission
// "QuillaneCanGrab", its script methods and the stage-change teleport.
#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "game/components/enemies/quillane/QuillaneAIComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/quillane/QuillaneTestWorld.h"
#include "tests/support/ai/TestTarget.h"

using base::global::CRntString;
using base::math::CVector3D;

// A player reaction whose reacting answer a test sets.
class CSetReaction : public CPlayerReactionComponent {
    DECLARE_TYPE(CSetReaction, CPlayerReactionComponent)

public:
    bool IsReacting() override { return m_bReacting; }
    bool m_bReacting = false;
};

DEFINE_TYPE(CSetReaction) {}

namespace {

using QuillaneComponent = QuillaneWorld;

// Asks the boss's AI component directly and reads the answer back as one byte. The 77 gives the
// parameters old content: a handler that appended its answer would leave 77 at the start, where
// the read begins. uAnswer starts at 2, neither yes nor no, and only an exact 1 counts as yes.
bool AskCanGrab(CEntity* pBoss) {
    SComponentMessage query(CRntString("AI"), CRntString("QuillaneCanGrab"), E_MESSAGE_QUERY);
    query.m_Parameters.WriteFormat("i", 77);  // rewound and overwritten
    EXPECT_EQ(CQuillaneAIComponent::Of(pBoss)->OnMessage(query), E_MESSAGE_HANDLED);
    uint8_t uAnswer = 2;
    query.m_Parameters.ReadFormatFromStart("b", &uAnswer);
    return uAnswer == 1;
}

TEST_F(QuillaneComponent, TheSavedStageIsResumedSilently) {
    // Stages 0 to 2 select the preset of the same number; 3 and -1, just outside that range, fall
    // back to preset 0.
    const struct {
        int32_t iSaved;
        int32_t iPreset;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iSaved);
        // The fixture's own SetUp has already run, so each case first tears that world down and
        // starts with a new one. The framework's final TearDown matches the last SetUp here.
        TearDown();
        SetUp();
        // The stage has to be on the blackboard before BeginPlay, which picks the preset from it.
        CGameManager::Get().GetGameBlackboard().SetInt(CRntString("QUILLANE"), CRntString("stage"), c.iSaved);
        Boss(-300.0f);
        m_pAI->BeginPlay();
        EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), c.iPreset);
        // Silent means that the resumed stage leaves no idle action and no preset hook waiting,
        // and the boss stays in "relax".
        EXPECT_TRUE(m_pAI->GetPendingIdleAction().IsEmpty());
        EXPECT_TRUE(m_pAI->GetPendingPresetHook().IsEmpty());
        EXPECT_EQ(Action(), "relax");
    }
    // Without the section at all: stage 0.
    TearDown();
    SetUp();
    Boss(-300.0f)->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 0);
}

TEST_F(QuillaneComponent, AGrabNeedsTheTargetInFrontNearerThan600OnTheGroundAndNotReacting) {
    Boss(0.0f);
    auto* pMovement = Add<CEnemyMovement>(m_pPlayer, "MOVEMENT");
    // The limit is strict and measured along x and z together: 360 and 480 give 129600 + 230400 =
    // 360000, exactly 600 squared, so the grab is refused, while 359 and 479 give 358322 and pass.
    // Yaw 1.57 faces towards greater x, and a target at her own x does not count as in front.
    const struct {
        const char* szName;
        float fBossX;
        float fBossYaw;
        CVector3D vPlayer;
        bool bAirborne;
        bool bCanGrab;
    } cases[] = {
        {"at her own x", 0.0f, 1.57f, {0.0f, 0.0f, 0.0f}, false, false},
        {"at her own x, near in depth", 0.0f, 1.57f, {0.0f, 0.0f, 10.0f}, false, false},
        {"599 in front", -599.0f, 1.57f, {0.0f, 0.0f, 0.0f}, false, true},
        {"600 in front", -600.0f, 1.57f, {0.0f, 0.0f, 0.0f}, false, false},
        {"599 in front facing left", 599.0f, -1.57f, {0.0f, 0.0f, 0.0f}, false, true},
        {"behind her", 300.0f, 1.57f, {0.0f, 0.0f, 0.0f}, false, false},
        {"in front, 600 away along x and z", -360.0f, 1.57f, {0.0f, 0.0f, 480.0f}, false, false},
        {"in front, under 600 away along x and z", -359.0f, 1.57f, {0.0f, 0.0f, 479.0f}, false, true},
        {"in front, rising", -300.0f, 1.57f, {0.0f, 0.0f, 0.0f}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        m_pBoss->StorePosition(CVector3D(c.fBossX, 0.0f, 0.0f));
        m_pBoss->SetDirection(CVector3D(0.0f, c.fBossYaw, 0.0f));
        m_pPlayer->StorePosition(c.vPlayer);
        pMovement->SetAirborne(c.bAirborne);
        EXPECT_EQ(AskCanGrab(m_pBoss), c.bCanGrab);
    }

    // A reaction in progress stops it.
    m_pBoss->StorePosition(CVector3D(-300.0f, 0.0f, 0.0f));
    m_pBoss->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    pMovement->SetAirborne(false);
    auto* pReaction = Add<CSetReaction>(m_pPlayer, "REACTION");
    // The yes before the flag is set shows that the reaction alone causes the no that follows.
    EXPECT_TRUE(AskCanGrab(m_pBoss));
    pReaction->m_bReacting = true;
    EXPECT_FALSE(AskCanGrab(m_pBoss));

    // A target component that holds no target: nothing stops the grab.
    m_pBoss->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    auto* pTarget = Add<CTestTargetComponent>(m_pBoss, "TARGETCOMP");
    pTarget->ForceTarget(nullptr);
    // Two grounds for a no are still in place, the shared x and the reaction in progress, so the
    // yes comes from the missing target.
    EXPECT_TRUE(AskCanGrab(m_pBoss));
}

TEST_F(QuillaneComponent, TheTeleportPutsTheWallOrFiveHundredBetweenThem) {
    Boss(-300.0f);
    AddWall(300.0f);
    // She stands left of him: he goes right, to the wall less his radius; she follows 500 behind.
    EXPECT_TRUE(Call("TeleportOnStageChange", ""));
    // The wall at 300 less his radius of 20 gives 280, and 280 - 500 = -220 is her place. The yaws
    // turn them to face each other.
    EXPECT_FLOAT_EQ(m_pPlayer->GetPosition().x, 280.0f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -220.0f);
    EXPECT_FLOAT_EQ(m_pPlayer->GetDirection().y, -1.57f);
    EXPECT_FLOAT_EQ(m_pBoss->GetDirection().y, 1.57f);

    // She stands right of him, no wall within reach on his left: he moves exactly 500, she only turns.
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    m_pBoss->StorePosition(CVector3D(150.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Call("TeleportOnStageChange", ""));
    // He goes from 0 to -500, away from her, and she keeps her 150, so they end 650 apart.
    EXPECT_FLOAT_EQ(m_pPlayer->GetPosition().x, -500.0f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, 150.0f);
    EXPECT_FLOAT_EQ(m_pPlayer->GetDirection().y, 1.57f);
    EXPECT_FLOAT_EQ(m_pBoss->GetDirection().y, -1.57f);

    // Another format, or a probe: nobody moves.
    EXPECT_FALSE(Call("TeleportOnStageChange", "s", "x"));
    // A null format only asks whether the method exists, so it answers true without running it.
    EXPECT_TRUE(Call("TeleportOnStageChange", nullptr));
    EXPECT_FLOAT_EQ(m_pPlayer->GetPosition().x, -500.0f);

    // Without a scenario (the manager deletes the old one) nothing happens.
    m_pManager->SetScenario(nullptr);
    // The fixture's pointer would otherwise still refer to the deleted scenario.
    m_pScenario = nullptr;
    EXPECT_TRUE(Call("TeleportOnStageChange", ""));
    EXPECT_FLOAT_EQ(m_pPlayer->GetPosition().x, -500.0f);
}

TEST_F(QuillaneComponent, AnimationNoticesAlwaysCountAsHandledWithNoneOrOneText) {
    Boss(-300.0f);
    // The accepted formats are no letters or a single "s"; "si" is refused. Method names are
    // case-sensitive, so "onanimend" is not found.
    const struct {
        const char* szMethod;
        const char* szLetters;
        bool bHandled;
    } cases[] = {
        {"OnAnimStart", "", true},      {"OnAnimStart", "s", true}, {"OnAnimEnd", "", true},
        {"OnAnimEnd", "s", true},       {"OnAnimEnd", "si", false}, {"onanimend", "s", false},
        {"OnAnimStart", nullptr, true},
    };
    for (const auto& c : cases) {
        // The null letters are replaced before the text is joined, because adding a null pointer
        // to a std::string is undefined.
        SCOPED_TRACE(std::string(c.szMethod) + "/" + (c.szLetters != nullptr ? c.szLetters : "(probe)"));
        EXPECT_EQ(Call(c.szMethod, c.szLetters, "relax"), c.bHandled);
    }
}

}  // namespace
