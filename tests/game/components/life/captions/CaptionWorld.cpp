// The caption world: GUI, literal, mixer, voices and music.
#include "tests/game/components/life/captions/CaptionWorld.h"

#include <lua.hpp>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/literals/LiteralTable.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Label.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundActorFMOD.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "tools/pack/PackWriter.h"
#include "tools/sound/OggEncoder.h"
#include "tools/sound/Tones.h"

using base::global::CRntString;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;

// Looks the label up afresh on each call and gives null when the GUI, its root or the subtitle
// screen is not there, so it can be called before the screen is shown.
GUI::CLabel* CaptionWorld::Label() {
    GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    GUI::CDisplayObject* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    return pRoot != nullptr ? GUI::CLabel::Find(pRoot, "subtitle.Message.SubtitleArea") : nullptr;
}

// Gives at most one text; a missing label and an empty one both count as nothing shown.
std::vector<std::string> CaptionWorld::LabelTexts() {
    GUI::CLabel* pLabel = Label();
    if (pLabel == nullptr || pLabel->GetRawText().IsEmpty()) return {};
    return {pLabel->GetRawText().CStr()};
}

// Lets a test tell a newly written text from one left over; without a label it does nothing.
void CaptionWorld::ClearLabelText() {
    if (GUI::CLabel* pLabel = Label()) pLabel->SetText(CRntString(""));
}

namespace {

// Encodes a one-channel tone of the given length, so the sounds need no files of their own. At
// 16000 samples a second, 0.5 s is 8000 samples.
std::vector<uint8_t> MakeOgg(float fSeconds) {
    tools::sound::STone tone;
    tone.iRate = 16000;
    tone.fSeconds = fSeconds;
    tone.notes = {330.0f};
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::sound::EncodeOgg(tools::sound::MakeTone(tone), 1, tone.iRate, 0.3f, bytes));
    return bytes;
}

// Display objects travel to and from scripts as light userdata.
class CPointerScriptValues : public GUI::IDisplayObjectScriptValues {
public:
    // Pushes exactly one value in either case, so the caller can count on one result; a null
    // object becomes nil.
    int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) override {
        if (pObject == nullptr) lua_pushnil(pState);
        else lua_pushlightuserdata(pState, pObject);
        return 1;
    }
    // Expects the function and its iArgs arguments on the stack. The result or the error message
    // is popped on every path, so the stack stays balanced. A script that returns nil or another
    // type gives false with pOut null.
    bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) override {
        pOut = nullptr;
        if (lua_pcall(pState, iArgs, 1, 0) != 0) {
            if (pszError != nullptr) LuaCopyErrorText(pState, pszError);
            lua_pop(pState, 1);
            return false;
        }
        const bool bObject = lua_islightuserdata(pState, -1);
        if (bObject) pOut = static_cast<CDisplayObject*>(lua_touserdata(pState, -1));
        lua_pop(pState, 1);
        return bObject;
    }
} s_values;

template <class T>
T* MakeObject(const char* szName) {
    T* pObject = base::mem::New<T>(base::mem::E_ALLOC_GUI);
    pObject->Init(CRntString(szName), nullptr);
    return pObject;
}

// MakeSubtitleScreen(name): the screen, its "Message" and the message's label "SubtitleArea".
int MakeSubtitleScreen(lua_State* pState) {
    auto* pScreen = MakeObject<CDisplayObjectContainer>(luaL_checkstring(pState, 1));
    auto* pMessage = MakeObject<CDisplayObjectContainer>("Message");
    // These names have to match the path "subtitle.Message.SubtitleArea" that CaptionWorld::Label
    // looks up.
    pMessage->AddChild(MakeObject<GUI::CLabel>("SubtitleArea"));
    pScreen->AddChild(pMessage);
    // Light userdata is a bare pointer: Lua neither owns the screen nor collects it.
    // CallLuaReturningDisplayObject turns it back into a display object.
    lua_pushlightuserdata(pState, pScreen);
    return 1;
}

// The functions are added to a global table "subtitle", which has to exist before this chunk runs.
// Create passes the name on to the C function registered in SetUp.
const char* const kScreenScript =
    "function subtitle.Create(name) return MakeSubtitleScreen(name) end\n"
    "function subtitle.OnShown() shown = (shown or 0) + 1 end\n";

}  // namespace

void CaptionWorld::SetUp() {
    ScenarioFlowTest::SetUp();
    FMOD::test::Reset();
    // With the manual clock the sound advances only by what Frame renders, so the tests do not
    // depend on real time.
    FMOD::test::SetManualClock(true);
    FMOD::test::SetDrivers({});

    // Streams from a pack, short voices from the scratch folder.
    tools::pack::CPackWriter writer;
    const std::vector<uint8_t> music = MakeOgg(8.0f);
    const std::vector<uint8_t> voice = MakeOgg(0.5f);
    ASSERT_TRUE(writer.AddEntry("sounds/streams/music/calm.ogg", music.data(), music.size()));
    ASSERT_TRUE(writer.AddEntry("sounds/streams/taunts/boss01_hello.ogg", voice.data(), voice.size()));
    const std::string sPack = (m_Files.GetDir() / "streams.pack").string();
    ASSERT_TRUE(writer.Write(sPack.c_str()));
    // The device is opened on the finished pack, so the pack is written first. The fixture owns it
    // and deletes it in TearDown.
    m_pStreams = base::mem::New<base::file::CPackDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("packstream"),
                                                            base::global::CStrId(sPack.c_str()));
    ASSERT_TRUE(m_pStreams->Mount());
    for (const char* szVoice : {"sounds/taunts/boss01_hello.ogg", "sounds/taunts/boss01_bye.ogg",
                                "sounds/taunts/boss01_grr.ogg", "sounds/custom/line.ogg"})
        m_Files.Put(szVoice, voice);
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstance();
    pSound->InitWithDevice(m_pStreams);
    // The banks are asked for with .wav names while the files put above are .ogg.
    for (const char* szBank :
         {"taunts/boss01_hello.wav", "taunts/boss01_bye.wav", "taunts/boss01_grr.wav", "custom/line.wav"})
        ASSERT_TRUE(pSound->LoadBank(CRntString(szBank))) << szBank;
    m_pMusic = CMusicManager::GetInstance();
    m_pMusic->Init();

    // The GUI with the subtitle screen's script; labels are display objects found by path.
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    // Has to be in place before the GUI runs scripts, since the screen's Create hands back a
    // display object. The same goes for MakeSubtitleScreen and the script file below.
    GUI::SetDisplayObjectScriptValues(&s_values);
    lua_register(g_pScriptState, "MakeSubtitleScreen", MakeSubtitleScreen);
    m_Files.Put("gui/scripts/subtitle.lc", kScreenScript);
    GUI::CGUIManager::GetInstance()->Init();

    // The 35 is the length of the text with its line end: 20 for the key, 3 for "#x#", 11 for the
    // words and 1 for the newline. It has to follow any change to the text.
    CLiteralTable::GetInstance()->Parse("HEADER01BOSS01_HELLO#x#Hello there\n", 35);
    m_pSubtitles = CSubtitleManager::GetInstance();
    m_pSubtitles->Init();
}

void CaptionWorld::TearDown() {
    // The null checks here matter because a failed assertion can end SetUp early, and TearDown
    // still runs.
    if (m_pSubtitles != nullptr) m_pSubtitles->Shutdown();
    CSubtitleManager::DestroyInstance();
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->Shutdown();
    GUI::CGUIManager::DestroyInstance();
    GUI::SetDisplayObjectScriptValues(nullptr);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    CMusicManager::DestroyInstance();
    sound::CSoundManager::DestroyInstance();
    base::res::CResManager::Shutdown();
    sound::SetMasterVolumeSource(nullptr);
    // The streams are read from this pack, so it is released only after the music and sound
    // managers are gone.
    if (m_pStreams != nullptr) {
        m_pStreams->Unmount();
        base::mem::Delete(m_pStreams);
    }
    // Checked after the managers are destroyed and before the reset, so a sound that nobody
    // released shows up here.
    EXPECT_EQ(FMOD::test::GetLiveSoundCount(), 0);
    FMOD::test::Reset();
    ScenarioFlowTest::TearDown();
}

sound::CSoundSystemFMOD* CaptionWorld::System() const {
    return static_cast<sound::CSoundSystemFMOD*>(sound::CSoundManager::GetInstance()->GetSoundSystem());
}

// The order matters: captions and music ask for their sounds first, the wait lets those opens
// finish, and the sound update then finds them ready in the same frame. A step of 0 updates
// everything but renders no sound.
void CaptionWorld::Frame(float fDt) {
    m_pSubtitles->Update(fDt);
    m_pMusic->Update(fDt);
    FMOD::test::WaitForOpens(System()->GetFmodSystem());
    sound::CSoundManager::GetInstance()->Update(fDt);
    if (fDt > 0.0f) FMOD::test::RenderSeconds(System()->GetFmodSystem(), fDt);
}

void CaptionWorld::Advance(float fSeconds, float fDt) {
    // The small margin absorbs rounding in the sum of steps: 0.5 s in steps of 0.05 stays ten
    // frames even if the sum ends just under 0.5.
    for (float f = 0.0f; f < fSeconds - 0.0001f; f += fDt) Frame(fDt);
}

void CaptionWorld::StartMusic(float fVolume) {
    m_pMusic->PlayMusic(kMusic, true, 0.0f);
    // One frame lets the music open and start before its volume is changed.
    Frame(0.05f);
    if (fVolume != 1.0f) m_pMusic->SetMusicVolume(fVolume);
    Advance(0.5f);
}

float CaptionWorld::MusicVolume() const { return m_pMusic->GetMusicVolume(); }

float CaptionWorld::VoiceChannelVolume() const {
    const auto* pVoice = static_cast<const sound::CSoundActorFMOD*>(m_pSubtitles->GetVoice());
    FMOD::test::SChannelState state;
    // -1 means that there is no voice or that its channel is not in use, which keeps it apart from
    // a voice playing at volume 0.
    if (pVoice == nullptr ||
        !FMOD::test::GetChannelState(System()->GetFmodSystem(), pVoice->GetChannelIndex(), &state) || !state.bInUse)
        return -1.0f;
    return state.fVolume;
}

void CaptionWorld::SetSubtitlesSetting(int32_t iValue) {
    m_pManager->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Subtitles"), iValue);
}
