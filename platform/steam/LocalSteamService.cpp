// The local online service that answers the Steam stand-in.
#include "platform/steam/LocalSteamService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace steam {

namespace {

constexpr uint64_t kDefaultUserId = 76561198000000001ull;
constexpr uint32_t kDefaultAppId = 100000u;
constexpr size_t kMaxName = 127;
constexpr size_t kKeptDownloads = 32;

// Names that become file names or records: letters, digits, "_", "-", "."
// inside, never "..", never a leading ".".
bool IsSafeName(const std::string& s) {
    if (s.empty() || s.size() > kMaxName || s[0] == '.') return false;
    if (s.find("..") != std::string::npos) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string Text(const char* sz) { return sz ? std::string(sz) : std::string(); }

// Cuts UTF-8 text to at most uMax characters.
std::string CutToChars(const std::string& s, uint32_t uMax) {
    size_t i = 0;
    uint32_t chars = 0;
    while (i < s.size() && chars < uMax) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 1)));
        if (i + len > s.size()) break;
        i += len;
        ++chars;
    }
    return s.substr(0, i);
}

}  // namespace

CLocalSteamService& CLocalSteamService::Get() {
    static CLocalSteamService s_service;
    return s_service;
}

CLocalSteamService::CLocalSteamService() {
    const char* szDir = std::getenv("LOCAL_STEAM_DIR");
    Reset(szDir ? szDir : "");
}

void CLocalSteamService::Reset(const std::string& sFolder) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_sFolder = sFolder;
    if (!m_sFolder.empty() && m_sFolder.back() != '/') m_sFolder += '/';
    m_bStarted = false;
    m_bStartFails = false;
    m_bLoggedOn = true;
    m_uUserId = kDefaultUserId;
    m_uAppId = kDefaultAppId;
    m_sLanguage = "english";
    m_sCountry = "US";
    m_iNotificationPosition = -1;
    m_pWarningHook = nullptr;
    m_bStatsReceived = false;
    m_achievements.clear();
    m_intStats.clear();
    m_floatStats.clear();
    m_boards.clear();
    m_personas.clear();
    m_cloud.clear();
    m_downloads.clear();
    m_hNextEntries = 1;
    m_hNextCall = 1;
    m_bCallIOFailure = false;
    m_bTextInputAvailable = true;
    m_bDialogOpen = false;
    m_bScripted = false;
    m_bScriptedSubmit = false;
    m_sScriptedText.clear();
    m_sEnteredText.clear();
    m_textRequests.clear();
    m_queue.clear();
    m_delays.clear();
    m_withheld.clear();
    m_uLogStart = m_uLogCount = 0;
    m_szDumpComment[0] = 0;
    m_iDumpCount = 0;
    m_uLastDumpCode = 0;
    m_uLastDumpBuildId = 0;
    std::snprintf(m_szDumpPath, sizeof(m_szDumpPath), "%s",
                  m_sFolder.empty() ? "" : (m_sFolder + "minidump.txt").c_str());
    Load();
}

void CLocalSteamService::Log(const char* szCall) {
    // A ring: a program that runs for hours calls RunCallbacks every frame.
    // Names are the calls' own literals: nothing is allocated per call.
    m_apLog[(m_uLogStart + m_uLogCount) % kCallLogCapacity] = szCall;
    if (m_uLogCount < kCallLogCapacity) {
        ++m_uLogCount;
    } else {
        m_uLogStart = (m_uLogStart + 1) % kCallLogCapacity;
    }
}

template <class T>
void CLocalSteamService::Queue(const T& record, SteamAPICall_t hCall) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(SEvent::aData), "callback record");
    SEvent ev;
    ev.iId = T::kId;
    ev.hCall = hCall;
    ev.bIOFailure = hCall != 0 && m_bCallIOFailure;
    auto it = m_delays.find(T::kId);
    ev.iDelay = it == m_delays.end() ? 0 : it->second;
    std::memcpy(ev.aData, &record, sizeof(T));
    m_queue.push_back(ev);
}

SteamAPICall_t CLocalSteamService::NextCall() { return m_hNextCall++; }

// --- client entry points ---

bool CLocalSteamService::Init() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("SteamAPI_Init");
    if (m_bStartFails) return false;
    m_bStarted = true;
    return true;
}

void CLocalSteamService::Shutdown() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("SteamAPI_Shutdown");
    m_bStarted = false;
    m_bDialogOpen = false;
    m_bStatsReceived = false;
    m_queue.clear();
}

bool CLocalSteamService::IsStarted() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_bStarted;
}

void CLocalSteamService::RunCallbacks() {
    std::vector<SEvent> due;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        Log("SteamAPI_RunCallbacks");
        if (!m_bStarted) return;
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (m_withheld[it->iId]) {
                ++it;
            } else if (it->iDelay > 0) {
                --it->iDelay;
                ++it;
            } else {
                due.push_back(*it);
                it = m_queue.erase(it);
            }
        }
    }
    // Delivery runs outside the state lock so that handlers may call the
    // service; the dispatch lock keeps registrations stable meanwhile.
    std::lock_guard<std::recursive_mutex> guard(m_dispatch);
    for (const SEvent& ev : due) {
        if (ev.hCall != 0) {
            auto it = std::find_if(m_callResults.begin(), m_callResults.end(),
                                   [&](const auto& r) { return r.first == ev.hCall; });
            if (it == m_callResults.end()) continue;
            CCallbackBase* pResult = it->second;
            m_callResults.erase(it);
            pResult->Run(ev.aData, ev.bIOFailure, ev.hCall);
            continue;
        }
        std::vector<CCallbackBase*> targets;
        for (const auto& r : m_callbacks)
            if (r.first == ev.iId) targets.push_back(r.second);
        for (CCallbackBase* pTarget : targets) {
            // A handler may have unregistered a later target.
            bool bLive =
                std::any_of(m_callbacks.begin(), m_callbacks.end(), [&](const auto& r) { return r.second == pTarget; });
            if (bLive) pTarget->Run(ev.aData, false, 0);
        }
    }
}

void CLocalSteamService::RegisterCallback(CCallbackBase* pCallback, int iId) {
    std::lock_guard<std::recursive_mutex> guard(m_dispatch);
    m_callbacks.emplace_back(iId, pCallback);
}

void CLocalSteamService::UnregisterCallback(CCallbackBase* pCallback) {
    std::lock_guard<std::recursive_mutex> guard(m_dispatch);
    m_callbacks.erase(
        std::remove_if(m_callbacks.begin(), m_callbacks.end(), [&](const auto& r) { return r.second == pCallback; }),
        m_callbacks.end());
}

void CLocalSteamService::RegisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall) {
    std::lock_guard<std::recursive_mutex> guard(m_dispatch);
    m_callResults.emplace_back(hCall, pCallback);
}

void CLocalSteamService::UnregisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall) {
    std::lock_guard<std::recursive_mutex> guard(m_dispatch);
    m_callResults.erase(std::remove_if(m_callResults.begin(), m_callResults.end(),
                                       [&](const auto& r) { return r.first == hCall && r.second == pCallback; }),
                        m_callResults.end());
}

void CLocalSteamService::SetMiniDumpComment(const char* szComment) {
    std::snprintf(m_szDumpComment, sizeof(m_szDumpComment), "%s", szComment ? szComment : "");
}

// Called from a crash handler: fixed buffers and plain system calls only.
void CLocalSteamService::WriteMiniDump(uint32_t uExceptionCode, uint32_t uBuildId) {
    ++m_iDumpCount;
    m_uLastDumpCode = uExceptionCode;
    m_uLastDumpBuildId = uBuildId;
    if (m_szDumpPath[0] == 0) return;
    char line[1200];
    int n = std::snprintf(line, sizeof(line), "code 0x%08x build %u comment %s\n", uExceptionCode, uBuildId,
                          m_szDumpComment);
    if (n <= 0) return;
    size_t len = std::min(static_cast<size_t>(n), sizeof(line) - 1);
    for (size_t i = 0; i + 1 < len; ++i)
        if (line[i] == '\n') line[i] = '|';
    int fd = ::open(m_szDumpPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    ssize_t written = ::write(fd, line, len);
    (void)written;
    ::close(fd);
}

// --- ISteamUser ---

uint64_t CLocalSteamService::GetSteamID() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetSteamID");
    return m_uUserId;
}

bool CLocalSteamService::BLoggedOn() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("BLoggedOn");
    return m_bLoggedOn;
}

// --- ISteamUserStats ---

bool CLocalSteamService::RequestCurrentStats() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("RequestCurrentStats");
    if (!m_bLoggedOn) return false;
    m_bStatsReceived = true;
    SUserStatsReceived rec{};
    rec.uGameId = m_uAppId;
    rec.iResult = STEAM_RESULT_OK;
    rec.uUserId = m_uUserId;
    Queue(rec);
    return true;
}

bool CLocalSteamService::GetStat(const char* szName, int32_t* pValue) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetStat");
    auto it = m_intStats.find(Text(szName));
    if (!m_bStatsReceived || it == m_intStats.end() || pValue == nullptr) return false;
    *pValue = it->second;
    return true;
}

bool CLocalSteamService::GetStat(const char* szName, float* pValue) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetStat");
    auto it = m_floatStats.find(Text(szName));
    if (!m_bStatsReceived || it == m_floatStats.end() || pValue == nullptr) return false;
    *pValue = it->second;
    return true;
}

bool CLocalSteamService::SetStat(const char* szName, int32_t iValue) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("SetStat");
    if (!m_bStatsReceived || !IsSafeName(Text(szName))) return false;
    m_intStats[szName] = iValue;
    return true;
}

bool CLocalSteamService::SetStat(const char* szName, float fValue) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("SetStat");
    if (!m_bStatsReceived || !IsSafeName(Text(szName))) return false;
    m_floatStats[szName] = fValue;
    return true;
}

bool CLocalSteamService::StoreStats() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("StoreStats");
    if (!m_bStatsReceived) return false;
    Save();
    SUserStatsStored rec{};
    rec.uGameId = m_uAppId;
    rec.iResult = STEAM_RESULT_OK;
    Queue(rec);
    return true;
}

uint32_t CLocalSteamService::GetNumAchievements() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetNumAchievements");
    return static_cast<uint32_t>(m_achievements.size());
}

const char* CLocalSteamService::GetAchievementName(uint32_t uIndex) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetAchievementName");
    return uIndex < m_achievements.size() ? m_achievements[uIndex].sName.c_str() : "";
}

bool CLocalSteamService::GetAchievement(const char* szName, bool* pAchieved) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetAchievement");
    for (const SAchievement& a : m_achievements) {
        if (a.sName == Text(szName)) {
            if (pAchieved) *pAchieved = a.bAchieved;
            return m_bStatsReceived;
        }
    }
    return false;
}

bool CLocalSteamService::SetAchievement(const char* szName) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("SetAchievement");
    for (SAchievement& a : m_achievements) {
        if (a.sName == Text(szName) && m_bStatsReceived) {
            a.bAchieved = true;
            return true;
        }
    }
    return false;
}

bool CLocalSteamService::ClearAchievement(const char* szName) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("ClearAchievement");
    for (SAchievement& a : m_achievements) {
        if (a.sName == Text(szName) && m_bStatsReceived) {
            a.bAchieved = false;
            return true;
        }
    }
    return false;
}

CLocalSteamService::SBoard* CLocalSteamService::BoardByHandle(SteamLeaderboard_t hLeaderboard) {
    if (hLeaderboard == 0 || hLeaderboard > m_boards.size()) return nullptr;
    return &m_boards[hLeaderboard - 1];
}

CLocalSteamService::SBoard& CLocalSteamService::BoardByName(const std::string& sName, bool bAscending) {
    for (SBoard& b : m_boards)
        if (b.sName == sName) return b;
    SBoard board;
    board.sName = sName;
    board.bAscending = bAscending;
    m_boards.push_back(board);
    return m_boards.back();
}

void CLocalSteamService::SortBoard(SBoard& board) {
    bool bAsc = board.bAscending;
    std::stable_sort(board.entries.begin(), board.entries.end(),
                     [bAsc](const auto& a, const auto& b) { return bAsc ? a.second < b.second : a.second > b.second; });
}

int CLocalSteamService::RankOf(const SBoard& board, uint64_t uUserId) const {
    for (size_t i = 0; i < board.entries.size(); ++i)
        if (board.entries[i].first == uUserId) return static_cast<int>(i) + 1;
    return 0;
}

SteamAPICall_t CLocalSteamService::FindLeaderboard(const char* szName) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("FindLeaderboard");
    if (!m_bStarted || szName == nullptr) return 0;
    SLeaderboardFindResult rec{};
    for (size_t i = 0; i < m_boards.size(); ++i) {
        if (m_boards[i].sName == szName) {
            rec.hLeaderboard = i + 1;
            rec.bFound = 1;
        }
    }
    SteamAPICall_t hCall = NextCall();
    Queue(rec, hCall);
    return hCall;
}

int CLocalSteamService::GetLeaderboardEntryCount(SteamLeaderboard_t hLeaderboard) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetLeaderboardEntryCount");
    SBoard* pBoard = BoardByHandle(hLeaderboard);
    return pBoard ? static_cast<int>(pBoard->entries.size()) : 0;
}

SteamAPICall_t CLocalSteamService::DownloadLeaderboardEntries(SteamLeaderboard_t hLeaderboard, int iRequest, int iStart,
                                                              int iEnd) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("DownloadLeaderboardEntries");
    SBoard* pBoard = BoardByHandle(hLeaderboard);
    if (!m_bStarted || pBoard == nullptr) return 0;
    const int n = static_cast<int>(pBoard->entries.size());
    std::vector<SLeaderboardEntry> rows;
    auto add = [&](int rank) {
        SLeaderboardEntry e{};
        e.uUserId = pBoard->entries[rank - 1].first;
        e.iGlobalRank = rank;
        e.iScore = pBoard->entries[rank - 1].second;
        rows.push_back(e);
    };
    if (iRequest == LEADERBOARD_REQUEST_GLOBAL) {
        for (int64_t r = std::max(iStart, 1); r <= iEnd && r <= n; ++r) add(static_cast<int>(r));
    } else if (iRequest == LEADERBOARD_REQUEST_AROUND_USER) {
        int own = RankOf(*pBoard, m_uUserId);
        if (own > 0) {
            int64_t first = std::max<int64_t>(int64_t(own) + iStart, 1);
            int64_t last = std::min<int64_t>(int64_t(own) + iEnd, n);
            for (int64_t r = first; r <= last; ++r) add(static_cast<int>(r));
        }
    } else if (iRequest == LEADERBOARD_REQUEST_FRIENDS) {
        for (int r = 1; r <= n; ++r) {
            uint64_t id = pBoard->entries[r - 1].first;
            auto it = m_personas.find(id);
            if (id == m_uUserId || (it != m_personas.end() && it->second.bFriend)) add(r);
        }
    }
    SLeaderboardScoresDownloaded rec{};
    rec.hLeaderboard = hLeaderboard;
    rec.hEntries = m_hNextEntries++;
    rec.iEntryCount = static_cast<int>(rows.size());
    m_downloads[rec.hEntries] = std::move(rows);
    while (m_downloads.size() > kKeptDownloads) m_downloads.erase(m_downloads.begin());
    SteamAPICall_t hCall = NextCall();
    Queue(rec, hCall);
    return hCall;
}

bool CLocalSteamService::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t hEntries, int iIndex,
                                                       SLeaderboardEntry* pEntry, int32_t*, int) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetDownloadedLeaderboardEntry");
    auto it = m_downloads.find(hEntries);
    if (it == m_downloads.end() || iIndex < 0 || static_cast<size_t>(iIndex) >= it->second.size() || pEntry == nullptr)
        return false;
    *pEntry = it->second[static_cast<size_t>(iIndex)];
    return true;
}

SteamAPICall_t CLocalSteamService::UploadLeaderboardScore(SteamLeaderboard_t hLeaderboard, int iMethod, int32_t iScore,
                                                          const int32_t*, int) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("UploadLeaderboardScore");
    SBoard* pBoard = BoardByHandle(hLeaderboard);
    if (!m_bStarted || pBoard == nullptr) return 0;
    SLeaderboardScoreUploaded rec{};
    rec.hLeaderboard = hLeaderboard;
    rec.iScore = iScore;
    rec.iGlobalRankPrevious = RankOf(*pBoard, m_uUserId);
    if (!m_bCallIOFailure) {
        bool bChange = true;
        auto it = std::find_if(pBoard->entries.begin(), pBoard->entries.end(),
                               [&](const auto& e) { return e.first == m_uUserId; });
        if (it != pBoard->entries.end()) {
            if (iMethod == LEADERBOARD_UPLOAD_KEEP_BEST)
                bChange = pBoard->bAscending ? iScore < it->second : iScore > it->second;
            if (bChange) it->second = iScore;
        } else {
            pBoard->entries.emplace_back(m_uUserId, iScore);
        }
        SortBoard(*pBoard);
        rec.bSuccess = 1;
        rec.bScoreChanged = bChange ? 1 : 0;
        Save();
    }
    rec.iGlobalRankNew = RankOf(*pBoard, m_uUserId);
    SteamAPICall_t hCall = NextCall();
    Queue(rec, hCall);
    return hCall;
}

// --- ISteamUtils ---

uint32_t CLocalSteamService::GetAppID() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetAppID");
    return m_uAppId;
}

const char* CLocalSteamService::GetIPCountry() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetIPCountry");
    return m_sCountry.c_str();
}

void CLocalSteamService::SetOverlayNotificationPosition(int iPosition) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("SetOverlayNotificationPosition");
    m_iNotificationPosition = iPosition;
}

bool CLocalSteamService::ShowGamepadTextInput(int iInputMode, int iLineMode, const char* szDescription,
                                              uint32_t uCharMax, const char* szExistingText) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("ShowGamepadTextInput");
    STextInputRequest req;
    req.iInputMode = iInputMode;
    req.iLineMode = iLineMode;
    req.sDescription = Text(szDescription);
    req.uCharMax = uCharMax;
    req.sExistingText = Text(szExistingText);
    m_textRequests.push_back(req);
    if (!m_bStarted || !m_bTextInputAvailable || m_bDialogOpen) return false;
    m_bDialogOpen = true;
    m_sEnteredText.clear();
    if (m_bScripted) {
        m_bScripted = false;
        FireTextInputDismissed(m_bScriptedSubmit, CutToChars(m_sScriptedText, uCharMax));
    }
    return true;
}

uint32_t CLocalSteamService::GetEnteredGamepadTextLength() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetEnteredGamepadTextLength");
    return static_cast<uint32_t>(m_sEnteredText.size());
}

bool CLocalSteamService::GetEnteredGamepadTextInput(char* pText, uint32_t uSize) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetEnteredGamepadTextInput");
    if (pText == nullptr || uSize == 0) return false;
    size_t n = std::min<size_t>(m_sEnteredText.size(), uSize - 1);
    std::memcpy(pText, m_sEnteredText.data(), n);
    pText[n] = 0;
    return true;
}

// --- ISteamApps, ISteamFriends, ISteamClient ---

const char* CLocalSteamService::GetCurrentGameLanguage() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetCurrentGameLanguage");
    return m_sLanguage.c_str();
}

const char* CLocalSteamService::GetFriendPersonaName(uint64_t uUserId) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetFriendPersonaName");
    auto it = m_personas.find(uUserId);
    return it == m_personas.end() ? "" : it->second.sName.c_str();
}

void CLocalSteamService::SetWarningMessageHook(TSteamWarningHook pHook) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("SetWarningMessageHook");
    m_pWarningHook = pHook;
}

// --- ISteamRemoteStorage ---

std::string CLocalSteamService::CloudPath(const std::string& sName) const { return m_sFolder + "cloud/" + sName; }

bool CLocalSteamService::FileWrite(const char* szName, const void* pData, int32_t iSize) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("FileWrite");
    std::string sName = Text(szName);
    if (!IsSafeName(sName) || iSize < 0 || (iSize > 0 && pData == nullptr)) return false;
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    std::vector<unsigned char> bytes(p, p + iSize);
    if (!m_sFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_sFolder + "cloud", ec);
        std::ofstream out(CloudPath(sName), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    m_cloud[sName] = std::move(bytes);
    return true;
}

int32_t CLocalSteamService::FileRead(const char* szName, void* pData, int32_t iSize) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("FileRead");
    auto it = m_cloud.find(Text(szName));
    if (it == m_cloud.end() || pData == nullptr || iSize <= 0) return 0;
    size_t n = std::min(it->second.size(), static_cast<size_t>(iSize));
    std::memcpy(pData, it->second.data(), n);
    return static_cast<int32_t>(n);
}

bool CLocalSteamService::FileExists(const char* szName) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("FileExists");
    return m_cloud.count(Text(szName)) != 0;
}

int32_t CLocalSteamService::GetFileSize(const char* szName) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Log("GetFileSize");
    auto it = m_cloud.find(Text(szName));
    return it == m_cloud.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// --- persistence ---

void CLocalSteamService::Load() {
    if (m_sFolder.empty()) return;
    std::string line;
    std::ifstream ach(m_sFolder + "achievements.txt");
    while (std::getline(ach, line)) {
        std::istringstream in(line);
        std::string name;
        int achieved = 0;
        if (in >> name >> achieved && IsSafeName(name)) m_achievements.push_back({name, achieved != 0});
    }
    std::ifstream stats(m_sFolder + "stats.txt");
    while (std::getline(stats, line)) {
        std::istringstream in(line);
        std::string kind, name;
        if (!(in >> kind >> name) || !IsSafeName(name)) continue;
        if (kind == "i") {
            long long v = 0;
            if (in >> v && v >= INT32_MIN && v <= INT32_MAX) m_intStats[name] = static_cast<int32_t>(v);
        } else if (kind == "f") {
            float v = 0.0f;
            if (in >> v) m_floatStats[name] = v;
        }
    }
    std::ifstream boards(m_sFolder + "leaderboards.txt");
    SBoard* pBoard = nullptr;
    while (std::getline(boards, line)) {
        std::istringstream in(line);
        std::string kind;
        if (!(in >> kind)) continue;
        if (kind == "board") {
            std::string name, order;
            pBoard = nullptr;
            if (in >> name >> order && IsSafeName(name) && (order == "asc" || order == "desc"))
                pBoard = &BoardByName(name, order == "asc");
        } else if (kind == "entry" && pBoard != nullptr) {
            unsigned long long id = 0;
            long long score = 0;
            if (in >> id >> score && score >= INT32_MIN && score <= INT32_MAX && RankOf(*pBoard, id) == 0)
                pBoard->entries.emplace_back(id, static_cast<int32_t>(score));
        }
    }
    for (SBoard& b : m_boards) SortBoard(b);
    std::ifstream personas(m_sFolder + "personas.txt");
    while (std::getline(personas, line)) {
        std::istringstream in(line);
        unsigned long long id = 0;
        int bFriend = 0;
        std::string name;
        if (!(in >> id >> bFriend)) continue;
        std::getline(in >> std::ws, name);
        if (name.size() > kMaxName) name.resize(kMaxName);
        m_personas[id] = {name, bFriend != 0};
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_sFolder + "cloud", ec)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || !IsSafeName(name)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        m_cloud[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

void CLocalSteamService::Save() {
    if (m_sFolder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_sFolder, ec);
    std::ofstream ach(m_sFolder + "achievements.txt", std::ios::trunc);
    for (const SAchievement& a : m_achievements) ach << a.sName << ' ' << (a.bAchieved ? 1 : 0) << '\n';
    std::ofstream stats(m_sFolder + "stats.txt", std::ios::trunc);
    for (const auto& s : m_intStats) stats << "i " << s.first << ' ' << s.second << '\n';
    for (const auto& s : m_floatStats) stats << "f " << s.first << ' ' << s.second << '\n';
    std::ofstream boards(m_sFolder + "leaderboards.txt", std::ios::trunc);
    for (const SBoard& b : m_boards) {
        boards << "board " << b.sName << ' ' << (b.bAscending ? "asc" : "desc") << '\n';
        for (const auto& e : b.entries) boards << "entry " << e.first << ' ' << e.second << '\n';
    }
    std::ofstream personas(m_sFolder + "personas.txt", std::ios::trunc);
    for (const auto& p : m_personas) {
        std::string name = p.second.sName;
        std::replace(name.begin(), name.end(), '\n', ' ');
        personas << p.first << ' ' << (p.second.bFriend ? 1 : 0) << ' ' << name << '\n';
    }
}

// --- test controls ---

void CLocalSteamService::SetStartFails(bool bFails) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bStartFails = bFails;
}

void CLocalSteamService::SetLoggedOn(bool bLoggedOn) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bLoggedOn = bLoggedOn;
}

void CLocalSteamService::SetUserId(uint64_t uUserId) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_uUserId = uUserId;
}

void CLocalSteamService::SetLanguage(const std::string& sLanguage) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_sLanguage = sLanguage;
}

void CLocalSteamService::SetIPCountry(const std::string& sCountry) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_sCountry = sCountry;
}

void CLocalSteamService::SetAppId(uint32_t uAppId) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_uAppId = uAppId;
}

void CLocalSteamService::SetPersonaName(uint64_t uUserId, const std::string& sName, bool bFriend) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_personas[uUserId] = {sName.substr(0, kMaxName), bFriend};
    Save();
}

void CLocalSteamService::AddAchievement(const std::string& sName, bool bAchieved) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsSafeName(sName)) return;
    m_achievements.push_back({sName, bAchieved});
    Save();
}

void CLocalSteamService::SeedStat(const std::string& sName, int32_t iValue) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsSafeName(sName)) return;
    m_intStats[sName] = iValue;
    Save();
}

void CLocalSteamService::AddLeaderboard(const std::string& sName, bool bAscending) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsSafeName(sName)) return;
    BoardByName(sName, bAscending).bAscending = bAscending;
    Save();
}

void CLocalSteamService::SetLeaderboardScore(const std::string& sBoard, uint64_t uUserId, int32_t iScore) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsSafeName(sBoard)) return;
    SBoard& board = BoardByName(sBoard, false);
    auto it =
        std::find_if(board.entries.begin(), board.entries.end(), [&](const auto& e) { return e.first == uUserId; });
    if (it != board.entries.end()) it->second = iScore;
    else board.entries.emplace_back(uUserId, iScore);
    SortBoard(board);
    Save();
}

void CLocalSteamService::SetCallbackDelay(int iId, int iPasses) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_delays[iId] = std::max(iPasses, 0);
}

void CLocalSteamService::WithholdCallback(int iId, bool bWithhold) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_withheld[iId] = bWithhold;
}

void CLocalSteamService::SetCallIOFailure(bool bFail) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bCallIOFailure = bFail;
}

void CLocalSteamService::SetTextInputAvailable(bool bAvailable) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bTextInputAvailable = bAvailable;
}

void CLocalSteamService::ScriptTextInput(const std::string& sText, bool bSubmitted) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bScripted = true;
    m_bScriptedSubmit = bSubmitted;
    m_sScriptedText = sText;
}

void CLocalSteamService::FireOverlay(bool bActive) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    SGameOverlayActivated rec{};
    rec.bActive = bActive ? 1 : 0;
    Queue(rec);
}

void CLocalSteamService::FireShutdown() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Queue(SSteamShutdown{});
}

void CLocalSteamService::FireTextInputDismissed(bool bSubmitted, const std::string& sText) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bDialogOpen = false;
    m_sEnteredText = bSubmitted ? sText : std::string();
    SGamepadTextInputDismissed rec{};
    rec.bSubmitted = bSubmitted;
    rec.uSubmittedLength = static_cast<uint32_t>(m_sEnteredText.size());
    Queue(rec);
}

// --- inspection ---

std::vector<std::string> CLocalSteamService::GetCallLog() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<std::string> log;
    for (size_t i = 0; i < m_uLogCount; ++i) log.emplace_back(m_apLog[(m_uLogStart + i) % kCallLogCapacity]);
    return log;
}

void CLocalSteamService::ClearCallLog() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_uLogStart = m_uLogCount = 0;
}

int CLocalSteamService::CountCalls(const std::string& sName) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int iCount = 0;
    for (size_t i = 0; i < m_uLogCount; ++i) iCount += sName == m_apLog[(m_uLogStart + i) % kCallLogCapacity];
    return iCount;
}

std::vector<STextInputRequest> CLocalSteamService::GetTextInputRequests() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_textRequests;
}

int CLocalSteamService::GetNotificationPosition() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_iNotificationPosition;
}

TSteamWarningHook CLocalSteamService::GetWarningHook() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pWarningHook;
}

size_t CLocalSteamService::GetQueuedCount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_queue.size();
}

bool CLocalSteamService::IsAchieved(const std::string& sName) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const SAchievement& a : m_achievements)
        if (a.sName == sName) return a.bAchieved;
    return false;
}

int CLocalSteamService::GetMiniDumpCount() { return m_iDumpCount; }
uint32_t CLocalSteamService::GetLastMiniDumpCode() { return m_uLastDumpCode; }
uint32_t CLocalSteamService::GetLastMiniDumpBuildId() { return m_uLastDumpBuildId; }
std::string CLocalSteamService::GetMiniDumpComment() { return m_szDumpComment; }

}  // namespace steam
