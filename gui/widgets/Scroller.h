// CScroller: a button that slides between a start and an end point and
// scrolls another display object, its controlled object, by a percent from 0
// to 1. It moves when the controlled object scrolls, when it is dragged,
// when a script sets or steps its percent and, while it processes input,
// with the pad's right stick. Holds the controlled object weakly; the object
// holds it back weakly. Allocates nothing beyond the button's parts.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector2D.h"
#include "game/core/input/SPadObserverData.h"
#include "gui/widgets/Button.h"

namespace GUI {

class CScroller : public CButton {
    DECLARE_TYPE(CScroller, CButton)
public:
    // The pad input the scroller reads: the right stick's vertical axis.
    static constexpr uint32_t kObservedInput = 16777216;
    // Percent changes and segment lengths up to this count as none.
    static constexpr float kEpsilon = 0.00000012f;

    CScroller() = default;
    ~CScroller() override = default;

    // ---- Overrides
    // The button's, then start and end (0, 0), percent 0, focus index -1,
    // focusable, drag and drop enabled.
    void SetDefaults() override;
    // The origin becomes the local position.
    void OnInit() override;
    // The pad is no longer observed (its queue dropped); the container's release.
    void OnRelease() override;
    // The container's update, then the stick while enabled, on a stage and processing input.
    void Update(float fDt) override;
    // Placed at origin + start + percent (end - start), then the container's redraw.
    void Redraw() override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    bool SetFloatProperty(const base::global::CRntString& sName, float fValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // The point projected on the segment, clamped, becomes the percent (notifying).
    void SetPos(const base::math::CVector2D& vPoint) override;
    // The button's; at the target the pad is observed while enabled and processing input.
    void OnEnabled(SGUIEvent& event) override;
    void OnDisabled(SGUIEvent& event) override;
    // Dragging is enabled exactly while the skin state is not "Disabled".
    void OnStateChanged(const base::global::CRntString& sPrevious, const base::global::CRntString& sCurrent) override;

    // ---- Scrolling
    using CButton::SetScrollPct;
    // A percent that differs by more than kEpsilon is clamped to 0..1 and
    // stored, the controlled object told when notifying; then UpdateActivation.
    virtual void SetScrollPct(float fPercent, bool bNotify);
    // The new object (null: none) takes this scroller as its own and gets the
    // current percent; the old one forgets it.
    void SetControlledDisplayObject(CDisplayObject* pObject);
    // Inactive when the controlled object has scroll steps (if it was disabled), else disabled.
    void UpdateActivation();
    // Registers the pad observer ("CScroller:" + path) or unregisters it and empties its queue.
    void ObservePad(bool bOn);
    // The last queued right-stick value moves the percent (stick up: back).
    void ProcessPadEvents(float fDt);

    // ---- Reading
    float GetScrollPercent() const { return m_fPercent; }
    CDisplayObject* GetControlledDisplayObject() const;
    const base::math::CVector2D& GetStartPoint() const { return m_vStart; }
    const base::math::CVector2D& GetEndPoint() const { return m_vEnd; }
    const base::math::CVector2D& GetOrigin() const { return m_vOrigin; }
    float GetSpeed() const { return m_fSpeed; }
    bool IsProcessingInput() const { return m_bProcessInput; }
    bool IsObservingPad() const { return m_bObserving; }
    SPadObserverData& GetPadObserver() { return m_padObserver; }

private:
    // Observes the pad exactly while globally enabled and processing input.
    void RefreshPadObservation();
    // The scroll steps of the controlled object; 0 without one.
    int32_t GetControlledSteps() const;

    base::math::CVector2D m_vStart;
    base::math::CVector2D m_vEnd;
    base::math::CVector2D m_vOrigin;
    float m_fSpeed = 10.0f;
    float m_fPercent = 0.0f;
    bool m_bProcessInput = false;
    bool m_bObserving = false;
    SPadObserverData m_padObserver{"Scroller", kObservedInput};
    base::global::CWeakPtr<CTypedObject> m_controlled;
};

}  // namespace GUI
