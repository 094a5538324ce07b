/*
 * Surrounds the game manager from FlowTest with a script state and a GUI whose elements can be
 * looked up by name. Script screens are recorded as they are made, other elements when Find or Of
 * first meets them. Callbacks from the modes end up as text in the Lua global "calls", which Calls
 * reads and ClearCalls empties. Recording goes through s_pCurrent and so works only between
 * Install and Remove.
 */
#include "tests/game/flow/modes/FrontEndTestSupport.h"

#include <lua.hpp>

#include "base/mem/Memory.h"

#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClassManager.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;

// Lets Record, a free function, and the hook without captures reach the installed GUI; there can
// be only one at a time.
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

// Appends without looking for an earlier record of the object; Of does that check. The returned
// pointer stays valid as m_All grows, since each record has its own allocation.
SFrontDisplay* Record(GUI::CDisplayObject* pObject, const char* szKind) {
    auto p = std::make_unique<SFrontDisplay>();
    p->sName = pObject->GetName().CStr();
    p->sKind = szKind;
    p->object = GUI::CDisplayObjectRef(pObject);
    CFrontEndGUI::s_pCurrent->m_All.push_back(std::move(p));
    return CFrontEndGUI::s_pCurrent->m_All.back().get();
}

}  // namespace

void CFrontEndGUI::Install() {
    s_pCurrent = this;
    m_gui.m_onScreenMade = [](GUI::CDisplayObject* pScreen, const std::string& sScript) {
        Record(pScreen, "script")->sScript = sScript;
    };
    for (const char* szScript :
         {"gui/scripts/menu_root.lua", "gui/scripts/cutscene.lua", "gui/scripts/cinematicsplayer.lua"})
        m_gui.AddScreen(szScript);
    m_gui.Install();
}

void CFrontEndGUI::Remove() {
    m_gui.Remove();
    s_pCurrent = nullptr;
}

// Records outlive their objects, so dead ones are skipped: after a mode is left its names give
// null, and an element made later under the same name is found instead.
SFrontDisplay* CFrontEndGUI::Find(const std::string& sName) {
    for (auto& p : m_All)
        if (p->Object() != nullptr && p->sName == sName) return Of(p->Object());
    // Sprites and containers the modes made themselves get a record when first asked for.
    GUI::CDisplayObject* pFound = m_gui.Find(sName);
    if (pFound == nullptr) pFound = FindInTree(m_gui.Root(), sName);
    return pFound != nullptr ? Of(pFound) : nullptr;
}

// The root is searched but never returned itself. An object is tested before its children, and the
// type check guards the cast, ending the search at anything that holds no children.
GUI::CDisplayObject* CFrontEndGUI::FindInTree(GUI::CDisplayObject* pObject, const std::string& sName) {
    if (pObject == nullptr) return nullptr;
    if (pObject != m_gui.Root() && sName == pObject->GetName().CStr()) return pObject;
    if (!CTypedObject::IsA(pObject, GUI::CDisplayObjectContainer::GetStaticType())) return nullptr;
    for (auto* n = static_cast<GUI::CDisplayObjectContainer*>(pObject)->GetChildren().GetHead(); n != nullptr;
         n = n->m_pNext)
        if (GUI::CDisplayObject* pFound = FindInTree(n->m_value, sName)) return pFound;
    return nullptr;
}

SFrontDisplay* CFrontEndGUI::Of(const GUI::CDisplayObject* pObject) {
    if (pObject == nullptr) return nullptr;
    auto* pLiving = const_cast<GUI::CDisplayObject*>(pObject);
    SFrontDisplay* pRecord = nullptr;
    // There is no break, so the newest record of the object wins.
    for (auto& p : m_All)
        if (p->Object() == pObject) pRecord = p.get();
    const bool bLabel = CTypedObject::IsA(pLiving, GUI::CLabel::GetStaticType());
    if (pRecord == nullptr) {
        const bool bSprite = CTypedObject::IsA(pLiving, GUI::CSprite::GetStaticType());
        pRecord = Record(pLiving, bLabel ? "label" : bSprite ? "sprite" : "container");
    }
    // A label's settings as they are now.
    if (bLabel) {
        // Copied on each request: a record kept from earlier shows old text until it is asked for
        // again.
        const auto* pLabel = static_cast<const GUI::CLabel*>(pObject);
        pRecord->sText = pLabel->GetRawText().CStr();
        pRecord->sFont = pLabel->GetFontName().CStr();
        pRecord->sStyle = pLabel->GetSkinItemTypeName().CStr();
    }
    return pRecord;
}

// The null check has to come first, since IsEnabled dereferences the object. Sprites, labels and
// containers appear only once Find or Of has recorded them.
std::vector<std::string> CFrontEndGUI::Enabled(const std::string& sKind) const {
    std::vector<std::string> names;
    for (auto& p : m_All)
        if (p->Object() != nullptr && p->IsEnabled() && p->sKind == sKind) names.push_back(p->sName);
    return names;
}

void FrontEndTest::SetUp() {
    FlowTest::SetUp();
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    // The script's tables answer any function name with a logger, so menu_root.OnCreditsFinished()
    // appends "menu_root.OnCreditsFinished();" and no callback needs defining.
    ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
    m_GUI.Install();
}

void FrontEndTest::TearDown() {
    // The modes go with the manager; the GUI and the script after them.
    FlowTest::TearDown();
    m_GUI.Remove();
    CCharClassManager::DestroyInstance();
    CFileCacher::DestroyInstance();
    CLuaLibraryManager::DestroyInstance();
    DestroyScriptState();
}

std::string FrontEndTest::Calls() {
    lua_getglobal(g_pScriptState, "calls");
    // Copied before the pop, as Lua's pointer is only sure to hold while the value is on the
    // stack.
    std::string s = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    lua_pop(g_pScriptState, 1);
    return s;
}

void FrontEndTest::ClearCalls() { luaL_dostring(g_pScriptState, "calls = ''"); }

// Updating first lets a mode requested during the update become current in the same frame.
void FrontEndTest::Frame(float fDt) {
    if (CGameModeBase* pMode = m_pManager->GetCurrentGameMode()) pMode->Update(fDt);
    m_pManager->SwitchGameMode();
}
