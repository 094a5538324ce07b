// Replay events into the input stand-ins.
#include "platform/replay/InputPlayer.h"

#include <cstring>

#include "platform/dinput/DirectInput.h"

namespace replay {

void CInputPlayer::Start(const CReplayFile* pReplay) {
    m_pReplay = pReplay;
    m_uNext = 0;
    std::memset(m_aKeys, 0, sizeof(m_aKeys));
    for (uint32_t uPort = 0; uPort < kNumPorts; ++uPort) {
        m_abConnected[uPort] = false;
        m_aPads[uPort] = xinput::XINPUT_GAMEPAD();
    }
}

// The port must be a valid index even for key events, since the pad is looked up before the kind
// is known.
void CInputPlayer::Apply(const SReplayEvent& event) {
    xinput::XINPUT_GAMEPAD& pad = m_aPads[event.uPort];
    switch (event.eKind) {
        case EReplayEvent::Key: m_aKeys[event.uCode & 0xFF] = event.bDown ? 0x80 : 0x00; break;
        case EReplayEvent::PadConnect:
            m_abConnected[event.uPort] = event.bDown;
            // Connecting and disconnecting both reset the pad, so nothing held earlier carries
            // over.
            pad = xinput::XINPUT_GAMEPAD();
            break;
        case EReplayEvent::PadButton:
            if (event.bDown) {
                pad.wButtons = static_cast<xinput::WORD>(pad.wButtons | event.uCode);
            } else {
                // The code is a bit mask: releasing 0x0001 from 0x0003 leaves 0x0002.
                pad.wButtons = static_cast<xinput::WORD>(pad.wButtons & ~event.uCode);
            }
            break;
        case EReplayEvent::PadStick:
            if (event.uCode == 0) {
                pad.sThumbLX = static_cast<int16_t>(event.iX);
                pad.sThumbLY = static_cast<int16_t>(event.iY);
            } else {
                pad.sThumbRX = static_cast<int16_t>(event.iX);
                pad.sThumbRY = static_cast<int16_t>(event.iY);
            }
            break;
        case EReplayEvent::PadTrigger:
            if (event.uCode == 0) {
                pad.bLeftTrigger = static_cast<uint8_t>(event.iX);
            } else {
                pad.bRightTrigger = static_cast<uint8_t>(event.iX);
            }
            break;
        case EReplayEvent::Mark:
        case EReplayEvent::End: break;
    }
}

void CInputPlayer::ApplyFrame(uint32_t uFrame) {
    if (m_pReplay == nullptr) return;  // no replay playing
    // Events must be in frame order, as the loop stops at the first later one. Going from frame 10
    // to 12 also applies those of 11, but a press and release within that gap shows only the
    // release.
    const std::vector<SReplayEvent>& events = m_pReplay->m_Events;
    while (m_uNext < events.size() && events[m_uNext].uFrame <= uFrame) Apply(events[m_uNext++]);
    dinput::SetKeyboardState(m_aKeys);
    for (uint32_t uPort = 0; uPort < kNumPorts; ++uPort) {
        if (m_abConnected[uPort]) {
            xinput::SetPortState(uPort, m_aPads[uPort]);
        } else {
            xinput::DisconnectPort(uPort);
        }
    }
}

void CInputPlayer::Stop() {
    if (m_pReplay == nullptr) return;  // no replay playing
    m_pReplay = nullptr;
    const uint8_t aNone[256] = {};
    // Releases keys the replay left down.
    dinput::SetKeyboardState(aNone);
    for (uint32_t uPort = 0; uPort < kNumPorts; ++uPort) xinput::ClearPortOverride(uPort);
}

}  // namespace replay
