// The cutscene file: fields, actors and their classes, the optional tail, a
// file cut short, the pack name and the camera values by game mode.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/global/WeakPtr.h"
#include "base/log/LogCapture.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "services/scoreboards/BossRush.h"
#include "tests/game/flow/cutscene/CutsceneWorld.h"

using base::global::CRntString;

namespace {

// The folder is "introa" and the file "introa01"; the pack test depends on the two names being
// different.
constexpr const char* kPath = "cutscenes/introa/takes/01/introa01.bqvcu";
constexpr const char* kHero = "actors/characters/hero/charclasses/hero.bqvad";
constexpr const char* kMage = "actors/characters/mage/charclasses/mage.bqvad";

// A game mode that does nothing, for the current mode's name.
class CIdleMode : public CGameModeBase {
public:
    explicit CIdleMode(const char* szName) : CGameModeBase(szName) {}
    bool IsPaused() const override { return false; }
    bool TogglePause() override { return false; }
};

class CutsceneLoadTest : public CutsceneWorld {
protected:
    void SetUp() override {
        CutsceneWorld::SetUp();
        // Hold events sit at frames 12 and 40, with a Sound event of another ID between them that
        // must not be counted. The mage's class below has no events, so hold frames found with a
        // mage as main actor could only be left over from the hero.
        PutActorClass(kHero, "Hero",
                      "anim Take 60 hero_take.bcskla 0 0 0 0 0 0 0 \"\" DEFAULT\n"
                      "event 12 Hold\nprop ID i 166\nevent 30 Sound\nprop ID i 5\nevent 40 Hold\nprop ID i 166\n");
        PutActorClass(kMage, "Mage");
    }
    // The source of a cutscene with the given actor lines and tail lines.
    static std::string Source(const std::string& sActors, const std::string& sTail = "") {
        // Builds the text with the actors between the light flag and the camera and with the tail
        // at the very end, so an empty tail gives a file that stops after the required fields. The
        // pieces are simply joined, so the caller ends its own lines with a newline.
        return "action Take\nnext IntroB\nstart OnIntroStart\nend OnIntroEnd\nnote unused\nkeepscenario 1\n"
               "skippable 1\norigin 1 2 3\ndefaultlight 1\n" +
               sActors + "camera \"\"\nlightfile \"\"\n" + sTail;
    }
};

TEST_F(CutsceneLoadTest, AFileOfTheRequiredFieldsKeepsTheTailDefaults) {
    // The 1 after the class path marks the main actor; other tests write 0 there.
    PutCutsceneText(kPath, Source(std::string("actor ") + kHero + " 1 \"\" \"\" \"\" -1\n"));
    CCutscene* p = Load(kPath);
    EXPECT_EQ(std::string(p->GetActionName().CStr()), "Take");
    EXPECT_EQ(std::string(p->GetNextCutscene().CStr()), "IntroB");
    EXPECT_EQ(std::string(p->GetStartCallback().CStr()), "OnIntroStart");
    EXPECT_EQ(std::string(p->GetEndCallback().CStr()), "OnIntroEnd");
    EXPECT_TRUE(p->GetKeepScenario());
    EXPECT_TRUE(p->IsSkippable());
    EXPECT_TRUE(p->GetDefaultLight());
    EXPECT_FALSE(p->IsEnded());
    EXPECT_FALSE(p->IsStoryCutscene());
    // Nothing follows the required fields, so these are the values a cutscene has before a tail is
    // read: -1 for the three blend values and true for the flags, except for the skip fade.
    EXPECT_EQ(p->GetInitInterpFactor(), -1.0f);
    EXPECT_EQ(p->GetExitInterpTime(), -1.0f);
    EXPECT_EQ(p->GetInitInterpTime(), -1.0f);
    EXPECT_TRUE(p->GetMusicStop());
    EXPECT_FALSE(p->GetSkipSoundFade());
    EXPECT_TRUE(p->GetSkipSoundStop());
    EXPECT_TRUE(p->GetChainSkip());
    ASSERT_NE(p->GetMainActor(), nullptr);
    CEntity* pHero = p->GetMainActor()->m_pEntity;
    // The registered class name "Take" + path gives the first piece, "_" and the file's name.
    EXPECT_EQ(std::string(pHero->GetName().CStr()), "Takeactors_hero");
    // The actor stands at the origin given in the file, 1 2 3.
    EXPECT_EQ(pHero->GetPosition().x, 1.0f);
    EXPECT_EQ(pHero->GetPosition().z, 3.0f);
    // Loading places the actor but doesn't start it; its animation is still switched off.
    EXPECT_FALSE(Anim(pHero)->IsEnabled());
    // The hold events (ID 166) of the main action.
    ASSERT_EQ(p->GetHoldFrames().GetCount(), 2u);
    EXPECT_EQ(p->GetHoldFrames()[0], 12);
    EXPECT_EQ(p->GetHoldFrames()[1], 40);
    // The exact search ignores case but wants the whole name; the other one is content with a part
    // of it, here "hero" in "Takeactors_hero".
    EXPECT_EQ(p->FindActorEntity(CRntString("TAKEACTORS_HERO")), pHero);
    EXPECT_EQ(p->FindActorEntityLike(CRntString("hero")), pHero);
    EXPECT_EQ(p->FindActorEntityLike(CRntString("villain")), nullptr);
}

TEST_F(CutsceneLoadTest, TheOptionalTailIsReadWhileDataRemains) {
    struct SCase {
        const char* szTail;
        float fFactor, fExit, fInit;
        bool bMusicStop, bSkipFade, bSkipStop, bChainSkip;
    };
    // The tail is a fixed sequence of three floats and then the flags, read until the data ends. A
    // source that names just initinterp therefore has the two floats before it in the file as
    // well, holding -1, and the flags that follow keep their defaults.
    const SCase cases[] = {
        {"initfactor 0.5\n", 0.5f, -1.0f, -1.0f, true, false, true, true},
        {"initinterp 2\n", -1.0f, -1.0f, 2.0f, true, false, true, true},
        {"initfactor 0.25\nexitinterp 1\ninitinterp 3\nmusicstop 0\nskipfade 1\n", 0.25f, 1.0f, 3.0f, false, true, true,
         true},
        {"musicstop 0\nskipfade 1\nskipstop 0\nchainskip 0\n", -1.0f, -1.0f, -1.0f, false, true, false, false},
    };
    for (const SCase& c : cases) {
        // There is no actor, so nothing could be played, yet the tail is read all the same.
        PutCutsceneText(kPath, Source("", c.szTail));
        CCutscene* p = Load(kPath);
        SCOPED_TRACE(c.szTail);
        EXPECT_EQ(p->GetInitInterpFactor(), c.fFactor);
        EXPECT_EQ(p->GetExitInterpTime(), c.fExit);
        EXPECT_EQ(p->GetInitInterpTime(), c.fInit);
        EXPECT_EQ(p->GetMusicStop(), c.bMusicStop);
        EXPECT_EQ(p->GetSkipSoundFade(), c.bSkipFade);
        EXPECT_EQ(p->GetSkipSoundStop(), c.bSkipStop);
        EXPECT_EQ(p->GetChainSkip(), c.bChainSkip);
    }
}

TEST_F(CutsceneLoadTest, ActorsShareClassesAndTheFirstBecomesMainWhenNoneIs) {
    // Four lines are read: hero, mage, hero again and a class that doesn't exist. None is marked
    // as main, so the first hero takes that part and leaves the list. The missing class drops out,
    // and the mage and the second hero remain, which makes the count of 2 below.
    PutCutsceneText(kPath, Source(std::string("actor ") + kHero + " 0 \"\" \"\" \"\" -1\nactor " + kMage +
                                  " 0 \"\" \"\" \"\" -1\nactor " + kHero +
                                  " 0 \"\" \"\" \"\" -1\n"
                                  "actor actors/characters/none/none.bqvad 0 \"\" \"\" \"\" -1\n"));
    CCutscene* p = Load(kPath);
    ASSERT_NE(p->GetMainActor(), nullptr);
    EXPECT_EQ(std::string(p->GetMainActor()->m_pEntity->GetName().CStr()), "Takeactors_hero");
    // The missing class is skipped; the hero class is listed once.
    EXPECT_EQ(p->GetActors().GetCount(), 2);
    EXPECT_EQ(p->GetCharClasses().GetCount(), 2);
    // A second cutscene reuses the registered classes.
    const int32_t iClasses = CCharClassManager::GetInstance()->GetRegistry().GetCount();
    CCutscene* pAgain = Load(kPath);
    // The registry hasn't grown, and the first class of both cutscenes is the same object, so a
    // reload neither reads nor registers the class twice.
    EXPECT_EQ(CCharClassManager::GetInstance()->GetRegistry().GetCount(), iClasses);
    EXPECT_EQ(pAgain->GetCharClasses().GetHead()->m_value, p->GetCharClasses().GetHead()->m_value);
}

TEST_F(CutsceneLoadTest, ALaterMainActorReplacesAnEarlierOneWhichIsDestroyed) {
    PutCutsceneText(kPath, Source(std::string("actor ") + kHero + " 1 \"\" \"\" \"\" -1\nactor " + kMage +
                                  " 1 \"\" \"\" \"\" -1\n"));
    CCutscene* p = Load(kPath);
    ASSERT_NE(p->GetMainActor(), nullptr);
    EXPECT_EQ(std::string(p->GetMainActor()->m_pEntity->GetName().CStr()), "Takeactors_mage");
    // The replaced hero isn't put back among the ordinary actors.
    EXPECT_EQ(p->GetActors().GetCount(), 0);
    // The hero's hold frames went with it.
    EXPECT_EQ(p->GetHoldFrames().GetCount(), 0u);
    CEntity* pHero = m_pManager->FindEntity(CRntString("Takeactors_hero"));
    // The entity may be gone already or still be filed and frozen until it is removed; either
    // counts as destroyed.
    EXPECT_TRUE(pHero == nullptr || pHero->IsFrozen());
}

TEST_F(CutsceneLoadTest, NoActorOrNoFileLoadsAsEnded) {
    PutCutsceneText(kPath, Source(""));
    CCutscene* p = Load(kPath);
    // Without a main actor there is nothing to play, so the cutscene counts as ended from the
    // start and whoever waits for its end isn't held up.
    EXPECT_TRUE(p->IsEnded());
    EXPECT_EQ(p->GetMainActor(), nullptr);
    // Made by hand instead of through the fixture's Load so that the return value can be checked;
    // it is added to the fixture's list like the others.
    CCutscene* pMissing = base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC);
    m_Cutscenes.push_back(pMissing);
    EXPECT_FALSE(pMissing->Load(CRntString("cutscenes/none/takes/01/none01.bqvcu")));
    EXPECT_EQ(pMissing->GetMainActor(), nullptr);
}

TEST_F(CutsceneLoadTest, AFileCutShortLoadsWhatItHolds) {
    const std::string sActor = std::string("actor ") + kHero + " 1 \"\" \"\" \"\" -1\n";
    tools::cutscene::SCutsceneSource source;
    std::string error;
    ASSERT_TRUE(tools::cutscene::ParseCutsceneSource(Source(sActor, "initfactor 0.5\nmusicstop 0\nskipfade 1\n"),
                                                     &source, &error));
    std::vector<uint8_t> whole;
    // The complete file is written once to learn its length, since the later cuts are counted back
    // from its end.
    ASSERT_TRUE(tools::cutscene::WriteCutsceneFile(source, &whole, &error));
    struct SCase {
        int64_t iCut;
        bool bMain;
        const char* szAction;
        float fFactor;
        bool bMusicStop, bSkipFade;
    };
    const int64_t iSize = int64_t(whole.size());
    // The header takes 8 bytes and "Take" with its end byte 5, so a cut at 14 falls one byte into
    // "IntroB": the action name is kept, but the actors are never reached. At the other end the
    // tail is 3 * 4 + 2 = 14 bytes. Cutting 14 removes it exactly, cutting 12 leaves two bytes of
    // the first float, which must not be used, and cutting 1 loses the skip fade while the music
    // flag before it still counts.
    const SCase cases[] = {
        {4, false, "", -1.0f, true, false},              // inside the header
        {14, false, "Take", -1.0f, true, false},         // inside the second text
        {iSize - 14, true, "Take", -1.0f, true, false},  // no tail (three floats, two flags)
        {iSize - 12, true, "Take", -1.0f, true, false},  // inside the first float
        {iSize - 1, true, "Take", 0.5f, false, false},   // the last flag missing
        {iSize, true, "Take", 0.5f, false, true},
    };
    for (const SCase& c : cases) {
        source.iCut = c.iCut;
        PutCutscene(kPath, source);
        SCOPED_TRACE(c.iCut);
        CCutscene* p = Load(kPath);
        EXPECT_EQ(p->GetMainActor() != nullptr, c.bMain);
        EXPECT_EQ(std::string(p->GetActionName().CStr()), c.szAction);
        EXPECT_EQ(p->GetInitInterpFactor(), c.fFactor);
        EXPECT_EQ(p->GetMusicStop(), c.bMusicStop);
        EXPECT_EQ(p->GetSkipSoundFade(), c.bSkipFade);
    }
}

TEST_F(CutsceneLoadTest, MissingAndDamagedFilesAreNamedWithWhatIsPlayed) {
    const std::string sActor = std::string("actor ") + kHero + " 1 \"\" \"\" \"\" -1\n";
    tools::cutscene::SCutsceneSource source;
    std::string error;
    ASSERT_TRUE(tools::cutscene::ParseCutsceneSource(Source(sActor), &source, &error));
    std::vector<uint8_t> whole;
    ASSERT_TRUE(tools::cutscene::WriteCutsceneFile(source, &whole, &error));
    std::vector<uint8_t> flipped = whole;
    // Changes four bytes of the header and nothing after them, so the file keeps its length and
    // fails on the header alone.
    for (size_t i = 0; i < 4; ++i) flipped[i] ^= 0xA5;
    // A message has to begin with the path, so that the damaged file can be found from the log
    // line.
    const std::string sNamed = std::string("cutscene \"") + kPath + "\" ";
    struct SCase {
        const char* szWhat;
        bool bPut;
        std::vector<uint8_t> bytes;
        const char* szLine;  // null: no line
    } const cases[] = {
        {"whole", true, whole, nullptr},
        {"missing", false, {}, "is missing or unreadable; it plays nothing"},
        {"empty", true, {}, "is no cutscene file (no \"BQVCU\" header); it plays nothing"},
        {"flipped header", true, flipped, "is no cutscene file (no \"BQVCU\" header); it plays nothing"},
        {"half",
         true,
         {whole.begin(), whole.begin() + whole.size() / 2},
         "is cut short or damaged; it plays what was read"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The missing case has to remove the file, because the case before it has put a whole one
        // under the same path. An empty file is another matter: it exists, and is reported for its
        // header.
        if (c.bPut) m_Files.Put(kPath, c.bytes);
        else m_Files.Remove(kPath);
        // The capture starts before the load and is made anew for this case, so lines from an
        // earlier case can't satisfy the check.
        base::log::CLogCapture lines("cutscene");
        CCutscene* p = base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC);
        m_Cutscenes.push_back(p);
        // The result is ignored here; what counts is the line written to the log.
        p->Load(CRntString(kPath));
        if (c.szLine == nullptr) EXPECT_TRUE(lines.Lines().empty()) << lines.Text();
        else EXPECT_NE(lines.Text().find(sNamed + c.szLine), std::string::npos) << lines.Text();
    }
}

TEST_F(CutsceneLoadTest, ADamagedActorCountStopsTheRead) {
    tools::cutscene::SCutsceneSource source;
    std::string error;
    ASSERT_TRUE(tools::cutscene::ParseCutsceneSource(Source(""), &source, &error));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tools::cutscene::WriteCutsceneFile(source, &bytes, &error));
    // The actor count sits after 8 + 5 texts + 2 bytes + 12 + 1 bytes.
    const size_t at = 8 + std::string("Take").size() + 1 + std::string("IntroB").size() + 1 +
                      std::string("OnIntroStart").size() + 1 + std::string("OnIntroEnd").size() + 1 +
                      std::string("unused").size() + 1 + 2 + 12 + 1;
    // With these names the offset is 8 + 43 + 15 = 66. The first count is the largest positive
    // 32-bit number and the second is -1 when read as signed, so a check against one end of the
    // range alone wouldn't stop both.
    for (uint32_t uCount : {0x7fffffffu, 0xffffffffu}) {
        // The count is stored with its lowest byte first.
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(uCount >> (8 * i));
        m_Files.Put(kPath, bytes);
        CCutscene* p = Load(kPath);
        EXPECT_TRUE(p->IsEnded());
        // The read gives up at the count: no actor is made, and the bytes behind it aren't taken
        // for actors or blend values.
        EXPECT_EQ(p->GetActors().GetCount(), 0);
        EXPECT_EQ(p->GetInitInterpFactor(), -1.0f);
    }
}

TEST_F(CutsceneLoadTest, TheCutsceneModeClearsTheCameraBlend) {
    // All three blend values are in the file, so a -1 after loading can only come from the current
    // mode.
    PutCutsceneText(kPath, Source("", "initfactor 0.5\nexitinterp 1\ninitinterp 2\n"));
    // The game's own cutscene mode when the manager made it, else a stand-in.
    if (m_pManager->GetGameMode(CRntString("CUTSCENE")) == nullptr) {
        ASSERT_TRUE(m_pManager->AddGameMode(base::mem::New<CIdleMode>(base::mem::E_ALLOC_LOGIC, "CUTSCENE"), false));
    }
    // Asked for in lower case although the mode is registered as "CUTSCENE"; the name is matched
    // without regard to case.
    m_pManager->RequestGameMode(CRntString("cutscene"));
    // The switch must come before the load, because the values are dropped while the file is
    // loaded, according to the mode that is current then.
    m_pManager->SwitchGameMode();
    CCutscene* p = Load(kPath);
    EXPECT_EQ(p->GetInitInterpFactor(), -1.0f);
    EXPECT_EQ(p->GetExitInterpTime(), -1.0f);
    EXPECT_EQ(p->GetInitInterpTime(), -1.0f);
}

TEST_F(CutsceneLoadTest, ATakeWithoutItsOwnPackUsesTheCutscenesPack) {
    PutCutsceneText(kPath, Source(""));
    EXPECT_EQ(std::string(Load(kPath)->GetPackName().CStr()), "packs/cutscenes/introa.pkg");
    // One byte is enough, since what matters is that the file exists. From now on the pack named
    // after the take, introa01, is preferred to introa, the one named after the folder. The choice
    // is made anew at each load.
    m_Files.Put("packs/cutscenes/introa01.pkg", std::vector<uint8_t>{0});
    EXPECT_EQ(std::string(Load(kPath)->GetPackName().CStr()), "packs/cutscenes/introa01.pkg");
}

TEST(CutscenePathTest, StoryCutscenesAreFoundByTheirFolderIgnoringCase) {
    // What counts is the folder right after "cutscenes", which has to begin with "cs" in either
    // case; folders may come before it, as "data/" does in the next check. "intro" doesn't fit,
    // and an empty path is simply no story cutscene.
    EXPECT_TRUE(IsStoryCutscenePath(CRntString("Cutscenes/CS01/takes/01/cs0101.bqvcu")));
    EXPECT_TRUE(IsStoryCutscenePath(CRntString("data/cutscenes/cs_intro")));
    EXPECT_FALSE(IsStoryCutscenePath(CRntString("cutscenes/intro/takes/01/intro01.bqvcu")));
    EXPECT_FALSE(IsStoryCutscenePath(CRntString("")));
}

}  // namespace

namespace {

TEST_F(CutsceneLoadTest, BossIntrosInABossRushStartWithoutABlend) {
    struct SCase {
        const char* szPath;
        bool bBossRush;
        float fFactor;
        bool bSkippable;
    };
    // The blend factor is dropped when a boss rush runs and the path is that of a boss intro, in
    // whatever case it is written. The third row has the right path but no boss rush and the
    // fourth a boss rush but another path, so both keep 0.5. The second row also becomes
    // skippable, although the file doesn't say so; the first one doesn't.
    const SCase cases[] = {
        {"cutscenes/reaverintro/takes/01/reaverintro01.bqvcu", true, -1.0f, false},
        {"CUTSCENES/SuccubusIntro02/takes/04/succubusintro0204.bqvcu", true, -1.0f, true},
        {"cutscenes/succubusintro02/takes/04/succubusintro0204.bqvcu", false, 0.5f, false},
        {"cutscenes/introa/takes/01/introa01.bqvcu", true, 0.5f, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szPath);
        // The boss rush is a single shared object that outlives a case, so a case without one has
        // to destroy what the case before it started.
        if (c.bBossRush) CBossRush::GetInstance()->Start(false);
        else CBossRush::DestroyInstance();
        PutCutsceneText(c.szPath, "action Take\ncamera \"\"\nlightfile \"\"\npair a b\ninitfactor 0.5\nexitinterp 1\n");
        CCutscene* p = Load(c.szPath);
        EXPECT_EQ(p->GetInitInterpFactor(), c.fFactor);
        // The exit time stays as the file gives it in all four cases; just the factor at the start
        // is dropped.
        EXPECT_EQ(p->GetExitInterpTime(), 1.0f);
        EXPECT_EQ(p->IsSkippable(), c.bSkippable);
    }
    CBossRush::DestroyInstance();
}

}  // namespace

namespace {

std::string ReadSource(const std::string& sRelative) {
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/" + sRelative);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
    // function that returns a string. An unreadable file gives an empty text and a failure that
    // names its path.
    EXPECT_TRUE(in.good()) << sRelative;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(CutsceneLoadTest, TheDemoIntroLoadsWithTheLampAsItsMainActor) {
    // The test uses the project's own data files, so a change to the lamp or the intro there can
    // make it fail. The class must be in place before the load, since an actor whose class is
    // missing is skipped and there would be no main actor.
    m_Files.PutClass("actors/logic/lamp/charclasses/lamp.bqvad",
                     ReadSource("data/actors/logic/lamp/charclasses/lamp.charclass.txt"));
    PutCutsceneText("cutscenes/intro/takes/01/intro01.bqvcu",
                    ReadSource("data/cutscenes/intro/takes/01/intro01.cutscene.txt"));
    CCutscene* p = Load("cutscenes/intro/takes/01/intro01.bqvcu");
    ASSERT_NE(p->GetMainActor(), nullptr);
    // The same naming rule as for the hero: the action "Idle", the first piece of the class path,
    // "_" and the file's name.
    EXPECT_EQ(std::string(p->GetMainActor()->m_pEntity->GetName().CStr()), "Idleactors_lamp");
    EXPECT_TRUE(p->IsSkippable());
    EXPECT_FALSE(p->GetMusicStop());
    // No pack named intro01 has been put, so the name falls back to that of the folder.
    EXPECT_EQ(std::string(p->GetPackName().CStr()), "packs/cutscenes/intro.pkg");
}

}  // namespace
