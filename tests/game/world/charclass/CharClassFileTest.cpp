// Reading the character-class file: records, the trailer, the effect preload
// table and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"
#include "game/world/charclass/SAnimEvent.h"
#include "tests/game/world/charclass/CharClassTestSupport.h"
#include "tools/common/LittleEndian.h"

using base::global::CRntString;
using charclass_test::ClassBytes;
using charclass_test::LoadBytes;
using charclass_test::LoadSource;

namespace {

// The preload table as "name=kind" in insertion order.
std::vector<std::string> Preloads(const CCharClass& charClass) {
    std::vector<std::string> out;
    // The walk runs from head to tail, so a comparison with an expected vector checks the order of
    // the table as well as its content.
    for (auto* p = charClass.GetEffectPreloads().GetHead(); p != nullptr; p = p->GetNext()) {
        out.push_back(std::string(p->GetKey().CStr()) + "=" + std::to_string(p->GetValue()));
    }
    return out;
}

// Effects named by messages and events of every kind; sFlags holds the class's pool flags.
std::string EffectClass(const std::string& sFlags) {
    // sFlags goes in before the first component record, so its props belong to the class and not
    // to a component. An empty string leaves a blank line there, which the source format accepts.
    return "class Gunner Second\n" + sFlags + R"(
component FX CFXComponent 10 0
startup FXCreateAndLink 0 0
prop Param1 s Muzzle
prop Param2 s fx/flash.bps
prop Param5 i 7
startup FXHitType 0 0
prop Param1 s fx/spark.bps
startup FXForcePool 0 0
prop Param1 s fx/smoke.bps
prop Param2 i 1
startup FXForcePool 0 0
prop Param1 s fx/smoke.bps
prop Param2 i 5
startup FXForcePool 0 0
prop Param1 s ""
prop Param2 i 3
anim Shoot 10 anims/shoot.ban 0 0 0 0 0 0 0 Idle DEFAULT
event 2 Fire
prop ID i 114
prop Path s fx/bolt.bps
prop Type i 5
event 3 Slam
prop ID i 31
prop FX s fx/dust.bps
prop "[FLOOR HIT] FX" s fx/crack.bps
event 4 Other
prop ID i 12
prop Path s fx/never.bps
eventset Shoot
event 5 Late
prop ID i 54
prop Path s fx/trailer.bps
)";
}

// One class with a value in each field of interest, mostly different from its neighbours, so that
// two fields read in swapped order show up as a wrong number.
TEST(CharClassFileTest, RecordsAreReadFieldByField) {
    CCharClass* pClass = LoadSource(R"(
class Hero HeroAlt
prop Radius f 40
component LIFE CLifeComponent 100 0
component MOVEMENT CMovementComponent 90 -1
component AI CAIComponent 80 2
startup SetParams 1 0
prop Param1 s Brain
component SCRIPT CScriptComponent 70 4
anim Walk 45 anims/walk.ban 3 1 2 4 0.25 5 6 Idle "WALK,RUN"
track Step
range 1 2
anim Idle 30 anims/idle.ban 0 0 0 0 0 0 0 Idle IDLE
)");
    ASSERT_NE(pClass, nullptr);
    EXPECT_STREQ(pClass->GetName().CStr(), "Hero");
    EXPECT_STREQ(pClass->GetSecondaryName().CStr(), "HeroAlt");
    float fRadius = 0.0f;
    // GetFloat reports whether the property was found and writes the value to its second argument;
    // both are checked, since fRadius starts at 0.
    EXPECT_TRUE(pClass->GetProps()->GetFloat(CRntString("Radius"), fRadius));
    EXPECT_EQ(fRadius, 40.0f);

    // Frequencies become periods; 0 and -1 stay as they are.
    const float afPeriods[] = {0.0f, -1.0f, 0.5f, 0.25f};
    // The count is asserted first because the loop below indexes afPeriods with i and would run
    // past its four entries if there were more components.
    ASSERT_EQ(pClass->GetComponents().GetCount(), 4);
    int32_t i = 0;
    for (CCharClassComponent* pDefinition : pClass->GetComponents()) {
        // The last number of a component line is a rate per second: 2 is stored as 1/2 = 0.5 and 4
        // as 1/4 = 0.25.
        EXPECT_EQ(pDefinition->m_fUpdatePeriod, afPeriods[i]) << pDefinition->m_sKey.CStr();
        // The source lists the priorities 100, 90, 80 and 70, so the formula also checks that the
        // components keep the order of the file.
        EXPECT_EQ(pDefinition->m_iPriority, 100 - 10 * i);
        ++i;
    }
    const CCharClassComponent* pAI = pClass->GetComponents().GetNodeAt(2)->m_value;
    EXPECT_STREQ(pAI->m_sClassName.CStr(), "CAIComponent");
    ASSERT_EQ(pAI->m_StartupMessages.GetCount(), 1);
    // The two numbers after a startup name are the once flag and the deferred flag, in that order;
    // "SetParams 1 0" is sent once and is not deferred.
    EXPECT_EQ(pAI->m_StartupMessages.GetHead()->m_value->m_bOnce, 1);
    EXPECT_EQ(pAI->m_StartupMessages.GetHead()->m_value->m_bDeferred, 0);

    ASSERT_EQ(pClass->GetAnimations().GetCount(), 2u);
    const CCharClassAnim* pWalk = pClass->GetAnimations()[0];
    EXPECT_STREQ(pWalk->m_sName.CStr(), "Walk");
    EXPECT_STREQ(pWalk->m_sResource.CStr(), "anims/walk.ban");
    EXPECT_STREQ(pWalk->m_sNextAction.CStr(), "Idle");
    EXPECT_EQ(pWalk->m_iPriority, 3);
    EXPECT_EQ(pWalk->m_uActionFlag, 1);
    EXPECT_EQ(pWalk->m_uOptionA, 2);
    EXPECT_EQ(pWalk->m_uOptionB, 4);
    EXPECT_EQ(pWalk->m_fBlendTime, 0.25f);
    EXPECT_EQ(pWalk->m_uOptionC, 5);
    EXPECT_EQ(pWalk->m_uOptionD, 6);
    // The file gives a length in frames and the class keeps seconds: 45 frames at 30 per second
    // make 1.5.
    EXPECT_EQ(pWalk->m_fDuration, 1.5f);
    // The group of the file is discarded.
    for (const CCharClassAnim* pAnim : pClass->GetAnimations()) EXPECT_STREQ(pAnim->m_sGroup.CStr(), "DEFAULT");
    // Pointers are compared, so the lookup has to return the very object held in the animation
    // array and not a copy.
    EXPECT_EQ(pClass->FindAnimation(CRntString("Idle")), pClass->GetAnimations()[1]);
    // A file ending after the last animation has no trailer.
    EXPECT_EQ(pClass->GetSoundBanks().GetCount(), 0);
    base::mem::Delete(pClass);
}

// A set for an animation the class does not have must still be read to its end, nested props
// included; otherwise the reader would stand in the middle of it when the Walk set begins.
TEST(CharClassFileTest, TrailerSetsForMissingAnimationsAreConsumed) {
    CCharClass* pClass = LoadSource(R"(
class Hero
anim Walk 10 anims/walk.ban 0 0 0 0 0 0 0 Idle DEFAULT
bank sounds/hero.bnk
bank sounds/steps.bnk
eventset Missing
event 1 Lost
prop ID i 114
prop Path s fx/lost.bps
event 2 LostToo
eventset Walk
event 3 Found
)");
    ASSERT_NE(pClass, nullptr);
    ASSERT_EQ(pClass->GetSoundBanks().GetCount(), 2);
    EXPECT_STREQ(pClass->GetSoundBanks().GetHead()->m_value.CStr(), "sounds/hero.bnk");
    EXPECT_STREQ(pClass->GetSoundBanks().GetTail()->m_value.CStr(), "sounds/steps.bnk");
    CCharClassAnim* pWalk = pClass->FindAnimation(CRntString("Walk"));
    // Just the event of the Walk set arrives; the two of the Missing set are not attached to
    // another animation.
    ASSERT_EQ(pWalk->CountEvents(), 1);
    EXPECT_STREQ(pWalk->GetFrameEvents(3)->GetHead()->m_value.m_pEvent->m_sName.CStr(), "Found");
    // The lost event carries an ID and a path that would make a preload entry if it stood under an
    // animation record.
    EXPECT_EQ(pClass->GetEffectPreloads().GetCount(), 0);
    base::mem::Delete(pClass);
}

// Both component startup messages and animation events feed the table here. The flash entry takes
// its kind 7 from Param5, and smoke keeps 1 although a later message asks for 5. The event with ID
// 12 has a path too, but adds nothing.
TEST(CharClassFileTest, PreloadTableOfAPooledClass) {
    CCharClass* pClass = LoadSource(EffectClass("prop Pooleable b 1"));
    ASSERT_NE(pClass, nullptr);
    // The first kind of a key wins; empty keys and trailer events add nothing.
    const std::vector<std::string> expected = {"fx/flash.bps=7", "fx/spark.bps=0", "fx/smoke.bps=1",
                                               "fx/bolt.bps=5",  "fx/dust.bps=0",  "fx/crack.bps=0"};
    EXPECT_EQ(Preloads(*pClass), expected);
    base::mem::Delete(pClass);
}

// Without pooling, the flash and spark entries of FXCreateAndLink and FXHitType drop out, which
// leaves four of the six. The third flag string gives Pooleable as an integer, and that does not
// count as the boolean being set.
TEST(CharClassFileTest, PreloadTableOfAPlainClassKeepsForcedPoolsAndEvents) {
    for (const char* szFlags : {"", "prop Spawneable b 0", "prop Pooleable i 1"}) {
        CCharClass* pClass = LoadSource(EffectClass(szFlags));
        ASSERT_NE(pClass, nullptr) << szFlags;
        const std::vector<std::string> expected = {"fx/smoke.bps=1", "fx/bolt.bps=5", "fx/dust.bps=0",
                                                   "fx/crack.bps=0"};
        EXPECT_EQ(Preloads(*pClass), expected) << szFlags;
        base::mem::Delete(pClass);
    }
    CCharClass* pSpawned = LoadSource(EffectClass("prop Spawneable b 1"));
    ASSERT_NE(pSpawned, nullptr);
    // A true Spawneable has the same effect as Pooleable: the table is back to six entries.
    EXPECT_EQ(Preloads(*pSpawned).size(), 6u);
    base::mem::Delete(pSpawned);
}

TEST(CharClassFileTest, EveryCutShortFileFailsWithoutReadingOutside) {
    // The bank line follows the event set, so the cuts also fall inside the sound bank part of the
    // trailer.
    const std::vector<uint8_t> bytes = ClassBytes(EffectClass("prop Pooleable b 1") + "bank sounds/a.bnk\n");
    // The uncut bytes must load first; otherwise the failures below could come from a bad source
    // and not from the cut.
    CCharClass* pWhole = LoadBytes(bytes);
    ASSERT_NE(pWhole, nullptr);
    base::mem::Delete(pWhole);
    // Cut after the animations, a file is whole (the trailer is optional); every other
    // length ends inside a record.
    const std::vector<uint8_t> noTrailer =
        ClassBytes(EffectClass("prop Pooleable b 1").substr(0, EffectClass("prop Pooleable b 1").find("eventset")));
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Each cut gets a vector of exactly n bytes, so a read beyond the cut leaves the buffer
        // instead of finding the rest of the file there.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        CCharClass* pClass = LoadBytes(cut);
        const bool bWhole = n == noTrailer.size();
        // The length of the file without its trailer is the one cut that may load; one byte more
        // already starts a trailer that has to be complete.
        EXPECT_EQ(pClass != nullptr, bWhole) << "length " << n;
        base::mem::Delete(pClass);
    }
}

TEST(CharClassFileTest, CountsTheFileCannotHoldFail) {
    const std::string source = R"(
class Hero
component LIFE CLifeComponent 1 0
anim Walk 10 anims/walk.ban 0 0 0 0 0 0 0 Idle DEFAULT
)";
    const std::vector<uint8_t> good = ClassBytes(source);
    CCharClass* pGood = LoadBytes(good);
    ASSERT_NE(pGood, nullptr);
    base::mem::Delete(pGood);
    // Offsets of the counts: component count after header, two names and an empty block.
    const size_t componentCount = 8 + std::string("Hero").size() + 1 + 1 + 4;
    // Past the count (4) come "LIFE" (5), "CLifeComponent" (15) and three four-byte fields (12):
    // 18 + 36 = 54.
    const size_t animCount =
        componentCount + 4 + std::string("LIFE").size() + 1 + std::string("CLifeComponent").size() + 1 + 4 + 4 + 4;
    // Past the animation count (4) and "Walk" with its terminator (5), the frame count is at 54 +
    // 9 = 63.
    const size_t frameCount = animCount + 4 + std::string("Walk").size() + 1;
    struct {
        size_t at;
        uint32_t value;
        const char* szWhat;
    } const cases[] = {{componentCount, 0xFFFFFFFFu, "negative component count"},
                       {componentCount, 0x7FFFFFFFu, "huge component count"},
                       {animCount, 1000u, "animation count past the end"},
                       {frameCount, 0xFFFFFFF0u, "negative frame count"},
                       {frameCount, 0x40000000u, "huge frame count"}};
    for (const auto& c : cases) {
        // A fresh copy for each case, so one damaged count cannot hide the effect of the next.
        std::vector<uint8_t> bad = good;
        // Checks the computed offsets before writing: the source has one component, one animation
        // and 10 frames. If the layout of the file changes, this stops the test instead of letting
        // it damage some other field.
        ASSERT_EQ(tools::GetWord(bad, c.at), c.at == frameCount ? 10u : 1u) << c.szWhat;
        tools::PutWord(&bad, c.at, c.value);
        CCharClass* pClass = LoadBytes(bad);
        EXPECT_EQ(pClass, nullptr) << c.szWhat;
        base::mem::Delete(pClass);
    }
}

}  // namespace
