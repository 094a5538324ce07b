// The avoidance component: made by name, updated, and its references follow its siblings.
#include <gtest/gtest.h>

#include "game/components/movement/collision/AvoidanceComponent.h"
#include "game/components/movement/collision/ZombieCrawlerEntityCollision.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::global::CRntString;

namespace {

using AvoidanceComponent = MovementWorld;

}  // namespace

// The AI is removed while the attack stays, so the test tells a reference that follows its own
// sibling from one that is dropped along with the rest.
TEST_F(AvoidanceComponent, BindsAIAndAttackAndReadsNullOnceTheyGo) {
    SParts parts;
    parts.m_bAnimation = false;
    CTestEntity* pEntity = MakeEntity("Grunt", parts);
    CComponent* pAI = AddComponent(pEntity, "CAIComponent", "AI");
    CComponent* pAttack = AddComponent(pEntity, "CAttackComponent", "ATTACK");
    // AddComponent hands back a plain CComponent, so its type is checked first and the typed
    // pointer is then fetched by component name. A wrong class gives null, and the assert below
    // stops the test before the pointer is used.
    auto* pAvoidance = CTypedObject::IsA(AddComponent(pEntity, "CAvoidanceComponent", "AVOIDANCE"),
                                         CAvoidanceComponent::GetStaticType())
                           ? pEntity->GetComponent<CAvoidanceComponent>(CRntString("AVOIDANCE"))
                           : nullptr;
    ASSERT_NE(pAvoidance, nullptr);
    EXPECT_EQ(pAvoidance->GetSibling(CAvoidanceComponent::E_SIBLING_AI), pAI);
    EXPECT_EQ(pAvoidance->GetSibling(CAvoidanceComponent::E_SIBLING_ATTACK), pAttack);

    pEntity->Update(kFrame, false);
    ASSERT_TRUE(pEntity->QueueComponentRemoval(pAI));
    // The queued removal is checked only after this update has run.
    pEntity->Update(kFrame, false);
    EXPECT_EQ(pEntity->GetComponentByName("AI"), nullptr);
    EXPECT_EQ(pAvoidance->GetSibling(CAvoidanceComponent::E_SIBLING_AI), nullptr);
    EXPECT_EQ(pAvoidance->GetSibling(CAvoidanceComponent::E_SIBLING_ATTACK), pAttack);
}

TEST_F(AvoidanceComponent, TheCrawlerCollisionIsAnEntityCollisionByName) {
    SParts parts;
    parts.m_bAnimation = false;
    CTestEntity* pEntity = MakeEntity("Crawler", parts);
    // Links the class into the test (the program's start-up links it).
    ASSERT_NE(CZombieCrawlerEntityCollision::GetStaticType(), nullptr);
    // The class name picks the crawler's type while the component name is the general one. Both
    // From and the entity's cached slot must therefore accept the derived class as an entity
    // collision.
    CComponent* p = AddComponent(pEntity, "CZombieCrawlerEntityCollision", "ENTITYCOLLISION");
    EXPECT_NE(CEntityCollisionComponent::From(p), nullptr);
    EXPECT_EQ(pEntity->GetCachedComponent(E_CACHED_ENTITY_COLLISION), p);
}
