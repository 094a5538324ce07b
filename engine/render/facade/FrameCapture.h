// CFrameCapture: writes the back buffer of one chosen frame of the program
// run as a PNG. The frame number (counted from 1) comes from the environment
// variable DUSKMERE_CAPTURE_FRAME, the file from DUSKMERE_CAPTURE_FILE
// ("frame.png" in the working folder without it). Called once a frame, right
// before the frame is presented.
#pragma once

#include <cstdint>
#include <string>

namespace engine::render::facade {

class CFrameCapture {
public:
    static constexpr const char* kFrameVariable = "DUSKMERE_CAPTURE_FRAME";
    static constexpr const char* kFileVariable = "DUSKMERE_CAPTURE_FILE";
    static constexpr const char* kDefaultFile = "frame.png";

    // Reads the two variables; a frame that is not a whole number from 1 up
    // chooses none.
    CFrameCapture();
    // Chooses the frame and the file directly (tests); frame 0 chooses none.
    CFrameCapture(uint32_t uFrame, const char* szFile);

    // Counts the frame; writes the back buffer when it is the chosen one.
    // True when a PNG was written.
    bool OnFrame();
    uint32_t GetChosenFrame() const { return m_uChosen; }
    uint32_t GetFrameCount() const { return m_uFrames; }

    // Asks for the back buffer of the next frame presented, written into the
    // file (a replay's marks); a second ask before that frame replaces the first.
    static void CaptureNextFrame(const char* szFile);
    // Whether an asked frame is still to be written.
    static bool IsFramePending();

    // The back buffer of the device as an RGBA PNG; false (and a log line)
    // without device or when the file cannot be written.
    static bool WriteBackBuffer(const char* szFile);

private:
    uint32_t m_uChosen = 0;
    uint32_t m_uFrames = 0;
    char m_szFile[512] = {};
};

}  // namespace engine::render::facade
