// The GUI manager's input: pad, keyboard and sticks turned into GUI events,
// the focus list and its moves, and drag and drop.
#include <cmath>
#include <cstring>

#include "base/global/StrId.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/GUIPadEvents.h"
#include "gui/core/MessageManager.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/input/PadDefs.h"
#include "services/savedata/SaveDataManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

namespace {

// Left-stick navigation steps and right-stick events repeat after this long, in s.
constexpr float kStickRepeat = 0.2f;
// A stick beyond this squared length steps.
constexpr float kStickStep = 0.09f;
// The left stick re-arms within 0.15 of the centre, the right one within this squared length.
constexpr float kLeftStickRearm = 0.0225f;
// The stick limits are compared with LengthSq, so they are squares: 0.09 stands for a deflection
// of 0.3, and 0.045 for about 0.21. Square a new reach before entering it here.
constexpr float kRightStickRearm = 0.045f;
// L3 held this long (s) with the stick within 0.75 of the centre gives "L3Hold".
constexpr float kL3HoldTime = 0.4f;
constexpr float kL3HoldReach = 0.5625f;

float LengthSq(const CVector2D& v) { return v.x * v.x + v.y * v.y; }

// Without a frame timer the time stays 0, so the repeat interval does not elapse and a stick steps
// again only after it has been near the centre.
float Now() {
    const CFrameTimer* pTimer = CFrameTimer::GetInstancePtr();
    return pTimer != nullptr ? pTimer->GetGameTime() : 0.0f;
}

// The object's centre: its global placement on the screen plus half its scaled size.
CVector2D Centre(CDisplayObject* pObject) {
    const SDisplayTransform& t = pObject->GetGlobals().m_transform;
    const CVector2D p = SDisplayTransform::ResolveOnScreen(t);
    // A position of 100 with a size of 40 and a scale of 2 gives 100 + 0.5 * 40 * 2 = 140.
    return CVector2D(p.x + 0.5f * t.m_fSizeX * t.m_fScaleX, p.y + 0.5f * t.m_fSizeY * t.m_fScaleY);
}

// Reads the local transform where Centre reads the global one, and adds no half size: the result
// is the object's position, not its centre.
CVector2D LocalOnScreen(const CDisplayObject* pObject) {
    return SDisplayTransform::ResolveOnScreen(pObject->GetLocal().m_transform);
}

// The current pad is the keyboard pad.
bool IsKeyboardPad() {
    const input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    return pInput != nullptr && pInput->GetKeyboardPad() != nullptr;
}

// A missing section, a section without a value, a missing entry and a stored false all give false.
// The order of the tests keeps the null pointers from being followed.
bool SectionHoldsTrue(CBlackboard& blackboard, const CRntString& sSection, const CRntString& sName) {
    auto* pElement = blackboard.GetSections().FindByName(sSection.CStr());
    bool bValue = false;
    return pElement != nullptr && pElement->GetValue() != nullptr && pElement->GetValue()->GetBool(sName, bValue) &&
           bValue;
}

}  // namespace

// ---- Events

bool CGUIManager::Send(CDisplayObject* pTarget, int32_t iType, CProps* pProps) {
    // The event lives on the stack for this dispatch, and pProps is often a local of the caller,
    // so a handler must not keep a pointer to either. The result tells whether a handler stopped
    // the event, which ProcessInput takes as "do not move the focus as well".
    SGUIEvent event(pTarget, iType, pProps);
    event.Dispatch();
    return event.m_bStopped;
}

// With bIndex false the event goes out without "uUserIndex", so a handler has to cope with the
// property being absent.
bool CGUIManager::SendWithUserIndex(CDisplayObject* pTarget, int32_t iType, bool bIndex, int32_t iUserIndex) {
    if (!bIndex) return Send(pTarget, iType);
    CProps props;
    props.SetInt(CRntString("uUserIndex"), iUserIndex);
    return Send(pTarget, iType, &props);
}

// ---- Frame

bool CGUIManager::TakesInput() const {
    // A pausing message takes the input whatever else holds it back.
    if (m_pMessageManager != nullptr && m_pMessageManager->IsPausingMessageShown()) return true;
    const CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr();
    if (pSaveData != nullptr && pSaveData->IsSaveDataBusy()) return false;
    // Tools and tests run the GUI without a game manager.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return true;  // tools and tests run without a game manager
    const CScreenFader* pFader = pManager->GetScreenFader();
    if (pFader != nullptr && pFader->IsFadedOut()) return false;
    // A requested game mode that is still set holds the input back until the request is empty
    // again.
    return pManager->GetRequestedGameMode().IsEmpty();
}

// The order matters: device and key changes are reported first, then the sticks are cleared and
// the input is processed, and only then do the stick values become the previous ones that the next
// call compares with.
void CGUIManager::UpdateInput(float fDt) {
    if (const input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        if (const input::IPad* pPad = pInput->GetPad()) {
            const char* szDevice = pPad->GetDeviceName(input::kDeviceFocused);
            const CRntString sDevice(szDevice != nullptr ? szDevice : "");
            // The name is stored even when it is empty, but an empty one is not reported to the
            // script. A device that goes from "Pad" to "" and back to "Pad" is therefore reported
            // again on its return.
            if (!(sDevice == m_sDeviceName)) {
                m_sDeviceName = sDevice;
                if (!sDevice.IsEmpty())
                    CallLuaFunction("guicallbacks.OnInputFocusedDeviceChanged", "ss", sDevice.CStr(), sDevice.CStr());
                // Runs on every change of the name, to an empty one too, unlike the script call
                // above.
                if (m_pMessageManager != nullptr) m_pMessageManager->RestoreShownMessage();
            }
        }
        const char* szConfig = pInput->GetKeysCfgName().GetText();
        const CRntString sConfig(szConfig != nullptr ? szConfig : "");
        // Follows the same pattern as the device name: store each change, report it only when the
        // new name is not empty.
        if (!(sConfig == m_sKeysCfgName)) {
            m_sKeysCfgName = sConfig;
            if (!sConfig.IsEmpty())
                CallLuaFunction("guicallbacks.OnInputCfgChanged", "ss", sConfig.CStr(), sConfig.CStr());
        }
    }
    // The sticks are rebuilt from the axis events of this update alone. An axis without an event
    // reads 0, and so does the whole stick while input is held back.
    m_vLeftStick = CVector2D();
    m_vRightStick = CVector2D();
    // When input is held back the lines below still run: the previous sticks become 0, so a stick
    // counts as re-armed once input returns.
    if (!m_bSkipInput && TakesInput()) ProcessInput(fDt);
    m_vLeftStickPrevious = m_vLeftStick;
    m_vRightStickPrevious = m_vRightStick;
    m_bSkipInput = false;
    // The events are dropped whether they were processed or not, so a button pressed while the
    // screen is faded out does not act later.
    m_padObserver.m_iEventCount = 0;
}

// Clearing the count drops what has been gathered so far; the flag also discards what arrives
// before the next UpdateInput. That call clears the flag, so the skip lasts for one update at
// most.
void CGUIManager::FlushInput() {
    m_padObserver.m_iEventCount = 0;
    m_bSkipInput = true;
}

void CGUIManager::ProcessInput(float fDt) {
    const float fNow = Now();
    // The input manager offers no pointer device: no pointer step.
    if (CDisplayObject* pFocused = m_focused.Get()) {
        // The focused object sees the raw pad events before they are turned into GUI events below.
        const SGUIPadEvents events{&m_padObserver};
        pFocused->OnPadInput(events);
    }
    // Chosen after OnPadInput, so a focus change made there counts, and then kept for the whole
    // pass: later events still go to this object even if a handler moves the focus. Without a
    // focused object the root gets them. Handlers may destroy the target, hence the IsAlive tests
    // before the sends.
    const CDisplayObjectRef target(m_focused.Get() != nullptr ? m_focused.Get() : m_pRoot);
    bool bActivated = false;
    bool bCancelled = false;
    bool bVerticalStopped = false;
    bool bHorizontalStopped = false;
    bool bL3Held = false;
    float fDx = 0.0f;
    float fDy = 0.0f;
    const bool bKeyboardPad = IsKeyboardPad();

    if (const input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        for (int i = 0; i < pInput->GetKeyEntryCount(); ++i) {
            const char* szKey = pInput->GetKeyEntryName(i);
            const input::CInputManager::SKey* pKey = pInput->FindKey(szKey);
            if (pKey == nullptr) continue;
            bool bStopped = false;
            // Numpad Enter acts as the accept button. Setting both flags keeps a pad accept or
            // cancel of the same update from acting a second time. If the key was both pressed and
            // released, only the press is sent.
            if (target.IsAlive() && !bActivated && pKey->uCode == kKeyNumEnter && (pKey->bPressed || pKey->bReleased)) {
                bStopped = pKey->bPressed ? SendWithUserIndex(target.Get(), E_GUI_EVENT_ACTIVATED, bKeyboardPad, 0)
                                          : Send(target.Get(), E_GUI_EVENT_ACTIVATE_RELEASED);
                bActivated = true;
                bCancelled = true;
            }
            // Keys are reported on release, not on press. An Enter event that a handler stopped is
            // not reported again as a plain key.
            if (pKey->bReleased && !bStopped && target.IsAlive()) {
                CProps props;
                props.SetString(CRntString("sKey"), szKey);
                props.SetInt(CRntString("iVirtualKey"), static_cast<int32_t>(pKey->uCode));
                Send(target.Get(), E_GUI_EVENT_KEY_TRIGGERED, &props);
            }
        }
    }

    // The count is read once, so a handler that resets it through FlushInput does not shorten this
    // pass.
    const int32_t iCount = m_padObserver.m_iEventCount;
    for (int32_t i = 0; i < iCount && target.IsAlive(); ++i) {
        const SPadEvent& event = m_padObserver.m_aEvents[i];
        const uint32_t uButton = event.m_uButton;
        // Axis values are taken whatever the kind of the event, and the last value for an axis
        // wins. They are used only after the loop, when both halves of a stick are in.
        if (uButton == kAxisLeftX) m_vLeftStick.x = event.m_fValue;
        else if (uButton == kAxisLeftY) m_vLeftStick.y = event.m_fValue;
        else if (uButton == kAxisRightX) m_vRightStick.x = event.m_fValue;
        else if (uButton == kAxisRightY) m_vRightStick.y = event.m_fValue;
        CDisplayObject* pTarget = target.Get();
        // Worked out anew for each event, so an accept, cancel or start blocks the buttons that
        // come after it in the queue but not those before it.
        const bool bFree = !bActivated && !bCancelled;
        if (event.m_iKind == E_PAD_EVENT_PRESSED) {
            // Accept and cancel are tested before the fixed buttons because they can be remapped:
            // if accept is set to the triangle button, a press activates and does not also send
            // the X event.
            if (uButton == static_cast<uint32_t>(m_iAcceptButton) && !bActivated) {
                SendWithUserIndex(pTarget, E_GUI_EVENT_ACTIVATED, bKeyboardPad, event.m_iDevice);
                bActivated = bCancelled = true;
            } else if (uButton == static_cast<uint32_t>(m_iCancelButton) && !bCancelled) {
                Send(pTarget, E_GUI_EVENT_CANCEL);
                bActivated = bCancelled = true;
            } else if (uButton == kButtonDown && !bVerticalStopped) {
                // Down is +1 because y grows downwards on the screen. Each axis keeps its own
                // value, so down and right in one update give (1, 1), a diagonal. A handler that
                // stops the event blocks further presses on this axis and the focus move.
                bVerticalStopped = Send(pTarget, E_GUI_EVENT_DOWN);
                fDy = 1.0f;
            } else if (uButton == kButtonUp && !bVerticalStopped) {
                bVerticalStopped = Send(pTarget, E_GUI_EVENT_UP);
                fDy = -1.0f;
            } else if (uButton == kButtonRight && !bHorizontalStopped) {
                bHorizontalStopped = Send(pTarget, E_GUI_EVENT_RIGHT);
                fDx = 1.0f;
            } else if (uButton == kButtonLeft && !bHorizontalStopped) {
                bHorizontalStopped = Send(pTarget, E_GUI_EVENT_LEFT);
                fDx = -1.0f;
            } else if (uButton == kButtonStart && bFree) {
                // Sets bActivated alone: a later accept in this update is dropped, while a later
                // cancel still goes out.
                bActivated = true;
                SendWithUserIndex(pTarget, E_GUI_EVENT_START, bKeyboardPad, event.m_iDevice);
            } else if (uButton == kButtonTriangle && bFree) {
                Send(pTarget, E_GUI_EVENT_X);
            } else if (uButton == kButtonSquare && bFree) {
                Send(pTarget, E_GUI_EVENT_Y);
            } else if (uButton == kButtonR3 && bFree) {
                Send(pTarget, E_GUI_EVENT_R3);
            } else if (uButton == kButtonL3 && bFree) {
                Send(pTarget, E_GUI_EVENT_L3);
            } else if (uButton == kButtonZoomIn && bFree) {
                Send(pTarget, E_GUI_EVENT_ZOOM_IN);
            } else if (uButton == kButtonZoomOut && bFree) {
                Send(pTarget, E_GUI_EVENT_ZOOM_OUT);
            } else if (uButton == kButtonSetDefault && bFree) {
                Send(pTarget, E_GUI_EVENT_SET_DEFAULT);
            } else if (uButton == kButtonR1) {
                // The shoulder buttons and triggers do not look at bFree, so they are sent even
                // after an accept or cancel in the same update.
                Send(pTarget, E_GUI_EVENT_R_BUTTON);
            } else if (uButton == kButtonL1) {
                Send(pTarget, E_GUI_EVENT_L_BUTTON);
            } else if (uButton == kButtonR2) {
                Send(pTarget, E_GUI_EVENT_R_TRIGGER);
            } else if (uButton == kButtonL2) {
                Send(pTarget, E_GUI_EVENT_L_TRIGGER);
            }
        } else if (event.m_iKind == E_PAD_EVENT_HELD) {
            // Only noted here, since the left stick may still change with the events that follow.
            if (uButton == kButtonL3) bL3Held = true;
        } else if (event.m_iKind == E_PAD_EVENT_RELEASED) {
            // A press and release within one update sends the activation alone, because the press
            // has already set bActivated.
            if (uButton == static_cast<uint32_t>(m_iAcceptButton) && !bActivated) {
                Send(pTarget, E_GUI_EVENT_ACTIVATE_RELEASED);
                bActivated = bCancelled = true;
            }
        }
    }

    // L3 held near the centre; the keyboard never holds it.
    if (bL3Held && LengthSq(m_vLeftStick) < kL3HoldReach &&
        CRntString::Compare(m_sDeviceName.CStr(), "Keyboard") != 0) {
        // The time stops growing once it has passed the limit, so one hold sends one event. With
        // updates of 0.25 s it goes 0.25, then 0.5, which sends, and later updates skip the block
        // until a release or a wide stick sets it back to 0.
        if (m_fL3HoldTime < kL3HoldTime) {
            m_fL3HoldTime += fDt;
            if (m_fL3HoldTime >= kL3HoldTime && target.IsAlive()) Send(target.Get(), E_GUI_EVENT_L3_HOLD);
        }
    } else {
        m_fL3HoldTime = 0.0f;
    }

    // A step needs a deflection above 0.3 and either a stick that was near the centre in the last
    // update or more than 0.2 s since the last step. A stick held at 0.5 thus steps at once and
    // then repeats. A direction button whose event was stopped rules the step out.
    if (!bVerticalStopped && !bHorizontalStopped && target.IsAlive() &&
        (fNow - m_fLastLeftStep > kStickRepeat || LengthSq(m_vLeftStickPrevious) <= kLeftStickRearm) &&
        LengthSq(m_vLeftStick) > kStickStep) {
        m_fLastLeftStep = fNow;
        // The stick direction replaces that of the buttons. The stick's y is positive upwards and
        // the screen's downwards, hence the minus sign.
        fDx = m_vLeftStick.x;
        fDy = -m_vLeftStick.y;
        // The vertical axis is tested first, so a stick at (0.9, 0.1) sends "up" although it
        // points mostly right. The focus search below still uses the full direction (0.9, -0.1).
        if (m_vLeftStick.y > 0.0f) bVerticalStopped = Send(target.Get(), E_GUI_EVENT_UP);
        else if (m_vLeftStick.y < 0.0f) bVerticalStopped = Send(target.Get(), E_GUI_EVENT_DOWN);
        else if (m_vLeftStick.x > 0.0f) bHorizontalStopped = Send(target.Get(), E_GUI_EVENT_RIGHT);
        else if (m_vLeftStick.x < 0.0f) bHorizontalStopped = Send(target.Get(), E_GUI_EVENT_LEFT);
    }

    // The right stick sends events only: it has its own timer and moves no focus, so nobody asks
    // whether they were stopped.
    if (target.IsAlive() &&
        (fNow - m_fLastRightStep > kStickRepeat || LengthSq(m_vRightStickPrevious) <= kRightStickRearm) &&
        LengthSq(m_vRightStick) > kStickStep) {
        m_fLastRightStep = fNow;
        if (m_vRightStick.y > 0.0f) Send(target.Get(), E_GUI_EVENT_RS_UP);
        else if (m_vRightStick.y < 0.0f) Send(target.Get(), E_GUI_EVENT_RS_DOWN);
        else if (m_vRightStick.x > 0.0f) Send(target.Get(), E_GUI_EVENT_RS_RIGHT);
        else if (m_vRightStick.x < 0.0f) Send(target.Get(), E_GUI_EVENT_RS_LEFT);
    }

    // A stopped event means that a handler has dealt with the move itself. The zero test also
    // protects the division below.
    if (bVerticalStopped || bHorizontalStopped || (fDx == 0.0f && fDy == 0.0f)) return;
    const float fLength = std::sqrt(fDx * fDx + fDy * fDy);
    const CVector2D vDirection(fDx / fLength, fDy / fLength);
    CDisplayObject* pFound = nullptr;
    bool bBackwards = false;
    if (m_bDirectionalFocus) {
        // The threshold is a cosine: 0.1 accepts candidates up to about 84 degrees off the
        // direction, while the 0.5 of the minimap case accepts up to 60.
        if (FindInDirection(m_focused.Get(), E_FILTER_FOCUSABLE, vDirection, 0.1f, pFound, bBackwards))
            SetFocused(pFound, bBackwards);
    } else if (m_bMinimapSelectorFocus) {
        if (FindInDirection(m_focused.Get(), E_FILTER_LINKED, vDirection, 0.5f, pFound, bBackwards))
            SetFocused(pFound, bBackwards);
    } else if (fDx > 0.0f || fDy > 0.0f) {
        // In list order right and down mean next. The test for positive values comes first, so a
        // mixed direction such as right and up, (1, -1), also goes to the next object.
        FocusNext();
    } else {
        FocusPrevious();
    }
}

// ---- Focus

bool CGUIManager::CanTakeFocus(CDisplayObject* pObject) {
    if (pObject == nullptr) return false;  // nothing to focus
    const SDisplayPlacement& global = pObject->GetGlobals();
    // All of these must hold at the moment of asking; the result is not stored, so callers ask
    // again after handlers have run.
    if (!global.m_bInDisplayList || !global.m_bEnabled || !global.m_bVisible || !pObject->IsFocusable()) return false;
    CDisplayObject* pRoot = m_focusRoot.Get();
    if (pRoot == nullptr || pRoot == pObject) return true;
    // With a focus root set, only the root and what lies below it qualify. The type test guards
    // the cast: a root that is no container admits only itself.
    return CTypedObject::IsA(pRoot, CDisplayObjectContainer::GetStaticType()) &&
           static_cast<CDisplayObjectContainer*>(pRoot)->IsSelfOrAncestorOf(pObject);
}

void CGUIManager::SetFocused(CDisplayObject* pObject, bool bBackwards) {
    if (pObject == m_focused.Get()) return;
    // A handler of the old object's "Unselected" may destroy the new one (an ancestor on its path).
    const CDisplayObjectRef next(pObject);
    // Sent while m_focused still names the old object. Whether the new one is fit is judged only
    // afterwards, since the handler may hide, disable or destroy it.
    if (CDisplayObject* pOld = m_focused.Get()) Send(pOld, E_GUI_EVENT_UNSELECTED);
    pObject = next.Get();
    // An object that cannot take the focus leaves nothing focused, and no "Selected" event
    // follows. Passing null is the way to clear the focus.
    m_focused = CanTakeFocus(pObject) ? CDisplayObjectRef(pObject) : CDisplayObjectRef();
    if (CDisplayObject* pNew = m_focused.Get()) {
        CProps props;
        props.SetBool(CRntString("SelectedBackwards"), bBackwards);
        Send(pNew, E_GUI_EVENT_SELECTED, &props);
    }
}

void CGUIManager::SetFocusRoot(CDisplayObject* pObject) {
    if (pObject == m_focusRoot.Get()) return;
    m_focusRoot = CDisplayObjectRef(pObject);
    // Removing the root lifts the limit and steps on from the current focus, even when the focused
    // object is still fit.
    if (pObject == nullptr) {
        FocusNext();
        return;
    }
    // Done before the focus changes, so the pressed object hears of its release while the old
    // focus still stands.
    if (m_pressed.IsAlive() && !CanTakeFocus(m_focused.Get())) ReleasePressed(true);
    if (m_focused.IsAlive() && !CanTakeFocus(m_focused.Get())) {
        // Clearing first makes FocusNext search from the head of the list instead of from the old
        // object. If nothing under the new root is fit, the focus stays empty.
        SetFocused(nullptr, false);
        FocusNext();
    }
}

void CGUIManager::FocusNext() { FocusStep(true); }

void CGUIManager::FocusPrevious() { FocusStep(false); }

void CGUIManager::FocusStep(bool bForwards) {
    if (m_focusables.IsEmpty()) return;
    // An object with a negative focus index stays in the list but is passed over when stepping.
    auto eligible = [this](CDisplayObject* pObject) { return pObject->GetFocusIndex() >= 0 && CanTakeFocus(pObject); };
    CFocusList::SNode* pFocusedNode = m_focused.IsAlive() ? m_focusables.Find(m_focused.Get()) : nullptr;
    if (pFocusedNode != nullptr) {
        auto next = [&](CFocusList::SNode* pNode) {
            CFocusList::SNode* pStep = bForwards ? pNode->m_pNext : pNode->m_pPrev;
            return pStep != nullptr ? pStep : (bForwards ? m_focusables.GetHead() : m_focusables.GetTail());
        };
        // Goes round the list once, past the end to the other side: with A, B, C and C focused, a
        // forward step tries A, then B. Back at the start the focus stays as it is. The return
        // straight after SetFocused matters, because its handlers may change the list and leave
        // pNode stale.
        for (CFocusList::SNode* pNode = next(pFocusedNode); pNode != pFocusedNode; pNode = next(pNode)) {
            if (!eligible(pNode->m_value)) continue;
            SetFocused(pNode->m_value, !bForwards);
            return;
        }
        return;
    }
    // Reached when nothing is focused or the focused object is not in the list: the first fit
    // object from the near end is taken.
    for (CFocusList::SNode* pNode = bForwards ? m_focusables.GetHead() : m_focusables.GetTail(); pNode != nullptr;
         pNode = bForwards ? pNode->m_pNext : pNode->m_pPrev) {
        if (!eligible(pNode->m_value)) continue;
        SetFocused(pNode->m_value, !bForwards);
        return;
    }
}

void CGUIManager::RegisterDisplayObject(CDisplayObject* pObject) {
    PROJECT_ASSERT(pObject != nullptr);
    // A second registration changes nothing, not even the position; a changed focus index needs
    // ResortDisplayObject.
    if (m_focusables.Contains(pObject)) return;
    const int32_t iIndex = pObject->GetFocusIndex();
    CFocusList::SNode* pBefore = nullptr;
    if (iIndex >= 0) {
        for (CFocusList::SNode* pNode = m_focusables.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            const int32_t iOther = pNode->m_value->GetFocusIndex();
            // Keeps the list in rising order of index with the negative ones last. Equal indices
            // keep their order of registration: into 0, 2, 2, -1 a new 2 goes before the -1, and a
            // 1 before the first 2.
            if (iOther < 0 || iOther > iIndex) {
                pBefore = pNode;
                break;
            }
        }
    }
    m_focusables.InsertBefore(pObject, pBefore);
}

void CGUIManager::UnregisterDisplayObject(CDisplayObject* pObject) {
    if (pObject == nullptr) return;  // unregistering nothing is allowed
    if (m_focused.Get() == pObject) {
        SGUIEvent event(pObject, E_GUI_EVENT_UNSELECTED, nullptr);
        // The handler is called directly instead of through Send, so the event is not dispatched.
        // Afterwards nothing is focused; no replacement is looked for here.
        pObject->OnUnselected(event);
        m_focused.Reset();
    }
    ForgetDisplayObject(pObject);
}

// The list holds plain pointers, so an object has to be removed before it is destroyed. No event
// is sent and m_focused is left alone.
void CGUIManager::ForgetDisplayObject(CDisplayObject* pObject) {
    if (m_focusRoot.Get() == pObject) m_focusRoot.Reset();
    m_focusables.Remove(pObject);
}

void CGUIManager::ResortDisplayObject(CDisplayObject* pObject) {
    // An object that was not registered stays out of the list.
    if (!m_focusables.Remove(pObject)) return;
    RegisterDisplayObject(pObject);
}

bool CGUIManager::IsLinked(CDisplayObject* pFocused, CDisplayObject* pCandidate, const CVector2D& vDirection) {
    const CRntString& sF = pFocused->GetName();
    const CRntString& sO = pCandidate->GetName();
    // This pair counts as linked in either order without a connecting child object.
    bool bLinked = (sF == CRntString("s020_mine") && sO == CRntString("s015_bellfry_chain_cinematic")) ||
                   (sO == CRntString("s020_mine") && sF == CRntString("s015_bellfry_chain_cinematic"));
    if (!bLinked) {
        const CDisplayObjectContainer* pParent = pFocused->GetParent();
        if (pParent == nullptr) return false;  // a root object links to nothing
        CRntString sOne(sF);
        sOne += "_";
        sOne += sO.CStr();
        CRntString sOther(sO);
        sOther += "_";
        sOther += sF.CStr();
        // A link is a child of the focused object's parent named after both ends: for "a" and "b"
        // either "a_b" or "b_a" will do.
        bLinked = pParent->FindChild(sOne) != nullptr || pParent->FindChild(sOther) != nullptr;
    }
    if (!bLinked) return false;
    // Tools and tests run the GUI without a game manager: no link is known.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return false;  // see above
    CBlackboard& blackboard = pManager->GetGameBlackboard();
    CRntString sToO(sO);
    sToO += "_transition";
    CRntString sToF(sF);
    sToF += "_transition";
    // The link must also be open: section "a" holds a true "b_transition", or section "b" a true
    // "a_transition". One side is enough.
    if (!SectionHoldsTrue(blackboard, sF, sToO) && !SectionHoldsTrue(blackboard, sO, sToF)) return false;
    const CVector2D p = LocalOnScreen(pFocused);
    const CVector2D q = LocalOnScreen(pCandidate);
    const CVector2D v(q.x - p.x, q.y - p.y);
    const float fLength = std::sqrt(LengthSq(v));
    // Only candidates ahead of the direction pass. Two objects at the same position have no
    // direction between them and give false, which also avoids dividing by 0.
    return fLength > 0.0f && (vDirection.x * v.x + vDirection.y * v.y) / fLength > 0.0f;
}

bool CGUIManager::FindInDirection(CDisplayObject* pCurrent, EFocusFilter eFilter, const CVector2D& vDirection,
                                  float fThreshold, CDisplayObject*& pBest, bool& bBackwards) {
    pBest = nullptr;
    bBackwards = false;
    if (pCurrent == nullptr) return false;  // nothing focused
    auto passes = [&](CDisplayObject* pObject) {
        if (pObject == pCurrent) return false;
        if (eFilter == E_FILTER_FOCUSABLE) return pObject->GetFocusIndex() >= 0 && CanTakeFocus(pObject);
        return IsLinked(pCurrent, pObject, vDirection);
    };
    const CVector2D c = Centre(pCurrent);
    float fMaxDistance = 0.0f;
    // The first pass finds the greatest distance among the candidates, which the score below needs
    // as its scale. Both passes must use the same filter.
    for (CDisplayObject* pObject : m_focusables) {
        if (!passes(pObject)) continue;
        const CVector2D o = Centre(pObject);
        fMaxDistance = std::fmax(fMaxDistance, std::sqrt(LengthSq(CVector2D(o.x - c.x, o.y - c.y))));
    }
    CDisplayObject* pScored = nullptr;
    float fBestScore = 0.0f;
    CDisplayObject* pFallback = nullptr;
    float fSmallestProjection = 0.0f;
    for (CDisplayObject* pObject : m_focusables) {
        if (!passes(pObject)) continue;
        const CVector2D o = Centre(pObject);
        const CVector2D v(o.x - c.x, o.y - c.y);
        // The distance serves twice: it turns the dot product into a cosine and lowers the score
        // of far candidates.
        const float fDistance = std::sqrt(LengthSq(v));
        // A candidate on the current centre has no direction: it can only be the fallback.
        const float fCos = fDistance > 0.0f ? (vDirection.x * v.x + vDirection.y * v.y) / fDistance : -2.0f;
        // The score weighs nearness and aim. With a threshold of 0.1 and a greatest distance of
        // 200, a candidate 200 straight ahead scores 0.6 * 1 = 0.6, and one at 100 with a cosine
        // of 0.55 scores 0.8 * 0.5 = 0.4, so the far one wins.
        if (fCos > fThreshold) {
            const float fScore =
                std::fmax(0.0f, 1.0f - fDistance / (2.5f * fMaxDistance)) * (fCos - fThreshold) / (1.0f - fThreshold);
            // The strict comparison lets the earlier object in the list win a tie.
            if (pScored == nullptr || fScore > fBestScore) {
                pScored = pObject;
                fBestScore = fScore;
            }
        } else {
            // Nothing ahead makes the search wrap round: the object lying furthest back along the
            // direction is kept. Moving right with others at x = 100 and 300 picks the one at 100.
            const float fProjection = vDirection.x * o.x + vDirection.y * o.y;
            if (pFallback == nullptr || fProjection < fSmallestProjection) {
                pFallback = pObject;
                fSmallestProjection = fProjection;
            }
        }
    }
    if (pScored != nullptr) {
        pBest = pScored;
        // Mostly left or up counts as backwards: (-0.8, 0.6) adds up to -0.2 and gives true. For
        // the fallback the flag stays false.
        bBackwards = vDirection.x + vDirection.y < 0.0f;
        return true;
    }
    pBest = pFallback;
    return pBest != nullptr;
}

// Simpler than FindInDirection: the nearest candidate within the angle wins, with no score and no
// wrap-round, and the result is null if none fits. Whether a candidate can take the focus is left
// to the caller.
CDisplayObject* CGUIManager::FindNearestInDirection(const base::global::CRntVector<CDisplayObject*>& candidates,
                                                    CDisplayObject* pFrom, const CVector2D& vDirection,
                                                    float fTolerance) {
    PROJECT_ASSERT(pFrom != nullptr);
    const CVector2D c = Centre(pFrom);
    CDisplayObject* pBest = nullptr;
    float fBestDistance = 0.0f;
    for (CDisplayObject* pObject : candidates) {
        if (pObject == pFrom) continue;
        const CVector2D o = Centre(pObject);
        const CVector2D v(o.x - c.x, o.y - c.y);
        const float fDistance = std::sqrt(LengthSq(v));
        // A candidate on the centre has no direction.
        if (!(fDistance > 0.0f)) continue;
        // fTolerance is a cosine as well: 0 accepts everything ahead, 0.5 only what lies within 60
        // degrees.
        if ((vDirection.x * v.x + vDirection.y * v.y) / fDistance <= fTolerance) continue;
        if (pBest == nullptr || fDistance < fBestDistance) {
            pBest = pObject;
            fBestDistance = fDistance;
        }
    }
    return pBest;
}

// ---- Drag and drop

CVector2D CGUIManager::PointerToParentSpace(CDisplayObject* pObject, const CVector2D& vPoint) {
    const SDisplayTransform& own = pObject->GetGlobals().m_transform;
    // The shift by half the scale is the same at the start of a drag and at each update, so it
    // cancels out as long as the scale does not change.
    CVector2D r(vPoint.x - 0.5f * own.m_fScaleX, vPoint.y - 0.5f * own.m_fScaleY);
    if (CDisplayObjectContainer* pParent = pObject->GetParent()) {
        const SDisplayTransform& parent = pParent->GetGlobals().m_transform;
        // Undoes the parent's placement: a shifted x of 209 with the parent at 9 and a scale of 2
        // gives 100. A parent scaled to 0 gives 0 instead of a division by 0. Without a parent the
        // point stays in screen space.
        r = CVector2D(parent.m_fScaleX != 0.0f ? (r.x - parent.m_fX) / parent.m_fScaleX : 0.0f,
                      parent.m_fScaleY != 0.0f ? (r.y - parent.m_fY) / parent.m_fScaleY : 0.0f);
    }
    return r;
}

void CGUIManager::StartDragNDrop(const CVector2D& vPointer, CDisplayObject* pObject) {
    // The drag in progress ends first; its end handlers may destroy the object.
    const CDisplayObjectRef object(pObject);
    EndDragNDrop();
    pObject = object.Get();
    if (pObject == nullptr) return;  // ending the last drag destroyed the object
    CProps answer;
    SGUIEvent ask(pObject, E_GUI_EVENT_GET_DRAG_N_DROP, &answer);
    // The object itself is asked whether it can be dragged. No answer counts as no, and the
    // handler may have destroyed the object, so the ref is tested before the answer.
    pObject->HandleEvent(ask);
    bool bCan = false;
    if (!object.IsAlive() || !answer.GetBool(CRntString("CanDragNDrop"), bCan, false) || !bCan) return;
    m_bDragging = true;
    const CVector2D l = LocalOnScreen(pObject);
    const CVector2D p = PointerToParentSpace(pObject, vPointer);
    // Keeps the grabbed point under the pointer: an object at 50 grabbed at 60 gives -10, so a
    // pointer at 80 later puts it at 70.
    m_vDragOffset = CVector2D(l.x - p.x, l.y - p.y);
    m_pressed = object;
    // Sent last, when the flag, the offset and m_pressed are all set, so a handler sees a complete
    // drag.
    Send(pObject, E_GUI_EVENT_ON_START_DRAG_N_DROP);
}

void CGUIManager::UpdateDragNDrop(const CVector2D& vPointer) {
    CDisplayObject* pObject = m_pressed.Get();
    // A drag ends by itself when its object is destroyed or no longer allows dragging.
    if (pObject == nullptr || !pObject->IsDragDropEnabled()) {
        EndDragNDrop();
        return;
    }
    if (pObject->GetParent() != nullptr) {
        const CVector2D p = PointerToParentSpace(pObject, vPointer);
        pObject->SetPos(CVector2D(p.x + m_vDragOffset.x, p.y + m_vDragOffset.y));
    }
    if (m_pressed.IsAlive()) Send(pObject, E_GUI_EVENT_ON_UPDATE_DRAG_N_DROP);
}

void CGUIManager::EndDragNDrop() {
    // Outside a drag nothing happens, so a press that never became a drag keeps its m_pressed.
    if (!m_bDragging) return;
    // The event goes out before the state is cleared, so handlers can still see which object was
    // dragged. If the object is gone, only the state is cleared.
    if (CDisplayObject* pObject = m_pressed.Get()) Send(pObject, E_GUI_EVENT_ON_END_DRAG_N_DROP);
    m_pressed.Reset();
    m_bDragging = false;
}

void CGUIManager::ReleasePressed(bool bSendEvent) {
    CDisplayObject* pObject = m_pressed.Get();
    // Cleared before the event is sent, the other way round from EndDragNDrop, so a handler
    // already finds nothing pressed.
    m_pressed.Reset();
    if (pObject != nullptr && bSendEvent) Send(pObject, E_GUI_EVENT_TOUCH_UNPRESSED);
}

}  // namespace GUI
