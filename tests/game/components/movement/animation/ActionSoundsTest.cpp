// The positional sounds that stop when their owner's action changes: the
// owner's children come from a small registry and carry the game's
// positional-sound component, reached through the game's entity sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/sound/GameEntitySounds.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/types/TypeRegistration.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

using base::global::CRntString;

namespace {

// Keeps the children it makes; a destroyed one is only noted.
class CTestRegistry : public IEntityRegistry {
public:
    // The children live until the registry itself goes, after TearDown, so a test may still read
    // the name of a child that was already reported as destroyed.
    ~CTestRegistry() override {
        for (CEntity* p : m_Entities) base::mem::Delete(p);
    }
    // Only the name is recorded and the entity stays in m_Entities, so FindEntity still finds it
    // afterwards.
    void DestroyEntity(CEntity* pEntity) override { m_Destroyed.push_back(pEntity->GetName().CStr()); }
    // Children are searched in creation order; with two of one name the older one is returned, and
    // an unknown name gives null.
    CEntity* FindEntity(const CRntString& sName) const override {
        for (CEntity* p : m_Entities)
            if (p->GetName() == sName) return p;
        return nullptr;
    }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    // The base name is used as it stands, with no suffix to make it unique. The registry keeps
    // ownership of the returned entity.
    CEntity* CreateEntity(const char* szBaseName, bool) override {
        m_Entities.push_back(base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szBaseName)));
        return m_Entities.back();
    }
    std::vector<CEntity*> m_Entities;
    std::vector<std::string> m_Destroyed;
};

class ActionSoundsTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        IEntityRegistry::Install(&m_Registry);
        IEntitySounds::Install(&m_Sounds);
        MakeHero(R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)");
    }
    // The registry is uninstalled last, so that it can still answer whatever the base class's
    // TearDown asks of it.
    void TearDown() override {
        IEntitySounds::Install(nullptr);
        AnimationWorld::TearDown();
        IEntityRegistry::Install(nullptr);
    }
    CEntity* Play(const char* szSound, bool bStopOnChange, float fFadeOut) {
        return m_pHero->CreatePositionalSound(CRntString(szSound), 1.0f, 1.0f, 1.0f, 10.0f, CRntString(""),
                                              bStopOnChange, 0.0f, fFadeOut);
    }
    // Both are installed by address; as fixture members they outlive TearDown, which uninstalls
    // them.
    CTestRegistry m_Registry;
    CGameEntitySounds m_Sounds;
};

TEST_F(ActionSoundsTest, ActionChangeStopsOnlyTheMarkedSounds) {
    // The first action starts before any sound exists, so the only change the sounds live through
    // is the one to "walk".
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    CEntity* pStep = Play("Step", true, 0.0f);
    CEntity* pHum = Play("Hum", false, 0.0f);
    CEntity* pFade = Play("Whoosh", true, 0.5f);
    ASSERT_TRUE(pStep != nullptr && pHum != nullptr && pFade != nullptr);
    m_pAnim->SetAction(CRntString("walk"), true, false, true);
    // Without fade the child goes at once; with one it fades and goes 0.25 s after.
    EXPECT_EQ(m_Registry.m_Destroyed, (std::vector<std::string>{pStep->GetName().CStr()}));
    // The fading child is still alive here: its countdown is the 0.5 s fade plus 0.25 s, 0.75 s in
    // all.
    const CPositionalSoundComponent* pFadeSound = CPositionalSoundComponent::GetOf(pFade);
    ASSERT_NE(pFadeSound, nullptr);
    EXPECT_TRUE(pFadeSound->IsStoppedWithAction());
    EXPECT_FLOAT_EQ(pFadeSound->GetStopFadeTime(), 0.5f);
    EXPECT_FLOAT_EQ(pFade->GetDestroyCountdown(), 0.75f);
    EXPECT_TRUE(m_pHero->IsPlayingPositionalSound(CRntString("Hum")));
    EXPECT_FALSE(m_pHero->IsPlayingPositionalSound(CRntString("Step")));
    // Only "Hum" is left in the count; "Whoosh" has dropped out although its entity is still
    // waiting to be destroyed.
    EXPECT_EQ(m_pHero->GetPositionalSounds().GetCount(), 1u);
    // Switching the component off stops the marked ones too.
    Play("Step", true, 0.0f);
    // The first "Step" ended with the action change, so a new one was needed; "Hum" is unmarked
    // and outlasts both the change and the switch-off.
    m_pAnim->SetEnabled(false);
    EXPECT_FALSE(m_pHero->IsPlayingPositionalSound(CRntString("Step")));
    EXPECT_TRUE(m_pHero->IsPlayingPositionalSound(CRntString("Hum")));
}

}  // namespace
