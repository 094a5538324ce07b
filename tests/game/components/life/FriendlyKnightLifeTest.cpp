// The friendly knights: two of three may die, never within 1.5 s of each
// other; the last cannot die unless the tutorial allows it; a creature's hit
// does triple damage.
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/life/FriendlyKnightLife.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/combat/magic/MagicTestWorld.h"

using base::global::CRntString;

namespace {

// Each test starts with three living knights, knight1 to knight3, at full life of 100. The time of
// the last death is shared by all knights through static calls, so it is put back to 0 before and
// after each test; otherwise one test's deaths would count in the next.
class FriendlyKnightTest : public magic_test::MagicWorld {
protected:
    void SetUp() override {
        MagicWorld::SetUp();
        MakeHero();
        CFriendlyKnightLife::SetLastDeathTime(0.0f);
        for (int i = 0; i < 3; ++i) {
            CEntity* pKnight =
                CGameManager::GetInstance()->CreateEntity(("knight" + std::to_string(i + 1)).c_str(), true);
            auto* pLife = static_cast<CFriendlyKnightLife*>(CFriendlyKnightLife::Create(base::mem::E_ALLOC_LOGIC));
            pLife->Setup(CRntString("LIFE"), 0, 0.0f);
            pKnight->AddComponent(pLife);
            pKnight->UpdateComponentCache();
            pLife->BindSiblings();
            SComponentMessage dead(CRntString("LIFE"), CRntString("SetDeadParams"), E_MESSAGE_SET);
            // One name for each of the six death animations that the message can carry.
            for (int j = 0; j < 6; ++j) dead.m_Parameters.WriteFormat("s", "die");
            pLife->OnMessage(dead);
            pLife->SetMaxLife(100.0f);
            pLife->SetLife(100.0f, false);
            m_apKnights[i] = pLife;
        }
    }
    void TearDown() override {
        CFriendlyKnightLife::SetLastDeathTime(0.0f);
        MagicWorld::TearDown();
    }
    // A killing blow of 150 at the game time; whether the knight's life ran out.
    bool Strike(int i, float fTime) {
        // The time must be published before the blow, because the 1.5 s between deaths is measured
        // on it.
        base::global::PublishGameTime(fTime);
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = 150.0f;
        m_apKnights[i]->ApplyDamage(info, 1.0f);
        const bool bDied = m_apKnights[i]->GetCurrentLife() <= 0.0f;
        // The state is moved on by hand, and only for a knight whose life ran out; a spared one
        // has its life back by now and stays as it was.
        if (bDied) m_apKnights[i]->SetLifeState(4, &info);
        return bDied;
    }
    CFriendlyKnightLife* m_apKnights[3] = {};
};

TEST_F(FriendlyKnightTest, TwoMayDieApartAndTheLastOneStands) {
    EXPECT_TRUE(Strike(0, 100.0f));
    EXPECT_FALSE(Strike(1, 101.0f)) << "within 1.5 s of the first death";
    EXPECT_FLOAT_EQ(m_apKnights[1]->GetCurrentLife(), 100.0f) << "its life given back";
    EXPECT_TRUE(Strike(1, 101.6f));
    // At 110.0 the second death is 8.4 s old, so the spacing no longer protects this knight; only
    // being the last one does.
    EXPECT_FALSE(Strike(2, 110.0f)) << "the last one alive";
    EXPECT_FLOAT_EQ(m_apKnights[2]->GetCurrentLife(), 100.0f);

    CGameManager::Get().GetGameBlackboard().SetBool(CRntString("INTROTUTORIAL"), CRntString("AllowKnightDeath"), true);
    EXPECT_TRUE(Strike(2, 120.0f)) << "the tutorial allows it";
}

}  // namespace
