// The positional sounds that stop when their owner's action changes: the
// owner's children come from a small registry, their sound component is a
// test class under the name the entity creates, answering through a sounds double
// (the entity's calls) and the sound table (the animation's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/SEntitySoundSeams.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/types/TypeRegistration.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

using base::global::CRntString;

// The positional sound: its name, fade-out time and the stop-on-change flag (the flag of the setup).
class CTestPositionalSound : public CComponent {
    DECLARE_TYPE(CTestPositionalSound, CComponent)
public:
    CRntString m_sSound;
    float m_fFadeOut = 0.0f;
    bool m_bStopOnChange = false;
    float m_fStoppedWith = -1.0f;
};
DEFINE_TYPE_AS(CTestPositionalSound, "CPositionalSoundComponent") {}

namespace {

// Keeps the children it makes; a destroyed one is only noted.
class CTestRegistry : public IEntityRegistry {
public:
    ~CTestRegistry() override {
        for (CEntity* p : m_Entities) base::mem::Delete(p);
    }
    void DestroyEntity(CEntity* pEntity) override { m_Destroyed.push_back(pEntity->GetName().CStr()); }
    CEntity* FindEntity(const CRntString& sName) const override {
        for (CEntity* p : m_Entities)
            if (p->GetName() == sName) return p;
        return nullptr;
    }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CEntity* CreateEntity(const char* szBaseName, bool) override {
        m_Entities.push_back(base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szBaseName)));
        return m_Entities.back();
    }
    std::vector<CEntity*> m_Entities;
    std::vector<std::string> m_Destroyed;
};

CTestPositionalSound* SoundOf(CComponent* p) { return static_cast<CTestPositionalSound*>(p); }

// The sound calls answered from the test component.
class CTestSounds : public IEntitySounds {
public:
    void SetupPositionalSound(CComponent* p, const SPositionalSoundSetup& setup) override {
        SoundOf(p)->m_sSound = setup.m_asSounds[0];
        SoundOf(p)->m_fFadeOut = setup.m_fFadeOutTime;
        SoundOf(p)->m_bStopOnChange = setup.m_bFlag;
    }
    const CRntString* GetPositionalSoundName(CComponent* p) override { return &SoundOf(p)->m_sSound; }
    float GetPositionalSoundFadeOut(CComponent* p) override { return SoundOf(p)->m_fFadeOut; }
    void StopPositionalSound(CComponent* p, float fFade) override { SoundOf(p)->m_fStoppedWith = fFade; }
};

class ActionSoundsTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        IEntityRegistry::Install(&m_Registry);
        IEntitySounds::Install(&m_Sounds);
        g_EntitySoundSeams.IsStoppedOnActionChange = [](CComponent* p) { return SoundOf(p)->m_bStopOnChange; };
        g_EntitySoundSeams.GetPositionalSoundFadeOut = [](CComponent* p) { return SoundOf(p)->m_fFadeOut; };
        MakeHero(R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)");
    }
    void TearDown() override {
        IEntitySounds::Install(nullptr);
        g_EntitySoundSeams = SEntitySoundSeams();
        AnimationWorld::TearDown();
        IEntityRegistry::Install(nullptr);
    }
    CEntity* Play(const char* szSound, bool bStopOnChange, float fFadeOut) {
        return m_pHero->CreatePositionalSound(CRntString(szSound), 1.0f, 1.0f, 1.0f, 10.0f, CRntString(""),
                                              bStopOnChange, 0.0f, fFadeOut);
    }
    CTestRegistry m_Registry;
    CTestSounds m_Sounds;
};

TEST_F(ActionSoundsTest, ActionChangeStopsOnlyTheMarkedSounds) {
    m_pAnim->SetAction(CRntString("relax"), true, true, true);
    CEntity* pStep = Play("Step", true, 0.0f);
    CEntity* pHum = Play("Hum", false, 0.0f);
    CEntity* pFade = Play("Whoosh", true, 0.5f);
    ASSERT_TRUE(pStep != nullptr && pHum != nullptr && pFade != nullptr);
    m_pAnim->SetAction(CRntString("walk"), true, false, true);
    // Without fade the child goes at once; with one it fades and goes 0.25 s after.
    EXPECT_EQ(m_Registry.m_Destroyed, (std::vector<std::string>{pStep->GetName().CStr()}));
    auto* pFadeSound = SoundOf(pFade->GetComponentByName("POSITIONALSOUND"));
    EXPECT_FLOAT_EQ(pFadeSound->m_fStoppedWith, 0.5f);
    EXPECT_FLOAT_EQ(pFade->GetDestroyCountdown(), 0.75f);
    EXPECT_TRUE(m_pHero->IsPlayingPositionalSound(CRntString("Hum")));
    EXPECT_FALSE(m_pHero->IsPlayingPositionalSound(CRntString("Step")));
    EXPECT_EQ(m_pHero->GetPositionalSounds().GetCount(), 1u);
    // Switching the component off stops the marked ones too.
    Play("Step", true, 0.0f);
    m_pAnim->SetEnabled(false);
    EXPECT_FALSE(m_pHero->IsPlayingPositionalSound(CRntString("Step")));
    EXPECT_TRUE(m_pHero->IsPlayingPositionalSound(CRntString("Hum")));
}

}  // namespace
