// The special lives and the reward drop: a breakable item walking down its
// states (an action, then a pooled class in its place), its clamped hits and
// the guarded state list; the decoy succubus behind its shield; the past-self
// character's tutorials; DropReward's reward above the floor and its shared
// count of chance rewards.
#include <lua.hpp>

#include <string>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/AurecLifeComponent.h"
#include "game/components/life/FakeSuccubusLife.h"
#include "game/components/life/ItemLifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/life/items/PickableRewards.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/combat/magic/MagicTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/life/TestLife.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;
using SDamageInfo = CLifeComponent::SDamageInfo;

// A player attack that may use its secondary weapons (the rewards ask it).
class CArmedAttack : public CPlayerAttackComponent {
    DECLARE_TYPE(CArmedAttack, CPlayerAttackComponent)
public:
    // The argument is ignored, so m_bArmed alone answers for every weapon asked about.
    bool CanUseSecondary(int32_t) const override { return m_bArmed; }
    // Armed from the start, so the fixture's hero can receive rewards; the chance-reward test
    // clears this as its last step to show that nothing drops then.
    bool m_bArmed = true;
};
DEFINE_TYPE(CArmedAttack) {}

// A reaction whose block and dodge the test sets.
class CSetReaction : public CReactionComponent {
    DECLARE_TYPE(CSetReaction, CReactionComponent)
public:
    void React(CEntity*, int32_t, bool, float, bool, bool, bool) override {}
    // The reaction reports a block in every action, so in the past-self tests it is the current
    // action's own track that decides: "stand" lets a hit through, "guard" stops it.
    bool IsBlocking() override { return m_bBlocking; }
    bool StartBlock() override { return false; }
    bool EndBlock() override { return false; }
    float GetTimeSinceBlockStart() override { return 0.0f; }
    float GetTimeSinceBlockEnd() override { return 0.0f; }
    bool IsDodging() override { return false; }
    bool CanDodge(bool) override { return false; }
    bool Dodge(bool, bool) override { return false; }
    bool m_bBlocking = true;
};
DEFINE_TYPE(CSetReaction) {}

namespace {

// The action names are the ones the breakable state lists refer to: a state named "cracked" asks
// for the second action here.
const char* const kCrateClass = R"(
class Crate
anim idle 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim cracked 30 "" 1 1 0 0 0.1 0 0 "" DEFAULT
)";

// The class that takes the crate's place. It declares "idle" first, so finding it in "break" shows
// that the action was requested when the pieces appeared.
const char* const kPiecesClass = R"(
class CratePieces
prop Pooleable b 1
component ANIMATION CAnimationComponent 1 0
anim idle 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim break 30 "" 2 0 0 0 0.1 0 0 "" DEFAULT
)";

// Creates a component, gives it its key and attaches it to the entity. It does not bind siblings:
// the caller runs BindSiblings over the components once the whole set is attached, because one
// bound earlier could not find those added after it.
template <class T>
T* Add(CEntity* pEntity, const char* szKey) {
    T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
    p->Setup(CRntString(szKey), 0, 0.0f);
    pEntity->AddComponent(p);
    pEntity->UpdateComponentCache();
    return p;
}

// A seed whose first draw of RandomRange (0, 1) lies in [fLow, fHigh].
uint32_t SeedForDraw(float fLow, float fHigh) {
    // Tries seeds in turn, reseeding for each so that the draw depends on the seed alone. The
    // search itself uses up the matching draw, so a caller must pass the returned seed to SRand
    // again just before the code it wants to steer.
    for (uint32_t uSeed = 1; uSeed < 100000; ++uSeed) {
        base::math::SRand(uSeed);
        const float r = base::math::RandomRange(0.0f, 1.0f);
        if (r >= fLow && r <= fHigh) return uSeed;
    }
    // The failure is recorded without stopping the test, since a function with a return value
    // cannot use a fatal assertion; the 1 is only there to return something.
    ADD_FAILURE() << "no seed";
    return 1;
}

// The game's current scenario: a floor at y 0 from x -3000 to 3000; classes registered by source.
class SpecialLifeTest : public magic_test::MagicWorld {
protected:
    void SetUp() override {
        MagicWorld::SetUp();
        // The stubs append to the script's global log, which TakeLog reads, so a test can check
        // both which calls came and in what order.
        ASSERT_EQ(luaL_dostring(g_pScriptState,
                                "Sound = { BlockSound = function(v) log = log .. 'block;' end }\n"
                                "CrateNs = { OnItemDropped = function(n) log = log .. 'dropped ' .. n .. ';' end }\n"),
                  0);
        // Two triangles sharing the edge between vertices 1 and 2 make one rectangle, 6000 wide in
        // x and 2000 deep in z, all at height 0.
        const std::string sFloor =
            "vertex -3000 0 -1000\nvertex -3000 0 1000\nvertex 3000 0 -1000\nvertex 3000 0 1000\n"
            "polygon 0 1 2 Ground \"\"\npolygon 2 1 3 Ground \"\"\n";
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        // The floor goes from text to the binary collision format and is read back from it below,
        // so the scenario gets its polygons through the same reader as a file would give them.
        ASSERT_TRUE(tools::level::ParseCollisionSource(sFloor, &parsed, &error)) << error;
        ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        // Writing leaves the position at the end of the data; the reader has to start from the
        // beginning.
        file.Seek(0, 0);
        ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
        // The nodes are built from the polygons, so this has to follow the read.
        m_pScenario->BuildSpatialNodes();
        CGameManager::GetInstance()->SetScenario(m_pScenario);
        // The reward count and the last reward time are shared by all drops and outlive a test, so
        // they are reset here and again in TearDown; otherwise three rewards in one test could
        // block the first in the next.
        pickable_rewards::ResetRewardClock();
        // Only the crate's class is kept in a field, since MakeCrate sets it directly; the others
        // are found by name through the class manager.
        m_pCrateClass = Register(kCrateClass);
        Register(kPiecesClass);
        Register("class Ammo\n");
        MakeArmedHero();
    }
    void TearDown() override {
        pickable_rewards::ResetRewardClock();
        // The order matters: the pool and the entities waiting for destruction go first, then the
        // scenario, and the class manager after them, because crates hold a pointer to their
        // class.
        CEntityPoolManager::DestroyInstance();
        CGameManager::GetInstance()->DestroyPendingEntities();
        // The game manager owns its scenario.
        CGameManager::GetInstance()->SetScenario(nullptr);
        CCharClassManager::DestroyInstance();
        MagicWorld::TearDown();
    }
    // Loads a class from its source text and files it under its own name. A source that fails to
    // load records a failure and gives null, which is not registered; a caller using the result
    // must expect that.
    CCharClass* Register(const char* szSource) {
        CCharClass* pClass = test_support::LoadClassSource(szSource);
        EXPECT_NE(pClass, nullptr) << szSource;
        if (pClass != nullptr) CCharClassManager::GetInstance()->RegisterCharClass(pClass->GetName(), pClass);
        return pClass;
    }
    // "Hero", the player at depth 40 with an inventory and an armed attack.
    void MakeArmedHero() {
        CEntity* pHero = CGameManager::GetInstance()->CreateEntity("Hero", true);
        Add<CInventoryComponent>(pHero, "INVENTORY");
        m_pArmed = Add<CArmedAttack>(pHero, "ATTACK");
        // Both components are attached by now, so each can find the other.
        for (CComponent* p : pHero->GetComponents()) p->BindSiblings();
        // The depth of 40 differs from the crates' 0, which lets the reward tests tell the
        // player's depth from that of the broken item.
        pHero->StorePosition(CVector3D(0.0f, 0.0f, 40.0f));
        CGameManager::GetInstance()->MarkAsPlayer(pHero);
        m_pHero = pHero;
    }
    // "Crate01": an item of 100 life with an animation of the crate's actions, a box of 100
    // standing on the floor at (500, 0, 0).
    CItemLifeComponent* MakeCrate(const char* szName = "Crate01") {
        CEntity* pCrate = CGameManager::GetInstance()->CreateEntity(szName, true);
        pCrate->SetCharClass(m_pCrateClass, m_pCrateClass->GetName());
        auto* pAnimation = Add<CAnimationComponent>(pCrate, "ANIMATION");
        // The actions come from the class, so the class has to be set on the entity before this,
        // and SetAction can find "idle" only after it.
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetAction(CRntString("idle"), true, false, false);
        auto* pItem = Add<CItemLifeComponent>(pCrate, "LIFE");
        for (CComponent* p : pCrate->GetComponents()) p->BindSiblings();
        base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
        // The life's parameter record is a single float, the 100 life that the damage figures in
        // the tests are counted from.
        params.WriteFormat("f", 100.0f);
        pItem->SetParams(params);
        pCrate->SetDimensions(CVector3D(100.0f, 100.0f, 100.0f));
        pCrate->StorePosition(CVector3D(500.0f, 0.0f, 0.0f));
        m_pScenario->AddEntity(pCrate);
        return pItem;
    }
    // Delivers a set message straight to the component under its own key and returns the handler's
    // result. The parameters are rewound because the caller has just written them and the position
    // stands after the last field.
    static int32_t Send(CComponent* pComponent, const char* szName, base::file::CRntFile& data) {
        SComponentMessage message(pComponent->GetKey(), CRntString(szName), E_MESSAGE_SET);
        message.m_Parameters = data;
        message.m_Parameters.Seek(0, 0);
        return pComponent->OnMessage(message);
    }
    // Only the damage is filled in; the other fields keep their defaults. The default strength is
    // within what the "guard" action holds, so a test that wants to break through has to build its
    // own SDamageInfo.
    static int32_t Hit(CLifeComponent* pLife, float fDamage) {
        SDamageInfo info;
        info.m_fDamage = fDamage;
        return pLife->ReceiveHit(info);
    }
    // The entity of the name, once the frame has filed the new ones.
    static CEntity* Find(const CRntString& sName) {
        CGameManager::GetInstance()->FileLooseEntities();
        return IEntityRegistry::Get().FindEntity(sName);
    }
    // An entity without an animation gives an empty name, so a comparison with an action name
    // fails in the test instead of reading through null.
    static std::string ActionOf(const CEntity* pEntity) {
        CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
        return pAnimation != nullptr ? pAnimation->GetCurrentActionName().CStr() : "";
    }

    CScenario* m_pScenario = nullptr;
    CCharClass* m_pCrateClass = nullptr;
    CArmedAttack* m_pArmed = nullptr;
};

// ---- The breakable item

TEST_F(SpecialLifeTest, AnItemWalksDownItsStatesAndIsReplacedByItsPiecesAtTheLast) {
    // The pool gets its entity before the crate breaks. Later the pool is expected to count one
    // entity still, no longer free, which means the replacement used this one.
    CEntityPoolManager::GetInstance()->AddPooledEntity(CRntString("CratePieces"), CRntString("CratePieces"));
    CItemLifeComponent* pItem = MakeCrate();
    CEntity* pCrate = pItem->GetOwner();
    base::file::CRntFile states(base::mem::E_ALLOC_LOGIC);
    // Given out of order: the list keeps descending ratio.
    states.WriteFormat("ifsfsfs", 3, 0.0f, ">Crate>Pieces", 1.0f, "idle", 0.5f, "cracked");
    ASSERT_EQ(Send(pItem, "SetBreakableStateDefs", states), E_MESSAGE_HANDLED);
    ASSERT_EQ(pItem->GetBreakableStates().GetCount(), 3u);
    EXPECT_FLOAT_EQ(pItem->GetBreakableStates()[0].m_fLifeRatio, 1.0f);
    EXPECT_FLOAT_EQ(pItem->GetBreakableStates()[1].m_fLifeRatio, 0.5f);
    EXPECT_FLOAT_EQ(pItem->GetBreakableStates()[2].m_fLifeRatio, 0.0f);
    // Starts again from "idle", so that "cracked" below can only come from the hit.
    CAnimationComponent::Of(pCrate)->SetAction(CRntString("idle"), true, false, false);

    // 100 - 60 leaves 40, a ratio of 0.4: below the 0.5 state and still above the 0.0 one, so the
    // middle state applies.
    EXPECT_EQ(Hit(pItem, 60.0f), CLifeComponent::E_HIT_TAKEN);
    EXPECT_FLOAT_EQ(pItem->GetCurrentLife(), 40.0f);
    EXPECT_EQ(ActionOf(pCrate), "cracked") << "the 0.5 state's action";
    EXPECT_FALSE(pCrate->IsFrozen());
    // Down to 30, a ratio of 0.3, which lies in the same band between 0.5 and 0.0.
    EXPECT_EQ(Hit(pItem, 10.0f), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(ActionOf(pCrate), "cracked") << "still the same state: nothing requested";

    // 50 is more than the 30 left, so the ratio ends at 0 and the last state, the replacing class,
    // is reached together with death.
    EXPECT_EQ(Hit(pItem, 50.0f), CLifeComponent::E_HIT_TAKEN);
    EXPECT_TRUE(pItem->IsDead());
    EXPECT_TRUE(pCrate->IsFrozen()) << "the item is removed";
    CEntityPoolManager::TPool* pPool = CEntityPoolManager::GetInstance()->FindPool(CRntString("CratePieces"));
    ASSERT_NE(pPool, nullptr);
    ASSERT_EQ(pPool->GetCount(), 1);
    const CEntityPoolManager::SPooledEntity& pieces = pPool->GetHead()->m_value;
    EXPECT_FALSE(pieces.m_bFree) << "every '>' taken out names the class";
    EXPECT_EQ(pieces.m_pEntity->GetPosition(), CVector3D(500.0f, 0.0f, 0.0f));
    // The pieces are turned by a varying yaw, so only its range can be checked.
    const float fYaw = pieces.m_pEntity->GetDirection().y;
    EXPECT_GE(fYaw, 0.0f);
    EXPECT_LE(fYaw, CItemLifeComponent::kMaxReplaceYaw);
    EXPECT_EQ(ActionOf(pieces.m_pEntity), "break");

    // The component still exists after the break, as the crate is frozen and not yet destroyed, so
    // a late hit can reach it and has to be turned away.
    EXPECT_EQ(Hit(pItem, 10.0f), CLifeComponent::E_HIT_REFUSED) << "a disabled or dead item takes nothing more";
}

TEST_F(SpecialLifeTest, NoHitTakesMoreThanTheMaxImpactDamage) {
    CItemLifeComponent* pItem = MakeCrate();
    base::file::CRntFile cap(base::mem::E_ALLOC_LOGIC);
    cap.WriteFormat("f", 25.0f);
    ASSERT_EQ(Send(pItem, "SetMaxImpactDamage", cap), E_MESSAGE_HANDLED);
    struct SCase {
        float fDamage;
        float fAfter;
    };
    // The cases run on one crate and add up, so their order matters. With the cap of 25, the 80
    // counts as 25 (100 to 75), the 10 passes whole (75 to 65), and the 25, exactly at the cap,
    // also passes whole (65 to 40).
    const SCase cases[] = {{80.0f, 75.0f}, {10.0f, 65.0f}, {25.0f, 40.0f}};
    for (const SCase& c : cases) {
        Hit(pItem, c.fDamage);
        EXPECT_FLOAT_EQ(pItem->GetCurrentLife(), c.fAfter) << c.fDamage;
    }
    // Ignoring hits is stronger than the cap: the hit is refused outright and the life stays at
    // the 40 left by the last case.
    pItem->SetHitsIgnored(true);
    EXPECT_EQ(Hit(pItem, 10.0f), CLifeComponent::E_HIT_REFUSED);
    EXPECT_FLOAT_EQ(pItem->GetCurrentLife(), 40.0f);
}

TEST_F(SpecialLifeTest, TheStateListStopsAtTheEndOfItsDataWhateverItsCount) {
    CItemLifeComponent* pItem = MakeCrate();
    base::file::CRntFile states(base::mem::E_ALLOC_LOGIC);
    // The count claims two billion entries while the data holds two. The reader has to be bounded
    // by the data, and neither loop nor allocate by the count.
    states.WriteFormat("ifsfs", 2000000000, 0.5f, "cracked", 1.0f, "idle");
    ASSERT_EQ(Send(pItem, "SetBreakableStateDefs", states), E_MESSAGE_HANDLED);
    ASSERT_EQ(pItem->GetBreakableStates().GetCount(), 2u);
    // "idle" was written second but has the higher ratio, 1.0 against 0.5, so it comes first.
    EXPECT_EQ(pItem->GetBreakableStates()[0].m_sName, CRntString("idle"));

    // A second list replaces the first; a half entry at the end is dropped.
    base::file::CRntFile shorter(base::mem::E_ALLOC_LOGIC);
    // Two entries are announced, but the second has a ratio of 0.75 and no name, so only "low" can
    // be kept.
    shorter.WriteFormat("ifsf", 2, 0.25f, "low", 0.75f);
    Send(pItem, "SetBreakableStateDefs", shorter);
    ASSERT_EQ(pItem->GetBreakableStates().GetCount(), 1u);
    EXPECT_EQ(pItem->GetBreakableStates()[0].m_sName, CRntString("low"));

    // A record without even a count is valid input: it leaves an empty list and does not keep the
    // previous one.
    base::file::CRntFile empty(base::mem::E_ALLOC_LOGIC);
    Send(pItem, "SetBreakableStateDefs", empty);
    EXPECT_EQ(pItem->GetBreakableStates().GetCount(), 0u);

    // Equal ratios: the newer goes first.
    pItem->AddBreakableState(0.5f, CRntString("first"));
    pItem->AddBreakableState(0.5f, CRntString("second"));
    EXPECT_EQ(pItem->GetBreakableStates()[0].m_sName, CRntString("second"));
}

TEST_F(SpecialLifeTest, TheItemsRecordsGiveTheDropChanceAndTheAmmoClass) {
    CItemLifeComponent* pItem = MakeCrate();
    base::file::CRntFile scenario(base::mem::E_ALLOC_LOGIC);
    // In order: the drop chance, a second value that goes with it, and the model variant.
    scenario.WriteFormat("ffi", 0.25f, 7.0f, 2);
    pItem->SetScenarioParams(scenario);
    EXPECT_FLOAT_EQ(pItem->GetDropChance(), 0.25f);
    EXPECT_FLOAT_EQ(pItem->GetSecondScenarioValue(), 7.0f);
    EXPECT_EQ(pItem->GetModelVariant(), 2);
    base::file::CRntFile shortRecord(base::mem::E_ALLOC_LOGIC);
    // The two floats are read as a pair or not at all, so the 0.9 must not replace the chance of
    // 0.25 already set.
    shortRecord.WriteFormat("f", 0.9f);
    pItem->SetScenarioParams(shortRecord);
    EXPECT_FLOAT_EQ(pItem->GetDropChance(), 0.25f) << "half a pair reads nothing";

    base::file::CRntFile ammo(base::mem::E_ALLOC_LOGIC);
    // Two class names are sent, and the first is the one kept as the ammo class.
    ammo.WriteFormat("ss", "Ammo", "Other");
    ASSERT_EQ(Send(pItem, "SetAmmoCharclasses", ammo), E_MESSAGE_HANDLED);
    EXPECT_EQ(pItem->GetAmmoClass(), CRntString("Ammo"));
    base::file::CRntFile maxLife(base::mem::E_ALLOC_LOGIC);
    maxLife.WriteFormat("f", 50.0f);
    // MaxLife is not one of the item's own messages; it has to reach the base life through the
    // item's handler, so an override that swallowed unknown names would fail here.
    EXPECT_EQ(Send(pItem, "MaxLife", maxLife), E_MESSAGE_HANDLED) << "the life's own messages pass";
    EXPECT_FLOAT_EQ(pItem->GetMaxLife(), 50.0f);
}

TEST_F(SpecialLifeTest, ABrokenItemDropsItsAmmoClassByItsChance) {
    CItemLifeComponent* pItem = MakeCrate();
    base::file::CRntFile ammo(base::mem::E_ALLOC_LOGIC);
    ammo.WriteFormat("ss", "Ammo", "");
    Send(pItem, "SetAmmoCharclasses", ammo);
    base::file::CRntFile scenario(base::mem::E_ALLOC_LOGIC);
    // A chance of 1 makes the drop independent of the random draw, so no seed is needed. The model
    // variant is left out: the pair of floats is enough.
    scenario.WriteFormat("ff", 1.0f, 0.0f);
    pItem->SetScenarioParams(scenario);
    // Twice the crate's life, so one hit breaks it; no state list is set, which shows that the
    // drop does not depend on one.
    Hit(pItem, 200.0f);
    ASSERT_TRUE(pItem->IsDead());
    // A reward is named after the entity that dropped it, with "_Reward" added, and the tests
    // below look rewards up in the same way.
    EXPECT_NE(Find(CRntString("Crate01_Reward")), nullptr);
}

// ---- DropReward

TEST_F(SpecialLifeTest, AChanceRewardLandsAboveTheFloorAndAFourthWithinTenSecondsDoesNot) {
    CItemLifeComponent* pItem = MakeCrate();
    CEntity* pCrate = pItem->GetOwner();
    // A draw of about 0.3 lies under the chance of 0.5 used below, so the draw itself always lets
    // the reward through and only the other rules can hold it back.
    const uint32_t uSeed = SeedForDraw(0.25f, 0.35f);
    base::global::PublishGameTime(100.0f);
    // Seeded again because the search has already taken the draw; each later chance drop does the
    // same, so that all of them see the same number.
    base::math::SRand(uSeed);
    DropReward(CRntString("Ammo"), 0.5f, -1.0f, pCrate, false);
    CEntity* pReward = Find(CRntString("Crate01_Reward"));
    ASSERT_NE(pReward, nullptr);
    EXPECT_EQ(pReward->GetPosition(), CVector3D(500.0f, 100.0f, 40.0f)) << "100 above the floor, at the player's depth";
    EXPECT_EQ(pickable_rewards::GetRewardClock().m_iRewardCount, 1);

    // Far above the floor none is found: the reward stays at the box centre.
    CEntity* pHigh = MakeCrate("Crate02")->GetOwner();
    // The floor does reach under x -500, so it is the height of 1000 and not a gap in the floor
    // that keeps it from being found.
    pHigh->StorePosition(CVector3D(-500.0f, 1000.0f, 0.0f));
    const CVector3D vCentre = (pHigh->GetBoundingBox().m_vMin + pHigh->GetBoundingBox().m_vMax) * 0.5f;
    base::math::SRand(uSeed);
    base::global::PublishGameTime(101.0f);
    DropReward(CRntString("Ammo"), 0.5f, -1.0f, pHigh, false);
    EXPECT_EQ(pickable_rewards::GetRewardClock().m_iRewardCount, 2);
    CEntity* pHighReward = Find(CRntString("Crate02_Reward"));
    ASSERT_NE(pHighReward, nullptr);
    // Only the height falls back to the box centre; the depth is still the player's 40.
    EXPECT_EQ(pHighReward->GetPosition(), CVector3D(vCentre.x, vCentre.y, 40.0f));

    base::math::SRand(uSeed);
    base::global::PublishGameTime(102.0f);
    DropReward(CRntString("Ammo"), 0.5f, -1.0f, pCrate, false);
    EXPECT_EQ(pickable_rewards::GetRewardClock().m_iRewardCount, 3);

    // A sure reward drops and is not counted; a fourth chance reward does not drop.
    base::global::PublishGameTime(103.0f);
    // The chance of 0 with 1 as the next argument makes this the sure reward. It moves the last
    // reward time to 103 but leaves the count at 3.
    DropReward(CRntString("Ammo"), 0.0f, 1.0f, pCrate, false);
    EXPECT_EQ(pickable_rewards::GetRewardClock().m_iRewardCount, 3);
    EXPECT_FLOAT_EQ(pickable_rewards::GetRewardClock().m_fLastRewardTime, 103.0f);
    CEntity* pFourth = MakeCrate("Crate03")->GetOwner();
    base::math::SRand(uSeed);
    // 104 is one second after the last reward, and the count already stands at 3, so the drop is
    // refused although its draw would pass. A refused drop must change neither the count nor the
    // time, or repeated attempts would keep extending the wait.
    base::global::PublishGameTime(104.0f);
    DropReward(CRntString("Ammo"), 0.5f, -1.0f, pFourth, false);
    EXPECT_EQ(Find(CRntString("Crate03_Reward")), nullptr);
    EXPECT_EQ(pickable_rewards::GetRewardClock().m_iRewardCount, 3);
    EXPECT_FLOAT_EQ(pickable_rewards::GetRewardClock().m_fLastRewardTime, 103.0f);

    // Without a usable secondary weapon nothing drops at all.
    m_pArmed->m_bArmed = false;
    // At 200 the ten seconds are long over and the reward is a sure one, so the unarmed hero is
    // the only thing left that can stop it. The unchanged time of 103 shows that nothing dropped.
    base::global::PublishGameTime(200.0f);
    DropReward(CRntString("Ammo"), 0.0f, 1.0f, pCrate, false);
    EXPECT_FLOAT_EQ(pickable_rewards::GetRewardClock().m_fLastRewardTime, 103.0f);
}

TEST_F(SpecialLifeTest, TheRoastComesByTheHerosLifeAndMagicAtMostOnceInTenSeconds) {
    // The roast is an entity of this class, so the class has to be registered for a roast to
    // appear at all.
    Register("class potroat\n");
    auto* pLife = Add<CTestLife>(m_pHero, "LIFE");
    auto* pMagic = Add<CMagicComponent>(m_pHero, "MAGIC");
    // The hero's components were bound in MakeArmedHero before the life and the magic existed, so
    // they are bound again to find them.
    for (CComponent* p : m_pHero->GetComponents()) p->BindSiblings();
    CInventoryComponent* pInventory = CInventoryComponent::Of(m_pHero);
    ASSERT_NE(pInventory, nullptr);
    // Both maxima are 100, so the life and energy figures in the table can be read as percentages.
    pLife->ForceLife(100.0f, 100.0f);
    pMagic->SetMaxEnergy(100.0f);
    struct SCase {
        const char* szCrate;
        float fTime;
        float fLife;
        float fEnergy;
        // Whether the hero owns a magic power, given as an item in the inventory.
        bool bDark;
        bool bRoast;
    };
    // No reward class is loaded: every drop falls through to the roast rule.
    const SCase cases[] = {
        {"CrateA", 100.0f, 60.0f, 40.0f, true, true},    // healthy, low magic, a power owned
        {"CrateB", 105.0f, 40.0f, 40.0f, true, false},   // within 10 s of the last roast
        {"CrateC", 120.0f, 60.0f, 40.0f, false, false},  // healthy and no power owned: never
        {"CrateD", 130.0f, 60.0f, 80.0f, true, false},   // healthy with plenty of magic: never
        {"CrateE", 140.0f, 40.0f, 100.0f, false, true},  // hurt: whatever the magic
    };
    for (const SCase& c : cases) {
        // Removes the power a previous case may have given, so that each row stands on its own.
        pInventory->Clear();
        if (c.bDark) pInventory->SetItemAmount(CRntString("ITEM_DARK_MAGIC"), 1.0f, false);
        pLife->ForceLife(c.fLife, 100.0f);
        pMagic->SetEnergy(c.fEnergy, false);
        // A crate of its own for each case gives the roast a distinct name, so an earlier roast
        // cannot be taken for this one.
        CEntity* pCrate = MakeCrate(c.szCrate)->GetOwner();
        base::global::PublishGameTime(c.fTime);
        DropReward(CRntString("Missing"), 1.0f, -1.0f, pCrate, true);
        const std::string sRoast = std::string(c.szCrate) + "_Chicken_Reward";
        EXPECT_EQ(Find(CRntString(sRoast.c_str())) != nullptr, c.bRoast) << c.szCrate;
    }
    // Roasts only come where they are allowed.
    CEntity* pCrate = MakeCrate("CrateF")->GetOwner();
    // The hero is still as hurt as in CrateE's case and the last roast is 60 seconds old, so a
    // roast would be due; only the false in the last argument prevents it.
    base::global::PublishGameTime(200.0f);
    DropReward(CRntString("Missing"), 1.0f, -1.0f, pCrate, false);
    EXPECT_EQ(Find(CRntString("CrateF_Chicken_Reward")), nullptr);
}

// ---- The decoy succubus

class FakeSuccubusTest : public SpecialLifeTest {
protected:
    void SetUp() override {
        SpecialLifeTest::SetUp();
        // The shield: its movement and its animation.
        Register(
            "class succubusshield\n"
            "component MOVEMENT CMovementComponent 1 0\n"
            "component ANIMATION CAnimationComponent 1 0\n"
            "anim appear 30 \"\" 1 0 0 0 0.1 0 0 loop DEFAULT\n"
            "anim loop 30 \"\" 1 1 0 0 0.1 0 0 \"\" DEFAULT\n"
            "anim destroy 30 \"\" 2 0 0 0 0.1 0 0 \"\" DEFAULT\n");
        // The decoy's position is set before PreBeginPlay, because that call makes the shield and
        // the shield is expected to stand where the decoy is.
        m_pDecoy = CGameManager::GetInstance()->CreateEntity("Decoy01", true);
        m_pLife = Add<CFakeSuccubusLife>(m_pDecoy, "LIFE");
        m_pLife->BindSiblings();
        base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
        params.WriteFormat("f", 100.0f);
        m_pLife->SetParams(params);
        m_pDecoy->StorePosition(CVector3D(-400.0f, 0.0f, 0.0f));
        m_pScenario->AddEntity(m_pDecoy);
        m_pLife->PreBeginPlay();
        // Throws away whatever the set-up logged, so the tests compare only the calls they cause
        // themselves.
        TakeLog();
    }
    CEntity* m_pDecoy = nullptr;
    CFakeSuccubusLife* m_pLife = nullptr;
};

TEST_F(FakeSuccubusTest, WithoutAnActiveShieldAHitChangesNothing) {
    CEntity* pShield = m_pLife->GetShield();
    ASSERT_NE(pShield, nullptr);
    EXPECT_EQ(pShield->GetName(), CRntString("Decoy01_shield"));
    EXPECT_EQ(pShield->GetPosition(), m_pDecoy->GetPosition());
    for (CComponent* p : pShield->GetComponents()) EXPECT_FALSE(p->IsEnabled()) << "hidden until raised";

    // The hit is refused even with the shield hidden: the decoy never loses life, and the shield
    // only decides whether a block is heard.
    EXPECT_EQ(Hit(m_pLife, 30.0f), CLifeComponent::E_HIT_REFUSED);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(TakeLog(), "") << "no block";

    // A second set-up keeps the one shield.
    m_pLife->PreBeginPlay();
    EXPECT_EQ(m_pLife->GetShield(), pShield);
}

TEST_F(FakeSuccubusTest, TheRaisedShieldBlocksAndTheDecoyGoesWithIt) {
    CEntity* pShield = m_pLife->GetShield();
    ASSERT_NE(pShield, nullptr);
    // The decoy moves after its shield was made, so the check below shows that raising the shield
    // brings it to the decoy's present position.
    m_pDecoy->StorePosition(CVector3D(-300.0f, 0.0f, 0.0f));
    m_pLife->GenerateFakeShield(true);
    EXPECT_EQ(pShield->GetPosition(), CVector3D(-300.0f, 0.0f, 0.0f));
    for (CComponent* p : pShield->GetComponents()) EXPECT_TRUE(p->IsEnabled());
    EXPECT_EQ(ActionOf(pShield), "appear");

    EXPECT_EQ(Hit(m_pLife, 30.0f), CLifeComponent::E_HIT_REFUSED);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(TakeLog(), "block;");

    // With true the shield plays its "appear" action first; with false it goes straight to "loop".
    m_pLife->GenerateFakeShield(false);
    EXPECT_EQ(ActionOf(pShield), "loop");
    m_pLife->DestroyFakeShield();
    EXPECT_EQ(ActionOf(pShield), "destroy");
    EXPECT_FALSE(m_pDecoy->IsFrozen()) << "the decoy goes 0.4 s later";

    // The shield destroyed first: the decoy holds no dangling shield.
    CGameManager::GetInstance()->DestroyEntity(pShield);
    CGameManager::GetInstance()->DestroyPendingEntities();
    EXPECT_EQ(m_pLife->GetShield(), nullptr);
    EXPECT_EQ(Hit(m_pLife, 30.0f), CLifeComponent::E_HIT_REFUSED);
    // Raising a shield that no longer exists has to do nothing; there is no check after it because
    // getting through the call is the test.
    m_pLife->GenerateFakeShield(true);
}

// ---- The past-self character

// "Past01": a past-self life of 100 whose current action "guard" blocks every hit up to
// strength 2, with a blocking reaction; the prologue's script logs its calls.
class AurecLifeTest : public SpecialLifeTest {
protected:
    void SetUp() override {
        SpecialLifeTest::SetUp();
        // This assignment replaces the whole Sound table of the base fixture, so BlockSound has to
        // be given again. Each tutorial function logs a word of its own, which lets a test tell
        // them apart and see their order.
        ASSERT_EQ(luaL_dostring(g_pScriptState,
                                "local function add(s) log = log .. s .. ';' end\n"
                                "Sound = { BlockSound = function(v) add('block') end,\n"
                                "  SyncBlockSound = function(v) add('syncblock') end }\n"
                                "s000_prologue = {\n"
                                "  BlockTutorialFail = function() add('blockfail') end,\n"
                                "  DodgeTutorialFail = function() add('dodgefail') end,\n"
                                "  SyncBlockTutorialFail = function() add('syncfail') end,\n"
                                "  BlockTutorialSuccess = function() add('blockok') end,\n"
                                "  SyncBlockTutorialSuccess = function() add('syncok') end }\n"),
                  0);
        // Only "guard" carries the block track, with a strength limit of 2; "stand" has none, so
        // hits land until a test calls Guard.
        m_pPastClass = Register(
            "class Past\n"
            "anim stand 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
            "anim guard 60 \"\" 1 1 0 0 0.1 0 0 \"\" DEFAULT\n"
            "track Reactionability\nrange 0 59\nprop Block b 1\nprop \"Max Strength To No Reaction\" i 2\n");
        m_pPast = CGameManager::GetInstance()->CreateEntity("Past01", true);
        m_pPast->SetCharClass(m_pPastClass, m_pPastClass->GetName());
        m_pAnimation = Add<CAnimationComponent>(m_pPast, "ANIMATION");
        m_pAnimation->PopulateActions("DEFAULT");
        m_pAnimation->SetAction(CRntString("stand"), true, false, false);
        m_pReaction = Add<CSetReaction>(m_pPast, "REACTION");
        m_pLife = Add<CAurecLifeComponent>(m_pPast, "LIFE");
        for (CComponent* p : m_pPast->GetComponents()) p->BindSiblings();
        m_pLife->SetMaxLife(100.0f);
        m_pLife->SetLife(100.0f, false);
        m_pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
        TakeLog();
    }
    // Sets a tutorial flag on the game's blackboard, where the life component looks it up. The
    // set-up writes none, so a test starts with all of them absent, which is not the same as set
    // to false.
    void Flag(const char* szName, bool bOn) {
        CGameManager::GetInstance()->GetGameBlackboard().SetBool(CRntString(CAurecLifeComponent::kTutorialSection),
                                                                 CRntString(szName), bOn);
    }
    void Guard() { m_pAnimation->SetAction(CRntString("guard"), true, false, false); }

    CCharClass* m_pPastClass = nullptr;
    CEntity* m_pPast = nullptr;
    CAnimationComponent* m_pAnimation = nullptr;
    CSetReaction* m_pReaction = nullptr;
    CAurecLifeComponent* m_pLife = nullptr;
};

TEST_F(AurecLifeTest, ATutorialHitCallsItsFailureAndGivesTheLifeBack) {
    Flag("InDodgeTutorial", true);
    // The hit still counts as taken, though the life is back at 100: callers see a normal hit, and
    // only the loss is undone.
    EXPECT_EQ(Hit(m_pLife, 30.0f), CLifeComponent::E_HIT_TAKEN);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(TakeLog(), "dodgefail;");

    // Two tutorials at once fail in order; a hit that takes nothing fails none.
    Flag("InBlockTutorial", true);
    // The block failure comes first although the dodge flag was raised first, so the order is the
    // component's own and not that of the flags.
    Hit(m_pLife, 30.0f);
    EXPECT_EQ(TakeLog(), "blockfail;dodgefail;");
    Hit(m_pLife, 0.0f);
    EXPECT_EQ(TakeLog(), "");

    // Death not allowed: the life comes back without a failure.
    Flag("InBlockTutorial", false);
    Flag("InDodgeTutorial", false);
    Flag("AllowPlayerDeath", false);
    // Five times the full life, so the hit would surely kill if the rule did not give the life
    // back.
    Hit(m_pLife, 500.0f);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    EXPECT_FALSE(m_pLife->IsDead());
    EXPECT_EQ(TakeLog(), "");

    // Out of the tutorials it is the player's damage, without the difficulty factor.
    Flag("AllowPlayerDeath", true);
    Hit(m_pLife, 30.0f);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 70.0f);
}

TEST_F(AurecLifeTest, DuringTheSyncBlockTutorialEveryBlockIsSynchronized) {
    Guard();
    // Before any sync tutorial flag a block is a plain block.
    EXPECT_EQ(Hit(m_pLife, 30.0f), CLifeComponent::E_HIT_BLOCKED);
    EXPECT_EQ(TakeLog(), "block;");
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);

    // The block tutorial's success comes with the block impact.
    Flag("InBlockTutorial", true);
    Hit(m_pLife, 30.0f);
    // For a plain block the sound comes before the tutorial's success; the synchronized block
    // below has them the other way round.
    EXPECT_EQ(TakeLog(), "block;blockok;");
    Flag("InBlockTutorial", false);

    Flag("DuringSyncBlockTutorial", true);
    base::global::PublishGameTime(100.0f);
    EXPECT_EQ(Hit(m_pLife, 30.0f), CLifeComponent::E_HIT_BLOCKED);
    // Only a tenth of a second after the first block, and it must still count as synchronized.
    base::global::PublishGameTime(100.1f);
    EXPECT_EQ(Hit(m_pLife, 30.0f), CLifeComponent::E_HIT_BLOCKED);
    EXPECT_EQ(TakeLog(), "syncok;syncblock;syncok;syncblock;") << "no spacing between two blocks";

    // A hit stronger than the guard holds is not blocked.
    SDamageInfo strong;
    strong.m_fDamage = 10.0f;
    // One above the guard's limit of 2. The sync tutorial is still on, yet the hit takes its 10
    // life (100 to 90) and neither a block nor a sync failure is logged.
    strong.m_iStrength = 3;
    EXPECT_EQ(m_pLife->ReceiveHit(strong), CLifeComponent::E_HIT_TAKEN);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 90.0f);
    EXPECT_EQ(TakeLog(), "");
}

}  // namespace
