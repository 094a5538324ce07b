// The attack cache: the tool's exact bytes, the reader's frame records that
// stand for no box, files cut short or holding impossible counts, the union of
// a frame range (never beyond an entry's frames), and the boxes built from a
// whip animation without a file, checked against the file the tool makes for
// the same animation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/combat/attack/AttackCache.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/attackcache/AttackCacheSource.h"

using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

namespace {

std::vector<uint8_t> CacheBytes(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::attackcache::WriteAttackCache(source, &bytes, &error)) << error;
    return bytes;
}

// Reads the bytes (a stream of exactly their size) into the cache; the reader's answer.
bool ReadInto(CAttackCache& cache, const std::vector<uint8_t>& bytes) {
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    if (!bytes.empty()) file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    file.Seek(0, 0);
    base::log::TLogSink pfnSink = base::log::SetSink(&base::log::SilentSink);
    const bool bRead = cache.Read(file);
    base::log::SetSink(pfnSink);
    return bRead;
}

void ExpectBox(const CBox* pBox, const CVector3D& vMin, const CVector3D& vMax, float fTolerance = 1e-4f) {
    ASSERT_NE(pBox, nullptr);
    EXPECT_NEAR(pBox->m_vMin.x, vMin.x, fTolerance);
    EXPECT_NEAR(pBox->m_vMin.y, vMin.y, fTolerance);
    EXPECT_NEAR(pBox->m_vMin.z, vMin.z, fTolerance);
    EXPECT_NEAR(pBox->m_vMax.x, vMax.x, fTolerance);
    EXPECT_NEAR(pBox->m_vMax.y, vMax.y, fTolerance);
    EXPECT_NEAR(pBox->m_vMax.z, vMax.z, fTolerance);
}

class AttackCacheTest : public ::testing::Test {
protected:
    void SetUp() override { base::mem::InstallGlobalAllocator(); }
};

TEST_F(AttackCacheTest, TheToolWritesTheExactLittleEndianRecords) {
    const std::vector<uint8_t> bytes = CacheBytes("attack ab 2\nbox 1  1 2 3  4 5 6\n");
    std::vector<uint8_t> expected = {1, 0, 0, 0, 'a', 'b', 0, 2, 0, 0, 0};
    expected.resize(expected.size() + 24, 0);
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) {
        uint8_t a[4];
        std::memcpy(a, &f, 4);
        expected.insert(expected.end(), a, a + 4);
    }
    EXPECT_EQ(bytes, expected);
    std::vector<uint8_t> ignored;
    std::string error;
    EXPECT_FALSE(tools::attackcache::WriteAttackCache("box 0 1 1 1 2 2 2\n", &ignored, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_FALSE(tools::attackcache::WriteAttackCache("attack a 2\nbox 2 1 1 1 2 2 2\n", &ignored, &error));
}

TEST_F(AttackCacheTest, ARecordWithAZeroMinimumOrMaximumIsNoBox) {
    struct SCase {
        const char* szBox;
        bool bBox;
    };
    const SCase kCases[] = {{"0 0 0  0 0 0", false},
                            {"0 0 0  5 5 5", false},
                            {"-5 -5 -5  0 0 0", false},
                            {"0 0 1  5 5 5", true},
                            {"-5 -5 -5  0 0 1", true}};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.szBox);
        CAttackCache cache;
        ASSERT_TRUE(ReadInto(cache, CacheBytes(std::string("attack a 1\nbox 0 ") + c.szBox + "\n")));
        EXPECT_EQ(cache.GetBox(CRntString("a"), 0) != nullptr, c.bBox);
    }
}

TEST_F(AttackCacheTest, ADamagedFileLoadsWhatItHoldsAndReadsNothingOutside) {
    const std::string kTwo = "attack first 2\nbox 0 1  1 1 1  2 2 2\nattack second 3\nbox 2  1 1 1  3 3 3\n";
    // The first record takes 4 + 6 + 4 + 48 = 62 bytes after the count.
    struct SCase {
        const char* szName;
        std::string source;
        bool bRead;
        int32_t iEntries;
    };
    const SCase kCases[] = {
        {"whole", kTwo, true, 2},
        {"more announced than written", "count 5\n" + kTwo, false, 2},
        {"cut inside the second's frames", kTwo + "cut 100\n", false, 1},
        {"cut inside the second's name", kTwo + "cut 69\n", false, 1},
        {"cut inside the count", kTwo + "cut 3\n", false, 0},
        {"an impossible count", "count 2147483647\n", false, 0},
        {"a negative count", "count -4\n" + kTwo, false, 0},
        {"a name repeated in another case", kTwo + "attack FIRST 1\nbox 0  5 5 5  6 6 6\ncount 3\n", true, 2},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CAttackCache cache;
        EXPECT_EQ(ReadInto(cache, CacheBytes(c.source)), c.bRead);
        EXPECT_EQ(cache.GetCount(), c.iEntries);
        if (c.iEntries >= 1) {
            ExpectBox(cache.GetBox(CRntString("FIRST"), 1), CVector3D(1, 1, 1), CVector3D(2, 2, 2));
            // A repeated name keeps its first entry.
            EXPECT_EQ(cache.GetFrameCount(CRntString("first")), 2);
        }
    }
    // A name without its NUL inside 128 bytes.
    std::vector<uint8_t> unnamed = CacheBytes("count 1\n");
    unnamed.insert(unnamed.end(), 140, uint8_t('a'));
    unnamed.insert(unnamed.end(), 4, uint8_t(0));
    CAttackCache noName;
    EXPECT_FALSE(ReadInto(noName, unnamed));
    EXPECT_EQ(noName.GetCount(), 0);
    // A frame count beyond the rest of the file ends the read before any allocation.
    std::vector<uint8_t> bytes = CacheBytes("attack first 2\nbox 0 1  1 1 1  2 2 2\nattack huge 1\n");
    bytes[bytes.size() - 28] = 0xFF;
    bytes[bytes.size() - 27] = 0xFF;
    bytes[bytes.size() - 26] = 0xFF;
    bytes[bytes.size() - 25] = 0x0F;
    CAttackCache cache;
    EXPECT_FALSE(ReadInto(cache, bytes));
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(cache.GetFrameCount(CRntString("huge")), -1);
}

TEST_F(AttackCacheTest, TheChainBoxJoinsTheFramesOfTheRangeAndNeverReadsBeyondTheEntry) {
    CAttackCache cache;
    ASSERT_TRUE(ReadInto(cache, CacheBytes("attack whip_w 12\nbox 3  0 0 -1  10 5 1\nbox 4  -2 1 -1  6 9 1\n"
                                           "box 11  50 0 -1  60 1 1\n")));
    CBox box;
    ASSERT_TRUE(cache.GetChainBox(CRntString("WHIP_W"), 3, 5, box));
    ExpectBox(&box, CVector3D(-2, 0, -1), CVector3D(10, 9, 1));
    ASSERT_TRUE(cache.GetChainBox(CRntString("whip_w"), 4, 5, box));
    ExpectBox(&box, CVector3D(-2, 1, -1), CVector3D(6, 9, 1));
    // The key's end (frame 14) lies beyond the entry's 12 frames.
    ASSERT_TRUE(cache.GetChainBox(CRntString("whip_w"), 10, 15, box));
    ExpectBox(&box, CVector3D(50, 0, -1), CVector3D(60, 1, 1));
    EXPECT_TRUE(cache.GetChainBox(CRntString("whip_w"), -5, 4, box));
    const CBox kUntouched(CVector3D(7, 7, 7), CVector3D(8, 8, 8));
    box = kUntouched;
    EXPECT_FALSE(cache.GetChainBox(CRntString("whip_w"), 5, 11, box)) << "frames without boxes";
    EXPECT_FALSE(cache.GetChainBox(CRntString("whip_w"), 4, 4, box)) << "an empty range";
    EXPECT_FALSE(cache.GetChainBox(CRntString("other"), 0, 12, box));
    ExpectBox(&box, kUntouched.m_vMin, kUntouched.m_vMax);
    cache.Free();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_FALSE(cache.GetChainBox(CRntString("whip_w"), 3, 5, box));
}

// ---- Built from the animations

// A whip of four nodes: the first three still, the tip coming forward from behind
// (z = -100 + 10 per frame) and down (y = 70 - 2 per frame), on its side at x = 10.
const char* const kWhipRig = R"(model
mesh
box 2 2 2
material Skin
node 0 0 0  0 0 0  1 1 1
node 0 0 0  0 0 0  1 1 1
node 0 0 0  0 0 0  1 1 1
node 0 0 0  0 0 0  1 1 1
node 0 0 0  0 0 0  1 1 1
bone Root - 0 0
bone DC_WHIP_01 Root 1 0
bone DC_WHIP_02 Root 2 0
bone DC_WHIP_03 Root 3 0
bone DC_WHIP_04b Root 4 0
)";
const char* const kWhipAnimation = R"(skeletalanimation
wrap 0
length 20
track DC_WHIP_01
curve translate.y 0 100  0 100
curve translate.z 0 20  0 20
track DC_WHIP_02
curve translate.y 0 90  0 90
curve translate.z 0 30  0 30
track DC_WHIP_03
curve translate.x 0 -10  0 -10
curve translate.y 0 80  0 80
curve translate.z 0 40  0 40
track DC_WHIP_04b
curve translate.x 0 10  0 10
curve translate.y 1 70  0 -2 70  20 -2 30
curve translate.z 1 -100  0 10 -100  20 10 100
)";
// "Damage Chain" over frames 4 to 9 of a wide and a direct attack; "swing" has none.
const char* const kWhipClass = R"(
class Hero
anim relax 20 RoomA/whip.bcskla 0 1 0 0 0.1 0 0 "" DEFAULT
anim swing 20 RoomA/whip.bcskla 0 0 0 0 0.1 0 0 "" DEFAULT
anim whip_w 20 RoomA/whip.bcskla 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Chain"
range 4 9
prop "Check Entities" b 1
anim whip_d 20 RoomA/whip.bcskla 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Chain"
range 4 9
prop "Check Entities" b 1
)";
// The same boxes as the tool writes them: x the reach (the animation's z), y the
// height, z the depth (the animation's x). Frame c joins the samples of frames c
// to c + 2 in steps of half a frame (single precision: the last one is missed from
// frame 7 on); the direct attack's reach never goes behind the owner.
const char* const kWhipCacheSource = R"(
attack whip_w 20
box 4  -60 58 -10  40 100 10
box 5  -50 56 -10  40 100 10
box 6  -40 54 -10  40 100 10
box 7  -30 53 -10  40 100 10
box 8  -20 51 -10  40 100 10
box 9  -10 49 -10  40 100 10
attack whip_d 20
box 4  0 58 -10  40 100 10
box 5  0 56 -10  40 100 10
box 6  0 54 -10  40 100 10
box 7  0 53 -10  40 100 10
box 8  0 51 -10  40 100 10
box 9  0 49 -10  40 100 10
)";

class AttackCacheBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_Files.Put("RoomA/whip.bcmdl", rmodel_test::BuildModelFile(kWhipRig));
        m_Files.Put("RoomA/whip.bcskla", rmodel_test::BuildRenderFile(kWhipAnimation));
        m_pClass = test_support::LoadClassSource(kWhipClass);
        ASSERT_NE(m_pClass, nullptr);
        m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        m_pAnim = Add<CAnimationComponent>("ANIMATION");
        auto* pModel = Add<CModelUpdaterComponent>("MODELUPDATER");
        Add<CFactionComponent>("FACTION")->SetFaction(CRntString("Players"));
        m_pAttack = Add<CPlayerAttackComponent>("ATTACK");
        m_pHero->UpdateComponentCache();
        ASSERT_TRUE(pModel->LoadModel(CRntString("RoomA/whip.bcmdl"), CRntString()));
        // The class after the model, so the actions attach to it.
        m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
        m_pAnim->PopulateActions("DEFAULT");
    }
    void TearDown() override {
        base::mem::Delete(m_pHero);
        base::mem::Delete(m_pClass);
        CFactionRegistry::DestroyInstance();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        ShutdownTypeRegistry();
    }
    template <class T>
    T* Add(const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        m_pHero->AddComponent(p);
        return p;
    }

    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
    CCharClass* m_pClass = nullptr;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CPlayerAttackComponent* m_pAttack = nullptr;
};

TEST_F(AttackCacheBuildTest, WithoutAFileTheBoxesOfTheChainKeysMatchTheToolsFile) {
    EXPECT_FALSE(m_pAttack->LoadAttackCache()) << m_pAttack->GetAttackCachePath().CStr();
    EXPECT_EQ(m_pAttack->GetAttackCachePath(), CRntString("actors/characters/Hero/charclasses/cachedattacks.bqvca"));
    m_pAttack->BuildAttackCache();
    const CAttackCache& built = m_pAttack->GetAttackCache();
    ASSERT_EQ(built.GetCount(), 2) << "the action without a \"Damage Chain\" track gets no entry";
    EXPECT_EQ(built.GetNameAt(0), CRntString("whip_w"));
    EXPECT_EQ(built.GetFrameCount(CRntString("swing")), -1);
    CAttackCache file;
    ASSERT_TRUE(ReadInto(file, CacheBytes(kWhipCacheSource)));
    for (const char* szAction : {"whip_w", "whip_d"}) {
        const CRntString sAction(szAction);
        ASSERT_EQ(built.GetFrameCount(sAction), 20) << szAction;
        for (int32_t f = 0; f < 20; ++f) {
            SCOPED_TRACE(testing::Message() << szAction << " frame " << f);
            const CBox* pExpected = file.GetBox(sAction, f);
            if (pExpected == nullptr) {
                EXPECT_EQ(built.GetBox(sAction, f), nullptr);
            } else {
                ExpectBox(built.GetBox(sAction, f), pExpected->m_vMin, pExpected->m_vMax, 0.05f);
            }
        }
    }
    // Built once: a second call adds nothing.
    m_pAttack->BuildAttackCache();
    EXPECT_EQ(m_pAttack->GetAttackCache().GetCount(), 2);
}

}  // namespace
