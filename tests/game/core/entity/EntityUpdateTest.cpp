// The entity's update: component periods and accumulators, the two animation
// tweak tracks, the self-destruction countdown, frozen entities and the two
// component queues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "tests/game/core/entity/LifecycleTestTypes.h"

using base::global::CRntString;
using namespace entity_test;

namespace {

// Runs CEntity::Update with chosen frame times and checks what the components, the placement, the
// countdown and the queues hold afterwards. The fixture's m_World supplies the tweak tracks and
// the answer to overlap queries, and a test changes these between frames. Entities live on the
// stack, in m_pEntity for TearDown to delete, or in CGameManager when a test needs its
// pending-destroy list. Order is checked through the shared event log, so SetUp empties it first.
class EntityUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        m_World.Install();
    }
    void TearDown() override {
        // The entity goes before the class object it was given. Clearing both pointers matters
        // because FrequencyTweakCases calls TearDown by hand, so it runs more than once on the
        // same fixture.
        base::mem::Delete(m_pEntity);
        m_pEntity = nullptr;
        base::mem::Destroy(m_pClass, true);
        m_pClass = nullptr;
        m_World.m_pPropsTweak.reset();
        m_World.m_pFrequencyTweak.reset();
        m_World.m_bOverlap = false;
        STestWorld::Uninstall();
        CGameManager::DestroyInstance();
    }

    // An entity with a live character class, an animation and the given extras.
    CEntity& Tweakable(bool bCollision, bool bAI) {
        m_pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Bat"));
        m_pClass = CTypedObject::Create(base::mem::E_ALLOC_APP);
        m_pEntity->SetCharClass(m_pClass, CRntString("Bat"));
        // A period of -1 keeps these components from updating; the tests need them to be present,
        // since the tweaks depend on which components the entity has.
        m_pEntity->AddComponent(MakeTimed<CAnimationComponent>("ANIMATION", 50, -1.0f));
        if (bCollision) m_pEntity->AddComponent(MakeTimed<CEntityCollisionComponent>("ENTITYCOLLISION", 40, -1.0f));
        if (bAI) m_pEntity->AddComponent(MakeTimed<CAIComponent>("AI", 30, -1.0f));
        m_pEntity->UpdateComponentCache();
        return *m_pEntity;
    }

    STestWorld m_World;
    CEntity* m_pEntity = nullptr;
    CTypedObject* m_pClass = nullptr;
};

// A plain entity whose placement values a test may set.
class CPlacedEntity : public CEntity {
public:
    CPlacedEntity() : CEntity(CRntString("Placed")) {}
    void SetPlacement(float fOffset, float fRadius, float fHeight, const base::math::CVector3D& vDims) {
        m_fVerticalOffset = fOffset;
        m_fRadius = fRadius;
        m_fHeight = fHeight;
        m_vDimensions = vDims;
    }
    void SetBasePlacement(float fOffset, float fRadius, float fHeight, const base::math::CVector3D& vDims) {
        m_fBaseVerticalOffset = fOffset;
        m_fBaseRadius = fRadius;
        m_fBaseHeight = fHeight;
        m_vBaseDimensions = vDims;
    }
};

TEST_F(EntityUpdate, ComponentPeriodsAndAccumulators) {
    struct SCase {
        const char* m_pName;
        float m_fPeriod;
        float m_fStartAccumulator;
        std::vector<float> m_Frames;
        std::vector<float> m_ExpectedUpdates;
        float m_fExpectedAccumulator;
    };
    // Whole periods are handed over in one call and the rest is kept: 0.25 at period 0.1 gives a
    // single Update(0.2) and leaves 0.05, and 0.1 + 0.016 gives Update(0.1) and leaves 0.016.
    // Period 0 passes the frame time straight on and leaves the accumulator at 1.0, not at the sum
    // 0.516. A negative period neither updates nor accumulates, so 0.3 stays. In the last row 1.0f
    // - 1e-9f is still 1.0f in float, so repeated subtraction could not finish.
    const SCase cases[] = {
        {"every second frame", 0.1f, 0.0f, {0.05f, 0.05f, 0.05f, 0.05f}, {0.1f, 0.1f}, 0.0f},
        {"two periods in one frame", 0.1f, 0.0f, {0.25f}, {0.2f}, 0.05f},
        {"first frame after Setup", 0.1f, 0.1f, {0.016f}, {0.1f}, 0.016f},
        {"every frame", 0.0f, 0.0f, {0.016f, 0.5f}, {0.016f, 0.5f}, 1.0f},
        {"never", -1.0f, 0.3f, {0.5f, 2.0f}, {}, 0.3f},
        // A period too small to take off the time one by one still ends, once.
        {"tiny period", 1e-9f, 0.0f, {1.0f}, {1.0f}, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        CEntity entity(CRntString("Timer"));
        CLifecycleProbe* pProbe = MakeTimed<CLifecycleProbe>("PROBE", 0, c.m_fPeriod);
        pProbe->SetUpdateAccumulator(c.m_fStartAccumulator);
        entity.AddComponent(pProbe);
        for (float fFrame : c.m_Frames) entity.Update(fFrame, false);
        ASSERT_EQ(pProbe->m_Updates.size(), c.m_ExpectedUpdates.size());
        for (size_t i = 0; i < c.m_ExpectedUpdates.size(); ++i)
            EXPECT_FLOAT_EQ(pProbe->m_Updates[i], c.m_ExpectedUpdates[i]);
        // An absolute tolerance, because a remainder near 0 can carry a rounding error far larger
        // than the few float steps EXPECT_FLOAT_EQ allows there.
        EXPECT_NEAR(pProbe->GetUpdateAccumulator(), c.m_fExpectedAccumulator, 1e-6f);
        // The bound holds for positive periods alone: the period 0 row ends at 1.0 and the -1 row
        // at 0.3, both above their period.
        if (c.m_fPeriod > 0.0f) {
            EXPECT_LT(pProbe->GetUpdateAccumulator(), c.m_fPeriod);
        }
        EXPECT_EQ(entity.GetUpdateCounter(), c.m_Frames.size());
    }
}

TEST_F(EntityUpdate, EveryFrameUpdatesRunInPriorityOrder) {
    CEntity entity(CRntString("Order"));
    // Added lowest first, so insertion order would give the opposite sequence.
    entity.AddComponent(MakeTimed<CLifecycleProbe>("LOW", 1, 0.0f));
    entity.AddComponent(MakeTimed<CLifecycleProbe>("HIGH", 9, 0.0f));
    entity.Update(0.016f, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"HIGH:Update", "LOW:Update"}));
}

TEST_F(EntityUpdate, DisabledComponentDoesNotAccumulate) {
    CEntity entity(CRntString("Timer"));
    CLifecycleProbe* pProbe = MakeTimed<CLifecycleProbe>("PROBE", 0, 0.1f);
    pProbe->SetUpdateAccumulator(0.06f);
    entity.AddComponent(pProbe);
    pProbe->SetEnabled(false);
    entity.Update(1.0f, false);
    EXPECT_TRUE(pProbe->m_Updates.empty());
    EXPECT_FLOAT_EQ(pProbe->GetUpdateAccumulator(), 0.06f);

    // After re-enabling, the first frame starts from the old accumulator.
    pProbe->SetEnabled(true);
    // 0.06 + 0.05 = 0.11, which pays for one period of 0.1 and leaves 0.01. Had the disabled
    // second been gathered, this frame would have handed over far more than one period.
    entity.Update(0.05f, false);
    ASSERT_EQ(pProbe->m_Updates.size(), 1u);
    EXPECT_FLOAT_EQ(pProbe->m_Updates[0], 0.1f);
    EXPECT_NEAR(pProbe->GetUpdateAccumulator(), 0.01f, 1e-6f);
}

TEST_F(EntityUpdate, FrequencyTweakHoldsTheComponentAtThirtyHertzAfterwards) {
    CEntity& entity = Tweakable(false, true);
    CLifecycleProbe* pProbe = MakeTimed<CLifecycleProbe>("PROBE", 0, 0.0f);
    entity.AddComponent(pProbe);
    m_World.m_pFrequencyTweak = std::make_unique<CProps>();
    // The track's "Frequency" is used as a period in seconds, so 0.5 means one update per half
    // second.
    m_World.m_pFrequencyTweak->SetFloat(CRntString("Frequency"), 0.5f);
    m_World.m_pFrequencyTweak->SetString(CRntString("Component"), "PROBE");

    // That frame the component runs at period 0.5.
    entity.Update(0.25f, false);
    EXPECT_TRUE(pProbe->m_Updates.empty());
    EXPECT_FLOAT_EQ(pProbe->GetUpdateAccumulator(), 0.25f);
    // The 0.5 applies to the frame alone. Afterwards the component gets its former period back,
    // raised to the minimum, so the former 0 becomes kMinTweakedPeriod, while the 0.25 already
    // gathered is kept.
    EXPECT_EQ(pProbe->GetUpdatePeriod(), CEntity::kMinTweakedPeriod);
    entity.Update(0.25f, false);
    ASSERT_EQ(pProbe->m_Updates.size(), 1u);
    EXPECT_FLOAT_EQ(pProbe->m_Updates[0], 0.5f);

    // Without the track the minimum stays, not 0.
    m_World.m_pFrequencyTweak.reset();
    // 0.05 covers one period of about 0.0333, so the probe gets that amount and not the whole
    // frame, as it would at period 0.
    entity.Update(0.05f, false);
    EXPECT_EQ(pProbe->GetUpdatePeriod(), 0.033333331f);
    ASSERT_EQ(pProbe->m_Updates.size(), 2u);
    EXPECT_FLOAT_EQ(pProbe->m_Updates[1], CEntity::kMinTweakedPeriod);
}

TEST_F(EntityUpdate, FrequencyTweakCases) {
    struct SCase {
        const char* m_pName;
        bool m_bAI;
        const char* m_pComponent;  // null: no "Component" value
        float m_fFrequency;        // negative: no "Frequency" value
        float m_fStartPeriod;
        float m_fPeriodDuringFrame;
        float m_fPeriodAfter;
    };
    const float kMin = CEntity::kMinTweakedPeriod;
    // During the frame the period is the larger of the track's value and kMin, so 0.01 becomes
    // kMin and 0.5 stays. Afterwards it is the larger of the old period and kMin: 0.2 returns
    // unchanged, -1 ends as kMin. The last three rows lack a matching component, a component name
    // or the AI component, and the period stays at 0.2 throughout.
    const SCase cases[] = {
        {"frequency below the minimum", true, "PROBE", 0.01f, 0.2f, kMin, 0.2f},
        {"no frequency reads 0", true, "PROBE", -1.0f, 0.2f, kMin, 0.2f},
        {"never-updating component", true, "PROBE", 0.5f, -1.0f, 0.5f, kMin},
        {"unknown component", true, "NOPE", 0.5f, 0.2f, 0.2f, 0.2f},
        {"no component named", true, nullptr, 0.5f, 0.2f, 0.2f, 0.2f},
        {"no AI", false, "PROBE", 0.5f, 0.2f, 0.2f, 0.2f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // Gives each row a new entity and clears the tracks, which would otherwise carry over. The
        // framework has already run SetUp before the first row and runs TearDown again after the
        // last.
        TearDown();
        SetUp();
        CEntity& entity = Tweakable(false, c.m_bAI);
        // Reports the period it runs at.
        struct CPeriodProbe : CLifecycleProbe {
            void Update(float fElapsed) override {
                CLifecycleProbe::Update(fElapsed);
                m_fSeenPeriod = GetUpdatePeriod();
            }
            // No row uses -2, so a probe that was not updated at all fails the comparison.
            float m_fSeenPeriod = -2.0f;
        };
        auto* pProbe = static_cast<CPeriodProbe*>(base::mem::New<CPeriodProbe>(6));
        pProbe->Timed("PROBE", 0, c.m_fStartPeriod);
        // Starting from 0, the single frame of 1.0 covers each period in the table that applies
        // during it, so Update runs and can note the period.
        pProbe->SetUpdateAccumulator(0.0f);
        entity.AddComponent(pProbe);
        m_World.m_pFrequencyTweak = std::make_unique<CProps>();
        if (c.m_fFrequency >= 0.0f) m_World.m_pFrequencyTweak->SetFloat(CRntString("Frequency"), c.m_fFrequency);
        if (c.m_pComponent != nullptr) m_World.m_pFrequencyTweak->SetString(CRntString("Component"), c.m_pComponent);
        entity.Update(1.0f, false);
        if (c.m_fPeriodDuringFrame > 0.0f) {
            EXPECT_EQ(pProbe->m_fSeenPeriod, c.m_fPeriodDuringFrame);
        }
        EXPECT_EQ(pProbe->GetUpdatePeriod(), c.m_fPeriodAfter);
    }
}

TEST_F(EntityUpdate, CharClassPropsTweakSetsPlacementUnlessItOverlaps) {
    CEntity& entity = Tweakable(true, false);
    m_World.m_pPropsTweak = std::make_unique<CProps>();
    CProps& key = *m_World.m_pPropsTweak;
    key.SetFloat(CRntString("Vertical Offset"), -1.0f);
    key.SetFloat(CRntString("Radius"), -1.0f);
    key.SetFloat(CRntString("Height"), 3.0f);
    key.SetFloat(CRntString("DimX"), 4.0f);
    // Dimensions are taken axis by axis: a negative DimY leaves y alone while x and z change.
    key.SetFloat(CRntString("DimY"), -1.0f);
    key.SetFloat(CRntString("DimZ"), 6.0f);

    entity.Update(0.016f, false);
    // A negative radius keeps it; a negative vertical offset is taken.
    EXPECT_EQ(entity.GetVerticalOffset(), -1.0f);
    EXPECT_EQ(entity.GetRadius(), 0.0f);
    EXPECT_EQ(entity.GetHeight(), 3.0f);
    EXPECT_EQ(entity.GetDimensions().x, 4.0f);
    EXPECT_EQ(entity.GetDimensions().y, 0.0f);
    EXPECT_EQ(entity.GetDimensions().z, 6.0f);

    // A change that overlaps another entity is put back; the dimensions are not checked.
    key.SetFloat(CRntString("Height"), 8.0f);
    key.SetFloat(CRntString("DimY"), 5.0f);
    m_World.m_bOverlap = true;
    entity.Update(0.016f, false);
    EXPECT_EQ(entity.GetHeight(), 3.0f);
    EXPECT_EQ(entity.GetVerticalOffset(), -1.0f);
    EXPECT_EQ(entity.GetDimensions().y, 5.0f);

    // Same values again: nothing changed, so no overlap query.
    key.SetFloat(CRntString("Height"), 3.0f);
    // The overlap answer is still set here. Height 3 equals the current value and the offset and
    // radius are as before, so the count must stay at 0 after this reset.
    m_World.m_iOverlapQueries = 0;
    entity.Update(0.016f, false);
    EXPECT_EQ(m_World.m_iOverlapQueries, 0);
}

TEST_F(EntityUpdate, WithoutATweakPlacementReturnsToTheClassValues) {
    auto* pEntity = base::mem::New<CPlacedEntity>(base::mem::E_ALLOC_LOGIC);
    m_pEntity = pEntity;
    pEntity->AddComponent(MakeTimed<CEntityCollisionComponent>("ENTITYCOLLISION", 0, -1.0f));
    pEntity->UpdateComponentCache();
    pEntity->SetBasePlacement(0.5f, 1.0f, 2.0f, base::math::CVector3D(1.0f, 2.0f, 3.0f));

    // An overlap keeps the tweaked size; the dimensions go back all the same.
    pEntity->SetPlacement(-1.0f, 4.0f, 5.0f, base::math::CVector3D(9.0f, 9.0f, 9.0f));
    m_World.m_bOverlap = true;
    pEntity->Update(0.016f, false);
    EXPECT_EQ(pEntity->GetRadius(), 4.0f);
    EXPECT_EQ(pEntity->GetVerticalOffset(), -1.0f);
    EXPECT_EQ(pEntity->GetDimensions().z, 3.0f);

    // The return is tried again on the next update, so the size goes back once the overlap has
    // ended.
    m_World.m_bOverlap = false;
    pEntity->Update(0.016f, false);
    EXPECT_EQ(pEntity->GetVerticalOffset(), 0.5f);
    EXPECT_EQ(pEntity->GetRadius(), 1.0f);
    EXPECT_EQ(pEntity->GetHeight(), 2.0f);
    EXPECT_EQ(pEntity->GetDimensions().x, 1.0f);
}

TEST_F(EntityUpdate, DestroyInTwoThenFiveDestroysTwoSecondsLater) {
    CGameManager* pManager = CGameManager::GetInstance();
    // Made through the manager because an expired countdown puts the entity on the manager's
    // pending list, and DestroyPendingEntities removes it from there.
    CEntity* pEntity = pManager->CreateEntity("Bomb", true);
    pEntity->DestroyIn(2.0f);
    // A later call with a longer delay does not extend the countdown; 2.0 stands.
    pEntity->DestroyIn(5.0f);
    EXPECT_EQ(pEntity->GetDestroyCountdown(), 2.0f);

    pEntity->Update(1.5f, false);
    EXPECT_FALSE(pEntity->IsFrozen());
    EXPECT_FALSE(pManager->GetPendingDestroy().Contains(pEntity));
    // The frame it fires, the rest of the update still runs.
    pEntity->Update(0.5f, false);
    EXPECT_TRUE(pEntity->IsFrozen());
    EXPECT_TRUE(pManager->GetPendingDestroy().Contains(pEntity));
    EXPECT_EQ(pEntity->GetDestroyCountdown(), CEntity::kDestroyCountdownOff);
    // The frame that freezes the entity still counts, unlike a frame that starts frozen.
    EXPECT_EQ(pEntity->GetUpdateCounter(), 2u);
    pManager->DestroyPendingEntities();
    // Looked up by name, since pEntity must not be used after the line above.
    EXPECT_EQ(pManager->FindEntity(CRntString("Bomb")), nullptr);
}

TEST_F(EntityUpdate, DestroyInWithoutDelayDestroysAtOnce) {
    CGameManager* pManager = CGameManager::GetInstance();
    // -0.0f compares equal to 0.0f, so it has to take the same immediate path as 0 and -1.
    for (float fSeconds : {0.0f, -0.0f, -1.0f}) {
        SCOPED_TRACE(fSeconds);
        CEntity* pEntity = pManager->CreateEntity("Bomb", true);
        pEntity->DestroyIn(fSeconds);
        EXPECT_TRUE(pEntity->IsFrozen());
        EXPECT_TRUE(pManager->GetPendingDestroy().Contains(pEntity));
        EXPECT_LT(pEntity->GetDestroyCountdown(), 0.0f);
        pManager->DestroyPendingEntities();
    }
}

TEST_F(EntityUpdate, FrozenEntityDoesNotUpdate) {
    CEntity entity(CRntString("Ice"));
    CLifecycleProbe* pProbe = MakeTimed<CLifecycleProbe>("PROBE", 0, 0.0f);
    entity.AddComponent(pProbe);
    entity.AddComponent(MakeTimed<CLifecycleProbe>("OTHER", 1, 0.0f));
    // The 5.0 second frame below would use up this countdown, so the unchanged 1.0 shows that a
    // frozen entity does not count down.
    entity.DestroyIn(1.0f);
    // Queued and not yet a component, so it gets no OnFreeze in the list below.
    CLifecycleProbe* pQueued = MakeTimed<CLifecycleProbe>("QUEUED", 0, 0.0f);
    ASSERT_TRUE(entity.QueueComponentAddition(pQueued));

    entity.Freeze();
    EXPECT_TRUE(entity.IsFrozen());
    EXPECT_EQ(Events(), (std::vector<std::string>{"OTHER:OnFreeze", "PROBE:OnFreeze"}));
    entity.Update(5.0f, false);
    EXPECT_EQ(entity.GetUpdateCounter(), 0u);
    EXPECT_EQ(entity.GetDestroyCountdown(), 1.0f);
    EXPECT_TRUE(pProbe->m_Updates.empty());
    // The queue waits; the entity deletes what is left in it when it dies.
    EXPECT_EQ(entity.GetQueuedAdditions().GetCount(), 1);
}

TEST_F(EntityUpdate, QueuedAdditionJoinsAtTheEndOfTheUpdate) {
    CEntity entity(CRntString("Grow"));
    entity.AddComponent(MakeTimed<CLifecycleProbe>("OLD", 5, 0.0f));
    CLifecycleProbe* pNew = MakeTimed<CLifecycleProbe>("NEW", 9, 0.0f);
    ASSERT_TRUE(entity.QueueComponentAddition(pNew));
    // A component already waiting is refused, which keeps it from being added and later deleted
    // twice; null is refused too.
    EXPECT_FALSE(entity.QueueComponentAddition(pNew));
    EXPECT_FALSE(entity.QueueComponentAddition(nullptr));
    Events().clear();

    entity.Update(0.016f, false);
    // Not updated in the frame it joins; bound twice (once by the cache refresh).
    EXPECT_EQ(Events(), (std::vector<std::string>{"OLD:Update", "NEW:Initialize", "NEW:BindSiblings",
                                                  "OLD:BindSiblings", "NEW:BindSiblings", "OLD:BindSiblings"}));
    EXPECT_EQ(entity.GetComponentByName("NEW"), pNew);
    EXPECT_EQ(pNew->GetOwner(), &entity);
    EXPECT_TRUE(entity.GetQueuedAdditions().IsEmpty());

    Events().clear();
    entity.Update(0.016f, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"NEW:Update", "OLD:Update"}));
}

TEST_F(EntityUpdate, QueuedRemovalLeavesAndIsDeletedOnce) {
    CEntity entity(CRntString("Shrink"));
    CLifecycleProbe* pOlder = MakeTimed<CLifecycleProbe>("LIFE", 5, 0.0f);
    CLifecycleProbe* pNewer = MakeTimed<CLifecycleProbe>("LIFE", 1, 0.0f);
    entity.AddComponent(pOlder);
    entity.AddComponent(pNewer);
    // Not a component of this entity, so its removal is refused; accepting it would have the
    // entity delete a stack object.
    CLifecycleProbe stranger;
    EXPECT_FALSE(entity.QueueComponentRemoval(&stranger));
    ASSERT_TRUE(entity.QueueComponentRemoval(pOlder));
    EXPECT_FALSE(entity.QueueComponentRemoval(pOlder));
    const int iDestroyed = DestroyedProbes();
    Events().clear();

    // It still updates this frame, then leaves.
    entity.Update(0.016f, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"LIFE:Update", "LIFE:Update", "LIFE:destroyed"}));
    EXPECT_EQ(DestroyedProbes(), iDestroyed + 1);
    EXPECT_EQ(entity.GetComponents().GetCount(), 1);
    // The newer component under the same key keeps its own hash element.
    EXPECT_EQ(entity.GetComponentHash().GetCount(), 1);
    EXPECT_EQ(entity.GetComponentByName("LIFE"), pNewer);
    EXPECT_TRUE(entity.GetQueuedRemovals().IsEmpty());
}

// The reverse of the test above: both components share a key, so removal has to drop the hash
// element of the one that leaves. Taking whichever element matches the key could lose the older
// component.
TEST_F(EntityUpdate, RemovingTheNewerOfTwoUnderOneKeyKeepsTheOlderFindable) {
    CEntity entity(CRntString("Shrink"));
    CLifecycleProbe* pOlder = MakeTimed<CLifecycleProbe>("LIFE", 5, 0.0f);
    CLifecycleProbe* pNewer = MakeTimed<CLifecycleProbe>("LIFE", 1, 0.0f);
    entity.AddComponent(pOlder);
    entity.AddComponent(pNewer);
    ASSERT_TRUE(entity.QueueComponentRemoval(pNewer));
    entity.Update(0.016f, false);
    EXPECT_EQ(entity.GetComponentByName("LIFE"), pOlder);
}

TEST_F(EntityUpdate, ComponentQueuedDuringInitializeWaitsForTheNextUpdate) {
    CEntity entity(CRntString("Chain"));
    // Queues a sibling the first time it is initialised.
    struct CSpawner : CLifecycleProbe {
        // Runs while the entity is working through its additions, so a component queued from here
        // must wait and not join in the same pass. The body calls GetOwner, so the owner has to be
        // set before Initialize.
        bool Initialize() override {
            CLifecycleProbe::Initialize();
            if (m_pNext != nullptr) GetOwner()->QueueComponentAddition(m_pNext);
            m_pNext = nullptr;
            return true;
        }
        CLifecycleProbe* m_pNext = nullptr;
    };
    auto* pSpawner = base::mem::New<CSpawner>(6);
    pSpawner->Timed("SPAWNER", 0, 0.0f);
    pSpawner->m_pNext = MakeTimed<CLifecycleProbe>("CHILD", 0, 0.0f);
    entity.QueueComponentAddition(pSpawner);

    entity.Update(0.016f, false);
    // The spawner has joined and its child is still queued; the next update takes the child in,
    // giving two.
    EXPECT_EQ(entity.GetComponents().GetCount(), 1);
    EXPECT_EQ(entity.GetQueuedAdditions().GetCount(), 1);
    entity.Update(0.016f, false);
    EXPECT_EQ(entity.GetComponents().GetCount(), 2);
    EXPECT_NE(entity.GetComponentByName("CHILD"), nullptr);
}

}  // namespace
