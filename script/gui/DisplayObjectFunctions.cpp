// The "GUI" family of the display objects, their properties, the stages and
// the debug, input and log switches. An object argument is read first
// (GetDisplayObjectArg); the other arguments follow with a leading "_". A
// property table is read only after its scalars and keys passed their checks,
// so no argument error skips the set's destructor.
#include <lua.hpp>

#include "base/global/RntString.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Stage.h"
#include "gui/widgets/Label.h"
#include "script/ScriptBinding.h"
#include "script/gui/DisplayObjectArg.h"
#include "script/types/DisplayObjectScriptType.h"

using base::global::CRntString;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::CGUIManager;

namespace {

// The GUI manager, made on first use.
CGUIManager& Gui() { return *CGUIManager::GetInstance(); }

// The root, or null before the GUI manager's initialisation.
CDisplayObjectContainer* Root() {
    const CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr ? pGui->GetRoot() : nullptr;
}

CDisplayObjectContainer* AsContainer(CDisplayObject* pObject) {
    return CTypedObject::IsA(pObject, CDisplayObjectContainer::GetStaticType())
               ? static_cast<CDisplayObjectContainer*>(pObject)
               : nullptr;
}

// An object of the class named, initialised with the name and the table; null
// for a class the registry lacks or one that is no display object.
CDisplayObject* MakeObject(const char* pszName, const char* pszClass, CProps& props) {
    CDisplayObject* pObject =
        CGUIManager::CreateDisplayObjectOfType(FindDataType(CRntString(pszClass), "GUI.CreateDisplayObject"));
    if (pObject == nullptr) return nullptr;
    pObject->Init(ScriptText(pszName), &props);
    return pObject;
}

// CreateDisplayObject(parent, name, class, table): the new object as a
// handle, added to a container parent (which refuses a second child of a name).
int GuiCreateDisplayObject(lua_State* pState) {
    CDisplayObject* pParent = GetDisplayObjectArg(pState, 1);
    if (pParent == nullptr) return 0;
    const char* pszName = nullptr;
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "_ss_", &pszName, &pszClass)) return 0;
    ScriptCheckTableKeys(pState, 4);
    CDisplayObject* pObject = nullptr;
    {
        CProps props;
        if (!LuaReadArgs(pState, "_sst", &pszName, &pszClass, &props)) return 0;
        pObject = MakeObject(pszName, pszClass, props);
    }
    if (pObject == nullptr) return 0;
    // A refused child stays without parent; the script holds it. A handler of
    // the "Enabled" that joining sends may destroy the object.
    const GUI::CDisplayObjectRef object(pObject);
    if (CDisplayObjectContainer* pContainer = AsContainer(pParent)) pContainer->AddChild(pObject);
    pObject = object.Get();
    return pObject != nullptr ? PushDisplayObject(pState, pObject) : 0;
}

// CreateDisplayObjectEx(name, class, table): as CreateDisplayObject, without parent.
int GuiCreateDisplayObjectEx(lua_State* pState) {
    const char* pszName = nullptr;
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "ss_", &pszName, &pszClass)) return 0;
    ScriptCheckTableKeys(pState, 3);
    CDisplayObject* pObject = nullptr;
    {
        CProps props;
        if (!LuaReadArgs(pState, "sst", &pszName, &pszClass, &props)) return 0;
        pObject = MakeObject(pszName, pszClass, props);
    }
    if (pObject == nullptr) return 0;
    return PushDisplayObject(pState, pObject);
}

// CreateCompInstanceEx(instance, component, table): the object that
// "<component>.Create" of "gui/scripts/<component>.lua" returns.
int GuiCreateCompInstanceEx(lua_State* pState) {
    const char* pszInstance = nullptr;
    const char* pszComponent = nullptr;
    if (!LuaReadArgs(pState, "ss_", &pszInstance, &pszComponent)) return 0;
    ScriptCheckTableKeys(pState, 3);
    CDisplayObject* pObject = nullptr;
    {
        CProps props;
        if (!LuaReadArgs(pState, "sst", &pszInstance, &pszComponent, &props)) return 0;
        const CRntString sInstance = ScriptText(pszInstance);
        const CRntString sComponent = ScriptText(pszComponent);
        pObject = Gui().CreateScriptComponentEx(sComponent.CStr(), &props, sInstance.CStr()).Get();
    }
    if (pObject == nullptr) return 0;
    return PushDisplayObject(pState, pObject);
}

// DestroyDisplayObject(obj): out of its parent, released and deleted. The root
// stays: the GUI manager holds it to the end.
int GuiDestroyDisplayObject(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr || pObject == Root()) return 0;
    CGUIManager::DestroyDisplayObject(pObject);
    return 0;
}

// SetProperties(obj, table) and SetHierarchyProperties(obj, table): the table
// through ApplyProperties, or through the object's ApplyDefinition (which
// sends "path:property" keys of a container to its descendants).
int ApplyTable(lua_State* pState, bool bHierarchy) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr) return 0;
    ScriptCheckTableKeys(pState, 2);
    CProps props;
    if (!LuaReadArgs(pState, "_t", &props)) return 0;
    if (bHierarchy) pObject->ApplyDefinition(props);
    else pObject->ApplyProperties(props);
    return 0;
}

int GuiSetProperties(lua_State* pState) { return ApplyTable(pState, false); }

int GuiSetHierarchyProperties(lua_State* pState) { return ApplyTable(pState, true); }

// SetLayout(container, layout class, table): the container's layout replaced.
int GuiSetLayout(lua_State* pState) {
    CDisplayObjectContainer* pContainer = AsContainer(GetDisplayObjectArg(pState, 1));
    if (pContainer == nullptr) return 0;
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "_s_", &pszClass)) return 0;
    ScriptCheckTableKeys(pState, 3);
    CProps props;
    if (!LuaReadArgs(pState, "_st", &pszClass, &props)) return 0;
    pContainer->SetLayout(ScriptText(pszClass), &props);
    return 0;
}

// SetLabelText(label, text).
int GuiSetLabelText(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (!CTypedObject::IsA(pObject, GUI::CLabel::GetStaticType())) return 0;
    const char* pszText = nullptr;
    if (!LuaReadArgs(pState, "_s", &pszText)) return 0;
    static_cast<GUI::CLabel*>(pObject)->SetText(ScriptText(pszText));
    return 0;
}

// ForceRedraw(): the root updated with time 0 and redrawn, so changes show this frame.
int GuiForceRedraw(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (Root() == nullptr) return 0;
    Gui().RefreshRoot();
    return 0;
}

// SetStageEnabled(stage, enabled): a change stored, the blend applied and, when
// enabled, the camera.
int GuiSetStageEnabled(lua_State* pState) {
    const char* pszStage = nullptr;
    bool bEnabled = false;
    if (!LuaReadArgs(pState, "sb", &pszStage, &bEnabled)) return 0;
    GUI::CStage* pStage = Gui().FindStage(ScriptText(pszStage).CStr());
    if (pStage == nullptr || pStage->IsEnabled() == bEnabled) return 0;
    pStage->SetEnabled(bEnabled);
    pStage->ApplySceneBlend();
    if (bEnabled) pStage->ApplyCamera();
    return 0;
}

int GuiSetEditMode(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    Gui().SetEditMode(bOn);
    return 0;
}

int GuiGetDebugSelectedDisplayObject(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CDisplayObject* pObject = Gui().GetDebugSelected();
    return pObject != nullptr ? PushDisplayObject(pState, pObject) : 0;
}

int GuiSetDebugSelectedDisplayObject(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr) return 0;
    Gui().SetDebugSelected(pObject);
    return 0;
}

// FlushInput(): the next update skips the pad input; the queue is emptied now.
int GuiFlushInput(lua_State* pState) {
    (void)pState;
    Gui().FlushInput();
    return 0;
}

// SetIgnoreInput(ignore): read, without effect.
int GuiSetIgnoreInput(lua_State* pState) {
    bool bIgnore = false;
    LuaReadArgs(pState, "b", &bIgnore);
    return 0;
}

int GuiAreAcceptCancelButtonsInverted(lua_State* pState) {
    return LuaPushResults(pState, "b", Gui().AreAcceptCancelButtonsInverted() ? 1 : 0);
}

// The log functions: the root's and the pools' listings, which write nothing.
int GuiLog(lua_State* pState) {
    (void)pState;
    if (CDisplayObjectContainer* pRoot = Root()) pRoot->LogInfo();
    Gui().LogSprite2DPools();
    return 0;
}

int GuiLogDisplayObjects(lua_State* pState) {
    (void)pState;
    if (CDisplayObjectContainer* pRoot = Root()) pRoot->LogInfo();
    return 0;
}

int GuiLogSprite2DPools(lua_State* pState) {
    (void)pState;
    Gui().LogSprite2DPools();
    return 0;
}

// GetDisplayObject(path): the object at the path as a handle.
int GuiGetDisplayObject(lua_State* pState) {
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPath)) return 0;
    return PushDisplayObjectByPath(ScriptText(pszPath).CStr(), pState);
}

constexpr luaL_Reg kRows[] = {{"GetDisplayObject", GuiGetDisplayObject},
                              {"CreateDisplayObject", GuiCreateDisplayObject},
                              {"CreateDisplayObjectEx", GuiCreateDisplayObjectEx},
                              {"CreateCompInstanceEx", GuiCreateCompInstanceEx},
                              {"DestroyDisplayObject", GuiDestroyDisplayObject},
                              {"SetProperties", GuiSetProperties},
                              {"SetHierarchyProperties", GuiSetHierarchyProperties},
                              {"SetLayout", GuiSetLayout},
                              {"SetLabelText", GuiSetLabelText},
                              {"ForceRedraw", GuiForceRedraw},
                              {"SetStageEnabled", GuiSetStageEnabled},
                              {"SetEditMode", GuiSetEditMode},
                              {"GetDebugSelectedDisplayObject", GuiGetDebugSelectedDisplayObject},
                              {"SetDebugSelectedDisplayObject", GuiSetDebugSelectedDisplayObject},
                              {"FlushInput", GuiFlushInput},
                              {"SetIgnoreInput", GuiSetIgnoreInput},
                              {"AreAcceptCancelButtonsInverted", GuiAreAcceptCancelButtonsInverted},
                              {"Log", GuiLog},
                              {"LogDisplayObjects", GuiLogDisplayObjects},
                              {"LogSprite2DPools", GuiLogSprite2DPools},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGuiDisplayObjectFunctions() { return kRows; }
