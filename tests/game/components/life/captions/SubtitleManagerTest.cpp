// The subtitle manager on the mixer: the voice's path and start, the text and
// its setting, the music's ducking and restoring, interruption, the check that
// ends a caption, a speaker that dies while it speaks, and the screen's life.
#include <gtest/gtest.h>

#include <cstring>

#include "game/core/entity/Entity.h"
#include "game/flow/literals/LiteralTable.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/SoundSystemFMOD.h"
#include "tests/game/components/life/captions/CaptionWorld.h"

using base::global::CRntString;

namespace {

// Starts captions on the real manager and compares its own state (voice, stream name, speaker,
// saved music volume) with what the mixer, the label and the script report. A test calls Play,
// checks what holds at once, then steps frames so that the manager's check can notice the voice
// has ended. The voice used most lasts 0.5 s, and the waits are chosen around that: shorter to
// stay inside a caption, longer to get past it. The cases share the fixture's world, so earlier
// voices and settings carry over within a test.
constexpr const char* kHello = "Boss01_Hello";

// Adds shorthand for starting a caption and reading its visible traces; the world itself is built
// and torn down by the base fixture.
class SubtitleManagerTest : public CaptionWorld {
protected:
    // Returns whether the voice started. The volume is fixed at 0.8 so that it differs from the
    // full volume of a stream, which lets a test tell the two apart.
    bool Play(const char* szCaption, bool bStreamed = false, bool bInterrupt = false, CEntity* pSpeaker = nullptr,
              bool bDuck = true, const char* szSound = "") {
        return m_pSubtitles->PlayCaption(CRntString(szCaption), CRntString(szSound), bInterrupt, bStreamed, 0.8f,
                                         pSpeaker, bDuck);
    }
    // Reads the message's own enabled flag, not the label's text. It needs a living screen, since
    // GetMessage gives null after a shutdown.
    bool MessageEnabled() const { return m_pSubtitles->GetMessage()->GetLocal().m_bEnabled; }
    // Reads the script global "shown", counting a missing or non-numeric value as 0. The pop takes
    // the value off again, because the script state is shared and its stack must stay balanced.
    int Shown() const {
        lua_getglobal(g_pScriptState, "shown");
        const int iShown = lua_isnumber(g_pScriptState, -1) ? int(lua_tointeger(g_pScriptState, -1)) : 0;
        lua_pop(g_pScriptState, 1);
        return iShown;
    }
};

TEST_F(SubtitleManagerTest, TheVoicePathComesFromTheCaptionIdUnlessASoundIsNamed) {
    struct SCase {
        const char* szCaption;
        const char* szSound;
        bool bStreamed;
        const char* szPath;
    };
    // A path built from the id is lower-cased and gets its folder and ".wav"; a '#' inside the id
    // survives. A named sound is taken as it stands: its capitals stay and the streamed flag adds
    // no "streams/" in front.
    const SCase cases[] = {
        {kHello, "", false, "taunts/boss01_hello.wav"},
        {kHello, "", true, "streams/taunts/boss01_hello.wav"},
        {"A#B", "", false, "taunts/a#b.wav"},
        {kHello, "Custom/Line.wav", false, "Custom/Line.wav"},
        {kHello, "Custom/Line.wav", true, "Custom/Line.wav"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(
            CSubtitleManager::BuildVoicePath(CRntString(c.szCaption), CRntString(c.szSound), c.bStreamed).CStr(),
            c.szPath)
            << c.szCaption << " " << c.szSound << " " << c.bStreamed;
}

TEST_F(SubtitleManagerTest, CaptionsPlayTheirVoiceShortStreamedOrAtTheSpeaker) {
    // Short: the 2-D voice of category 2 at the given volume.
    ASSERT_TRUE(Play(kHello));
    ASSERT_NE(m_pSubtitles->GetVoice(), nullptr);
    EXPECT_STREQ(m_pSubtitles->GetVoice()->GetName().CStr(), "taunts/boss01_hello.wav");
    EXPECT_FALSE(m_pSubtitles->GetVoice()->IsPositional());
    Frame(0.05f);
    // The volume is read after one frame, once the mixer has played a step with the new voice.
    EXPECT_NEAR(VoiceChannelVolume(), 0.8f, 1e-4f);
    EXPECT_TRUE(m_pSubtitles->IsBusy());
    // One second is twice the voice's length, so at least one check falls after its end.
    Advance(1.0f);
    EXPECT_FALSE(m_pSubtitles->IsBusy()) << "the voice ended";

    // Streamed: "streams/taunts/", at full volume whatever the volume asked.
    ASSERT_TRUE(Play(kHello, true));
    EXPECT_STREQ(m_pSubtitles->GetStreamName().CStr(), "streams/taunts/boss01_hello.wav");
    Frame(0.05f);
    EXPECT_TRUE(System()->IsStreamPresent("streams/taunts/boss01_hello.wav"));
    EXPECT_FLOAT_EQ(System()->GetStreamVolume("streams/taunts/boss01_hello.wav"), 1.0f);
    EXPECT_TRUE(m_pSubtitles->IsBusy());
    // Stopping is followed by a frame before both sides are asked: the mixer must have dropped the
    // stream and the manager must no longer count it as a running caption.
    m_pSubtitles->StopStream();
    Frame(0.05f);
    EXPECT_FALSE(System()->IsStreamPresent("streams/taunts/boss01_hello.wav"));
    EXPECT_FALSE(m_pSubtitles->IsBusy());

    // Positional: always "taunts/", at the speaker (no animation: its position), with its distances.
    CEntity* pBoss = Filed("Boss01");
    pBoss->SetPosition(true, base::math::CVector3D(100.0f, 50.0f, 0.0f));
    ASSERT_TRUE(m_pSubtitles->PlayCaptionPositional(CRntString("Head"), CRntString(kHello), CRntString(""), pBoss,
                                                    false, 0.7f, 100.0f, 900.0f, true));
    sound::ISoundActor* pVoice = m_pSubtitles->GetVoice();
    ASSERT_NE(pVoice, nullptr);
    EXPECT_STREQ(pVoice->GetName().CStr(), "taunts/boss01_hello.wav");
    EXPECT_TRUE(pVoice->IsPositional());
    EXPECT_EQ(pVoice->GetPosition().x, 100.0f);
    EXPECT_EQ(pVoice->GetPosition().y, 50.0f);
    float fMax = 0.0f;
    float fMin = 0.0f;
    // The order is easy to swap: this getter gives the maximum first, while PlayCaptionPositional
    // above took the minimum first (100, then 900).
    pVoice->GetDistanceRange(fMax, fMin);
    EXPECT_EQ(fMin, 100.0f);
    EXPECT_EQ(fMax, 900.0f);
    EXPECT_EQ(m_pSubtitles->GetSpeaker(), pBoss);

    // Nothing plays for an empty id or a voice the data lacks.
    Advance(1.0f);
    // The count is taken after the positional voice has had time to end, so an unchanged number
    // below means that none of the four refused calls left an actor behind.
    const int iPlaying = System()->GetActiveActorCount();
    EXPECT_FALSE(Play(""));
    EXPECT_FALSE(Play("Nobody_Here"));
    EXPECT_FALSE(Play("Nobody_Here", true));
    EXPECT_FALSE(m_pSubtitles->PlayCaptionPositional(CRntString("Head"), CRntString(""), CRntString(""), pBoss, false,
                                                     1.0f, 100.0f, 900.0f, true));
    Frame(0.05f);
    EXPECT_EQ(System()->GetActiveActorCount(), iPlaying);
    // The refused streamed caption must not leave an open stream either; the actor count alone
    // would not show that.
    EXPECT_EQ(System()->GetStreamCount(), 0);
}

TEST_F(SubtitleManagerTest, TheTextShowsOnlyWithTheSubtitlesSettingAtTwo) {
    // One row gives the setting, the caption and what should be seen. szText matters only when
    // bShown is true.
    struct SCase {
        const char* szWhat;
        int32_t iSetting;  // -1: missing
        const char* szCaption;
        const char* szSound;
        bool bShown;
        const char* szText;  // null: the literal table's text for a missing key
    };
    // The order matters: the "missing" row has to come first, because the later rows write the
    // setting and nothing here removes it again. The row with "#" in its id names its sound, since
    // a path built from that id would keep the "#" and miss the voice file. Its capitals also show
    // that the literal is found whatever the case.
    const SCase cases[] = {
        {"missing counts as 2", -1, kHello, "", true, "Hello there"},
        {"2", 2, kHello, "", true, "Hello there"},
        {"an id with its # is not prefixed", 2, "#BOSS01_HELLO", "taunts/boss01_hello.wav", true, "Hello there"},
        {"an id without a literal", 2, "Boss01_Bye", "", true, nullptr},
        {"0", 0, kHello, "", false, nullptr},
        {"1", 1, kHello, "", false, nullptr},
    };
    // Running total of the script's calls, as the script's counter is not reset between rows. It
    // goes 1, 2, 3, 4 over the shown rows and must stay at 4 for the settings 0 and 1.
    int iShown = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        Advance(0.6f);  // the voice before ends
        // Without this, text left by the row before could pass for this row's text, and the hidden
        // rows could not expect an empty label.
        ClearLabelText();
        if (c.iSetting >= 0) SetSubtitlesSetting(c.iSetting);
        const int iPlaying = System()->GetActiveActorCount();
        ASSERT_TRUE(Play(c.szCaption, false, false, nullptr, true, c.szSound));
        EXPECT_EQ(System()->GetActiveActorCount(), iPlaying + 1) << "the voice plays in every case";
        EXPECT_EQ(MessageEnabled(), c.bShown);
        if (c.bShown) ++iShown;
        EXPECT_EQ(Shown(), iShown) << "subtitle.OnShown";
        if (!c.bShown) {
            EXPECT_TRUE(LabelTexts().empty());
        } else if (c.szText != nullptr) {
            EXPECT_EQ(LabelTexts(), std::vector<std::string>{c.szText});
        } else {
            // The expected text is asked from the table itself, so the test does not depend on how
            // a missing literal is worded. The key carries the "#" that the manager puts before a
            // plain id.
            const std::string sMissing = CLiteralTable::GetInstance()->GetLiteral(CRntString("#Boss01_Bye")).CStr();
            EXPECT_EQ(LabelTexts(), std::vector<std::string>{sMissing});
        }
    }
}

TEST_F(SubtitleManagerTest, LoudMusicDucksForTheCaptionAndComesBackAfterIt) {
    StartMusic();
    ASSERT_FLOAT_EQ(MusicVolume(), 1.0f);
    ASSERT_TRUE(Play(kHello));
    // The volume to return to is stored when the caption starts, before the fade has moved the
    // music.
    EXPECT_FLOAT_EQ(m_pSubtitles->GetSavedMusicVolume(), 1.0f);
    // The fade runs from 1.0 down to 0.4 in 0.25 s, so after 0.125 s half of the 0.6 is gone: 1.0
    // - 0.3 = 0.7.
    Frame(0.125f);
    EXPECT_NEAR(MusicVolume(), 0.7f, 0.02f) << "half way of the 0.25 s fade";
    Frame(0.125f);
    EXPECT_NEAR(MusicVolume(), 0.4f, 0.01f);
    // The 0.5 s voice ends; the next check stops the caption and the music fades back.
    Advance(0.5f);
    EXPECT_FALSE(m_pSubtitles->IsBusy());
    // -1 means that no volume is waiting to be restored.
    EXPECT_FLOAT_EQ(m_pSubtitles->GetSavedMusicVolume(), -1.0f);
    Advance(0.3f);
    EXPECT_NEAR(MusicVolume(), 1.0f, 0.01f);
    EXPECT_FALSE(MessageEnabled());
}

TEST_F(SubtitleManagerTest, QuietMusicIsNotDuckedButRestoredAndAFailedCaptionTouchesNoMusic) {
    StartMusic(0.3f);
    ASSERT_NEAR(MusicVolume(), 0.3f, 0.01f);
    // The failed caption is tried first, while nothing is saved yet, so a stored volume could come
    // from nowhere else.
    EXPECT_FALSE(Play("Nobody_Here"));
    EXPECT_FLOAT_EQ(m_pSubtitles->GetSavedMusicVolume(), -1.0f) << "a caption that does not start";
    ASSERT_TRUE(Play(kHello));
    EXPECT_NEAR(m_pSubtitles->GetSavedMusicVolume(), 0.3f, 0.01f);
    // The music at 0.3 is already below the ducked level of 0.4. Ducking it regardless would raise
    // it to 0.4, which the tolerance of 0.01 would catch.
    Advance(0.3f);
    EXPECT_NEAR(MusicVolume(), 0.3f, 0.01f);
    Advance(0.8f);
    EXPECT_FLOAT_EQ(m_pSubtitles->GetSavedMusicVolume(), -1.0f);
    EXPECT_NEAR(MusicVolume(), 0.3f, 0.01f);

    // Without a caption running the music is left alone.
    m_pMusic->SetMusicVolume(0.9f);
    // Half a second covers several checks without a caption; a stale saved volume would pull the
    // music from 0.9 back to 0.3.
    Advance(0.5f);
    EXPECT_NEAR(MusicVolume(), 0.9f, 0.01f);
}

TEST_F(SubtitleManagerTest, AnInterruptingCaptionStopsTheVoiceBeforeIt) {
    ASSERT_TRUE(Play(kHello));
    sound::ISoundActor* pFirst = m_pSubtitles->GetVoice();
    ASSERT_NE(pFirst, nullptr);
    // Without interruption both voices play.
    ASSERT_TRUE(Play("Boss01_Bye"));
    Frame(0.05f);
    // The manager now holds the second voice only; the first plays on without it. Both are still
    // inside their length after this short frame.
    EXPECT_EQ(System()->GetActiveActorCount(), 2);
    // With it the one the manager holds stops first.
    ASSERT_TRUE(Play("Boss01_Grr", false, true));
    Frame(0.05f);
    // Two again, but not the same two: the second voice was stopped, the first and the new one
    // play. Stopping nothing would give 3, stopping everything 1.
    EXPECT_EQ(System()->GetActiveActorCount(), 2);
    EXPECT_STREQ(m_pSubtitles->GetVoice()->GetName().CStr(), "taunts/boss01_grr.wav");
}

TEST_F(SubtitleManagerTest, ASpeakerDestroyedWhileItSpeaksLeavesTheCaptionRunning) {
    CEntity* pBoss = Filed("Boss01");
    ASSERT_TRUE(Play(kHello, false, false, pBoss));
    EXPECT_EQ(m_pSubtitles->GetSpeaker(), pBoss);
    m_pManager->DestroyEntity(pBoss);
    // Destroying takes two steps: the entity is marked, then removed here. The speaker is checked
    // straight afterwards, with no frame between, so the manager must not depend on its next
    // update to forget it.
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(m_pSubtitles->GetSpeaker(), nullptr);
    EXPECT_TRUE(m_pSubtitles->IsBusy());
    // Still within the 0.5 s voice, so the caption must survive an update without its speaker.
    Frame(0.2f);
    EXPECT_TRUE(m_pSubtitles->IsBusy());
    Advance(1.0f);
    EXPECT_FALSE(m_pSubtitles->IsBusy());
    EXPECT_EQ(m_pSubtitles->GetSpeaker(), nullptr);
}

TEST_F(SubtitleManagerTest, TheScreenLivesUnderTheRootUntilShutDown) {
    GUI::CDisplayObject* pScreen = m_pSubtitles->GetScreen();
    ASSERT_NE(pScreen, nullptr);
    EXPECT_EQ(pScreen->GetParent(), GUI::CGUIManager::GetInstance()->GetRoot());
    EXPECT_TRUE(pScreen->GetName() == CRntString("subtitle"));
    ASSERT_NE(m_pSubtitles->GetMessage(), nullptr);
    EXPECT_EQ(m_pSubtitles->GetMessage()->GetParent(), pScreen);
    m_pSubtitles->Shutdown();
    EXPECT_EQ(m_pSubtitles->GetScreen(), nullptr);
    // The root is searched as well, because a cleared pointer in the manager would not prove that
    // the screen left the tree.
    EXPECT_EQ(GUI::CGUIManager::GetInstance()->GetRoot()->FindChild(CRntString("subtitle")), nullptr);
    // Without a screen a caption still speaks.
    EXPECT_TRUE(Play(kHello));
    EXPECT_TRUE(LabelTexts().empty());

    // The GUI going first leaves the manager nothing to destroy.
    m_pSubtitles->Init();
    ASSERT_NE(m_pSubtitles->GetScreen(), nullptr);
    // Reverses the usual order: the GUI destroys the screen while the manager still knows it. Both
    // of the manager's pointers must then read null, or the calls below would touch freed objects.
    GUI::CGUIManager::GetInstance()->Shutdown();
    EXPECT_EQ(m_pSubtitles->GetScreen(), nullptr);
    EXPECT_EQ(m_pSubtitles->GetMessage(), nullptr);
    // These two calls have no expectation; getting through them with no screen and no message is
    // the check.
    m_pSubtitles->HideSubtitles();
    m_pSubtitles->Shutdown();
}

}  // namespace
