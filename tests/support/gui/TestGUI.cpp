/*
 * Runs the real GUI manager over screens that exist only in memory. AddScreen stores a short Lua
 * script whose Create calls MakeScreen, which builds a container tree and hands it back to the
 * script as light userdata. Root, Find and RootChildren then look at what hangs below the
 * manager's root. The static callbacks reach the installed object through s_pCurrent, so one
 * CTestGUI is served at a time, between Install and Remove.
 */
#include "tests/support/gui/TestGUI.h"

#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/script/IScriptFileAccess.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptState.h"
#include "gui/core/GUIManager.h"

using base::global::CRntString;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::CGUIManager;

namespace test {

CTestGUI* CTestGUI::s_pCurrent = nullptr;

namespace {

// The script's store name: the path with ".lc" for ".lua" (read without compiling).
std::string StoreName(const std::string& sPath) {
    // "gui/scripts/hud.lua" becomes "gui/scripts/hud.lc"; a path without a dot just gains the
    // ending.
    const size_t uDot = sPath.rfind('.');
    return (uDot != std::string::npos ? sPath.substr(0, uDot) : sPath) + ".lc";
}

// "gui/scripts/hud.lua" gives "hud", the Lua table on which AddScreen defines Create.
std::string LibraryName(const std::string& sPath) {
    const size_t uSlash = sPath.rfind('/');
    const std::string sBase = uSlash != std::string::npos ? sPath.substr(uSlash + 1) : sPath;
    const size_t uDot = sBase.rfind('.');
    return uDot != std::string::npos ? sBase.substr(0, uDot) : sBase;
}

// A screen made by a test script: reports its release.
class CTestScreen : public CDisplayObjectContainer {
public:
    void OnRelease() override {
        // The report comes before the base class releases the container, so the callback runs
        // ahead of that teardown.
        if (s_onReleased) s_onReleased(this);
        CDisplayObjectContainer::OnRelease();
    }
    static std::function<void(GUI::CDisplayObject*)> s_onReleased;
};
std::function<void(GUI::CDisplayObject*)> CTestScreen::s_onReleased;

CDisplayObjectContainer* MakeContainer(const std::string& sName) {
    auto* pContainer = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pContainer->Init(CRntString(sName.c_str()), nullptr);
    return pContainer;
}

// Adds the containers of one dotted path below the parent, reusing those that exist.
void AddPath(CDisplayObjectContainer* pParent, const std::string& sPath) {
    size_t uStart = 0;
    // For "Controls.ProgressBar" the first pass finds the dot at 8, makes or reuses Controls and
    // goes down into it. The second starts at 9, finds no dot, handles ProgressBar and leaves the
    // loop.
    while (uStart <= sPath.size()) {
        const size_t uDot = sPath.find('.', uStart);
        const std::string sStep = sPath.substr(uStart, uDot == std::string::npos ? std::string::npos : uDot - uStart);
        CDisplayObject* pChild = pParent->FindChild(CRntString(sStep.c_str()));
        if (pChild == nullptr) {
            pChild = MakeContainer(sStep);
            pParent->AddChild(pChild);
        }
        pParent = static_cast<CDisplayObjectContainer*>(pChild);
        if (uDot == std::string::npos) break;
        uStart = uDot + 1;
    }
}

}  // namespace

// Light userdata is the bare pointer, so Lua neither owns the object nor keeps it alive.
int CTestGUI::CValues::PushDisplayObject(lua_State* pState, CDisplayObject* pObject) {
    if (pObject == nullptr) lua_pushnil(pState);
    else lua_pushlightuserdata(pState, pObject);
    return 1;
}

bool CTestGUI::CValues::CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError,
                                                      CDisplayObject*& pOut) {
    pOut = nullptr;
    // Either way one value is popped, the error or the single result, which leaves the stack
    // balanced. A result that is not light userdata, nil included, returns false without any error
    // text.
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        if (pszError != nullptr) LuaCopyErrorText(pState, pszError);
        lua_pop(pState, 1);
        return false;
    }
    const bool bObject = lua_islightuserdata(pState, -1);
    if (bObject) pOut = static_cast<CDisplayObject*>(lua_touserdata(pState, -1));
    lua_pop(pState, 1);
    return bObject;
}

// TestGUI_MakeScreen(name, script, child paths separated by ","): the screen, not in the tree.
int CTestGUI::MakeScreen(lua_State* pState) {
    const std::string sName = luaL_checkstring(pState, 1);
    const std::string sScript = luaL_checkstring(pState, 2);
    const std::string sChildren = luaL_checkstring(pState, 3);
    auto* pScreen = base::mem::New<CTestScreen>(base::mem::E_ALLOC_GUI);
    pScreen->Init(CRntString(sName.c_str()), nullptr);
    size_t uStart = 0;
    // With "A,B.C" the passes add "A" and then the path "B.C". An empty list makes no pass, so the
    // screen has no children.
    while (uStart < sChildren.size()) {
        const size_t uComma = sChildren.find(',', uStart);
        const size_t uEnd = uComma == std::string::npos ? sChildren.size() : uComma;
        AddPath(pScreen, sChildren.substr(uStart, uEnd - uStart));
        uStart = uEnd + 1;
    }
    // The test hears of the screen before the script receives it, with its children already in
    // place.
    if (s_pCurrent != nullptr && s_pCurrent->m_onScreenMade) s_pCurrent->m_onScreenMade(pScreen, sScript);
    lua_pushlightuserdata(pState, pScreen);
    return 1;
}

void CTestGUI::Install() {
    // A failed assertion leaves only this function, so the calling test continues with nothing
    // installed.
    ASSERT_NE(g_pScriptState, nullptr);
    s_pCurrent = this;
    // GetInstancePtr looks without creating, while GetInstance creates. The flag records who made
    // the engine, so that Remove leaves alone one that was already there.
    if (CEngine::GetInstancePtr() == nullptr) {
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_bMadeEngine = true;
    }
    SetScriptFileAccess(&m_files);
    GUI::SetDisplayObjectScriptValues(&m_values);
    lua_register(g_pScriptState, "TestGUI_MakeScreen", MakeScreen);
    CTestScreen::s_onReleased = [](CDisplayObject* pScreen) {
        if (s_pCurrent != nullptr && s_pCurrent->m_onScreenReleased) s_pCurrent->m_onScreenReleased(pScreen);
    };
    // Init comes last so that the script store, the value converter and TestGUI_MakeScreen are
    // ready for any script run from here on.
    CGUIManager::GetInstance()->Init();
}

void CTestGUI::Remove() {
    // The manager shuts down while the hooks are still set, so screens released by it still reach
    // m_onScreenReleased. The engine goes after the GUI that runs over it.
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->Shutdown();
    CGUIManager::DestroyInstance();
    CTestScreen::s_onReleased = nullptr;
    GUI::SetDisplayObjectScriptValues(nullptr);
    SetScriptFileAccess(nullptr);
    if (m_bMadeEngine) {
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        m_bMadeEngine = false;
    }
    s_pCurrent = nullptr;
}

void CTestGUI::AddScreen(const std::string& sPath, const std::vector<std::string>& children) {
    std::string sList;
    for (const std::string& sChild : children) sList += (sList.empty() ? "" : ",") + sChild;
    const std::string sLibrary = LibraryName(sPath);
    // For "gui/scripts/hud.lua" with children A and B the stored text is: function
    // hud.Create(name) return TestGUI_MakeScreen(name, 'gui/scripts/hud.lua', 'A,B') end. The
    // names are pasted in unescaped, so they must hold no single quote, and a child path must hold
    // no comma.
    AddScript(sPath, "function " + sLibrary + ".Create(name) return TestGUI_MakeScreen(name, '" + sPath + "', '" +
                         sList + "') end");
}

void CTestGUI::AddScript(const std::string& sPath, const std::string& sSource) {
    // Adding a script at a path already in the store replaces the earlier one.
    m_files.files[StoreName(sPath)] = CMemoryScriptFiles::SFile{sSource, 0};
}

void CTestGUI::RemoveScript(const std::string& sPath) { m_files.files.erase(StoreName(sPath)); }

CDisplayObjectContainer* CTestGUI::Root() const {
    const CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr ? pGui->GetRoot() : nullptr;
}

CDisplayObject* CTestGUI::Find(const std::string& sPath) const {
    CDisplayObjectContainer* pRoot = Root();
    return pRoot != nullptr ? pRoot->FindDescendant(CRntString(sPath.c_str())) : nullptr;
}

std::vector<std::string> CTestGUI::RootChildren() const {
    std::vector<std::string> names;
    if (const CDisplayObjectContainer* pRoot = Root())
        for (auto* pNode = pRoot->GetChildren().GetHead(); pNode != nullptr; pNode = pNode->m_pNext)
            names.push_back(pNode->m_value->GetName().CStr());
    return names;
}

}  // namespace test
