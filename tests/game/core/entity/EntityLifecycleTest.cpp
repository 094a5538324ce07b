// The entity's lifecycle: PreBeginPlay with the script component last,
// switching components as a group, the player's refresh, the reset of a pooled
// entity, Destroy through the game manager, and the order of destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "tests/game/core/entity/LifecycleTestTypes.h"

using base::global::CRntList;
using base::global::CRntString;
using namespace entity_test;

namespace {

// An entity whose protected lists a test may fill.
class CFilledEntity : public CEntity {
public:
    // The base constructor takes a CRntString, so the plain literal a test passes is wrapped here.
    explicit CFilledEntity(const char* pName) : CEntity(CRntString(pName)) {}
    // Appends the node straight to the list, past CreatePositionalSound, so the child name need
    // not belong to a living entity. The destruction tests use that to name a frozen child, the
    // entity itself and a child that was never made.
    void AddPositionalSound(const char* pChild) {
        stPosSound_Node node;
        node.m_sChildName = pChild;
        node.m_sNodeName = "";
        m_PositionalSounds.PushBack(node);
    }
    // Raises the flag directly, so the test can show that a later ResetForReuse clears it.
    void SetQuiet() { m_bQuietStart = 1; }
};

class EntityLifecycle : public ::testing::Test {
protected:
    // Events() is one record shared by all the tests here, so it is emptied first. The world is
    // installed before a test builds its entities.
    void SetUp() override {
        Events().clear();
        m_World.Install();
    }
    // The manager has to be gone before the next test starts: EntityDiesWithoutAGameManager
    // asserts that none exists before it does anything else.
    void TearDown() override {
        STestWorld::Uninstall();
        CGameManager::DestroyInstance();
    }

    // Sends the "EnabledManually" command to the component.
    static void SetEnabledManually(CEntity& entity, const char* pKey) {
        // The key picks the component that gets the command, and the single "b" parameter written
        // below is its value, 1 for on.
        SComponentMessage message(CRntString(pKey), CRntString("EnabledManually"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("b", 1);
        entity.SendMessage(message);
    }

    STestWorld m_World;
};

// Components are listed by falling priority: HIGH 10, SCRIPT 8, MID 5, SCRIPT2 3, LOW 1. SCRIPT2
// stands before LOW in that list and is still called after it, while SCRIPT, the earlier script
// component, is not called.
TEST_F(EntityLifecycle, PreBeginPlayPreparesTheLastScriptComponentLast) {
    CEntity entity(CRntString("Hero"));
    entity.AddComponent(Make<CProbeComponent>("HIGH", 10));
    entity.AddComponent(Make<CTestScriptComponent>("SCRIPT", 8));
    entity.AddComponent(Make<CProbeComponent>("MID", 5));
    entity.AddComponent(Make<CTestScriptComponent>("SCRIPT2", 3));
    entity.AddComponent(Make<CProbeComponent>("LOW", 1));
    // Drops whatever adding the components recorded, so that the comparison below sees
    // PreBeginPlay alone.
    Events().clear();
    EXPECT_TRUE(entity.PreBeginPlay());
    // Only the last script component in list order gets the call.
    EXPECT_EQ(Events(), (std::vector<std::string>{"HIGH:PreBeginPlay", "MID:PreBeginPlay", "LOW:PreBeginPlay",
                                                  "SCRIPT2:PreBeginPlay"}));
}

// Switching everything off cannot show that MANUAL is left out, because off is the expected result
// for each component. The proof is the switch back on: LIFE and MOVEMENT return, MANUAL stays off
// and hidden.
TEST_F(EntityLifecycle, GroupSwitchesLeaveOutComponentsSwitchedByHand) {
    CEntity entity(CRntString("Hero"));
    auto* pManual = MakeTimed<CLifecycleProbe>("MANUAL", 3, 0.0f);
    auto* pLife = MakeTimed<CLifecycleProbe>("LIFE", 2, 0.0f);
    auto* pMove = MakeTimed<CLifecycleProbe>("MOVEMENT", 1, 0.0f);
    for (CComponent* p :
         {static_cast<CComponent*>(pManual), static_cast<CComponent*>(pLife), static_cast<CComponent*>(pMove)}) {
        entity.AddComponent(p);
    }
    SetEnabledManually(entity, "MANUAL");

    entity.SetComponentsEnabled(false);
    entity.SetComponentsVisible(false);
    EXPECT_FALSE(pManual->IsEnabled());
    EXPECT_FALSE(pManual->m_bVisible);
    EXPECT_FALSE(pLife->IsEnabled());

    entity.SetComponentsEnabled(true);
    entity.SetComponentsVisible(true);
    EXPECT_FALSE(pManual->IsEnabled());
    EXPECT_FALSE(pManual->m_bVisible);
    EXPECT_TRUE(pLife->IsEnabled());
    EXPECT_TRUE(pMove->m_bVisible);

    // Keys in the list are left out, by either form.
    CRntList<CRntString> keys;
    // LIFE is on at this point, so it stays on as a spared key while MOVEMENT goes off.
    keys.PushBack(CRntString("LIFE"));
    entity.SetComponentsEnabledExcept(keys, false);
    EXPECT_TRUE(pLife->IsEnabled());
    EXPECT_FALSE(pMove->IsEnabled());
    EXPECT_FALSE(pManual->IsEnabled());

    // The 2 is the number of keys that follow, and it has to match them. MOVEMENT is off from the
    // call before, so staying off shows that it was skipped; OTHER matches no component and does
    // no harm.
    entity.SetComponentsEnabledExceptKeys(true, 2, "MOVEMENT", "OTHER");
    EXPECT_FALSE(pMove->IsEnabled());
    EXPECT_FALSE(pManual->IsEnabled());
    // With a count of 0 nobody is spared, so LIFE, which was on until now, goes off.
    entity.SetComponentsEnabledExceptKeys(false, 0);
    EXPECT_FALSE(pLife->IsEnabled());
}

// The inventory reads its section of the game blackboard first, and then each component is told to
// reinitialise. With priorities 2 and 1, INVENTORY is told before LIFE.
TEST_F(EntityLifecycle, RefreshReloadsTheInventoryFromItsSectionThenReinitialises) {
    CGameManager* pManager = CGameManager::GetInstance();
    CBlackboard::CSection* pSection = pManager->GetGameBlackboard().GetSection(CRntString("PlayerItems"));
    ASSERT_NE(pSection, nullptr);
    // This value is put in place before the inventory exists, so the 3.0 read later can only come
    // from the section.
    pSection->GetProps()->SetFloat(CRntString("Potions"), 3.0f);

    CEntity entity(CRntString("Player"));
    auto* pInventory = MakeTimed<CTestInventoryComponent>("INVENTORY", 2, 0.0f);
    entity.AddComponent(pInventory);
    entity.AddComponent(MakeTimed<CLifecycleProbe>("LIFE", 1, 0.0f));
    Events().clear();

    // No section named: no reload, the components are still told.
    entity.RefreshInventoryAndComponents();
    EXPECT_EQ(pInventory->LoadedPotions(), -1.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"INVENTORY:Reinitialize", "LIFE:Reinitialize"}));

    pInventory->SetSectionName(CRntString("PlayerItems"));
    entity.RefreshInventoryAndComponents();
    EXPECT_EQ(pInventory->LoadedPotions(), 3.0f);

    // A missing section is created empty.
    pInventory->SetSectionName(CRntString("NewItems"));
    entity.RefreshInventoryAndComponents();
    // The value falls from 3 back to -1, so a reload did run and found no Potions. A skipped
    // reload would have left 3.
    EXPECT_EQ(pInventory->LoadedPotions(), -1.0f);
    EXPECT_NE(pManager->GetGameBlackboard().GetSection(CRntString("NewItems")), nullptr);
}

TEST_F(EntityLifecycle, ResetForReuseSendsDeferredFirstThenResetsOnEveryLaterTake) {
    // The two flags at the end of each entry mark it as once-only and as deferred. The first take
    // sends just the deferred entries; later takes send all but the once-only ones. NOBODY names
    // no component of the entity, so "Lost" leaves no event on either take.
    m_World.m_ClassMessages = {
        {"LIFE", "Plain", 1, false, false},
        {"LIFE", "Once", 2, true, false},
        {"LIFE", "Deferred", 3, false, true},
        {"NOBODY", "Lost", 4, false, true},
    };
    // SetUp installed the world while its message list was still empty, so it is installed again
    // with the entries in place.
    m_World.Install();
    m_World.m_ClassProps.SetFloat(CRntString("Radius"), 1.5f);
    m_World.m_ClassProps.SetFloat(CRntString("Height"), 2.5f);
    m_World.m_ClassProps.SetFloat(CRntString("DimX"), 4.0f);
    m_World.m_ClassProps.SetInt(CRntString("Scale"), 7);  // not a float: ignored

    CTypedObject* pClass = CTypedObject::Create(base::mem::E_ALLOC_APP);
    CFilledEntity entity("Bat");
    entity.SetCharClass(pClass, CRntString("Bat"));
    entity.AddComponent(MakeTimed<CLifecycleProbe>("LIFE", 1, 0.0f));
    Events().clear();

    // First take: the deferred entries only; nothing is reset.
    entity.ResetForReuse();
    EXPECT_EQ(Events(), (std::vector<std::string>{"LIFE:message Deferred"}));
    EXPECT_EQ(entity.GetPoolTakes(), 1u);
    EXPECT_EQ(entity.GetRadius(), 0.0f);

    // A later take: countdown, frozen and quiet start cleared, components reset,
    // placement re-read, every entry but the once-only ones sent.
    entity.DestroyIn(3.0f);
    entity.Freeze();
    entity.SetQuiet();
    Events().clear();
    entity.ResetForReuse();
    EXPECT_EQ(Events(), (std::vector<std::string>{"LIFE:Reset", "LIFE:message Plain", "LIFE:message Deferred"}));
    EXPECT_EQ(entity.GetPoolTakes(), 2u);
    EXPECT_FALSE(entity.IsFrozen());
    EXPECT_FALSE(entity.IsQuietStart());
    // A negative countdown means that no destruction is pending.
    EXPECT_LT(entity.GetDestroyCountdown(), 0.0f);
    EXPECT_EQ(entity.GetRadius(), 1.5f);
    EXPECT_EQ(entity.GetBaseRadius(), 1.5f);
    EXPECT_EQ(entity.GetBaseHeight(), 2.5f);
    EXPECT_EQ(entity.GetDimensions().x, 4.0f);
    // Only DimX is among the class properties, so x becomes 4 and y is 0.
    EXPECT_EQ(entity.GetBaseDimensions().y, 0.0f);
    // The class gives Scale as the integer 7, which is not taken, so the scale is 1.
    EXPECT_EQ(entity.GetScale(), 1.0f);

    // With the class gone: reset, but no messages and no placement.
    base::mem::Destroy(pClass, true);
    Events().clear();
    entity.ResetForReuse();
    EXPECT_EQ(Events(), (std::vector<std::string>{"LIFE:Reset"}));
    // The take is counted even though there is no class left to read from.
    EXPECT_EQ(entity.GetPoolTakes(), 3u);
}

// The entry is deferred, so a single ResetForReuse, the first take, is enough to deliver it.
TEST_F(EntityLifecycle, ClassMessageCarriesACopyOfTheEntryParameters) {
    m_World.m_ClassMessages = {{"VALUE", "Deferred", 42, false, true}};
    m_World.Install();
    // Reads the one integer the message carries.
    struct CReader : CLifecycleProbe {
        int32_t OnMessage(SComponentMessage& message) override {
            // Reading from the start moves the cursor of the message's stream, which is why the
            // message has to carry a copy of the entry's parameters.
            message.m_Parameters.ReadFormatFromStart("i", &m_iRead);
            m_uDirection = message.m_uDirection;
            return E_MESSAGE_HANDLED;
        }
        int32_t m_iRead = 0;
        uint8_t m_uDirection = 9;
    };
    CTypedObject* pClass = CTypedObject::Create(base::mem::E_ALLOC_APP);
    CEntity entity(CRntString("Bat"));
    entity.SetCharClass(pClass, CRntString("Bat"));
    auto* pReader = base::mem::New<CReader>(6);
    pReader->Timed("VALUE", 0, 0.0f);
    entity.AddComponent(pReader);
    entity.ResetForReuse();
    EXPECT_EQ(pReader->m_iRead, 42);
    EXPECT_EQ(pReader->m_uDirection, E_MESSAGE_SET);
    // The entry's own stream is untouched.
    EXPECT_EQ(m_World.m_MessageParams[0].GetCursor(), 4u);
    base::mem::Destroy(pClass, true);
}

// Destroy only freezes the entity and queues it, so the pointer stays good for the second call,
// which adds neither another OnFreeze nor another queue entry. The entity is gone after
// DestroyPendingEntities and must not be touched then.
TEST_F(EntityLifecycle, DestroyAsksTheGameManagerOnce) {
    CGameManager* pManager = CGameManager::GetInstance();
    CEntity* pEntity = pManager->CreateEntity("Door", true);
    pEntity->AddComponent(MakeTimed<CLifecycleProbe>("LIFE", 0, 0.0f));
    pEntity->Destroy();
    pEntity->Destroy();
    EXPECT_TRUE(pEntity->IsFrozen());
    EXPECT_EQ(Events(), (std::vector<std::string>{"LIFE:OnFreeze"}));
    EXPECT_EQ(pManager->GetPendingDestroy().GetCount(), 1);
    pManager->DestroyPendingEntities();
    EXPECT_EQ(pManager->GetPendingDestroy().GetCount(), 0);
}

TEST_F(EntityLifecycle, DestructionTellsHoldersDestroysSoundChildrenAndUnloadsBanks) {
    CGameManager* pManager = CGameManager::GetInstance();
    CEntity* pLiveChild = pManager->CreateEntity("Hum", true);
    CEntity* pFrozenChild = pManager->CreateEntity("Buzz", true);
    // Puts Buzz in the queue before its parent dies, so one of the two entries counted at the end
    // comes from here.
    pManager->DestroyEntity(pFrozenChild);
    ASSERT_TRUE(pFrozenChild->IsFrozen());

    CRecordingContainer first("first"), second("second");
    auto* pEntity = base::mem::New<CFilledEntity>(base::mem::E_ALLOC_LOGIC, "Bell");
    pEntity->AddContainer(&first);
    pEntity->AddContainer(&second);
    pEntity->AddPositionalSound("Hum");
    pEntity->AddPositionalSound("Buzz");
    pEntity->AddPositionalSound("Gone");
    // Neither of the last two names changes the count of 2 below: no entity is called Gone, and
    // Bell is the dying entity's own name.
    pEntity->AddPositionalSound("Bell");
    pEntity->AddSoundBank(CRntString("bells"));
    pEntity->AddSoundBank(CRntString("chimes"));
    pEntity->AddComponent(MakeTimed<CLifecycleProbe>("LIFE", 0, 0.0f));
    Events().clear();

    base::mem::Delete(pEntity);
    // Holders in registration order, each already off the list; then the components.
    EXPECT_EQ(Events(), (std::vector<std::string>{"first:remove", "second:remove", "LIFE:destroyed"}));
    EXPECT_FALSE(first.m_bFoundOnRemove);
    // When the first holder is told, only the second is still listed; when the second is told,
    // none is.
    EXPECT_EQ(first.m_iContainersLeft, 1);
    EXPECT_EQ(second.m_iContainersLeft, 0);
    // The live child is destroyed; the frozen one was already queued, and once only.
    EXPECT_TRUE(pLiveChild->IsFrozen());
    EXPECT_EQ(pManager->GetPendingDestroy().GetCount(), 2);
    EXPECT_EQ(m_World.m_UnloadedBanks, (std::vector<std::string>{"bells", "chimes"}));
    pManager->DestroyPendingEntities();
}

TEST_F(EntityLifecycle, EntityDiesWithoutAGameManager) {
    // No manager exists: nothing is created to ask, and the sound children are left alone.
    ASSERT_EQ(CGameManager::GetInstancePtr(), nullptr);
    {
        CFilledEntity entity("Bell");
        entity.AddPositionalSound("Hum");
        entity.AddComponent(MakeTimed<CLifecycleProbe>("LIFE", 0, 0.0f));
        // The entity lives on the stack. Destroy merely freezes it here, and its destructor runs
        // at the end of the inner block, still without a manager.
        entity.Destroy();
        EXPECT_TRUE(entity.IsFrozen());
    }
    // Catches a destructor that goes through GetInstance, which would create a manager just to ask
    // it.
    EXPECT_EQ(CGameManager::GetInstancePtr(), nullptr);
}

}  // namespace
