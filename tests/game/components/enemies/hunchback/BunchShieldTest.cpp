// The bunch's reset hook over the model updater tests' world: the box model
// with its first gem group renamed to the shield "OB_Minion-Escudo".
#include <gtest/gtest.h>

#include <string>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/enemies/hunchback/EnemyDef_HunchbackBunch.h"
#include "tests/game/components/movement/model/ModelTestWorld.h"

using base::global::CStrId;

namespace {

class BunchShield : public ModelWorld {
protected:
    // The lookup's own result is checked too, so a misspelt or missing group fails the test
    // instead of passing for a hidden one.
    bool Shown(const char* szGroup) const {
        bool bVisible = false;
        EXPECT_TRUE(m_pUpdater->GetModel()->GetMeshGroupVisible(CStrId(szGroup), bVisible)) << szGroup;
        return bVisible;
    }
};

TEST_F(BunchShield, EveryResetShowsTheShieldAgain) {
    std::string sSource = BoxSource();
    const size_t uAt = sSource.find("group Gem1");
    ASSERT_NE(uAt, std::string::npos);
    // 10 is the length of "group Gem1", so exactly that text is replaced, and only where it first
    // occurs. Gem2 keeps its name for the comparison below.
    sSource.replace(uAt, 10, "group OB_Minion-Escudo");
    m_Files.Put("RoomA/bunch.bcmdl", BuildDrawableModel(sSource));
    MakeHeroWithUpdater("class Hero\n");
    ASSERT_EQ(Send("LoadModel", "ss", "RoomA/bunch.bcmdl", ""), E_MESSAGE_HANDLED);
    ASSERT_NE(m_pUpdater->GetModel(), nullptr);

    auto* pDefinition = base::mem::New<CEnemyDef_HunchbackBunch>(base::mem::E_ALLOC_AI);
    // Both groups are hidden first: the shield to see the reset show it, Gem2 to see that the
    // reset leaves other groups alone.
    m_pUpdater->SetMeshVisible(CStrId("OB_Minion-Escudo"), false);
    m_pUpdater->SetMeshVisible(CStrId("Gem2"), false);
    // Without this check, a shield that had never been hidden would pass the test.
    ASSERT_FALSE(Shown("OB_Minion-Escudo"));
    pDefinition->ResetEntity(m_pHero);
    EXPECT_TRUE(Shown("OB_Minion-Escudo"));
    EXPECT_FALSE(Shown("Gem2")) << "only the shield";
    base::mem::Delete(pDefinition);
}

}  // namespace
