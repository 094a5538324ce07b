// The scaven: its definition, and its answer to a reaver running to grab.
#include <gtest/gtest.h>

#include <string>

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/zombie/ScavenAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/enemies/zombie/ZombieTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Both helpers go through ZombieWorld::Creature, so a scaven and the entity it meets get the same
// radius, life and action set, and differ in AI component, definition and class name.
class ScavenTest : public ZombieWorld {
protected:
    CScavenAIComponent* Scaven(const char* szName, float fX) {
        // Creature returns the very AI pointer it is given, so the cast back to the scaven type
        // holds.
        return static_cast<CScavenAIComponent*>(
            Creature(szName, fX, "ScavenDef", "scaven", false,
                     static_cast<CAIComponent*>(CScavenAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    }
    // An entity of the class name playing the action.
    CEntity* Other(const char* szName, float fX, const char* szClass, const char* szAction) {
        CAIComponent* pAI = Creature(szName, fX, "ZombieDef", szClass, false,
                                     static_cast<CAIComponent*>(CAIComponent::Create(base::mem::E_ALLOC_LOGIC)));
        // Replaces the relax action that Creature starts every entity with, so the other entity is
        // already in the wanted action when the collision is reported.
        pAI->GetAnimation()->SetAction(CRntString(szAction), true, false, false);
        return pAI->GetOwner();
    }
};

// Checks the loaded definition first and then a live scaven built from it, because the state set
// exists only once an AI component has been set up.
TEST_F(ScavenTest, TheScavenStrikesCloseAndJumpsFromTheFront) {
    const CEnemyDefinition& d = *Definition("ScavenDef");
    EXPECT_FALSE(d.m_bDropEnergyOnSyncBlockBossRush);
    EXPECT_TRUE(d.m_bDropEnergyOnSyncBlock);
    EXPECT_FLOAT_EQ(d.m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(d.m_fLongDistance, 700.0f);
    ASSERT_EQ(d.GetPresetCount(), 1);
    EXPECT_FLOAT_EQ(d.GetPreset(0)->m_fReactProbability, 1.0f);
    EXPECT_FLOAT_EQ(d.GetPreset(0)->m_fBlockProbability, 0.4f);
    EXPECT_FLOAT_EQ(d.GetPreset(0)->m_fDodgeProbability, 0.0f);
    const CAttackDefinition* pStrike = d.FindAttack(CRntString("ATTACK1"));
    const CAttackDefinition* pJump = d.FindAttack(CRntString("JUMP"));
    ASSERT_NE(pStrike, nullptr);
    ASSERT_NE(pJump, nullptr);
    // The two attacks differ here: the close strike may start off screen, while the jump has to be
    // on screen.
    EXPECT_FALSE(pStrike->m_bRequireOnScreen);
    EXPECT_TRUE(pJump->m_bRequireOnScreen);
    EXPECT_STREQ(pJump->m_sAnimation.CStr(), "attackjump");
    const auto& strike = *static_cast<const CAttackPreset_Default*>(pStrike->GetPreset(0));
    const auto& jump = *static_cast<const CAttackPreset_Default*>(pJump->GetPreset(0));
    EXPECT_FLOAT_EQ(strike.m_fMaxDistance, 200.0f);
    EXPECT_FLOAT_EQ(strike.m_fAbuseMediumDistanceProb, 0.0f);
    EXPECT_FLOAT_EQ(jump.m_fMaxDistance, 500.0f);
    EXPECT_FLOAT_EQ(jump.m_fLongDistanceProb, 0.85f);
    EXPECT_FLOAT_EQ(jump.m_fAbuseLongDistanceProb, 1.0f);
    // These values are common to both attacks. A maximum position of 1 keeps either of them to the
    // first in line.
    for (const CAttackPreset_Default* p : {&strike, &jump}) {
        EXPECT_EQ(p->m_iMaxPosition, 1);
        EXPECT_TRUE(p->m_bAllowOnOrder);
        EXPECT_FLOAT_EQ(p->m_fMinNextAttackTime, 3.0f);
        EXPECT_FLOAT_EQ(p->m_fMaxNextAttackTime, 3.5f);
        EXPECT_FLOAT_EQ(p->m_fAbuseTime, 1.75f);
    }
    CAIComponent* pAI = Scaven("Scaven01", 100.0f);
    // States are stored under their class name. The type check that follows also rules out a
    // derived chase state registered under the same name.
    auto* pChase = pAI->GetStateMachine()->GetStates().Find(CRntString("CAIChaseState"));
    ASSERT_NE(pChase, nullptr);
    EXPECT_EQ(pChase->GetValue()->GetType(), CAIChaseState::GetStaticType());
    // Ten states, against the eight that ZombieDefinitionTest expects of a zombie.
    EXPECT_EQ(pAI->GetStateMachine()->GetStates().GetCount(), 10u);
}

TEST_F(ScavenTest, OnlyAGrabRunningReaverKnocksTheScavenOver) {
    struct SCase {
        const char* m_pClass;
        const char* m_pAction;
        float m_fX;
        bool m_bKnocked;
    };
    int i = 0;
    // The first two rows differ in the side and in the capital letter of the class name, and both
    // must knock. The last two each break one condition: the right class in the wrong action, then
    // the right action with the wrong class.
    for (const SCase& c : {SCase{"reaver", "rungrab", 300.0f, true}, SCase{"Reaver", "rungrab", -300.0f, true},
                           SCase{"reaver", "relax", 300.0f, false}, SCase{"zombie", "rungrab", 300.0f, false}}) {
        SCOPED_TRACE(std::string(c.m_pClass) + " " + c.m_pAction + " " + std::to_string(c.m_fX));
        const std::string sIndex = std::to_string(++i);
        // The entities of earlier rows stay in the scenario, so each row needs names of its own.
        CScavenAIComponent* pAI = Scaven(("Scaven0" + sIndex).c_str(), 0.0f);
        CEntity* pScaven = pAI->GetOwner();
        // 0.5 is a value neither knock produces, so finding it again afterwards proves that the
        // direction was not touched.
        pScaven->SetDirection(CVector3D(0.0f, 0.5f, 0.0f));
        auto* pAttack = CAIAttackComponent::From(pAI->GetAttack());
        CEntity* pOther = Other(("Other0" + sIndex).c_str(), c.m_fX, c.m_pClass, c.m_pAction);
        // The handler is called directly, so the result depends on class, action and side and not
        // on the two bodies overlapping.
        pAI->OnEntityCollision(pOther);
        EXPECT_STREQ(Action(pScaven), c.m_bKnocked ? "hitbyreaver" : "relax");
        // The sign follows the side of the reaver: at x 300 the scaven ends at 1.57, at x -300 at
        // -1.57.
        EXPECT_FLOAT_EQ(pScaven->GetDirection().y, c.m_bKnocked ? (c.m_fX > 0.0f ? 1.57f : -1.57f) : 0.5f);
        // A collision that does not knock the scaven over is flagged on its attack component; the
        // knock leaves the flag unset.
        EXPECT_EQ(pAttack->m_bEntityCollision, !c.m_bKnocked);
    }
}

}  // namespace
