// The save tests' stand-in device, event log and fixture.
#include "tests/game/flow/SavesTestSupport.h"

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/literals/LiteralTable.h"

using base::global::CRntString;

CSaveEvents g_saveEvents;

namespace {

// Every function of the listed tables logs "Table.Function(arg,...)"; tables
// print as {key=value,...} with sorted keys. Functions set by a test win.
constexpr const char* kRecorder =
    "local function text(v)\n"
    "  if type(v) ~= 'table' then return tostring(v) end\n"
    "  local keys = {}\n"
    "  for k in pairs(v) do keys[#keys + 1] = tostring(k) end\n"
    "  table.sort(keys)\n"
    "  local parts = {}\n"
    "  for _, k in ipairs(keys) do parts[#parts + 1] = k .. '=' .. tostring(v[k]) end\n"
    "  return '{' .. table.concat(parts, ',') .. '}'\n"
    "end\n"
    "for _, t in ipairs({'guicallbacks', 'slots', 'Scenario', 'Difficulty', 'Init', 'menu_root', 'SaveGame',\n"
    "                    'Cutscenes', 'qvemenu_mainmenu'}) do\n"
    "  _G[t] = setmetatable({}, { __index = function(tb, k)\n"
    "    local f = function(...)\n"
    "      local n = select('#', ...)\n"
    "      local a = { ... }\n"
    "      local parts = {}\n"
    "      for i = 1, n do parts[i] = text(a[i]) end\n"
    "      LogSaveEvent(t .. '.' .. k .. '(' .. table.concat(parts, ',') .. ')')\n"
    "    end\n"
    "    rawset(tb, k, f)\n"
    "    return f\n"
    "  end })\n"
    "end\n"
    "rawset(Scenario, 'GetGameProgressPctInTable', function() return { GameProgressPct = ProgressPct } end)\n";

// Lua calls this from each recorded function. An argument that is neither a string nor a number
// logs as "?", and the script gets no return values.
int LogSaveEvent(lua_State* pState) {
    g_saveEvents.Add(lua_tostring(pState, 1) != nullptr ? lua_tostring(pState, 1) : "?");
    return 0;
}

// One record per line with '#' between its fields; the header runs straight into the first record.
// SetUp takes the length with strlen, so a zero byte inside the text would cut the table short.
constexpr const char* kLiterals =
    "HEADER01"
    "GUI_MISC023#x#Slot\n"
    "GUI_MISC003#x#Lv\n"
    "RICHPRESENCE_AUREC_SHORT#x#Aur\n";

}  // namespace

void CSaveEvents::Add(const std::string& s) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Events.push_back(s);
}

// The swap hands over and empties the log under one lock, so an event added meanwhile lands in
// this result or the next, never in both.
std::vector<std::string> CSaveEvents::Take() {
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<std::string> events;
    events.swap(m_Events);
    return events;
}

std::vector<std::string> CSaveEvents::Get() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Events;
}

// Waits while held, then logs, then answers. m_Results and m_Listed are read outside m_Lock, so a
// test fills them before the request runs.
int32_t CStandInSaveDevice::Process(CSaveDataRequest& request) {
    // Read before an enumeration appends its finds, so the log names the slot asked for; a request
    // without slots logs an empty name.
    const std::string sSlot = request.m_Slots.GetCount() > 0 ? request.m_Slots[0].m_sName.CStr() : "";
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_bInside = true;
        m_Changed.notify_all();
        // The wait gives up m_Lock while it blocks, which lets WaitUntilInside and Release in.
        // When nothing is held it passes at once.
        m_Changed.wait(lock, [this] { return !m_bHeld; });
        m_bInside = false;
    }
    // Logged after the hold, so a held request stays out of the log until Release.
    g_saveEvents.Add("device:" + std::to_string(request.m_iKind) + ":" + sSlot);
    if (request.m_iKind == CSaveDataRequest::E_KIND_ENUMERATE) {
        for (const auto& listed : m_Listed) {
            // The index equals the count, so each listed slot goes behind those the request
            // already has.
            CSaveDataRequest::SSlot* pSlot = request.m_Slots.GrowToIndex(request.m_Slots.GetCount());
            *pSlot = CSaveDataRequest::SSlot();
            pSlot->m_sName = listed.first.c_str();
            pSlot->m_sFolder = listed.first.c_str();
            pSlot->m_sSummary = listed.second.c_str();
        }
    }
    const auto it = m_Results.find(request.m_iKind);
    return it != m_Results.end() ? it->second : 0;
}

void CStandInSaveDevice::Hold() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bHeld = true;
}

// Wakes all waiters because the device thread and a waiting test share one condition variable with
// different conditions.
void CStandInSaveDevice::Release() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bHeld = false;
    m_Changed.notify_all();
}

// Call Hold first: an unheld request sets and clears m_bInside without giving up the lock, so this
// wait would miss it and block.
void CStandInSaveDevice::WaitUntilInside() {
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return m_bInside; });
}

void SavesTest::SetUp() {
    FlowTest::SetUp();
    // The log is global, so entries left by an earlier test are dropped here.
    g_saveEvents.Take();
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    lua_register(g_pScriptState, "LogSaveEvent", &LogSaveEvent);
    // GetGameProgressPctInTable is the one function that isn't logged. It reads the global
    // ProgressPct when called, so a test can set it later; until then its table is empty.
    ASSERT_EQ(luaL_dostring(g_pScriptState, kRecorder), 0);
    if (CLiteralTable* pLiterals = CLiteralTable::GetInstance()) {
        pLiterals->InitLanguage();
        pLiterals->Clear();
        pLiterals->Parse(kLiterals, std::strlen(kLiterals));
    }
    m_pSaveData = CSaveDataManager::GetInstance();
    m_pDevice = base::mem::New<CStandInSaveDevice>(base::mem::E_ALLOC_APP);
    m_pSaveData->SetHandler(m_pDevice);
    m_pSaveData->Start();
    ASSERT_TRUE(m_pSaveData->IsRunning());
}

void SavesTest::TearDown() {
    // A test may end while still holding; the thread blocked in Process has to get out before
    // Stop.
    m_pDevice->Release();
    m_pSaveData->Stop();
    CSaveDataManager::DestroyInstance();
    DestroyScriptState();
    FlowTest::TearDown();
}

// Empties the whole log: device and completion entries are dropped, not kept for a later Take.
std::vector<std::string> SavesTest::ScriptCalls() {
    std::vector<std::string> calls;
    for (const std::string& s : g_saveEvents.Take()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (s.rfind("device:", 0) == 0 || s.rfind("done:", 0) == 0) continue;
        calls.push_back(s);
    }
    return calls;
}

void SavesTest::SetGameText(const char* szSection, const char* szName, const char* szValue) {
    m_pManager->GetGameBlackboard().SetString(CRntString(szSection), CRntString(szName), szValue);
}

std::string SavesTest::Text(CBlackboard& blackboard, const char* szSection, const char* szName) {
    auto* pElement = blackboard.GetSections().Find(CRntString(szSection));
    CRntString sValue;
    if (pElement == nullptr || pElement->GetValue() == nullptr ||
        !pElement->GetValue()->GetString(CRntString(szName), sValue))
        return "<none>";
    return sValue.CStr();
}
