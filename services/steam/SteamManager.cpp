// The Steam manager.
#include "services/steam/SteamManager.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Window.h"
#include "services/steam/CrashSignals.h"
#include "window/FrameTimer.h"
#include "window/WindowLayer.h"

namespace base::sys::win::steamworks {

namespace {

ESteamState s_eSteamState = E_STEAM_NOT_STARTED;
CSteamManager::TCrashFilterInstaller s_pCrashFilterInstaller = nullptr;

// Steam's language names and the game's, in the order they are compared.
struct SLanguage {
    const char* szSteam;
    const char* szGame;
};
constexpr SLanguage kLanguages[] = {
    {"english", "English"}, {"german", "German"},         {"french", "French"},     {"italian", "Italian"},
    {"spanish", "Spanish"}, {"portuguese", "Portuguese"}, {"JAPANESE", "JAPANESE"},
};
constexpr const char* kDefaultLanguage = "English";

// Steam's warnings are not shown.
void IgnoreSteamWarning(int, const char*) {}

}  // namespace

// --- process-wide state and hooks ---

ESteamState CSteamManager::GetSteamState() { return s_eSteamState; }

uint32_t CSteamManager::Now() { return GetTimeSinceStart(); }

void CSteamManager::SetCrashFilterInstaller(TCrashFilterInstaller pInstaller) { s_pCrashFilterInstaller = pInstaller; }

uint32_t CSteamManager::BuildIdFromDate(const char* szDate) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char month[4] = {};
    unsigned day = 0, year = 0;
    if (szDate == nullptr || std::sscanf(szDate, "%3s %u %u", month, &day, &year) != 3) return 0;
    for (uint32_t m = 0; m < 12; ++m)
        if (std::strcmp(month, kMonths[m]) == 0) return year * 10000u + (m + 1) * 100u + day;
    return 0;
}

long CSteamManager::CrashFilter(uint32_t uExceptionCode, void* pExceptionInfo) {
    if (s_eSteamState != E_STEAM_STARTED) return 0;
    // Fixed buffers only: this runs while the process is failing.
    char szComment[256];
    std::snprintf(szComment, sizeof(szComment),
                  "Orlendrim Glasswyrd: Duskmere HD\nException code 0x%08x\nMon Mar 24 18:56:51 2014", uExceptionCode);
    steam::SteamAPI_SetMiniDumpComment(szComment);
    steam::SteamAPI_WriteMiniDump(uExceptionCode, pExceptionInfo, BuildIdFromDate(kBuildDate));
    return 1;
}

// --- life ---

CSteamManager::CSteamManager()
    : m_cbStatsReceived(this, &CSteamManager::OnStatsReceived),
      m_cbStatsStored(this, &CSteamManager::OnStatsStored),
      m_cbOverlayActivated(this, &CSteamManager::OnOverlayActivated),
      m_cbSteamShutdown(this, &CSteamManager::OnSteamShutdown),
      m_cbTextInputDismissed(this, &CSteamManager::OnTextInputDismissed) {}

CSteamManager::~CSteamManager() { base::mem::Delete(m_pOverlayListener); }

void CSteamManager::InstallCrashFilter() {
    if (s_pCrashFilterInstaller != nullptr) s_pCrashFilterInstaller(&CSteamManager::CrashFilter);
    else InstallCrashSignals(&CSteamManager::CrashFilter);
}

void CSteamManager::Start() {
    s_eSteamState = E_STEAM_NOT_STARTED;
    InstallCrashFilter();
    m_uCrashFilterInstalledAt = Now();

    if (!steam::SteamAPI_Init()) {
        win32::MessageBoxA(nullptr, "Steam must be running to play this game.\n", "Fatal Error 01221", win32::MB_OK);
        s_eSteamState = E_STEAM_FAILED;
        return;
    }
    if (steam::SteamUser() != nullptr) m_uUserId = steam::SteamUser()->GetSteamID();
    m_bReady = true;
    s_eSteamState = E_STEAM_STARTED;
    if (steam::SteamUtils() != nullptr) m_uAppId = steam::SteamUtils()->GetAppID();

    RequestStats();
    for (int i = 0; i < kStatsWaitRounds && m_bStatsPending; ++i) {
        steam::SteamAPI_RunCallbacks();
        if (!m_bStatsPending) break;
        win32::Sleep(kStatsWaitSleepMs);
    }
    if (m_bStatsPending) win32::MessageBoxA(nullptr, "WaitForStats failed.\n", "Fatal Error", win32::MB_OK);

    if (steam::SteamClient() != nullptr) steam::SteamClient()->SetWarningMessageHook(&IgnoreSteamWarning);
    if (steam::SteamUtils() != nullptr) steam::SteamUtils()->SetOverlayNotificationPosition(1);
    m_cloud.Start();
    m_achievements.Load();
    m_leaderboards.SetAvailable(true);
}

void CSteamManager::Stop() {
    m_achievements.Free();
    m_cloud.Stop();
    m_bReady = false;
    m_bOverlayActive = false;
    if (s_eSteamState == E_STEAM_STARTED) {
        steam::SteamAPI_Shutdown();
        s_eSteamState = E_STEAM_NOT_STARTED;
    }
}

void CSteamManager::RequestStats() {
    if (m_bStatsPending) return;
    m_uStatsRequestedAt = Now();
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    steam::ISteamUser* pUser = steam::SteamUser();
    if (pStats != nullptr && pUser != nullptr && pUser->BLoggedOn()) m_bStatsPending = pStats->RequestCurrentStats();
}

void CSteamManager::RunCallbacks() {
    if (!m_bReady) return;
    steam::SteamAPI_RunCallbacks();
    const uint32_t uNow = Now();
    if (uNow - m_uStatsRequestedAt > kStatsRefreshMs) RequestStats();
    // The frame clock's start is reset by the game's init, after Steam started.
    if (static_cast<int64_t>(m_uCrashFilterInstalledAt) - static_cast<int64_t>(uNow) > kCrashFilterSkewMs) {
        InstallCrashFilter();
        m_uCrashFilterInstalledAt = uNow;
    }
}

// --- callbacks ---

void CSteamManager::OnStatsReceived(steam::SUserStatsReceived* pData) {
    if (pData->uGameId != static_cast<uint64_t>(m_uAppId)) return;
    if (pData->iResult == steam::STEAM_RESULT_OK && steam::SteamUserStats() != nullptr)
        steam::SteamUserStats()->GetStat("Version", &m_iVersion);
    m_bStatsPending = false;
}

void CSteamManager::OnStatsStored(steam::SUserStatsStored*) {}

void CSteamManager::OnOverlayActivated(steam::SGameOverlayActivated* pData) {
    m_bOverlayActive = pData->bActive != 0;
    if (m_pOverlayListener != nullptr) m_pOverlayListener->Call(m_bOverlayActive);
}

void CSteamManager::OnSteamShutdown(steam::SSteamShutdown*) {}

void CSteamManager::OnTextInputDismissed(steam::SGamepadTextInputDismissed*) { m_bTextInputActive = false; }

void CSteamManager::SetOverlayListener(IOverlayListener* pListener) {
    if (pListener == m_pOverlayListener) return;
    base::mem::Delete(m_pOverlayListener);
    m_pOverlayListener = pListener;
}

// --- queries ---

// One frame of the window under the dialog, paced as a frame at 60 a second;
// false once the game is to end (the close waits in the queue for the pump).
bool CSteamManager::CountTextInputFrame() {
    if (win32::WaitUnlessCloseSignalled(kTextInputFrameMs)) return false;
    const win32::HWND hWindow = GetMainWindow();
    if (hWindow == nullptr) return true;  // no window: only the wait counts
    win32::PAINTSTRUCT paint;
    win32::BeginPaint(hWindow, &paint);
    win32::EndPaint(hWindow, &paint);
    win32::MSG msg;
    return !win32::PeekMessageW(&msg, hWindow, win32::WM_CLOSE, win32::WM_CLOSE, win32::PM_NOREMOVE) &&
           win32::IsWindow(hWindow);
}

// Steam's interfaces are null while its client does not run: the queries then
// give their defaults.
const char* CSteamManager::GetLanguage() {
    if (!m_bReady || steam::SteamApps() == nullptr) return kDefaultLanguage;
    const char* szLanguage = steam::SteamApps()->GetCurrentGameLanguage();
    if (szLanguage == nullptr) return kDefaultLanguage;
    for (const SLanguage& language : kLanguages)
        if (strcasecmp(szLanguage, language.szSteam) == 0) return language.szGame;
    return kDefaultLanguage;
}

const char* CSteamManager::GetIPCountry() {
    if (!m_bReady || steam::SteamUtils() == nullptr) return nullptr;
    return steam::SteamUtils()->GetIPCountry();
}

// Keeps pumping the callbacks and drawing frames until the dialog closes, so
// the game keeps drawing; a dialog that never answers ends the wait after
// kTextInputTimeLimitMs (false: the caller falls back to the keyboard), and so
// does the end of the game (SIGINT, SIGTERM, a closed window or the headless
// frame count): each pass of the wait is a frame of the window. Frames are
// drawn only where the frame loop would draw them (not at start-up, not
// under the loading screen). The entered text is copied cut to the limit and zero-terminated: the
// caller's buffer may still hold a longer initial text.
bool CSteamManager::ShowTextInput(int iLimit, char* pDest, uint32_t* pLength) {
    if (!m_bReady || m_bTextInputActive) return false;
    steam::ISteamUtils* pUtils = steam::SteamUtils();
    if (pUtils == nullptr) return false;
    m_bTextInputActive = true;
    uint32_t uMax = static_cast<uint32_t>(iLimit);
    if (uMax > kTextInputMaxChars) uMax = kTextInputMaxChars;
    if (!pUtils->ShowGamepadTextInput(steam::GAMEPAD_TEXT_INPUT_NORMAL, steam::GAMEPAD_TEXT_LINE_SINGLE, " ", uMax,
                                      "")) {
        m_bTextInputActive = false;
        return false;
    }
    const uint32_t uStart = Now();
    while (m_bTextInputActive) {
        RunCallbacks();
        if (!m_bTextInputActive) break;
        // Drawn as the frame loop draws: once it runs, and not under the loading screen.
        CEngine* pEngine = CEngine::GetInstancePtr();
        if (pEngine != nullptr && IsPumpRunning() && !pEngine->IsLoadingScreenActive()) {
            pEngine->Update(0.0f);
            pEngine->Render();
            pEngine->EndFrame();
        }
        if (Now() - uStart > kTextInputTimeLimitMs || !m_bReady || !CountTextInputFrame()) {
            m_bTextInputActive = false;
            return false;
        }
    }
    pUtils = steam::SteamUtils();
    if (pUtils == nullptr || pUtils->GetEnteredGamepadTextLength() == 0) return true;
    char szText[kTextInputBufferSize] = {};
    pUtils->GetEnteredGamepadTextInput(szText, kTextInputBufferSize);
    size_t uCopy = std::strlen(szText);
    if (uCopy > uMax) uCopy = uMax;
    if (pDest != nullptr) {
        std::memcpy(pDest, szText, uCopy);
        pDest[uCopy] = 0;
    }
    if (pLength != nullptr) *pLength = static_cast<uint32_t>(uCopy);
    return true;
}

}  // namespace base::sys::win::steamworks
