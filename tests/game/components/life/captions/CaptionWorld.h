// The world of the caption and taunt tests: the game manager and script state
// of the scenario fixture, the GUI over the engine (no device) with a subtitle
// screen made by its script, a literal, the mixer with the voices and a music
// track (streams from a pack, short voices from the scratch folder), and
// entities with taunt components. Time is the frames' steps.
#pragma once

#include <string>
#include <vector>

#include "base/file/PackDeviceWin.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "tests/game/flow/ScenarioFlowTest.h"

class CMusicManager;

namespace sound {
class CSoundManager;
class CSoundSystemFMOD;
}  // namespace sound

namespace GUI {
class CLabel;
}

class CaptionWorld : public ScenarioFlowTest {
protected:
    // The voice "Boss01_Hello" (short and streamed), a long music track and two short voices.
    static constexpr const char* kMusic = "streams/music/calm.wav";

    void SetUp() override;
    void TearDown() override;

    // One frame: subtitles, music and sound, then the mixer plays the step.
    void Frame(float fDt);
    void Advance(float fSeconds, float fDt = 0.05f);
    // The music playing at full volume, settled.
    void StartMusic(float fVolume = 1.0f);
    float MusicVolume() const;
    sound::CSoundSystemFMOD* System() const;
    // The volume of the one channel of a short voice (its mixer volume); -1 when none plays.
    float VoiceChannelVolume() const;
    // The profile's "SETTINGS"."Subtitles".
    void SetSubtitlesSetting(int32_t iValue);

    // The subtitle label's text as one entry (none while it is empty or missing), and its emptying.
    static std::vector<std::string> LabelTexts();
    static void ClearLabelText();
    static GUI::CLabel* Label();

    CSubtitleManager* m_pSubtitles = nullptr;
    CMusicManager* m_pMusic = nullptr;
    base::file::CPackDeviceWin* m_pStreams = nullptr;
};
