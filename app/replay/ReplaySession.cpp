// Replays and recordings of the program's run.
#include "app/replay/ReplaySession.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/replay/GameStateRecord.h"
#include "base/log/Log.h"
#include "base/math/Random.h"
#include "engine/render/facade/FrameCapture.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "platform/fmod/FmodSystem.h"
#include "platform/replay/StateRecord.h"
#include "services/input/InputManager.h"
#include "services/settings/Settings.h"
#include "window/FrameTimer.h"

namespace {

// Runs the game from a replay file or records its input, and checks a replay's state against
// stored references. The calls have a fixed order: ReadEnvironment, BeforeStartup, AfterStartup,
// then BeforeFrame and AfterFrame around each frame, and Finish last. BeforeFrame counts m_uFrame
// up and AfterFrame moves m_uNextMark through the replay's events, which the loops take to be in
// frame order. A failure sets m_bFailed, which Finish turns into the result of the run. With
// neither mode active the frame calls do nothing.
constexpr const char* kLog = "replay";
constexpr const char* kReplayExtension = ".replay";

// The game's key names, which replays use.
replay::SReplayKeyName s_aKeyNames[input::CInputManager::kNumKeyEntries];

// The table is static, so the pointer given to SetKeyNames stays valid for the whole run.
void InstallKeyNames() {
    for (int i = 0; i < input::CInputManager::kNumKeyEntries; ++i)
        s_aKeyNames[i] = {input::CInputManager::KeyTableName(i), input::CInputManager::KeyTableCode(i)};
    // "empty" (code 0) is no key a replay presses.
    replay::CReplayFile::SetKeyNames(s_aKeyNames + 1, input::CInputManager::kNumKeyEntries - 1);
}

// A variable set to empty text counts as not set, so callers test for null alone.
const char* Variable(const char* szName) {
    const char* szValue = std::getenv(szName);
    return szValue != nullptr && *szValue != '\0' ? szValue : nullptr;
}

// The project's generator and the C library's, which Lua's math.random draws from.
void Seed(uint32_t uSeed) {
    base::math::SRand(uSeed);
    std::srand(uSeed);
}

}  // namespace

CReplaySession& CReplaySession::Get() {
    static CReplaySession s_session;
    return s_session;
}

void CReplaySession::Reset() {
    // The player was started with a pointer to m_Replay, so it stops before m_Replay is replaced
    // below.
    m_Player.Stop();
    m_Recorder.Finish(0);
    m_bReplay = false;
    m_bRecord = false;
    m_bWriteReference = false;
    m_bFailed = false;
    m_bEnded = false;
    m_sPath.clear();
    m_sRoute.clear();
    m_sFolder.clear();
    m_sOutFolder.clear();
    m_Replay = replay::CReplayFile();
    m_uFrame = 0;
    m_uNextMark = 0;
    m_bWindowSet = false;
    m_sLastWhere.clear();
}

bool CReplaySession::ReadEnvironment() {
    Reset();
    // Done ahead of m_Replay.Read, so the names are in place when the file is read.
    InstallKeyNames();
    const char* szReplay = Variable(kReplayVariable);
    const char* szRecord = Variable(kRecordVariable);
    if (szReplay != nullptr && szRecord != nullptr) {
        LOG_ERROR(kLog, "%s and %s are both set: a run plays a replay or records one", kReplayVariable,
                  kRecordVariable);
        return false;
    }
    const char* szOut = Variable(kReplayOutVariable);
    m_sOutFolder = szOut != nullptr ? szOut : ".";
    std::error_code error;
    // The error_code overload keeps a failure from throwing. In a replay, a folder that could not
    // be made shows up when a state record cannot be written.
    std::filesystem::create_directories(m_sOutFolder, error);
    if (szRecord != nullptr) {
        m_bRecord = true;
        m_sPath = szRecord;
        return true;
    }
    if (szReplay == nullptr) return true;  // no replay asked for
    std::string sError;
    if (!m_Replay.Read(szReplay, sError)) {
        LOG_ERROR(kLog, "the replay is refused: %s", sError.c_str());
        return false;
    }
    // Set only after the file was read, so a refused replay leaves the session inactive.
    m_bReplay = true;
    m_sPath = szReplay;
    const std::filesystem::path path(m_sPath);
    // "routes/cellar.replay" gives the folder "routes" and the route "cellar"; a bare
    // "cellar.replay" gives the folder ".".
    m_sFolder = path.parent_path().string();
    if (m_sFolder.empty()) m_sFolder = ".";
    m_sRoute = path.filename().string();
    // The name must be longer than the extension, so a file called just ".replay" does not end up
    // with an empty route. Names with another ending stay whole.
    if (m_sRoute.size() > std::strlen(kReplayExtension) &&
        m_sRoute.compare(m_sRoute.size() - std::strlen(kReplayExtension), std::string::npos, kReplayExtension) == 0)
        m_sRoute.resize(m_sRoute.size() - std::strlen(kReplayExtension));
    const char* szWrite = Variable(kWriteReferenceVariable);
    // "0" turns this off like an unset variable; other non-empty text turns it on.
    m_bWriteReference = szWrite != nullptr && std::strcmp(szWrite, "0") != 0;
    LOG_INFO(kLog, "playing '%s': %zu events, seed %u, ends after frame %u%s", m_sPath.c_str(),
             m_Replay.m_Events.size(), m_Replay.m_uSeed, m_Replay.GetEndFrame(),
             m_bWriteReference ? "; writing its references" : "");
    return true;
}

void CReplaySession::BeforeStartup() {
    if (!IsActive()) return;
    // Kept before the replay's window size replaces the globals, for SaveScreenSettingsOfUser to
    // write back.
    m_iUserWidth = g_iScreenWidth;
    m_iUserHeight = g_iScreenHeight;
    m_bUserFullScreen = g_bFullScreen;
    if (m_bReplay && m_Replay.m_bWindow) {
        g_iScreenWidth = m_Replay.m_iWindowWidth;
        g_iScreenHeight = m_Replay.m_iWindowHeight;
        g_bFullScreen = false;
        m_bWindowSet = true;
    }
    // A recording is played at the fixed step later, so it is made at the same step.
    CFrameTimer::GetInstance()->SetFixedStep(kReplayFrameRate, m_bRecord);
    // The mixer's share of one game frame: an output rate of 48000, for example, would give 48000
    // / 60 = 800.
    FMOD::SetFixedUpdateFrames(FMOD::kOutputRate / kReplayFrameRate);
    Seed(m_bReplay ? m_Replay.m_uSeed : replay::kDefaultSeed);
}

void CReplaySession::AfterStartup() {
    if (!IsActive()) return;
    // Start-up may have drawn random numbers since the first seeding. A recording uses the same
    // default seed that it passes to the recorder below.
    Seed(m_bReplay ? m_Replay.m_uSeed : replay::kDefaultSeed);
    if (m_bReplay) m_Player.Start(&m_Replay);
    if (m_bRecord) {
        std::string sError;
        if (!m_Recorder.Start(m_sPath, replay::kDefaultSeed, g_iScreenWidth, g_iScreenHeight, sError)) {
            LOG_ERROR(kLog, "nothing is recorded: %s", sError.c_str());
            // The game is not stopped here: AfterFrame returns false after the first frame, and
            // Finish then reports the failure.
            m_bFailed = true;
            return;
        }
        LOG_INFO(kLog, "recording into '%s'", m_sPath.c_str());
    }
}

void CReplaySession::SaveScreenSettingsOfUser() {
    if (!m_bWindowSet) {
        SaveScreenSettings();
        return;
    }
    // SaveScreenSettings takes its values from the globals, so the user's are swapped in for the
    // write and the replay's put back. With 1920x1080 in the settings and a 640x480 replay, the
    // file keeps 1920x1080 while the run stays at 640x480.
    const int32_t iWidth = g_iScreenWidth;
    const int32_t iHeight = g_iScreenHeight;
    const bool bFullScreen = g_bFullScreen;
    g_iScreenWidth = m_iUserWidth;
    g_iScreenHeight = m_iUserHeight;
    g_bFullScreen = m_bUserFullScreen;
    SaveScreenSettings();
    g_iScreenWidth = iWidth;
    g_iScreenHeight = iHeight;
    g_bFullScreen = bFullScreen;
}

void CReplaySession::BeforeFrame() {
    if (!IsActive()) return;
    // Counted before the input is applied, so the first frame is number 1.
    ++m_uFrame;
    if (m_bReplay) {
        m_Player.ApplyFrame(m_uFrame);
        // The capture has to be asked for before the frame is drawn; AfterFrame then looks for the
        // file.
        AskForMarkFrames();
    }
    if (m_bRecord) m_Recorder.SampleFrame(m_uFrame);
}

void CReplaySession::AskForMarkFrames() {
    const std::vector<replay::SReplayEvent>& events = m_Replay.m_Events;
    // The marks not yet checked start at m_uNextMark; those of this frame come first.
    for (size_t i = m_uNextMark; i < events.size() && events[i].uFrame <= m_uFrame; ++i) {
        const replay::SReplayEvent& event = events[i];
        // Key events, marks without an image and events of earlier frames are passed over.
        // m_uNextMark stays put, because AfterFrame still has to check these marks.
        if (event.eKind != replay::EReplayEvent::Mark || !event.bFrame || event.uFrame != m_uFrame) continue;
        const std::string sFile = FramePath(event.sName);
        std::error_code error;
        // An image left by an earlier run would pass the existence test in AfterFrame, so it is
        // removed first. A file that is not there is no error.
        std::filesystem::remove(sFile, error);
        engine::render::facade::CFrameCapture::CaptureNextFrame(sFile.c_str());
    }
}

std::string CReplaySession::FramePath(const std::string& sMark) const {
    // Mark "door" of route "cellar" with the output folder "." gives "./cellar.door.png".
    return m_sOutFolder + "/" + m_sRoute + "." + sMark + ".png";
}

std::string CReplaySession::ReferencePath(const std::string& sMark) const {
    // References are looked up beside the replay, not in the output folder. An empty mark stands
    // for the end and gives "cellar.ref".
    return m_sFolder + "/" + m_sRoute + (sMark.empty() ? "" : "." + sMark) + ".ref";
}

bool CReplaySession::CheckState(const std::string& sMark) {
    const replay::CStateRecord record = CollectGameState(m_uFrame);
    const std::string sWhere = sMark.empty() ? std::string("the end") : "mark '" + sMark + "'";
    const std::string sState = m_sOutFolder + "/" + m_sRoute + (sMark.empty() ? "" : "." + sMark) + ".state";
    std::string sError;
    // The state is written before any comparison, so it is on disk to look at when a difference
    // ends the run.
    if (!record.Write(sState, sError)) {
        LOG_ERROR(kLog, "the state at %s is not written: %s", sWhere.c_str(), sError.c_str());
        m_bFailed = true;
        return false;
    }
    const std::string sReference = ReferencePath(sMark);
    // In this mode an existing reference is replaced without being compared.
    if (m_bWriteReference) {
        if (!record.Write(sReference, sError)) {
            LOG_ERROR(kLog, "the reference of %s is not written: %s", sWhere.c_str(), sError.c_str());
            m_bFailed = true;
            return false;
        }
        LOG_INFO(kLog, "%s at frame %u: reference '%s' written", sWhere.c_str(), m_uFrame, sReference.c_str());
        return true;
    }
    // A missing reference is no failure, so a new route can be played before it has any.
    if (!std::filesystem::exists(sReference)) {
        LOG_INFO(kLog, "%s at frame %u: state '%s' written, no reference '%s' to compare", sWhere.c_str(), m_uFrame,
                 sState.c_str(), sReference.c_str());
        return true;
    }
    replay::CStateRecord reference;
    if (!reference.Read(sReference, sError)) {
        LOG_ERROR(kLog, "the reference of %s does not read: %s", sWhere.c_str(), sError.c_str());
        m_bFailed = true;
        return false;
    }
    // An empty result means the two records agree; otherwise the text goes into the log as the
    // place where they differ.
    const std::string sDifference = replay::CStateRecord::FirstDifference(reference, record);
    if (!sDifference.empty()) {
        LOG_ERROR(kLog, "the state at %s (frame %u, '%s') differs from its reference '%s' in %s", sWhere.c_str(),
                  m_uFrame, sState.c_str(), sReference.c_str(), sDifference.c_str());
        m_bFailed = true;
        return false;
    }
    LOG_INFO(kLog, "%s at frame %u matches its reference '%s'", sWhere.c_str(), m_uFrame, sReference.c_str());
    return true;
}

void CReplaySession::NoteProgress() {
    const CGameManager* pGame = CGameManager::GetInstancePtr();
    if (pGame == nullptr) return;  // not made yet: nothing to note
    const char* szMode = pGame->GetCurrentGameModeName();
    const CScenario* pScenario = pGame->GetScenario();
    std::string sWhere = szMode != nullptr ? szMode : "";
    if (pScenario != nullptr)
        sWhere = sWhere + " " + pScenario->GetLevelID().CStr() + "/" + pScenario->GetScenarioID().CStr();
    // The whole text is compared, so a new mode, level or scenario each count as a change.
    if (sWhere == m_sLastWhere) return;
    m_sLastWhere = sWhere;
    LOG_INFO(kLog, "frame %u: %s", m_uFrame, sWhere.c_str());
}

bool CReplaySession::AfterFrame() {
    if (!IsActive()) return true;
    // Where the game is, once per change: the frames to write a route's marks at.
    NoteProgress();
    // A recording has no marks or end frame, so only a failure ends it from here.
    if (!m_bReplay || m_bEnded) return !m_bFailed;
    const std::vector<replay::SReplayEvent>& events = m_Replay.m_Events;
    // Passes each event up to this frame once. A return on failure leaves the index at the mark
    // that failed.
    for (; m_uNextMark < events.size() && events[m_uNextMark].uFrame <= m_uFrame; ++m_uNextMark) {
        const replay::SReplayEvent& event = events[m_uNextMark];
        if (event.eKind != replay::EReplayEvent::Mark) continue;
        if (event.bFrame && !std::filesystem::exists(FramePath(event.sName))) {
            LOG_ERROR(kLog, "mark '%s' at frame %u: its frame '%s' was not written", event.sName.c_str(), m_uFrame,
                      FramePath(event.sName).c_str());
            m_bFailed = true;
            return false;
        }
        if (event.bFrame)
            LOG_INFO(kLog, "mark '%s': frame '%s' written", event.sName.c_str(), FramePath(event.sName).c_str());
        if (!CheckState(event.sName)) return false;
    }
    // The end frame itself is still run: with an end at 300, frames 1 to 299 return true and the
    // end is checked after frame 300.
    if (m_uFrame < m_Replay.GetEndFrame()) return true;
    // Set before the check, so Finish does not also warn of an early end when the final state
    // differs.
    m_bEnded = true;
    const bool bOk = CheckState("");
    if (bOk) LOG_INFO(kLog, "'%s' played: %u frames", m_sPath.c_str(), m_uFrame);
    // The run stops whether the end matched or not; Finish tells the two apart through m_bFailed.
    return false;
}

bool CReplaySession::Finish() {
    // False for a recording whose file could not be started, which then has nothing to close.
    if (m_bRecord && m_Recorder.IsRecording()) {
        m_Recorder.Finish(m_uFrame);
        LOG_INFO(kLog, "%u frames recorded into '%s'", m_uFrame, m_sPath.c_str());
    }
    // Closing the game early only warns and leaves the result a success. After a failure the
    // warning is left out, since the error was already logged.
    if (m_bReplay && !m_bEnded && !m_bFailed) {
        LOG_WARN(kLog, "the run ended after frame %u, before the replay's end after frame %u: its end is not checked",
                 m_uFrame, m_Replay.GetEndFrame());
    }
    m_Player.Stop();
    return !m_bFailed;
}
