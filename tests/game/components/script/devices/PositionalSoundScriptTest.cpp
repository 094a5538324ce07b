// The emitters of a level's sound file carry the positional sound's script
// component that the loader makes by class name; it reads and writes the
// emitter's sound values, and hands every name to the script component once
// the sound component is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/script/devices/PositionalSoundScript.h"
#include "game/core/entity/Entity.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SoundFile.h"
#include "game/world/scenario/WorldStartup.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;

namespace {

// Banks load as asked.
struct SBanks : ISoundService {
    bool LoadBank(const CRntString&) override { return true; }
    bool UnloadBank(const CRntString&) override { return true; }
};

// One emitter "Drip": no loop, every 2.5 s, distances 100 and 900, volume 0.5, pitch 1.25.
const char* const kSoundSource =
    "header BQVND001\n"
    "i 1  s Ambience\n"
    "i 1\n"
    "sfffbfffssssffbff Drip 1 2 3  0 2.5 100 900  \"\" \"\" \"\" \"\"  0.5 1.25  1  2 3\n"
    "i 0\n";

// Each test runs in a fresh world that holds one scenario, which is the sound reader's target. The
// services, the type table and the game manager must stand before that scenario is made, and the
// whole set is torn down again after each test.
class PositionalSoundScripts : public ::testing::Test {
protected:
    test::CScopedEntityWorld m_EntityWorld;
    void SetUp() override {
        // The allocator comes first because the scenario below is made through base::mem. The
        // types are registered before any record is read, since the loader makes the script
        // component by its class name.
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        SetSoundService(&m_Banks);
        m_pManager = CGameManager::GetInstance();
        StartWorld();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
    }
    void TearDown() override {
        // The world stops while the manager still exists. The sound service is cleared last, and
        // it must be cleared, because m_Banks is a member of the fixture and its address would
        // dangle after the test.
        StopWorld();
        CGameManager::DestroyInstance();
        SetSoundService(nullptr);
    }
    SBanks m_Banks;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
};

}  // namespace

TEST_F(PositionalSoundScripts, AnEmitterAnswersItsSoundValuesThroughTheLoadersScriptComponent) {
    const std::vector<uint8_t> bytes = scenario_test::RecordBytes(kSoundSource);
    base::file::CRntFile file;
    // The file is sized to the exact length of the record, so the reader gets no spare bytes
    // behind its end.
    file.Allocate(uint32_t(bytes.size()));
    std::memcpy(file.GetData(), bytes.data(), bytes.size());
    ASSERT_TRUE(ReadSoundData(file, *m_pScenario));
    ASSERT_EQ(m_pScenario->GetEntities().GetCount(), 1);
    CEntity* pDrip = m_pScenario->GetEntities().GetHead()->m_value;
    auto* pScript = pDrip->GetComponent<CPositionalSoundScript>(CRntString("POSITIONALSOUNDSCRIPT"));
    ASSERT_NE(pScript, nullptr) << "made by class name";
    auto* pSound = CPositionalSoundComponent::From(pDrip->GetComponentByName("POSITIONALSOUND"));
    ASSERT_NE(pSound, nullptr);
    // The script's pointer to the sound is checked only after this refresh of the component cache;
    // the property calls below rely on it.
    pDrip->UpdateComponentCache();
    ASSERT_EQ(pScript->GetSound(), pSound);

    float fValue = 0.0f;
    EXPECT_TRUE(pScript->AccessFloatProperty("MinAtt", fValue, false));
    EXPECT_EQ(fValue, 100.0f);
    struct SCase {
        const char* szName;
        float fLoaded;
    };
    // All these values are exact in binary floating point, so they can be compared without a
    // tolerance.
    for (const SCase& c :
         {SCase{"MaxAtt", 900.0f}, SCase{"LaunchEvery", 2.5f}, SCase{"Vol", 0.5f}, SCase{"Pitch", 1.25f}}) {
        EXPECT_TRUE(pScript->AccessFloatProperty(c.szName, fValue, false)) << c.szName;
        EXPECT_EQ(fValue, c.fLoaded) << c.szName;
    }
    // Starts as the opposite of the record's loop value 0, so a call that left it alone would fail
    // the check.
    bool bLoop = true;
    EXPECT_TRUE(pScript->AccessBoolProperty("Loop", bLoop, false));
    EXPECT_FALSE(bLoop);

    // With true as the last argument the value travels the other way: 250 replaces the loaded 100
    // and is checked on the sound component itself.
    fValue = 250.0f;
    EXPECT_TRUE(pScript->AccessFloatProperty("MinAtt", fValue, true));
    EXPECT_EQ(pSound->GetNearDistance(), 250.0f);
    bLoop = true;
    EXPECT_TRUE(pScript->AccessBoolProperty("Loop", bLoop, true));
    EXPECT_TRUE(pSound->IsLoop());
    EXPECT_FALSE(pScript->AccessFloatProperty("minatt", fValue, false)) << "names are exact";
}
