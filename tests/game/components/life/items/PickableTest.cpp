// The pick-ups: who may take them, what the taking gives and tells, the
// living time and its permanent form, the messages; the shared clock of the
// chance rewards.
#include <lua.hpp>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/ChickenPickableComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/life/items/PickableComponent.h"
#include "game/components/life/items/PickableRewards.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/combat/magic/MagicTestWorld.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Puts pick-ups into a world with a hero, an inventory, a magic component, Lua scripts and a
// recording sound player, and checks what touching, waiting and messages do to them. A pick-up is
// made far from the hero, moved onto him and updated once; the result is read from the inventory,
// the frozen flag, the script log and the list of played sounds. The chance rewards are tested as
// plain calls on a clock shared by the whole process, which therefore has to be reset around the
// tests. The last fixture drops a roast onto a real collision floor and follows its bounces step
// by step.
const char* const kItem = "ITEM_AMMO";

// The helpers work on m_pPickable, which MakePickUp points at the newest pick-up. Making a second
// one redirects Touch and Send, so finish with one pick-up before making the next.
class PickableTest : public magic_test::MagicWorld {
protected:
    void SetUp() override {
        MagicWorld::SetUp();
        MakeHero();
        m_pHero->SetDimensions(CVector3D(40.0f, 100.0f, 40.0f));
        m_pHero->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
        // Two handlers with different marks: "ns" for the function found through the script
        // component's namespace, "fn" for the function named in the pick-up's parameters. Both
        // append to the global log, so it shows their order as well as their arguments.
        ASSERT_EQ(
            luaL_dostring(g_pScriptState,
                          "Crate = { OnPickedUp = function(a, b) log = log .. 'ns ' .. a .. ' ' .. b .. ';' end }\n"
                          "Boxes = {}\n"
                          "function Boxes.OnTaken(a, b) log = log .. 'fn ' .. a .. ' ' .. b .. ';' end\n"),
            0);
        // The clock outlives a test, so it is cleared before and after; otherwise rewards counted
        // elsewhere could fill the window.
        pickable_rewards::ResetRewardClock();
    }
    void TearDown() override {
        pickable_rewards::ResetRewardClock();
        MagicWorld::TearDown();
    }
    // A pick-up of the amount far from the hero, with a script component under the
    // namespace "Crate" when asked.
    CEntity* MakePickUp(const char* szName, float fAmount, bool bGiveAlways, bool bScript) {
        CEntity* pEntity = CGameManager::GetInstance()->CreateEntity(szName, true);
        if (bScript) {
            auto* pScript = static_cast<CScriptComponent*>(CScriptComponent::Create(base::mem::E_ALLOC_LOGIC));
            pScript->Setup(CRntString("SCRIPT"), 0, 0.0f);
            pEntity->AddComponent(pScript);
            base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
            // The second string is the namespace whose OnPickedUp is to be called.
            params.WriteFormat("ss", "", "Crate");
            pScript->SetParams(params);
        }
        m_pPickable = static_cast<CPickableComponent*>(CPickableComponent::Create(base::mem::E_ALLOC_LOGIC));
        m_pPickable->Setup(CRntString("PICKABLE"), 0, 0.0f);
        pEntity->AddComponent(m_pPickable);
        pEntity->UpdateComponentCache();
        base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
        // The order is fixed by the reader: item id, amount, give always, script function, sound.
        // The flag is cast because the b field is written as one byte.
        params.WriteFormat("sfbss", kItem, fAmount, static_cast<uint8_t>(bGiveAlways ? 1 : 0), "Boxes.OnTaken",
                           "pickup.wav");
        m_pPickable->SetParams(params);
        m_pPickable->BindSiblings();
        pEntity->SetDimensions(CVector3D(20.0f, 20.0f, 20.0f));
        // 3000 from the hero at the origin, far more than the two boxes' sizes of 20 and 40, so an
        // Update here does not count as a touch.
        pEntity->StorePosition(CVector3D(3000.0f, 0.0f, 0.0f));
        m_pPickable->Reset();
        return pEntity;
    }
    // The touch is noticed by the Update and not by the move. It updates m_pPickable, so pEntity
    // must be the entity made last.
    void Touch(CEntity* pEntity) {
        pEntity->StorePosition(m_pHero->GetPosition());
        m_pPickable->Update(0.1f);
    }
    // Sends one message and keeps its answer in m_sAnswer or m_fAnswer. A negative fValue, the
    // default, means no parameter is written, which leaves 0 free as a real value. m_sAnswer is
    // emptied when the message has no text answer, whereas m_fAnswer keeps its old value.
    int32_t Send(const char* szName, uint32_t uDirection, float fValue = -1.0f) {
        SComponentMessage message(CRntString("PICKABLE"), CRntString(szName), uDirection);
        if (fValue >= 0.0f) message.m_Parameters.WriteFormat("f", fValue);
        const int32_t iResult = m_pPickable->OnMessage(message);
        // The answer is written into the same parameter file, so it is rewound before being read.
        message.m_Parameters.Seek(0, 0);
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        if (std::string(szName) == "GetInventoryItemID") message.m_Parameters.ReadString(acText);
        if (std::string(szName) == "GetInventoryItemAmount") message.m_Parameters.ReadFormat("f", &m_fAnswer);
        m_sAnswer = acText;
        return iResult;
    }
    CPickableComponent* m_pPickable = nullptr;
    std::string m_sAnswer;
    float m_fAnswer = 0.0f;
};

// The hero holds 2 and the box gives 3, which makes 5. The namespace function is told before the
// named one, and both get the pick-up's name first and the taker's second.
TEST_F(PickableTest, ATouchGivesTheItemTellsBothScriptsAndPlaysTheSound) {
    m_pInventory->SetItemAmount(CRntString(kItem), 2.0f, false);
    CEntity* pBox = MakePickUp("Box01", 3.0f, false, true);
    EXPECT_EQ(m_pPickable->GetScriptFunction(), CRntString("Boxes.OnTaken"));
    EXPECT_EQ(m_pPickable->GetSound(), CRntString("pickup.wav"));
    // The same Update as in Touch, but without the move, so the distance alone decides.
    m_pPickable->Update(0.1f);
    EXPECT_FALSE(pBox->IsFrozen()) << "far away: untouched";
    Touch(pBox);
    EXPECT_TRUE(pBox->IsFrozen());
    EXPECT_FALSE(m_pPickable->IsEnabled());
    EXPECT_FLOAT_EQ(m_pInventory->GetItemAmount(CRntString(kItem)), 5.0f);
    EXPECT_EQ(TakeLog(), "ns Box01 Hero;fn Box01 Hero;");
    ASSERT_FALSE(m_Sounds.m_Played.empty());
    EXPECT_EQ(m_Sounds.m_Played.back(), "pickup.wav");
}

// The hero already holds the item, so he may take the box. With an amount of 0 the inventory stays
// at 2, yet freezing, scripts and sound follow as for any taking.
TEST_F(PickableTest, AnAmountOfZeroGivesNothingButStillTellsAndSounds) {
    m_pInventory->SetItemAmount(CRntString(kItem), 2.0f, false);
    CEntity* pBox = MakePickUp("Box02", 0.0f, false, true);
    Touch(pBox);
    EXPECT_TRUE(pBox->IsFrozen());
    EXPECT_FLOAT_EQ(m_pInventory->GetItemAmount(CRntString(kItem)), 2.0f);
    EXPECT_EQ(TakeLog(), "ns Box02 Hero;fn Box02 Hero;");
    ASSERT_FALSE(m_Sounds.m_Played.empty());
    EXPECT_EQ(m_Sounds.m_Played.back(), "pickup.wav");
}

// An item at 0 counts as held, while an absent or a negative one bars the taking unless the box
// gives always. The amount is then added to what is there: -1 + 4 = 3 in the last row.
TEST_F(PickableTest, WhoMayTakeItFollowsTheInventory) {
    struct SCase {
        const char* szWhat;
        bool bHeld;
        float fHeld;
        bool bGiveAlways;
        bool bTaken;
        float fAfter;
    };
    const SCase cases[] = {
        {"item absent", false, 0.0f, false, false, 0.0f},
        {"item absent, give always", false, 0.0f, true, true, 4.0f},
        {"item at 0", true, 0.0f, false, true, 4.0f},
        {"item negative", true, -1.0f, false, false, -1.0f},
        {"item negative, give always", true, -1.0f, true, true, 3.0f},
    };
    int i = 0;
    for (const SCase& c : cases) {
        // Emptied for each row, or the 4 given by one row would decide the next.
        m_pInventory->Clear();
        if (c.bHeld) m_pInventory->SetItemAmount(CRntString(kItem), c.fHeld, false);
        CEntity* pBox = MakePickUp(("Box" + std::to_string(++i)).c_str(), 4.0f, c.bGiveAlways, false);
        // Asked before the touch, since the taking changes the inventory that the answer depends
        // on.
        EXPECT_EQ(m_pPickable->CanBePickedBy(*m_pHero), c.bTaken) << c.szWhat;
        Touch(pBox);
        EXPECT_EQ(pBox->IsFrozen(), c.bTaken) << c.szWhat;
        EXPECT_FLOAT_EQ(m_pInventory->GetItemAmount(CRntString(kItem)), c.fAfter) << c.szWhat;
    }
    EXPECT_EQ(TakeLog(), "") << "without a script component no script hears of it";

    // Only the player takes it.
    CEntity* pOther = CGameManager::GetInstance()->CreateEntity("Other", true);
    // Give always is set, so the inventory can't be the reason for the refusal. The && makes the
    // new pick-up first and reads m_pPickable afterwards; within one expression that order
    // matters.
    EXPECT_FALSE(MakePickUp("BoxX", 1.0f, true, false) != nullptr && m_pPickable->CanBePickedBy(*pOther));
}

// Ten seconds is the time a pick-up has until a message changes it.
TEST_F(PickableTest, TheLivingTimeRemovesItUnlessItIsZero) {
    CEntity* pBox = MakePickUp("Box03", 1.0f, false, false);
    EXPECT_FLOAT_EQ(m_pPickable->GetLivingTime(), 10.0f);
    EXPECT_EQ(Send("LivingTime", E_MESSAGE_SET, 3.0f), E_MESSAGE_HANDLED);
    // Five steps of 0.5 s use 2.5 of the 3 s, so one more step reaches exactly 0. Halves are exact
    // in binary, so the removal can't slip to a later step.
    for (int i = 0; i < 5; ++i) m_pPickable->Update(0.5f);
    EXPECT_FALSE(pBox->IsFrozen());
    EXPECT_FLOAT_EQ(m_pPickable->GetLivingTime(), 0.5f);
    m_pPickable->Update(0.5f);
    EXPECT_TRUE(pBox->IsFrozen()) << "gone at 3 s";

    CEntity* pKept = MakePickUp("Box04", 1.0f, false, false);
    EXPECT_EQ(Send("LivingTime", E_MESSAGE_SET, 0.0f), E_MESSAGE_HANDLED);
    // 100 s, ten times the usual living time.
    for (int i = 0; i < 100; ++i) m_pPickable->Update(1.0f);
    EXPECT_FALSE(pKept->IsFrozen()) << "0 keeps it for ever";
    // Send leaves the parameters empty here, which is a failure and is not read as the 0 that
    // would keep the pick-up.
    EXPECT_EQ(Send("LivingTime", E_MESSAGE_SET), E_MESSAGE_FAILED) << "no value";
}

TEST_F(PickableTest, TheMessagesAnswerTheItemAndItsAmount) {
    MakePickUp("Box05", 2.5f, false, false);
    EXPECT_EQ(Send("GetInventoryItemID", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_sAnswer, kItem);
    EXPECT_EQ(Send("GetInventoryItemAmount", E_MESSAGE_QUERY), E_MESSAGE_HANDLED);
    EXPECT_FLOAT_EQ(m_fAnswer, 2.5f);
    // An unknown name is answered with "not handled", which differs from the "failed" of a known
    // message with a missing value.
    EXPECT_EQ(Send("Unknown", E_MESSAGE_QUERY), E_MESSAGE_NOT_HANDLED);

    // The scenario's item id replaces the class's only when given.
    base::file::CRntFile empty(base::mem::E_ALLOC_LOGIC);
    // An empty id means that the scenario gives none, so the class's item stays.
    empty.WriteFormat("s", "");
    m_pPickable->SetScenarioParams(empty);
    EXPECT_EQ(m_pPickable->GetItemId(), CRntString(kItem));
    base::file::CRntFile other(base::mem::E_ALLOC_LOGIC);
    other.WriteFormat("s", "ITEM_KEY");
    m_pPickable->SetScenarioParams(other);
    EXPECT_EQ(m_pPickable->GetItemId(), CRntString("ITEM_KEY"));
}

// The rows share one clock and depend on their order: the count goes 1, 1, 2, 2, 3, 3, 3 and then
// 1 again in the new window. Leaving out or moving a row changes what the later ones expect.
TEST(PickableRewardsTest, AtMostThreeChanceRewardsWithinTenSecondsAndSureOnesAreNotCounted) {
    using pickable_rewards::TakeChanceReward;
    pickable_rewards::ResetRewardClock();
    struct SCase {
        // Passed to TakeChanceReward in this order. At p 0.5 an r of 0.3 drops and an r of 0.6
        // does not.
        float p, r, t;
        bool bDrops;
    };
    const SCase cases[] = {
        {0.5f, 0.3f, 100.0f, true},   // window opens, count 1
        {0.5f, 0.6f, 100.5f, false},  // the draw misses
        {0.5f, 0.3f, 101.0f, true},   // 2
        {1.0f, 0.9f, 101.5f, true},   // sure: time kept, not counted
        {0.5f, 0.3f, 102.0f, true},   // 3
        {0.5f, 0.3f, 103.0f, false},  // a fourth within the window
        {0.0f, 0.0f, 150.0f, false},  // no chance at all
        {0.5f, 0.3f, 112.0f, true},   // ten seconds after the sure one: a new window
    };
    for (const SCase& c : cases) EXPECT_EQ(TakeChanceReward(c.p, c.r, c.t), c.bDrops) << "t " << c.t;
    // The last row opened a new window and is the first reward counted in it; a count that merely
    // went on would stand at 4.
    EXPECT_EQ(pickable_rewards::GetRewardClock().m_iRewardCount, 1);
    pickable_rewards::ResetRewardClock();
}

// The crate was given no scenario. The drop is asked for with a chance of 1, so bad luck can't
// explain that nothing happens.
TEST_F(PickableTest, WithoutAScenarioNothingDrops) {
    CEntity* pCrate = CGameManager::GetInstance()->CreateEntity("Crate01", true);
    DropReward(CRntString("Ammo"), 1.0f, -1.0f, pCrate, true);
    // Still at its reset value: the call left before the clock took note of a reward.
    EXPECT_FLOAT_EQ(pickable_rewards::GetRewardClock().m_fLastRewardTime, 0.0f);
    EXPECT_TRUE(HasAnyMagicPower(*m_pMagic)) << "the hero owns both powers";
}

// The roast over a floor at y -1.
class ChickenPickableTest : public magic_test::MagicWorld {
protected:
    // Builds the room from text: the source is parsed, written as a collision file in memory and
    // read into the scenario, so the floor passes through the same reader as a level's. The roast
    // is then placed above it, with Reset as the last step.
    void SetUp() override {
        MagicWorld::SetUp();
        MakeHero();
        m_pHero->SetDimensions(CVector3D(40.0f, 100.0f, 40.0f));
        // Well outside the floor, so that the roast isn't taken while it bounces.
        m_pHero->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
        // A rectangle from x -3000 to 3000 and z -1000 to 1000, made of two triangles that share
        // the edge between vertices 1 and 2.
        const std::string sSource =
            "vertex -3000 -1 -1000\nvertex -3000 -1 1000\nvertex 3000 -1 -1000\nvertex 3000 -1 1000\n"
            "polygon 0 1 2 Ground \"\"\npolygon 2 1 3 Ground \"\"\n";
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseCollisionSource(sSource, &parsed, &error)) << error;
        ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        // Writing left the position at the end, and the reader starts from the current position.
        file.Seek(0, 0);
        ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
        // Needs the polygons, so it comes after they are read.
        m_pScenario->BuildSpatialNodes();
        m_pRoastEntity = CGameManager::GetInstance()->CreateEntity("Roast", true);
        m_pRoast = static_cast<CChickenPickableComponent*>(CChickenPickableComponent::Create(base::mem::E_ALLOC_LOGIC));
        m_pRoast->Setup(CRntString("PICKABLE"), 0, 0.0f);
        m_pRoastEntity->AddComponent(m_pRoast);
        m_pRoastEntity->UpdateComponentCache();
        // The roast's class: no item, given always, a sound.
        base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
        params.WriteFormat("sfbss", "", 0.0f, static_cast<uint8_t>(1), "", "eat.wav");
        m_pRoast->SetParams(params);
        m_pRoastEntity->SetRadius(10.0f);
        m_pRoastEntity->SetDimensions(CVector3D(20.0f, 20.0f, 20.0f));
        m_pRoastEntity->StorePosition(CVector3D(0.0f, 300.0f, 0.0f));
        m_pRoastEntity->SetScenario(m_pScenario);
        m_pRoast->Reset();
    }
    void TearDown() override {
        // The entity lives on until the base TearDown, so it must let go of the scenario before
        // that is deleted. It is null when SetUp stopped early.
        if (m_pRoastEntity != nullptr) m_pRoastEntity->SetScenario(nullptr);
        base::mem::Delete(m_pScenario);
        MagicWorld::TearDown();
    }
    CScenario* m_pScenario = nullptr;
    CEntity* m_pRoastEntity = nullptr;
    CChickenPickableComponent* m_pRoast = nullptr;
};

// Steps at 60 frames a second and checks each frame in which the bounce count changes, the third
// and last one included. The roast starts upwards at 500 from a height of 300, so the first
// contact comes only after a rise and a fall.
TEST_F(ChickenPickableTest, ItBouncesWithEightyPercentOfItsSpeedAndRestsAfterThreeContacts) {
    EXPECT_EQ(m_pRoast->GetVelocity(), CVector3D(0.0f, 500.0f, 0.0f));
    const float dt = 1.0f / 60.0f;
    m_pRoast->Update(0.0f);
    EXPECT_EQ(m_pRoast->GetVelocity(), CVector3D(0.0f, 500.0f, 0.0f)) << "a step of 0 waits";
    int iFrames = 0;
    // The limit of 2000 frames is about 33 s. It turns a roast that never rests into a failed
    // check below instead of an endless loop.
    while (!m_pRoast->IsResting() && iFrames < 2000) {
        const int32_t iBounces = m_pRoast->GetBounceCount();
        // The speed at which this step would hit: gravity of 2000 is added for the step before the
        // move. It has to be worked out before Update, which replaces the velocity.
        const float fImpact = (m_pRoast->GetVelocity() + CVector3D(0.0f, -2000.0f * dt, 0.0f)).Length();
        m_pRoast->Update(dt);
        ++iFrames;
        if (m_pRoast->GetBounceCount() != iBounces) {
            // Four fifths of the impact speed, less one more step of gravity, 2000 / 60 = 33.3. An
            // impact at 1200, for instance, leaves 960 - 33.3 = 926.7 upwards.
            EXPECT_NEAR(m_pRoast->GetVelocity().y, 0.8f * fImpact - 2000.0f * dt, 1e-2f) << "bounce " << iBounces + 1;
            EXPECT_NEAR(m_pRoastEntity->GetPosition().y, -1.0f + 10.0f, 1e-3f) << "pushed out by its radius";
        }
        EXPECT_GT(m_pRoastEntity->GetPosition().y, -1.0f) << "never below the floor";
    }
    EXPECT_TRUE(m_pRoast->IsResting());
    EXPECT_EQ(m_pRoast->GetBounceCount(), 3);
    // At rest the radius grows from 10 to 100 and the height from 20 to 100, which makes the roast
    // far easier to touch than while it flies.
    EXPECT_FLOAT_EQ(m_pRoastEntity->GetRadius(), 100.0f);
    EXPECT_FLOAT_EQ(m_pRoastEntity->GetDimensions().y, 100.0f);
    const CVector3D vRest = m_pRoastEntity->GetPosition();
    const float fYaw = m_pRoastEntity->GetDirection().y;
    // Half a second turns it by 0.5, so the spin is 1 per second; the position does not change.
    m_pRoast->Update(0.5f);
    EXPECT_EQ(m_pRoastEntity->GetPosition(), vRest) << "resting";
    EXPECT_NEAR(m_pRoastEntity->GetDirection().y, fYaw + 0.5f, 1e-4f) << "it still spins";
}

// The magic starts at 10 and ends at 100. The roast's item id is empty and its amount 0, so the
// number of inventory entries is compared to show that no nameless entry was added.
TEST_F(ChickenPickableTest, TakenItFillsTheMagicAndGivesNoItem) {
    m_pMagic->SetEnergy(10.0f, false);
    const auto uItems = m_pInventory->GetItems().GetCount();
    m_pRoastEntity->StorePosition(m_pHero->GetPosition());
    // Without a scenario there is no floor to bounce on, and the taking has to work all the same.
    m_pRoastEntity->SetScenario(nullptr);
    m_pRoast->Update(0.1f);
    EXPECT_TRUE(m_pRoastEntity->IsFrozen());
    EXPECT_FLOAT_EQ(m_pMagic->GetEnergy(), 100.0f);
    EXPECT_EQ(m_pInventory->GetItems().GetCount(), uItems) << "no item given";
    ASSERT_FALSE(m_Sounds.m_Played.empty());
    EXPECT_EQ(m_Sounds.m_Played.back(), "eat.wav");
}

}  // namespace
