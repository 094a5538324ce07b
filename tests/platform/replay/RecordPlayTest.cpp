// A session recorded from SDL's key events and scripted pad ports, played back:
// at every frame the keyboard and pad stand-ins hold what they held when the
// frame was recorded.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dinput/DirectInput.h"
#include "platform/replay/InputPlayer.h"
#include "platform/replay/InputRecorder.h"
#include "platform/replay/ReplayFile.h"
#include "platform/xinput/XInput.h"

namespace {

// What a frame's input read sees.
struct SFrameInput {
    uint8_t aKeys[256] = {};
    bool abConnected[4] = {};
    xinput::XINPUT_GAMEPAD aPads[4];

    // A pad's fields count only while its port is connected, because ReadStandIns leaves the entry
    // of a disconnected port unfilled. Two inputs with the same keys and no pads are therefore
    // equal whatever aPads holds.
    bool operator==(const SFrameInput& other) const {
        if (std::memcmp(aKeys, other.aKeys, sizeof(aKeys)) != 0) return false;
        for (int i = 0; i < 4; ++i) {
            if (abConnected[i] != other.abConnected[i]) return false;
            // The line above has already found both flags equal, so testing one side is enough to
            // skip the port.
            if (!abConnected[i]) continue;
            const xinput::XINPUT_GAMEPAD& a = aPads[i];
            const xinput::XINPUT_GAMEPAD& b = other.aPads[i];
            if (a.wButtons != b.wButtons || a.bLeftTrigger != b.bLeftTrigger || a.bRightTrigger != b.bRightTrigger ||
                a.sThumbLX != b.sThumbLX || a.sThumbLY != b.sThumbLY || a.sThumbRX != b.sThumbRX ||
                a.sThumbRY != b.sThumbRY)
                return false;
        }
        return true;
    }
};

// Takes the snapshot through the calls that report keyboard and pad state, so recording and
// playback are judged by the same path.
SFrameInput ReadStandIns() {
    SFrameInput input;
    dinput::GetKeyboardState(input.aKeys);
    for (xinput::DWORD uPort = 0; uPort < 4; ++uPort) {
        xinput::XINPUT_STATE state;
        // The return code is what tells whether a pad is there, and the state is copied only on
        // success.
        input.abConnected[uPort] = xinput::XInputGetState(uPort, &state) == xinput::ERROR_SUCCESS;
        if (input.abConnected[uPort]) input.aPads[uPort] = state.Gamepad;
    }
    return input;
}

// SDL runs its event watches inside SDL_PushEvent, so the keyboard state changes before this
// returns and no event pump is needed. A failed assertion here leaves only this helper; the
// calling test goes on.
void PushKey(SDL_Scancode eScancode, bool bDown) {
    SDL_Event event = {};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = eScancode;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class RecordPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dinput::ResetDirectInput();
        xinput::ResetXInput();
        void* pObject = nullptr;
        ASSERT_EQ(dinput::DirectInput8Create(nullptr, dinput::DIRECTINPUT_VERSION, dinput::IID_IDirectInput8W, &pObject,
                                             nullptr),
                  dinput::DI_OK);
        m_pInput = static_cast<dinput::IDirectInput8W*>(pObject);
        // The keyboard device starts the event watch that turns SDL's key events into its state.
        ASSERT_EQ(m_pInput->CreateDevice(dinput::GUID_SysKeyboard, &m_pKeyboard, nullptr), dinput::DI_OK);
        // With all ports disconnected first, a pad appears in a case only once SetPortState gives
        // its port a state.
        for (xinput::DWORD uPort = 0; uPort < 4; ++uPort) xinput::DisconnectPort(uPort);
        // Each case its own file: the cases may run at the same time.
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_sPath = (std::filesystem::current_path() / (std::string(pInfo->name()) + ".replay")).string();
    }
    // googletest runs this even when an assertion in SetUp failed, so either pointer can still be
    // null. The keyboard is released before the object that created it, and both before the
    // resets.
    void TearDown() override {
        if (m_pKeyboard != nullptr) m_pKeyboard->Release();
        if (m_pInput != nullptr) m_pInput->Release();
        xinput::ResetXInput();
        dinput::ResetDirectInput();
    }

    dinput::IDirectInput8W* m_pInput = nullptr;
    dinput::IDirectInputDevice8W* m_pKeyboard = nullptr;
    std::string m_sPath;
};

// Runs twelve frames twice: once recording, with a snapshot taken after each sample, and once
// playing, with a fresh snapshot compared to the stored one. Frame numbers begin at 1, so frame n
// is at recorded[n - 1].
TEST_F(RecordPlayTest, PlayingARecordingGivesTheStandInsTheSameInputAtEveryFrame) {
    replay::CInputRecorder recorder;
    std::string sError;
    ASSERT_TRUE(recorder.Start(m_sPath, 99, 320, 180, sError)) << sError;
    std::vector<SFrameInput> recorded;
    constexpr uint32_t kFrames = 12;
    for (uint32_t uFrame = 1; uFrame <= kFrames; ++uFrame) {
        // What happens between frames: keys through SDL, pads through their ports.
        switch (uFrame) {
            case 2: PushKey(SDL_SCANCODE_SPACE, true); break;
            // A key and a pad change fall into the same frame, so the recording has to hold
            // several events for frame 3.
            case 3: {
                PushKey(SDL_SCANCODE_D, true);
                xinput::XINPUT_GAMEPAD pad;
                pad.wButtons = xinput::XINPUT_GAMEPAD_A | xinput::XINPUT_GAMEPAD_START;
                pad.sThumbLX = -20000;
                pad.sThumbLY = 32767;
                xinput::SetPortState(1, pad);
                break;
            }
            // START stays held while A is let go, so buttons have to be followed one by one. The
            // right stick's 5 must come back exactly; rounding it to rest would fail the
            // comparison.
            case 5: {
                PushKey(SDL_SCANCODE_SPACE, false);
                xinput::XINPUT_GAMEPAD pad;
                pad.wButtons = xinput::XINPUT_GAMEPAD_START;
                pad.bRightTrigger = 200;
                pad.sThumbRX = 5;
                xinput::SetPortState(1, pad);
                // A pad at rest: the connection alone has to be recorded, since no button, stick
                // or trigger moves with it.
                xinput::SetPortState(3, xinput::XINPUT_GAMEPAD());
                break;
            }
            case 8:
                PushKey(SDL_SCANCODE_D, false);
                // Port 1 goes away here while port 3 stays connected to the last frame.
                xinput::DisconnectPort(1);
                break;
            case 9:
                // Down and up between two frames: no frame sees it.
                PushKey(SDL_SCANCODE_ESCAPE, true);
                PushKey(SDL_SCANCODE_ESCAPE, false);
                break;
            default: break;
        }
        // The changes above come before the sample, so they belong to this frame. The snapshot
        // follows with nothing in between and sees the state that was sampled.
        recorder.SampleFrame(uFrame);
        recorded.push_back(ReadStandIns());
    }
    // The last sampled change is in frame 8, so only the end written here makes the replay last
    // until frame 12.
    recorder.Finish(kFrames);
    // Index 2 is frame 3, when the space key pressed in frame 2 is still down: code 57, with the
    // high bit 0x80 for a held key. These two checks keep the later comparison from passing on
    // blank input.
    ASSERT_EQ(recorded[2].aKeys[57], 0x80);
    ASSERT_TRUE(recorded[4].abConnected[3]);

    // Another session's leftovers: the player overrides them all.
    dinput::SetKeyDown(30, true);
    // Port 0 was disconnected in every recorded frame, so playback must make it read that way
    // again.
    xinput::ClearPortOverride(0);
    replay::CReplayFile file;
    ASSERT_TRUE(file.Read(m_sPath, sError)) << sError;
    EXPECT_EQ(file.m_uSeed, 99u);
    EXPECT_EQ(file.m_iWindowWidth, 320);
    EXPECT_EQ(file.GetEndFrame(), kFrames);
    EXPECT_TRUE(file.HasEnd());
    replay::CInputPlayer player;
    // The player is given the file's address; file is declared first and so is destroyed after the
    // player.
    player.Start(&file);
    for (uint32_t uFrame = 1; uFrame <= kFrames; ++uFrame) {
        player.ApplyFrame(uFrame);
        EXPECT_TRUE(ReadStandIns() == recorded[uFrame - 1]) << "frame " << uFrame;
    }
    player.Stop();
    // Stopping the player must leave the keyboard device present.
    EXPECT_EQ(dinput::GetKeyboardDeviceInfo().bExists, true);
}

// A killed session keeps the input of its flushed frames, and the lines read as a replay.
TEST_F(RecordPlayTest, AnUnfinishedRecordingKeepsItsFlushedInput) {
    {
        replay::CInputRecorder recorder;
        std::string sError;
        ASSERT_TRUE(recorder.Start(m_sPath, 1, 0, 0, sError)) << sError;
        PushKey(SDL_SCANCODE_W, true);
        // Samples exactly as many frames as the recorder takes between flushes, and Finish is not
        // called.
        for (uint32_t uFrame = 1; uFrame <= replay::CInputRecorder::kFlushFrames; ++uFrame)
            recorder.SampleFrame(uFrame);
        // The recorder is still alive here, so the reader sees only what has been flushed so far.
        replay::CReplayFile file;
        ASSERT_TRUE(file.Read(m_sPath, sError)) << sError;
        // W is held through all the frames but gives one event, because changes are recorded and
        // not the state of each frame.
        ASSERT_EQ(file.m_Events.size(), 1u);
        // 17 is the DirectInput code of W, not SDL's scancode.
        EXPECT_EQ(replay::CReplayFile::EventLine(file.m_Events[0]), "1 key down 17");
        EXPECT_FALSE(file.HasEnd());
        // A window size of 0 by 0 given to Start leaves the replay without a window line.
        EXPECT_FALSE(file.m_bWindow);
    }
    replay::CInputRecorder recorder;
    std::string sError;
    EXPECT_FALSE(recorder.Start("/no/such/folder/x.replay", 1, 0, 0, sError));
    // rfind with position 0 matches only at the start of the string, so whatever follows this
    // prefix in the message is left open.
    EXPECT_EQ(sError.rfind("/no/such/folder/x.replay: cannot be written", 0), 0u) << sError;
}

}  // namespace
