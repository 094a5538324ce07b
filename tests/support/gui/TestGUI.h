// The real GUI for tests of its callers: the GUI manager initialised over the
// engine (made when there is none), display objects handed to scripts as
// light userdata, and screen scripts served from memory whose "Create" makes
// a container of the instance name with container children at dotted paths.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIManager.h"
#include "tests/game/core/script/ScriptTestSupport.h"

namespace test {

class CTestGUI {
public:
    // Needs the script state; points the script files at this store.
    void Install();
    // Shuts the manager down and destroys it, then the engine when Install made it.
    void Remove();
    // A screen script at the path ("gui/scripts/hud.lua"); its Create makes the
    // container with the children (dotted paths: "Controls.ProgressBar").
    void AddScreen(const std::string& sPath, const std::vector<std::string>& children = {});
    // Any other script file (source text) at the path.
    void AddScript(const std::string& sPath, const std::string& sSource);

    GUI::CDisplayObjectContainer* Root() const;
    // The object at the dotted path below the root, or null.
    GUI::CDisplayObject* Find(const std::string& sPath) const;
    // The direct children of the root by name, in order.
    std::vector<std::string> RootChildren() const;

    // Called for every screen a script made, with its script's path, and for
    // every such screen as it is released.
    std::function<void(GUI::CDisplayObject*, const std::string&)> m_onScreenMade;
    std::function<void(GUI::CDisplayObject*)> m_onScreenReleased;
    // Takes the script file out of the store (its import then fails).
    void RemoveScript(const std::string& sPath);
    CMemoryScriptFiles m_files;

private:
    class CValues : public GUI::IDisplayObjectScriptValues {
    public:
        int PushDisplayObject(lua_State* pState, GUI::CDisplayObject* pObject) override;
        bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError,
                                           GUI::CDisplayObject*& pOut) override;
    };
    static int MakeScreen(lua_State* pState);

    CValues m_values;
    bool m_bMadeEngine = false;
    static CTestGUI* s_pCurrent;
};

}  // namespace test
