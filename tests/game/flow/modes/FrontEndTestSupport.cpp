#include "tests/game/flow/modes/FrontEndTestSupport.h"

#include <lua.hpp>

#include "game/components/ai/SAiSeams.h"
#include "game/components/combat/SAttackSeams.h"
#include "game/components/combat/SMagicSeams.h"
#include "game/components/life/SLifeSeams.h"
#include "game/components/movement/model/SPoseSeams.h"
#include "game/components/objects/SChainSeams.h"
#include "game/components/objects/SEntitySoundSeams.h"
#include "game/components/objects/SSmartObjectSeams.h"
#include "game/components/objects/SStartPointSeams.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/SAchievementSeams.h"
#include "game/flow/SUserServicesSeams.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/SAttachmentSeams.h"
#include "game/world/charclass/CharClassManager.h"
#include "gui/SGuiSeams.h"
#include "gui/SMinimapSeams.h"
#include "tests/support/seams/ResetSeamTables.h"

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
    g_GuiSeams.CreateDisplayObjectContainer = [](const char* sz) { return Make(sz, "container"); };
    g_GuiSeams.CreateSprite = [](const char* sz) { return Make(sz, "sprite"); };
    g_GuiSeams.CreateLabel = [](const char* sz) { return Make(sz, "label"); };
    g_GuiSeams.CreateScriptDisplay = [](const char* szName, const char* szScript, void* pParent) -> void* {
        if (!s_pCurrent->m_bMakeScriptDisplays) return nullptr;
        void* p = Make(szName, "script");
        D(p)->sScript = szScript;
        D(p)->pParent = D(pParent);
        D(p)->bInTree = true;
        return p;
    };
    g_GuiSeams.AddDisplayChild = [](void* pParent, void* pChild) {
        D(pChild)->pParent = D(pParent);
        D(pChild)->bInTree = true;
    };
    g_GuiSeams.HasRootChild = [](const char* sz) {
        for (auto& p : s_pCurrent->m_All)
            if (p->bAlive && p->bInTree && p->pParent == nullptr && p->sName == sz) return true;
        return false;
    };
    g_GuiSeams.DestroyDisplay = [](void* p) { Kill(D(p)); };
    g_GuiSeams.IsDisplayAlive = [](void* p) { return D(p)->bAlive; };
    g_GuiSeams.SetDisplayEnabled = [](void* p, bool b) { D(p)->bEnabled = b; };
    g_GuiSeams.UpdateDisplay = [](void*, float) {};
    g_GuiSeams.SetSpriteItem = [](void* p, const char* sz) { D(p)->sItem = sz; };
    g_GuiSeams.SetDisplayTint = [](void* p, float r, float g, float b, float a) {
        float* t = D(p)->afTint;
        t[0] = r, t[1] = g, t[2] = b, t[3] = a;
    };
    g_GuiSeams.SetDisplayAutoSize = [](void* p, bool b) { D(p)->bAutoSize = b; };
    g_GuiSeams.SetLabelStyle = [](void* p, const char* sz) { D(p)->sStyle = sz; };
    g_GuiSeams.SetLabelFont = [](void* p, const char* sz) { D(p)->sFont = sz; };
    g_GuiSeams.SetLabelText = [](void* p, const char* sz) { D(p)->sText = sz; };
    g_GuiSeams.PlaceDisplay = [](void* p, float x, float y) {
        D(p)->fX = x;
        D(p)->fY = y;
    };
    g_GuiSeams.GetDisplayPlacement = [](void* p, float& y, float& h) {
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
    g_GuiSeams.FindLabel = [](void* p, const char* sz) { return s_child(p, sz, "label"); };
    g_GuiSeams.FindProgressBar = [](void* p, const char* sz) { return s_child(p, sz, "bar"); };
    g_GuiSeams.SetProgressBarValue = [](void* p, float f) { D(p)->fProgress = f; };
    g_GuiSeams.FlushGUIInput = [] { s_pCurrent->m_Log.push_back("Flush"); };
    g_GuiSeams.EnsureGUIMessageManager = [] { s_pCurrent->m_Log.push_back("MessageManager"); };
}

void CFrontEndGUI::Remove() {
    g_GuiSeams.CreateDisplayObjectContainer = nullptr;
    g_GuiSeams.CreateSprite = nullptr;
    g_GuiSeams.CreateLabel = nullptr;
    g_GuiSeams.CreateScriptDisplay = nullptr;
    g_GuiSeams.AddDisplayChild = nullptr;
    g_GuiSeams.HasRootChild = nullptr;
    g_GuiSeams.DestroyDisplay = nullptr;
    g_GuiSeams.IsDisplayAlive = nullptr;
    g_GuiSeams.SetDisplayEnabled = nullptr;
    g_GuiSeams.UpdateDisplay = nullptr;
    g_GuiSeams.SetSpriteItem = nullptr;
    g_GuiSeams.SetDisplayTint = nullptr;
    g_GuiSeams.SetDisplayAutoSize = nullptr;
    g_GuiSeams.SetLabelStyle = nullptr;
    g_GuiSeams.SetLabelFont = nullptr;
    g_GuiSeams.SetLabelText = nullptr;
    g_GuiSeams.PlaceDisplay = nullptr;
    g_GuiSeams.GetDisplayPlacement = nullptr;
    g_GuiSeams.FindLabel = nullptr;
    g_GuiSeams.FindProgressBar = nullptr;
    g_GuiSeams.SetProgressBarValue = nullptr;
    g_GuiSeams.FlushGUIInput = nullptr;
    g_GuiSeams.EnsureGUIMessageManager = nullptr;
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
    test::ResetSeamTables();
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
