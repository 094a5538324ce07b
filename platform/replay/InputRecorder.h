// Records a person's input as a replay: before each frame reads its input,
// the recorder samples the keyboard stand-in's 256-byte state (as SDL's key
// events left it) and the four XInput ports (as SDL's controllers answer), and
// writes what changed since the last frame as events of that frame. The game
// reads the same states later in the frame, so a replay of the file gives the
// stand-ins the same input at every frame. Lines are flushed once a second, so
// a session that is killed keeps its input (without an end line).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/replay/ReplayFile.h"
#include "platform/xinput/XInput.h"

namespace replay {

class CInputRecorder {
public:
    // Frames between two flushes of the file.
    static constexpr uint32_t kFlushFrames = 60;

    CInputRecorder() = default;
    CInputRecorder(const CInputRecorder&) = delete;
    CInputRecorder& operator=(const CInputRecorder&) = delete;
    ~CInputRecorder();

    // Creates the file and writes the header (seed, and the window when its size is above 0);
    // false with the reason in sError.
    bool Start(const std::string& sPath, uint32_t uSeed, int32_t iWidth, int32_t iHeight, std::string& sError);
    // Samples the keyboard and the ports before frame uFrame reads its input.
    void SampleFrame(uint32_t uFrame);
    // Writes the end line after the frame and closes the file.
    void Finish(uint32_t uLastFrame);
    // Between Start and Finish.
    bool IsRecording() const { return m_pFile != nullptr; }

private:
    void Write(const SReplayEvent& event);
    void SamplePort(uint32_t uFrame, uint32_t uPort);

    std::FILE* m_pFile = nullptr;
    uint8_t m_aKeys[256] = {};
    bool m_abConnected[kNumPorts] = {false, false, false, false};
    xinput::XINPUT_GAMEPAD m_aPads[kNumPorts];
    uint32_t m_uUnflushed = 0;
};

}  // namespace replay
