// The reaction registry and its walk, and the player's and the past self's
// blocks, dodges and stomps.
#include <gtest/gtest.h>

#include <vector>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/life/reactions/AurecReactionComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/life/reactions/ReactionRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/camera/input/PlayerTestWorld.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;

namespace {

// Reactions that record each warning and may act on the registry from inside it.
class CTestReaction : public CPlayerReactionComponent {
    DECLARE_TYPE(CTestReaction, CPlayerReactionComponent)
public:
    // The order matters: the warning is recorded first, so a reaction that destroys itself still
    // appears in the list, and the deletion comes last because no member may be read once "this"
    // is gone.
    void React(CEntity*, int32_t, bool, float, bool, bool, bool) override {
        s_seen.push_back(this);
        if (m_pDisable != nullptr) m_pDisable->SetEnabled(false);
        if (m_pDestroy != nullptr) base::mem::Delete(m_pDestroy);
    }
    // Neither pointer owns its target, and null means no action. A test that sets m_pDestroy must
    // also empty that reaction's slot in m_apReactions, or TearDown deletes it a second time.
    CReactionComponent* m_pDisable = nullptr;
    CReactionComponent* m_pDestroy = nullptr;
    // Shared by all instances, so it gives the order of one walk across the registry. The pointers
    // serve only for identity checks and may refer to reactions already deleted; clear it before
    // each walk that is checked.
    static std::vector<CReactionComponent*> s_seen;
};
std::vector<CReactionComponent*> CTestReaction::s_seen;

// Sends one warning through the registry's own walk. The neutral arguments don't matter, since
// CTestReaction ignores them.
void WarnAll() {
    CReactionRegistry::ForEach([](CReactionComponent* p) { p->React(nullptr, 0, false, 0.0f, false, false, false); });
}

// Holds four reactions that are created but not yet listed: a reaction enters the registry through
// Initialize, which each test calls on the ones it needs.
class ReactionRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        CTestReaction::s_seen.clear();
        for (auto*& p : m_apReactions) p = base::mem::New<CTestReaction>(base::mem::E_ALLOC_LOGIC);
    }
    void TearDown() override {
        for (CTestReaction* p : m_apReactions) base::mem::Delete(p);
        CReactionRegistry::Clear();
    }
    CTestReaction* m_apReactions[4] = {};
};

// Makes the hero during SetUp. A test that has to put something in place before the hero exists
// uses PlayerWorld directly and calls MakeHero itself.
class PlayerReactionTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        MakeHero(kHeroClass);
    }
    bool Is(const char* szAction) const { return m_pAnim->IsCurrentAction(CRntString(szAction)); }
};

using ReactionTestNoHero = PlayerWorld;

// A floor at height 0.
const char* const kFloor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

// Turns the text into a collision file in memory and loads it with the game's reader, so the
// polygons take the same path as level data. The steps use EXPECT, so a failure is reported but a
// scenario still comes back. The caller owns it and must delete it.
CScenario* MakeScenario(const std::string& sCollisionSource) {
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::ParseCollisionSource(sCollisionSource, &parsed, &error)) << error;
    EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    auto* pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Writing leaves the position at the end of the data; the reader has to start at the first
    // byte.
    file.Seek(0, 0);
    EXPECT_TRUE(ReadCollisionData(file, pScenario->GetPolygons(), pScenario));
    pScenario->BuildSpatialNodes();
    return pScenario;
}

}  // namespace

// Created by name: linked through this reference.
extern const CType* const g_pReactionTestModelType;
// Nothing reads this pointer. Its initializer refers to the component's type, which keeps that
// code in the linked program, and the extern declaration above gives the constant external
// linkage, as a namespace-scope const would otherwise be internal.
const CType* const g_pReactionTestModelType = CModelUpdaterComponent::GetStaticType();

DEFINE_TYPE(CTestReaction) {}

TEST_F(ReactionRegistryTest, EachReactionIsListedOnceInOrder) {
    CTestReaction* a = m_apReactions[0];
    CTestReaction* b = m_apReactions[1];
    a->Initialize();
    b->Initialize();
    // Initializing a listed reaction again must not add a second entry: two of the four reactions
    // are listed, and the count stays 2.
    a->Initialize();
    EXPECT_EQ(CReactionRegistry::GetCount(), 2);
    // Each round takes a out and appends it at the tail: {a, b} becomes {b}, then {b, a}. The
    // second round ends in the same order, which the walk below confirms.
    for (int32_t i = 0; i < 2; ++i) {
        a->SetEnabled(false);
        a->SetEnabled(true);
    }
    EXPECT_EQ(CReactionRegistry::GetCount(), 2) << "toggled twice, listed once";
    WarnAll();
    EXPECT_EQ(CTestReaction::s_seen, (std::vector<CReactionComponent*>{b, a})) << "insertion order";
    b->SetEnabled(false);
    a->SetEnabled(false);
    EXPECT_EQ(CReactionRegistry::GetCount(), 0);
    // Both ends are checked because a count of 0 alone would not reveal a head or tail still
    // pointing at an unlisted reaction.
    EXPECT_EQ(CReactionRegistry::GetList().GetHead(), nullptr);
    EXPECT_EQ(CReactionRegistry::GetList().GetTail(), nullptr);
}

TEST_F(ReactionRegistryTest, AWalkSurvivesReactionsThatUnlistOrDestroyEntries) {
    for (CTestReaction* p : m_apReactions) p->Initialize();
    CTestReaction* a = m_apReactions[0];
    CTestReaction* b = m_apReactions[1];
    CTestReaction* c = m_apReactions[2];
    CTestReaction* d = m_apReactions[3];
    // a disables the next entry, b itself, c destroys the last one.
    a->m_pDisable = b;
    c->m_pDestroy = d;
    // The walk deletes d, so its slot is emptied beforehand to keep TearDown away from it.
    m_apReactions[3] = nullptr;
    WarnAll();
    EXPECT_EQ(CTestReaction::s_seen, (std::vector<CReactionComponent*>{a, c}))
        << "entries gone before their turn are skipped";
    // a and c remain: b left when it was disabled, d when it was destroyed.
    EXPECT_EQ(CReactionRegistry::GetCount(), 2);

    // Disabling the entry being visited, then destroying it.
    CTestReaction::s_seen.clear();
    // Here a unlists itself during its own turn, and the walk must still reach c.
    a->m_pDisable = a;
    // d is already deleted, so c must forget it before the next walk or it would delete it again.
    c->m_pDestroy = nullptr;
    WarnAll();
    EXPECT_EQ(CTestReaction::s_seen, (std::vector<CReactionComponent*>{a, c}));
    EXPECT_FALSE(CReactionRegistry::Contains(a));
    CTestReaction::s_seen.clear();
    // c is now the only entry and deletes itself inside its own callback, so the walk may not
    // touch the visited entry afterwards.
    c->m_pDestroy = c;
    m_apReactions[2] = nullptr;
    WarnAll();
    EXPECT_EQ(CReactionRegistry::GetCount(), 0);
}

TEST_F(PlayerReactionTest, BlocksOnTheGroundAndInTheAir) {
    EXPECT_TRUE(CReactionRegistry::Contains(m_pReaction)) << "listed by Initialize";
    // Cleared first, so that finding it set after the block proves StartBlock did it.
    m_pReaction->SetAirDodgeAvailable(false);
    EXPECT_TRUE(m_pReaction->StartBlock());
    EXPECT_TRUE(Is("block"));
    EXPECT_TRUE(m_pReaction->IsAirDodgeAvailable()) << "a ground block re-arms the air moves";
    EXPECT_TRUE(m_pReaction->EndBlock());
    EXPECT_TRUE(Is("blockend"));
    EXPECT_FALSE(m_pReaction->IsBlocking());
    EXPECT_FALSE(m_pReaction->EndBlock()) << "no block to end";

    m_pMovement->SetAirborne(true);
    m_pMovement->m_fTimeOnAir = 0.2f;
    EXPECT_FALSE(m_pReaction->StartBlock()) << "too early in the air";
    // The required time in the air lies between the refused 0.2 and this accepted 0.3.
    m_pMovement->m_fTimeOnAir = 0.3f;
    EXPECT_TRUE(m_pReaction->StartBlock());
    EXPECT_TRUE(Is("airblock"));
    EXPECT_TRUE(m_pReaction->IsAirBlockUsed());
    EXPECT_FALSE(m_pReaction->IsAirBlockAvailable());
    Play("relax");
    EXPECT_TRUE(m_pReaction->StartBlock()) << "air blocks are not limited";
    EXPECT_FALSE(m_pReaction->IsAirBlockUsed()) << "only the first one counts";

    // Ending it standing still vertically pushes the player down.
    EXPECT_TRUE(m_pReaction->EndBlock());
    EXPECT_TRUE(Is("airblockend"));
    EXPECT_TRUE(m_pReaction->IsBlocking()) << "\"airblockend\" counts as blocking";
    EXPECT_FLOAT_EQ(m_pMovement->GetImpulseVelocity().y, -100.0f);

    m_pReaction->SetBlockEnabled(false);
    Play("relax");
    EXPECT_FALSE(m_pReaction->StartBlock());
    // Blocking is allowed again so that the next refusal can come only from the "magnetic" action.
    m_pReaction->SetBlockEnabled(true);
    Play("magnetic");
    EXPECT_FALSE(m_pReaction->StartBlock());
}

TEST_F(PlayerReactionTest, DodgesAndTheirQueries) {
    EXPECT_TRUE(m_pReaction->CanDodge(true));
    // An open counter window refuses the forward dodge but leaves the backward one free.
    m_pAttack->ForceCounterWindow(0.5f);
    EXPECT_FALSE(m_pReaction->CanDodge(true)) << "the counter window is open";
    EXPECT_TRUE(m_pReaction->CanDodge(false));
    EXPECT_FALSE(m_pMovement->IsDodging());
    EXPECT_TRUE(m_pReaction->Dodge(false, false));
    EXPECT_TRUE(Is("dodgeb"));
    EXPECT_FALSE(m_pReaction->Dodge(false, false)) << "already playing";
    EXPECT_TRUE(m_pReaction->IsDodging());
    EXPECT_TRUE(m_pMovement->IsDodging());
    SComponentMessage query(CRntString("REACTION"), CRntString("IsDodging"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pReaction->OnMessage(query), E_MESSAGE_HANDLED);
    uint8_t uAnswer = 0;
    // The answer comes back in the query's own parameters, hence the read from the start. uAnswer
    // begins at 0, so the 1 must have been written by the handler.
    query.m_Parameters.ReadFormatFromStart("b", &uAnswer);
    EXPECT_EQ(uAnswer, 1);
    SComponentMessage other(CRntString("REACTION"), CRntString("Unknown"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pReaction->OnMessage(other), E_MESSAGE_NOT_HANDLED);

    // One air dodge per stay in the air, used up even when the request fails.
    m_pMovement->SetAirborne(true);
    EXPECT_TRUE(m_pReaction->Dodge(true, true));
    EXPECT_TRUE(Is("airdodgef"));
    // The forward air dodge uses up the backward one too; both directions share one allowance
    // until OnLanded.
    EXPECT_FALSE(m_pReaction->CanDodge(false));
    m_pReaction->OnLanded();
    EXPECT_TRUE(m_pReaction->CanDodge(false));
}

TEST_F(PlayerReactionTest, ReactsWhileTheActionHoldsTheBackDodgeOrIsTheFrontDodge) {
    struct SCase {
        const char* szAction;
        bool bReacting;
    } const cases[] = {
        {"block", false},
        {"dodgef", true},
        {"dodgeb", true},
        {"stomp", false},
        // The back dodge's name inside another action counts; the front dodge only as itself.
        {"airdodgeb", true},
        {"airdodgef", false},
    };
    for (const SCase& c : cases) {
        // An action missing from the class must end the test here, as the check below would
        // otherwise judge whatever was playing before.
        ASSERT_NE(m_pAnim->SetAction(CRntString(c.szAction), true, false, false), nullptr) << c.szAction;
        EXPECT_EQ(m_pReaction->IsReacting(), c.bReacting) << c.szAction;
    }
}

TEST_F(PlayerReactionTest, StompsNeedTheAirAndAFloorInRange) {
    EXPECT_FALSE(m_pReaction->CanStomp()) << "on the ground";
    CScenario* pScenario = MakeScenario(kFloor);
    m_pHero->SetScenario(pScenario);
    AddComponent("CModelUpdaterComponent", "MODELUPDATER");
    m_pHero->UpdateComponentCache();
    m_pMovement->SetAirborne(true);
    struct SCase {
        float fHeight;
        bool bStomp;
    };
    // 1200 is beyond the 1000 probe; the range is open at both ends.
    const SCase cases[] = {{1200.0f, false}, {300.0f, false}, {301.0f, true}, {1199.0f, false}};
    for (const SCase& c : cases) {
        // Clears the refusal left by the previous case. Without it the false at 300 would carry
        // over and 301 would fail as well.
        m_pReaction->OnLanded();
        m_pHero->StorePosition(base::math::CVector3D(0.0f, c.fHeight, 0.0f));
        EXPECT_EQ(m_pReaction->CanStomp(), c.bStomp) << c.fHeight;
    }
    // 500 is well inside the range, so this refusal can only be left over from the case at 1199.
    m_pHero->StorePosition(base::math::CVector3D(0.0f, 500.0f, 0.0f));
    EXPECT_FALSE(m_pReaction->CanStomp()) << "a refusal holds until a landing";
    m_pReaction->OnLanded();
    EXPECT_TRUE(m_pReaction->CanStomp());
    // The result is false even though the stomp starts, so the playing action is what shows
    // success.
    EXPECT_FALSE(m_pReaction->Stomp());
    EXPECT_TRUE(Is("stomp"));
    // The hero outlives the scenario, so it is detached before the scenario is deleted.
    m_pHero->SetScenario(nullptr);
    base::mem::Delete(pScenario);
}

TEST_F(ReactionTestNoHero, ThePastSelfWaitsForItsTutorials) {
    // Supplies just a blackboard: lookups find no entity and destroy requests do nothing. It lives
    // on this test's stack, so it must be uninstalled before the test returns.
    class CBlackboardRegistry final : public IEntityRegistry {
    public:
        void DestroyEntity(CEntity*) override {}
        CEntity* FindEntity(const CRntString&) const override { return nullptr; }
        CBlackboard* GetCurrentGameBlackboard() override { return &m_Blackboard; }
        CBlackboard m_Blackboard;
    } registry;
    IEntityRegistry::Install(&registry);
    MakeHero(kHeroClass, "CAurecReactionComponent");
    // With an empty blackboard both moves are refused: a missing entry counts as a tutorial not
    // done.
    EXPECT_FALSE(m_pReaction->StartBlock());
    EXPECT_FALSE(m_pReaction->CanDodge(true));
    registry.m_Blackboard.SetBool(CRntString("INTROTUTORIAL"), CRntString("BlockTutorialSucceeded"), true);
    EXPECT_TRUE(m_pReaction->StartBlock());
    // The two entries are independent; finishing the block tutorial does not unlock the dodge.
    EXPECT_FALSE(m_pReaction->CanDodge(true));
    // An entry that exists but holds false refuses just like a missing one.
    registry.m_Blackboard.SetBool(CRntString("INTROTUTORIAL"), CRntString("DodgeTutorialSucceeded"), false);
    EXPECT_FALSE(m_pReaction->CanDodge(true));
    registry.m_Blackboard.SetBool(CRntString("INTROTUTORIAL"), CRntString("DodgeTutorialSucceeded"), true);
    EXPECT_TRUE(m_pReaction->CanDodge(true));
    // The hero goes while the registry is still installed, and the pointer is then emptied so that
    // no later cleanup uses a deleted entity.
    base::mem::Delete(m_pHero);
    m_pHero = nullptr;
    IEntityRegistry::Install(nullptr);
}
