// The callbacks component's dispatch of event blocks by "ID" and its per-id counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

using base::global::CRntString;

namespace {

// The smallest class the tests need: one default animation, as they are about dispatch and not
// playback.
const char* const kClass = R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Surrounds the callbacks component with siblings that record the ids they receive. A test sends
// an id and then compares who saw it.
class CallbacksComponentTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        MakeHero(kClass);
        m_pScript = static_cast<CTestScriptComponent*>(AddComponent("CTestScriptComponent", "SCRIPT"));
        m_pAttack = static_cast<CTestAttackComponent*>(AddComponent("CTestAttackComponent", "ATTACK"));
        m_pMovement = static_cast<CRecordingMovement*>(AddComponent("CRecordingMovement", "MOVEMENT"));
        m_pLife = static_cast<CTestLifeComponent*>(AddComponent("CTestLifeComponent", "LIFE"));
        // A taunt under the wrong key binds nothing.
        m_pStray = static_cast<CTestTauntComponent*>(AddComponent("CTestTauntComponent", "TAUNTX"));
        // Binds the callbacks component to the siblings added above. It must come after the last
        // of them.
        Rebind();
        // The counters are static and outlive the component, so counts from an earlier test would
        // otherwise leak into this one.
        CCallbacksComponent::ResetCallbackCounters();
    }
    // Dispatches a block with an int "ID" (or the given setter's block).
    void Send(int32_t iId) {
        CProps props;
        props.AddInt(CRntString("ID"), iId);
        m_pCallbacks->OnCallback(props);
    }
    // Joins every record into one list, so a test can tell that nobody else received an id. The
    // script is checked for null because one test destroys it.
    std::vector<int32_t> AllSeen() const {
        std::vector<int32_t> all;
        if (m_pScript != nullptr) all.insert(all.end(), m_pScript->m_Ids.begin(), m_pScript->m_Ids.end());
        for (const std::vector<int32_t>* pIds : Recorders()) all.insert(all.end(), pIds->begin(), pIds->end());
        return all;
    }
    // What each sibling recorded, the script's aside.
    std::vector<std::vector<int32_t>*> Recorders() const {
        return {&m_pAttack->m_Ids, &m_pMovement->m_Ids, &m_pLife->m_Ids, &m_pStray->m_Ids};
    }

    CTestScriptComponent* m_pScript = nullptr;
    CTestAttackComponent* m_pAttack = nullptr;
    CRecordingMovement* m_pMovement = nullptr;
    CTestLifeComponent* m_pLife = nullptr;
    CTestTauntComponent* m_pStray = nullptr;
};

// The ids with an empty receiver are just as important: some have no sibling here to take them,
// and -1 and 231 are no event ids at all.
TEST_F(CallbacksComponentTest, IdsReachTheirSiblings) {
    struct {
        int32_t iId;
        const char* szReceiver;  // "" for nobody
    } const cases[] = {
        {1, "SCRIPT"},     {12, "SCRIPT"}, {13, "SCRIPT"}, {2, "ATTACK"}, {214, "ATTACK"}, {3, "MOVEMENT"},
        {225, "MOVEMENT"}, {35, "LIFE"},   {145, "LIFE"},  {174, ""},     {0, ""},         {52, ""},
        {166, ""},         {230, ""},      {231, ""},      {-1, ""},
    };
    for (const auto& c : cases) {
        // The records are emptied for each row, so an id seen later can only come from this row's
        // call.
        m_pScript->m_Ids.clear();
        for (std::vector<int32_t>* pIds : Recorders()) pIds->clear();
        Send(c.iId);
        const std::vector<int32_t> seen = AllSeen();
        if (c.szReceiver[0] == '\0') {
            EXPECT_TRUE(seen.empty()) << c.iId;
            continue;
        }
        const std::string sReceiver(c.szReceiver);
        const std::vector<int32_t>& ids = sReceiver == "SCRIPT"     ? m_pScript->m_Ids
                                          : sReceiver == "MOVEMENT" ? m_pMovement->m_Ids
                                          : sReceiver == "LIFE"     ? m_pLife->m_Ids
                                                                    : m_pAttack->m_Ids;
        EXPECT_EQ(ids, std::vector<int32_t>{c.iId}) << c.iId;
        // The receiver's own list shows the id arrived once; this total shows that no other
        // sibling got it too.
        EXPECT_EQ(seen.size(), 1u) << c.iId;
    }
}

TEST_F(CallbacksComponentTest, BlocksWithoutAnIntIdCountNothing) {
    CProps noId;
    noId.AddInt(CRntString("Power"), 1);
    CProps floatId;
    // A float 1.0 would convert to id 1 without loss, yet it is refused: the type of "ID" has to
    // match as well.
    floatId.AddFloat(CRntString("ID"), 1.0f);
    EXPECT_FALSE(m_pCallbacks->OnCallback(noId));
    EXPECT_FALSE(m_pCallbacks->OnCallback(floatId));
    Send(231);
    Send(-3);
    EXPECT_TRUE(AllSeen().empty());
    for (int32_t i = 0; i < CCallbacksComponent::kEventIdCount; ++i) EXPECT_EQ(CCallbacksComponent::GetCallCount(i), 0);
    // Calls count per id, whatever the receiver did.
    Send(1);
    Send(1);
    Send(52);
    EXPECT_EQ(CCallbacksComponent::GetCallCount(1), 2);
    EXPECT_EQ(CCallbacksComponent::GetCallCount(52), 1);
    // Id 231 was sent above and left no count, and asking for it reads 0.
    EXPECT_EQ(CCallbacksComponent::GetCallCount(231), 0);
    CCallbacksComponent::ResetCallbackCounters();
    EXPECT_EQ(CCallbacksComponent::GetCallCount(1), 0);
}

TEST_F(CallbacksComponentTest, DestroyedSiblingIsSkipped) {
    // The removal is only queued here; the update that follows carries it out. The test's own
    // pointer is then set to null so that AllSeen does not touch the destroyed component.
    ASSERT_TRUE(m_pHero->QueueComponentRemoval(m_pScript));
    m_pHero->Update(0.0f, false);
    m_pScript = nullptr;
    // The reference reads null; the forward does nothing.
    EXPECT_EQ(m_pCallbacks->GetSibling(CCallbacksComponent::E_REF_SCRIPT), nullptr);
    Send(1);
    // The call is counted although there was no sibling left to forward it to.
    EXPECT_EQ(CCallbacksComponent::GetCallCount(1), 1);
    EXPECT_TRUE(AllSeen().empty());
}

TEST_F(CallbacksComponentTest, BindSiblingComponentsRefillsOnlyEmptyReferences) {
    // A sibling of the right key and class added later is bound by the next pass.
    EXPECT_EQ(m_pCallbacks->GetSibling(CCallbacksComponent::E_REF_TAUNT), nullptr);
    auto* pTaunt = static_cast<CTestTauntComponent*>(AddComponent("CTestTauntComponent", "TAUNT"));
    ASSERT_NE(pTaunt, nullptr);
    // Only the empty taunt reference is filled by this pass. The script reference, bound in SetUp,
    // must still point at the same component.
    EXPECT_TRUE(m_pCallbacks->BindSiblingComponents());
    EXPECT_EQ(m_pCallbacks->GetSibling(CCallbacksComponent::E_REF_TAUNT), pTaunt);
    EXPECT_EQ(m_pCallbacks->GetSibling(CCallbacksComponent::E_REF_SCRIPT), m_pScript);

    // Made by its factory: every reference empty; binding before it has an entity is a wiring fault.
    CTypedObject* pObject = CCallbacksComponent::Create(base::mem::E_ALLOC_LOGIC);
    ASSERT_TRUE(CTypedObject::IsA(pObject, CCallbacksComponent::GetStaticType()));
    auto* pLoose = static_cast<CCallbacksComponent*>(pObject);
    for (int32_t i = 0; i < CCallbacksComponent::E_REF_COUNT; ++i) {
        EXPECT_EQ(pLoose->GetSibling(static_cast<CCallbacksComponent::ESibling>(i)), nullptr) << i;
    }
#if PROJECT_ASSERTS_ENABLED
    // In this style the test binary is started again for the death test instead of just forking,
    // which is the safer way when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(pLoose->BindSiblingComponents(), "assertion 'm_pOwner != nullptr' failed");
#endif
    // No entity ever took this component, so the test frees it, through the same memory module
    // that its factory allocated from.
    base::mem::Delete(pLoose);
}

TEST_F(CallbacksComponentTest, GrabForwardKeepsTheAttackOnlyDuringTheCall) {
    // No grab: nothing happens, the attack is never marked.
    bool bMarked = false;
    Send(27);
    EXPECT_FALSE(m_pAttack->IsKeepAttack());
    auto* pGrab = static_cast<CTestGrabComponent*>(AddComponent("CTestGrabComponent", "GRAB"));
    Rebind();
    // Reads the attack's mark from inside the forwarded call, the only moment it should be set.
    // After the call it can no longer be seen.
    pGrab->m_OnCall = [&](int32_t) { bMarked = m_pAttack->IsKeepAttack(); };
    for (int32_t iId : {27, 42, 179}) {
        // Cleared for each id, so a mark left from the one before cannot pass for this one.
        bMarked = false;
        Send(iId);
        EXPECT_TRUE(bMarked) << iId;
        EXPECT_FALSE(m_pAttack->IsKeepAttack()) << iId;
    }
    EXPECT_EQ(pGrab->m_Ids, (std::vector<int32_t>{27, 42, 179}));
    // The attack is only marked for these ids; the events themselves go to the grab alone.
    EXPECT_TRUE(m_pAttack->m_Ids.empty());
}

}  // namespace
