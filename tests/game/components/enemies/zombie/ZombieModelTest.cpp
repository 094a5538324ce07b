// The zombies with a model of their own: the head (and the crawler's legs)
// shown again at a reset, and the head throw that needs the head.
#include <gtest/gtest.h>

#include <string>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/enemies/zombie/ZombieAIComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/components/enemies/zombie/ZombieTestWorld.h"

using base::global::CRntString;
using base::global::CStrId;
using engine::items::model::CSkeletalModel;

namespace {

// Two boxes, the head and the legs, both hidden.
const char* const kZombieModel = R"(model
mesh
translate 0 2 0
box 2 2 2
mesh
translate 0 -2 0
box 2 2 2
material Skin
group CH_Zombie_Head 0
group CH_Zombie_Legs 0
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
)";

class ZombieModelTest : public ZombieWorld {
protected:
    // The engine gets its scene manager before the world is built, and the model file is stored
    // under the path that Modelled loads.
    void SetUp() override {
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        ZombieWorld::SetUp();
        m_Files.Put("RoomA/zombie.bcmdl", rmodel_test::BuildModelFile(kZombieModel));
    }
    // Undoes SetUp in reverse: the world and its entities go first, then the engine's items, and
    // the engine itself last.
    void TearDown() override {
        ZombieWorld::TearDown();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // A zombie as ZombieWorld makes it, with the model loaded.
    CZombieAIComponent* Modelled(const char* szName, const char* szDefinition, const char* szClass) {
        CZombieAIComponent* pAI = Zombie(szName, 60.0f, szDefinition, szClass);
        // Loading does not reset the zombie, so both mesh groups are still hidden when the caller
        // gets it.
        EXPECT_TRUE(pAI->GetModelUpdater()->LoadModel(CRntString("RoomA/zombie.bcmdl"), CRntString()));
        return pAI;
    }
    // A missing model or an unknown group fails the test here, so that it is not mistaken for a
    // group that is merely hidden.
    static bool Visible(CZombieAIComponent* pAI, const char* szGroup) {
        CSkeletalModel* pModel = pAI->GetModelUpdater()->GetModel();
        bool bVisible = false;
        EXPECT_TRUE(pModel != nullptr && pModel->GetMeshGroupVisible(CStrId(szGroup), bVisible)) << szGroup;
        return bVisible;
    }
    // Asks for preset 0 through the definition the AI itself holds; the names come in the order
    // they were collected.
    static std::string Candidates(CAIComponent* pAI, int32_t iLinePosition) {
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        query.m_iLinePosition = iLinePosition;
        pAI->GetEnemyDefinition()->CollectAttacks(query, 0);
        std::string sNames;
        for (const CAttackDefinition* pAttack : query.m_Candidates)
            sNames += (sNames.empty() ? "" : ",") + std::string(pAttack->m_sName.CStr());
        return sNames;
    }

    // As members these two are built before SetUp runs and destroyed after TearDown, so the
    // loaders and the file outlast the engine's shutdown.
    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
};

TEST_F(ZombieModelTest, AResetShowsTheHeadAndOnlyTheCrawlersLegs) {
    struct SCase {
        const char* m_pClass;
        bool m_bHead, m_bLegs;
    };
    int i = 0;
    // All rows use CrawlerDef and differ in the class name alone, so it is the class that decides
    // what is shown. Both spellings of the crawler count, and without a class nothing is shown.
    for (const SCase& c : {SCase{"Zombie", true, false}, SCase{"zombiecrawler", true, true},
                           SCase{"ZombieCrawler", true, true}, SCase{nullptr, false, false}}) {
        SCOPED_TRACE(c.m_pClass != nullptr ? c.m_pClass : "no class");
        const std::string sName = "Zombie0" + std::to_string(++i);
        CZombieAIComponent* pAI = Modelled(sName.c_str(), "CrawlerDef", c.m_pClass);
        // Makes sure the head starts hidden, so that a visible head below is the work of the
        // reset.
        ASSERT_FALSE(Visible(pAI, "CH_Zombie_Head"));
        pAI->Reset();
        EXPECT_EQ(Visible(pAI, "CH_Zombie_Head"), c.m_bHead);
        EXPECT_EQ(Visible(pAI, "CH_Zombie_Legs"), c.m_bLegs);
    }
}

TEST_F(ZombieModelTest, TheSecondInLineThrowsItsHeadAndTheFirstScratchesAndBites) {
    CZombieAIComponent* pAI = Modelled("Zombie01", "ZombieDef", "Zombie");
    // Lifts the on-screen condition of the throw, which leaves line position and head as the
    // conditions under test.
    Definition("ZombieDef")->FindAttack(CRntString("THROWHEAD"))->m_bRequireOnScreen = false;
    // Headless: the first scratches only and the second has nothing.
    EXPECT_EQ(Candidates(pAI, 1), "SCRATCH");
    EXPECT_EQ(Candidates(pAI, 2), "");
    // The reset brings the head back. The queries for positions 1 and 2 are then repeated, so the
    // head is all that has changed.
    pAI->Reset();
    EXPECT_EQ(Candidates(pAI, 1), "SCRATCH,BITE");
    EXPECT_EQ(Candidates(pAI, 2), "THROWHEAD");
    // Position 3 throws too, because the throw has a minimum position of 2 and no maximum.
    EXPECT_EQ(Candidates(pAI, 3), "THROWHEAD");
}

}  // namespace
