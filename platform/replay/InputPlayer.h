// Plays a replay's input into the keyboard and pad stand-ins: before each
// frame reads its input, every event stamped up to that frame is applied and
// the whole keyboard state and every port are set through the stand-ins' test
// controls, so a real keyboard or pad cannot reach the game while it plays.
// Ports start disconnected and keys up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/replay/ReplayFile.h"
#include "platform/xinput/XInput.h"

namespace replay {

class CInputPlayer {
public:
    // Starts at the replay's first event (the replay must outlive the player's use).
    void Start(const CReplayFile* pReplay);
    // Applies the events up to frame uFrame and sets the stand-ins.
    void ApplyFrame(uint32_t uFrame);
    // Hands the ports back to SDL and lets go of the keys.
    void Stop();
    // Between Start and Stop.
    bool IsPlaying() const { return m_pReplay != nullptr; }

private:
    void Apply(const SReplayEvent& event);

    const CReplayFile* m_pReplay = nullptr;
    size_t m_uNext = 0;
    uint8_t m_aKeys[256] = {};
    bool m_abConnected[kNumPorts] = {false, false, false, false};
    xinput::XINPUT_GAMEPAD m_aPads[kNumPorts];
};

}  // namespace replay
