// SGUIEvent: one GUI event on its way through the display tree, and the event
// kinds with their names. An event lives on its sender's stack for one
// dispatch; it holds its target only weakly, so a handler may destroy the
// target (the walk then ends). Allocates nothing unless its properties are
// asked for while it has none.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/types/TypedObject.h"

class CProps;

namespace GUI {

class CDisplayObject;

// The event kinds, numbered as the name table.
enum EGUIEvent : int32_t {
    E_GUI_EVENT_ENABLED,
    E_GUI_EVENT_DISABLED,
    E_GUI_EVENT_SELECTED,
    E_GUI_EVENT_UNSELECTED,
    E_GUI_EVENT_BUTTON_PRESSED,
    E_GUI_EVENT_LEFT,
    E_GUI_EVENT_RIGHT,
    E_GUI_EVENT_UP,
    E_GUI_EVENT_DOWN,
    E_GUI_EVENT_RS_LEFT,
    E_GUI_EVENT_RS_RIGHT,
    E_GUI_EVENT_RS_UP,
    E_GUI_EVENT_RS_DOWN,
    E_GUI_EVENT_ACTIVATED,
    E_GUI_EVENT_CANCEL,
    E_GUI_EVENT_R_BUTTON,
    E_GUI_EVENT_L_BUTTON,
    E_GUI_EVENT_R_TRIGGER,
    E_GUI_EVENT_L_TRIGGER,
    E_GUI_EVENT_X,
    E_GUI_EVENT_Y,
    E_GUI_EVENT_TOUCH_PRESSED,
    E_GUI_EVENT_TOUCH_UNPRESSED,
    E_GUI_EVENT_TOUCH_OVER,
    E_GUI_EVENT_TOUCH_CLICK,
    E_GUI_EVENT_GET_DRAG_N_DROP,
    E_GUI_EVENT_ON_START_DRAG_N_DROP,
    E_GUI_EVENT_ON_END_DRAG_N_DROP,
    E_GUI_EVENT_ON_UPDATE_DRAG_N_DROP,
    E_GUI_EVENT_START,
    E_GUI_EVENT_L3,
    E_GUI_EVENT_R3,
    E_GUI_EVENT_L3_HOLD,
    E_GUI_EVENT_KEY_TRIGGERED,
    E_GUI_EVENT_ZOOM_IN,
    E_GUI_EVENT_ZOOM_OUT,
    E_GUI_EVENT_SET_DEFAULT,
    E_GUI_EVENT_ACTIVATE_RELEASED,
    // Number of named kinds; the number after it is unused.
    E_GUI_EVENT_COUNT,
    // No such event (a name that is not in the table).
    E_GUI_EVENT_NONE = 39
};

// The kind of the name that has the same length and equals it without regard
// to case; E_GUI_EVENT_NONE when none (or for null).
EGUIEvent GetGUIEventTypeByName(const char* pName);
// The name of a kind; "" for a number outside the table.
const char* GetGUIEventName(int32_t iType);

struct SGUIEvent {
    // Dispatch phases; a handler connection's mask combines them.
    static constexpr int32_t kPhaseCapture = 1;
    static constexpr int32_t kPhaseTarget = 2;
    static constexpr int32_t kPhaseBubbling = 4;

    // Weakly on the target (none for null), the properties not owned; bubbles,
    // not stopped, at the target phase.
    SGUIEvent(CDisplayObject* pTarget, int32_t iType, CProps* pProps);
    // Deletes the properties when owned; drops the target reference.
    ~SGUIEvent();
    SGUIEvent(const SGUIEvent&) = delete;
    SGUIEvent& operator=(const SGUIEvent&) = delete;

    // The target, null once it died (or when there was none).
    CDisplayObject* GetTarget() const;
    // The properties, created empty (and then owned) when there are none.
    CProps* GetProps();
    // Carries the event from the root down to the target (capture), to the
    // target, and, when it bubbles, back up to the root, while it is not
    // stopped and its target lives. The caller reads m_bStopped afterwards.
    void Dispatch();

    base::global::CWeakPtr<CTypedObject> m_target;
    int32_t m_iType;
    CProps* m_pProps;
    bool m_bOwnsProps = false;
    bool m_bBubbles = true;
    bool m_bStopped = false;
    int32_t m_iPhase = kPhaseTarget;
};

}  // namespace GUI
