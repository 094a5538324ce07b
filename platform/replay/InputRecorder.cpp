// Sampling the input stand-ins into replay lines.
#include "platform/replay/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "platform/dinput/DirectInput.h"

namespace replay {

namespace {

// Turns the live keyboard and pad states into replay lines by writing only what differs from the
// previous sample. Start opens the file, writes the header and clears the remembered states;
// SampleFrame then compares the keys and each port with those states, writes an event per change
// and remembers the new state; Finish adds the end line and closes. Frame numbers must not go down
// between calls, since the replay reader refuses a frame lower than the one before.
constexpr uint32_t kPadButtonMasks[] = {
    xinput::XINPUT_GAMEPAD_DPAD_UP,
    xinput::XINPUT_GAMEPAD_DPAD_DOWN,
    xinput::XINPUT_GAMEPAD_DPAD_LEFT,
    xinput::XINPUT_GAMEPAD_DPAD_RIGHT,
    xinput::XINPUT_GAMEPAD_START,
    xinput::XINPUT_GAMEPAD_BACK,
    xinput::XINPUT_GAMEPAD_LEFT_THUMB,
    xinput::XINPUT_GAMEPAD_RIGHT_THUMB,
    xinput::XINPUT_GAMEPAD_LEFT_SHOULDER,
    xinput::XINPUT_GAMEPAD_RIGHT_SHOULDER,
    xinput::XINPUT_GAMEPAD_A,
    xinput::XINPUT_GAMEPAD_B,
    xinput::XINPUT_GAMEPAD_X,
    xinput::XINPUT_GAMEPAD_Y,
};

SReplayEvent Event(uint32_t uFrame, EReplayEvent eKind, uint32_t uPort = 0) {
    SReplayEvent event;
    event.uFrame = uFrame;
    event.eKind = eKind;
    event.uPort = uPort;
    return event;
}

}  // namespace

// A recording that Finish never closed still gets its buffered lines out here, but without an end
// line.
CInputRecorder::~CInputRecorder() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
}

bool CInputRecorder::Start(const std::string& sPath, uint32_t uSeed, int32_t iWidth, int32_t iHeight,
                           std::string& sError) {
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = std::fopen(sPath.c_str(), "w");
    if (m_pFile == nullptr) {
        sError = sPath + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    // Keys up and ports disconnected is also the player's starting state, so whatever is already
    // held or plugged in at the first sample shows as a change and gets written.
    std::memset(m_aKeys, 0, sizeof(m_aKeys));
    for (uint32_t uPort = 0; uPort < kNumPorts; ++uPort) {
        m_abConnected[uPort] = false;
        m_aPads[uPort] = xinput::XINPUT_GAMEPAD();
    }
    std::fprintf(m_pFile, "%s %u\n# recorded input: frame numbers of the fixed step\nseed %u\n", kReplayMagic,
                 kReplayVersion, uSeed);
    if (iWidth > 0 && iHeight > 0) std::fprintf(m_pFile, "window %d %d\n", iWidth, iHeight);
    std::fflush(m_pFile);
    m_uUnflushed = 0;
    return true;
}

// Needs an open file; SampleFrame and Finish return before reaching it when there is none.
void CInputRecorder::Write(const SReplayEvent& event) {
    std::fprintf(m_pFile, "%s\n", CReplayFile::EventLine(event).c_str());
}

void CInputRecorder::SamplePort(uint32_t uFrame, uint32_t uPort) {
    xinput::XINPUT_STATE state;
    const bool bConnected = xinput::XInputGetState(uPort, &state) == xinput::ERROR_SUCCESS;
    xinput::XINPUT_GAMEPAD& last = m_aPads[uPort];
    // The connection event goes out before the port's other events because the reader refuses
    // buttons, sticks and triggers on a port that isn't connected yet.
    if (bConnected != m_abConnected[uPort]) {
        // A port that goes away lets go of everything; one that comes starts from rest.
        SReplayEvent event = Event(uFrame, EReplayEvent::PadConnect, uPort);
        event.bDown = bConnected;
        Write(event);
        m_abConnected[uPort] = bConnected;
        last = xinput::XINPUT_GAMEPAD();
    }
    if (!bConnected) return;
    const xinput::XINPUT_GAMEPAD& pad = state.Gamepad;
    for (const uint32_t uMask : kPadButtonMasks) {
        const bool bDown = (pad.wButtons & uMask) != 0;
        if (bDown == ((last.wButtons & uMask) != 0)) continue;
        SReplayEvent event = Event(uFrame, EReplayEvent::PadButton, uPort);
        event.uCode = uMask;
        event.bDown = bDown;
        Write(event);
    }
    const int32_t aStick[2][2] = {{pad.sThumbLX, pad.sThumbLY}, {pad.sThumbRX, pad.sThumbRY}};
    const int32_t aLastStick[2][2] = {{last.sThumbLX, last.sThumbLY}, {last.sThumbRX, last.sThumbRY}};
    for (uint32_t uSide = 0; uSide < 2; ++uSide) {
        // A stick event carries both axes, so a change in one writes both: going from 0, 0 to 500,
        // 0 gives x 500 and y 0.
        if (aStick[uSide][0] == aLastStick[uSide][0] && aStick[uSide][1] == aLastStick[uSide][1]) continue;
        SReplayEvent event = Event(uFrame, EReplayEvent::PadStick, uPort);
        event.uCode = uSide;
        event.iX = aStick[uSide][0];
        event.iY = aStick[uSide][1];
        Write(event);
    }
    const int32_t aTrigger[2] = {pad.bLeftTrigger, pad.bRightTrigger};
    const int32_t aLastTrigger[2] = {last.bLeftTrigger, last.bRightTrigger};
    for (uint32_t uSide = 0; uSide < 2; ++uSide) {
        if (aTrigger[uSide] == aLastTrigger[uSide]) continue;
        SReplayEvent event = Event(uFrame, EReplayEvent::PadTrigger, uPort);
        event.uCode = uSide;
        event.iX = aTrigger[uSide];
        Write(event);
    }
    // Updated only after buttons, sticks and triggers were compared, as last refers to the stored
    // pad itself.
    last = pad;
}

void CInputRecorder::SampleFrame(uint32_t uFrame) {
    if (m_pFile == nullptr) return;  // not recording
    uint8_t aKeys[256];
    dinput::GetKeyboardState(aKeys);
    // Code 0 is left out because KeyCodeOfName uses 0 for no key, so the reader could not accept
    // it.
    for (uint32_t uCode = 1; uCode < 256; ++uCode) {
        const bool bDown = (aKeys[uCode] & 0x80) != 0;
        if (bDown == ((m_aKeys[uCode] & 0x80) != 0)) continue;
        SReplayEvent event = Event(uFrame, EReplayEvent::Key);
        event.uCode = uCode;
        event.bDown = bDown;
        Write(event);
    }
    std::memcpy(m_aKeys, aKeys, sizeof(m_aKeys));
    for (uint32_t uPort = 0; uPort < kNumPorts; ++uPort) SamplePort(uFrame, uPort);
    if (++m_uUnflushed >= kFlushFrames) {
        std::fflush(m_pFile);
        m_uUnflushed = 0;
    }
}

void CInputRecorder::Finish(uint32_t uLastFrame) {
    if (m_pFile == nullptr) return;  // not recording
    // Frames count from 1 in a replay, so a session that ran no frame gets no end line.
    if (uLastFrame > 0) Write(Event(uLastFrame, EReplayEvent::End));
    std::fclose(m_pFile);
    m_pFile = nullptr;
}

}  // namespace replay
