// The "GUI" family of the data bindings, the event handlers and dispatch, the
// pad focus and drag and drop: each a thin call into the GUI manager or the
// object named by its object argument (GetDisplayObjectArg).
#include <lua.hpp>

#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/LifeTracker.h"
#include "gui/core/LuaFunctionEventHandler.h"
#include "script/ScriptBinding.h"
#include "script/gui/DisplayObjectArg.h"

using base::math::CVector2D;
using GUI::CDisplayObject;
using GUI::CGUIManager;

namespace {

// A binding's refresh period when the script gives none.
constexpr float kDefaultBindingPeriod = 0.25f;
// Phase masks of a script handler: capture only, or at the target and bubbling.
constexpr int32_t kCaptureMask = GUI::SGUIEvent::kPhaseCapture;
constexpr int32_t kTargetAndBubblingMask = GUI::SGUIEvent::kPhaseTarget | GUI::SGUIEvent::kPhaseBubbling;

CGUIManager& Gui() { return *CGUIManager::GetInstance(); }

// Bind(name, value type, source, target | period): a binding unless one of the
// name exists; a period that is not a number is ignored.
int GuiBind(lua_State* pState) {
    const char* pszName = nullptr;
    const char* pszType = nullptr;
    const char* pszSource = nullptr;
    const char* pszTarget = nullptr;
    if (!LuaReadArgsEx(pState, "ssss", 0, true, &pszName, &pszType, &pszSource, &pszTarget)) return 0;
    const float fPeriod =
        lua_type(pState, 5) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(pState, 5)) : kDefaultBindingPeriod;
    Gui().Bind(pszName, pszType, pszSource, pszTarget, fPeriod);
    return 0;
}

int GuiUnbind(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().Unbind(pszName);
    return 0;
}

int GuiForceRefreshBinding(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().ForceRefreshBinding(pszName);
    return 0;
}

// AddLuaEventHandler(obj, event, function | owner, capture): the function runs
// for events of that kind reaching the object, while its owner (if any) lives.
// Duplicates are not checked: a function added twice runs twice.
int GuiAddLuaEventHandler(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr) return 0;
    const char* pszEvent = nullptr;
    if (!LuaReadArgsEx(pState, "s", 1, true, &pszEvent)) return 0;
    if (lua_type(pState, 3) != LUA_TFUNCTION) return 0;
    CDisplayObject* pOwner = GetDisplayObjectArg(pState, 4);
    const bool bCapture = lua_type(pState, 5) == LUA_TBOOLEAN && lua_toboolean(pState, 5) != 0;
    // Everything that may raise is read: from here on the frame owns memory.
    ILuaFunction* pFunction = LuaGetFunctionHandle(pState, 3);
    if (pFunction == nullptr) return 0;  // no memory for the handle
    auto* pHandler = base::mem::New<GUI::CLuaFunctionEventHandler>(base::mem::E_ALLOC_GUI, pFunction);
    if (pHandler == nullptr) {
        base::mem::Delete(pFunction);
        return 0;
    }
    GUI::ILifeTracker* pTracker =
        pOwner != nullptr ? base::mem::New<GUI::CObjectLifeTracker<CDisplayObject>>(base::mem::E_ALLOC_GUI, pOwner)
                          : nullptr;
    pObject->AddEventHandler(GUI::GetGUIEventTypeByName(pszEvent), pHandler, pTracker,
                             bCapture ? kCaptureMask : kTargetAndBubblingMask);
    return 0;
}

// DispatchEvent(obj, event, table): the event, owning the table as its
// properties, through the capture, target and bubbling phases.
int GuiDispatchEvent(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr) return 0;
    const char* pszEvent = nullptr;
    if (!LuaReadArgs(pState, "_s_", &pszEvent)) return 0;
    ScriptCheckTableKeys(pState, 3);
    const GUI::EGUIEvent eType = GUI::GetGUIEventTypeByName(pszEvent);
    if (eType == GUI::E_GUI_EVENT_NONE) return 0;
    auto* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI, base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_APP);
    if (pProps == nullptr) return 0;  // no memory for the properties
    if (!LuaReadArgs(pState, "_st", &pszEvent, pProps)) {
        base::mem::Delete(pProps);
        return 0;
    }
    GUI::SGUIEvent event(pObject, eType, pProps);
    event.m_bOwnsProps = true;
    event.m_bBubbles = true;
    event.Dispatch();
    return 0;
}

int GuiSetFocusRoot(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr) return 0;
    Gui().SetFocusRoot(pObject);
    return 0;
}

int GuiClearFocusRoot(lua_State* pState) {
    (void)pState;
    Gui().SetFocusRoot(nullptr);
    return 0;
}

int GuiSetFocused(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr) return 0;
    Gui().SetFocused(pObject, false);
    return 0;
}

int GuiSetDirectionalFocusEnabled(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    Gui().SetDirectionalFocusEnabled(bOn);
    return 0;
}

int GuiSetMinimapSelectorFocusEnabled(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    Gui().SetMinimapSelectorFocusEnabled(bOn);
    return 0;
}

int GuiIsInDragNDrop(lua_State* pState) { return LuaPushResults(pState, "b", Gui().IsInDragNDrop() ? 1 : 0); }

// The point of the object's parent space that puts its centre under the
// pointer. An axis whose parent scale is 0 has no such point: it keeps the
// object's own coordinate.
CVector2D CentredUnderPointer(CDisplayObject* pObject, const CVector2D& vPointer) {
    const CVector2D vSize = pObject->GetGlobalScaledSize();
    CVector2D p(vPointer.x - 0.5f * vSize.x, vPointer.y - 0.5f * vSize.y);
    if (GUI::CDisplayObjectContainer* pParent = pObject->GetParent()) {
        const GUI::SDisplayTransform& parent = pParent->GetGlobals().m_transform;
        const GUI::SDisplayTransform& own = pObject->GetLocal().m_transform;
        p.x = parent.m_fScaleX != 0.0f ? (p.x - parent.m_fX) / parent.m_fScaleX : own.m_fX;
        p.y = parent.m_fScaleY != 0.0f ? (p.y - parent.m_fY) / parent.m_fScaleY : own.m_fY;
    }
    return p;
}

// StartDragNDrop(obj): the object centred under the pointer, then the GUI
// manager's drag, which starts only when the object answers "CanDragNDrop".
int GuiStartDragNDrop(lua_State* pState) {
    CDisplayObject* pObject = GetDisplayObjectArg(pState, 1);
    if (pObject == nullptr) return 0;
    pObject->Redraw();
    CGUIManager& gui = Gui();
    const CVector2D vPointer = gui.GetLastPointer();
    pObject->SetPosition(0, 0, CentredUnderPointer(pObject, vPointer));
    gui.StartDragNDrop(vPointer, pObject);
    return 0;
}

constexpr luaL_Reg kRows[] = {{"Bind", GuiBind},
                              {"Unbind", GuiUnbind},
                              {"ForceRefreshBinding", GuiForceRefreshBinding},
                              {"AddLuaEventHandler", GuiAddLuaEventHandler},
                              {"DispatchEvent", GuiDispatchEvent},
                              {"SetFocusRoot", GuiSetFocusRoot},
                              {"ClearFocusRoot", GuiClearFocusRoot},
                              {"SetFocused", GuiSetFocused},
                              {"SetDirectionalFocusEnabled", GuiSetDirectionalFocusEnabled},
                              {"HACK_SetMinimapSelectorFocusEnabled", GuiSetMinimapSelectorFocusEnabled},
                              {"IsInDragNDrop", GuiIsInDragNDrop},
                              {"StartDragNDrop", GuiStartDragNDrop},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGuiBindingEventFunctions() { return kRows; }
