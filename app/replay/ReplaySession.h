// The program's replay or recording, from its environment:
//   DUSKMERE_REPLAY=<file>               plays a replay (refused at start, with its
//                                        line number, when a line is bad)
//   DUSKMERE_RECORD=<file>               records the session's input as a replay
//   DUSKMERE_REPLAY_WRITE_REFERENCE=1    writes the state records as the references
//                                        beside the replay instead of comparing them
//   DUSKMERE_REPLAY_OUT=<folder>         where the state records go (the working folder)
// Either runs the game in the fixed-step mode: every frame advances it by
// 1/60 s, loads and saves finish at a fixed frame, the mixer's no-sound output
// advances by the frame, and the random sources start from the replay's seed.
// A replay runs as fast as it can; a recording keeps the wall clock's pace.
// At each mark and after its end frame a replay writes "<route>.<mark>.state"
// and "<route>.state", compares each with "<route>.<mark>.ref" and "<route>.ref"
// beside the replay when they exist, and ends the run at the first difference.
// A mark line ending in "frame" also writes the frame drawn at the mark as
// "<route>.<mark>.png" beside its state record (the tests compare it, shrunk,
// with a golden image beside the replay).
// Each frame that changes the game mode or the scenario is logged at info with
// its number, which is where a route's marks and presses go.
#pragma once

#include <cstdint>
#include <string>

#include "platform/replay/InputPlayer.h"
#include "platform/replay/InputRecorder.h"
#include "platform/replay/ReplayFile.h"

// Environment variables.
inline constexpr const char* kReplayVariable = "DUSKMERE_REPLAY";
inline constexpr const char* kRecordVariable = "DUSKMERE_RECORD";
inline constexpr const char* kWriteReferenceVariable = "DUSKMERE_REPLAY_WRITE_REFERENCE";
inline constexpr const char* kReplayOutVariable = "DUSKMERE_REPLAY_OUT";
// Frames a second of the fixed step.
constexpr uint32_t kReplayFrameRate = 60;

class CReplaySession {
public:
    // The program's one session.
    static CReplaySession& Get();

    // Reads the environment and the replay; false, with the reason at error, when the
    // replay is refused or both variables are set.
    bool ReadEnvironment();
    // After the screen settings were read: the replay's window size, the fixed step and the seeds.
    void BeforeStartup();
    // After the game's start-up: the seeds again, so the first frame starts from them, and
    // the recording's file (a file that cannot be written fails the run at its end).
    void AfterStartup();
    // Writes the screen settings with the size the settings file gave, not the replay's.
    void SaveScreenSettingsOfUser();
    // Before a frame: its input (played or sampled).
    void BeforeFrame();
    // After a frame: its mark, or the end; false ends the run.
    bool AfterFrame();
    // After the pump: closes a recording, says when the run ended before the replay's end;
    // false when a state differed from its reference or a record could not be written.
    bool Finish();

    bool IsReplaying() const { return m_bReplay; }
    bool IsRecording() const { return m_bRecord; }
    bool IsActive() const { return m_bReplay || m_bRecord; }
    // Frames run in the session.
    uint32_t GetFrame() const { return m_uFrame; }
    // Forgets everything (tests run several sessions in one process).
    void Reset();

private:
    // Writes the state record of a mark (empty: the end) and compares it; false on a difference.
    bool CheckState(const std::string& sMark);
    std::string ReferencePath(const std::string& sMark) const;
    // Where the frame of a mark goes.
    std::string FramePath(const std::string& sMark) const;
    // Asks the renderer for the frame of this frame's marks that want it.
    void AskForMarkFrames();
    // Logs the game mode and scenario after a frame that changed them.
    void NoteProgress();

    bool m_bReplay = false;
    bool m_bRecord = false;
    bool m_bWriteReference = false;
    bool m_bFailed = false;
    bool m_bEnded = false;
    std::string m_sPath;
    std::string m_sRoute;
    std::string m_sFolder;
    std::string m_sOutFolder;
    replay::CReplayFile m_Replay;
    replay::CInputPlayer m_Player;
    replay::CInputRecorder m_Recorder;
    uint32_t m_uFrame = 0;
    size_t m_uNextMark = 0;
    // The screen settings as the settings file gave them.
    int32_t m_iUserWidth = 0;
    int32_t m_iUserHeight = 0;
    bool m_bUserFullScreen = false;
    bool m_bWindowSet = false;
    std::string m_sLastWhere;
};
