#include "tests/game/flow/modes/FrontEndTestSupport.h"

#include <lua.hpp>

#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;

CFrontEndGUI* CFrontEndGUI::s_pCurrent = nullptr;

namespace {

// Every callback the modes make, logged with its arguments.
constexpr const char* kScript =
    "calls = ''\n"
    "local function logger(t)\n"
    "  return setmetatable({}, { __index = function(_, k)\n"
    "    return function(...)\n"
    "      local a = {}\n"
    "      for i = 1, select('#', ...) do a[#a + 1] = tostring((select(i, ...))) end\n"
    "      calls = calls .. t .. '.' .. k .. '(' .. table.concat(a, ',') .. ');'\n"
    "    end end })\n"
    "end\n"
    "for _, n in ipairs({ 'Init', 'saving_message', 'loadingscreen', 'menu_root', 'mainmenu_root',\n"
    "                     'mainmenu_extras', 'Cutscenes', 'forbidden_message' }) do\n"
    "  _G[n] = logger(n)\n"
    "end\n";

SFrontDisplay* D(void* p) { return static_cast<SFrontDisplay*>(p); }

void* Make(const char* szName, const char* szKind) {
    CFrontEndGUI* pGUI = CFrontEndGUI::s_pCurrent;
    auto p = std::make_unique<SFrontDisplay>();
    p->sName = szName;
    p->sKind = szKind;
    pGUI->m_All.push_back(std::move(p));
    return pGUI->m_All.back().get();
}

void Kill(SFrontDisplay* p) {
    p->bAlive = false;
    for (auto& pOther : CFrontEndGUI::s_pCurrent->m_All)
        if (pOther->pParent == p && pOther->bAlive) Kill(pOther.get());
}

}  // namespace

void CFrontEndGUI::Install() {
    s_pCurrent = this;
    SGameFlowSeams& s = g_GameFlowSeams;
    s.CreateDisplayObjectContainer = [](const char* sz) { return Make(sz, "container"); };
    s.CreateSprite = [](const char* sz) { return Make(sz, "sprite"); };
    s.CreateLabel = [](const char* sz) { return Make(sz, "label"); };
    s.CreateScriptDisplay = [](const char* szName, const char* szScript, void* pParent) -> void* {
        if (!s_pCurrent->m_bMakeScriptDisplays) return nullptr;
        void* p = Make(szName, "script");
        D(p)->sScript = szScript;
        D(p)->pParent = D(pParent);
        D(p)->bInTree = true;
        return p;
    };
    s.AddDisplayChild = [](void* pParent, void* pChild) {
        D(pChild)->pParent = D(pParent);
        D(pChild)->bInTree = true;
    };
    s.HasRootChild = [](const char* sz) {
        for (auto& p : s_pCurrent->m_All)
            if (p->bAlive && p->bInTree && p->pParent == nullptr && p->sName == sz) return true;
        return false;
    };
    s.DestroyDisplay = [](void* p) { Kill(D(p)); };
    s.IsDisplayAlive = [](void* p) { return D(p)->bAlive; };
    s.SetDisplayEnabled = [](void* p, bool b) { D(p)->bEnabled = b; };
    s.UpdateDisplay = [](void*, float) {};
    s.SetSpriteItem = [](void* p, const char* sz) { D(p)->sItem = sz; };
    s.SetDisplayTint = [](void* p, float r, float g, float b, float a) {
        float* t = D(p)->afTint;
        t[0] = r, t[1] = g, t[2] = b, t[3] = a;
    };
    s.SetDisplayAutoSize = [](void* p, bool b) { D(p)->bAutoSize = b; };
    s.SetLabelStyle = [](void* p, const char* sz) { D(p)->sStyle = sz; };
    s.SetLabelFont = [](void* p, const char* sz) { D(p)->sFont = sz; };
    s.SetLabelText = [](void* p, const char* sz) { D(p)->sText = sz; };
    s.PlaceDisplay = [](void* p, float x, float y) {
        D(p)->fX = x;
        D(p)->fY = y;
    };
    s.GetDisplayPlacement = [](void* p, float& y, float& h) {
        y = D(p)->fY;
        h = D(p)->fHeight;
        return true;
    };
    // A script display holds a child for every path asked of it.
    auto child = [](void* pContainer, const char* szPath, const char* szKind) -> void* {
        for (auto& p : s_pCurrent->m_All)
            if (p->pParent == D(pContainer) && p->sName == szPath) return p.get();
        void* p = Make(szPath, szKind);
        D(p)->pParent = D(pContainer);
        return p;
    };
    static decltype(child) s_child = child;
    s.FindLabel = [](void* p, const char* sz) { return s_child(p, sz, "label"); };
    s.FindProgressBar = [](void* p, const char* sz) { return s_child(p, sz, "bar"); };
    s.SetProgressBarValue = [](void* p, float f) { D(p)->fProgress = f; };
    s.ShowGUIStage = [](const char* sz) { s_pCurrent->m_Log.push_back(std::string("Stage:") + sz); };
    s.RefreshGUIRoot = [] { s_pCurrent->m_Log.push_back("Refresh"); };
    s.FlushGUIInput = [] { s_pCurrent->m_Log.push_back("Flush"); };
    s.EnsureGUIMessageManager = [] { s_pCurrent->m_Log.push_back("MessageManager"); };
}

void CFrontEndGUI::Remove() {
    SGameFlowSeams& s = g_GameFlowSeams;
    s.CreateDisplayObjectContainer = nullptr;
    s.CreateSprite = nullptr;
    s.CreateLabel = nullptr;
    s.CreateScriptDisplay = nullptr;
    s.AddDisplayChild = nullptr;
    s.HasRootChild = nullptr;
    s.DestroyDisplay = nullptr;
    s.IsDisplayAlive = nullptr;
    s.SetDisplayEnabled = nullptr;
    s.UpdateDisplay = nullptr;
    s.SetSpriteItem = nullptr;
    s.SetDisplayTint = nullptr;
    s.SetDisplayAutoSize = nullptr;
    s.SetLabelStyle = nullptr;
    s.SetLabelFont = nullptr;
    s.SetLabelText = nullptr;
    s.PlaceDisplay = nullptr;
    s.GetDisplayPlacement = nullptr;
    s.FindLabel = nullptr;
    s.FindProgressBar = nullptr;
    s.SetProgressBarValue = nullptr;
    s.ShowGUIStage = nullptr;
    s.RefreshGUIRoot = nullptr;
    s.FlushGUIInput = nullptr;
    s.EnsureGUIMessageManager = nullptr;
    s_pCurrent = nullptr;
}

SFrontDisplay* CFrontEndGUI::Find(const std::string& sName) const {
    for (auto& p : m_All)
        if (p->bAlive && p->sName == sName) return p.get();
    return nullptr;
}

std::vector<std::string> CFrontEndGUI::Enabled(const std::string& sKind) const {
    std::vector<std::string> names;
    for (auto& p : m_All)
        if (p->bAlive && p->bEnabled && p->sKind == sKind) names.push_back(p->sName);
    return names;
}

void FrontEndTest::SetUp() {
    FlowTest::SetUp();
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
    m_GUI.Install();
}

void FrontEndTest::TearDown() {
    CFrontEndGUI::Remove();
    // The modes go with the manager while the script and the GUI stand-in are gone.
    FlowTest::TearDown();
    CCharClassManager::DestroyInstance();
    CFileCacher::DestroyInstance();
    CLuaLibraryManager::DestroyInstance();
    g_GameFlowSeams = SGameFlowSeams();
    DestroyScriptState();
}

std::string FrontEndTest::Calls() {
    lua_getglobal(g_pScriptState, "calls");
    std::string s = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    lua_pop(g_pScriptState, 1);
    return s;
}

void FrontEndTest::ClearCalls() { luaL_dostring(g_pScriptState, "calls = ''"); }

void FrontEndTest::Frame(float fDt) {
    if (CGameModeBase* pMode = m_pManager->GetCurrentGameMode()) pMode->Update(fDt);
    m_pManager->SwitchGameMode();
}
