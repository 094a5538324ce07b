// CButton: the push button of the GUI screens. A container with three parts
// of its own (a "Background" sprite, an "Icon" sprite and a "Label"), an
// activation state (disabled, inactive, active) and a pressed flag, shown
// through the states of its skin's state machine ("Disabled", "Unselected",
// "Selected", the last two with "Pressed" appended while pressed). Plays 2-D
// sounds when it is selected or activated. Allocates its three parts.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "gui/core/DisplayObjectContainer.h"

namespace GUI {

class CLabel;
class CSprite;

class CButton : public CDisplayObjectContainer {
    DECLARE_TYPE(CButton, CDisplayObjectContainer)
public:
    enum EActivationState : int32_t { E_STATE_DISABLED = 0, E_STATE_INACTIVE = 1, E_STATE_ACTIVE = 2 };

    CButton() = default;
    ~CButton() override = default;

    // ---- Overrides
    // The container's, then the visual state selected at once.
    void ApplySkinItem(CDisplayObjectDef* pDef) override;
    // The container's (which builds the parts), then focus index 1, focusable,
    // no icon, inactive, not pressed, no sounds.
    void SetDefaults() override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // An inactive button becomes active (the selected sound).
    void OnSelected(SGUIEvent& event) override;
    // An active button becomes inactive.
    void OnUnselected(SGUIEvent& event) override;
    void OnTouchPressed(SGUIEvent& event) override;
    void OnTouchUnpressed(SGUIEvent& event) override;
    // The activated sound unless disabled.
    void OnActivated(SGUIEvent& event) override;
    // The activated sound unless disabled; the click stops here in every case.
    void OnTouchClick(SGUIEvent& event) override;
    // A disabled button swallows the cancel.
    void OnCancel(SGUIEvent& event) override;
    // The container's, then the visual state.
    void OnEnabled(SGUIEvent& event) override;
    // Asked for every object: the container's search; otherwise the button
    // answers for itself alone (its parts never take the hit).
    CDisplayObject* FindObjectAt(int32_t iStage, const base::math::CVector2D& vPoint, bool bAll, bool bLastWins,
                                 int32_t iReserved) override;
    // "Background", "Icon" (enabled as the show-icon flag) and an empty "Label".
    void BuildContent() override;
    // The container's; the parts are forgotten.
    void DestroyChildren() override;
    // The container's, then the icon's enabled flag and its autosize.
    void UpdateLayout() override;

    // ---- Activation
    // A new state: focusable follows it (when tied), the visual state follows.
    void SetActivationState(int32_t iState);
    // The skin state of the activation state and the pressed flag, entered at
    // once or at the next update.
    void UpdateVisualState(bool bApplyAtOnce);
    // The name of that skin state.
    base::global::CRntString GetVisualStateName() const;
    // "Disabled", "Inactive" or "Active".
    static const char* GetActivationStateName(int32_t iState);

    // ---- Reading
    int32_t GetActivationState() const { return m_iActivationState; }
    bool IsPressed() const { return m_bPressed; }
    bool IsShowingIcon() const { return m_bShowIcon; }
    bool IsFocusableFollowingState() const { return m_bFocusableFollowsState; }
    // Rows of a list take the focus themselves: their buttons' focusability stays as set.
    void SetFocusableFollowsState(bool bFollows) { m_bFocusableFollowsState = bFollows; }
    CSprite* GetBackground() const { return m_pBackground; }
    CSprite* GetIcon() const { return m_pIcon; }
    CLabel* GetLabel() const { return m_pLabel; }
    const base::global::CRntString& GetActivatedSound() const { return m_sActivatedSound; }
    const base::global::CRntString& GetSelectedSound() const { return m_sSelectedSound; }

protected:
    // A 2-D sound of category 0 at volume and pitch 1, not looped; nothing for an empty name.
    static void PlaySound(const base::global::CRntString& sName);

    // The parts, owned by the child list.
    CSprite* m_pBackground = nullptr;
    CSprite* m_pIcon = nullptr;
    CLabel* m_pLabel = nullptr;
    bool m_bFocusableFollowsState = true;
    bool m_bShowIcon = false;
    int32_t m_iActivationState = E_STATE_INACTIVE;
    bool m_bPressed = false;
    base::global::CRntString m_sActivatedSound;
    base::global::CRntString m_sSelectedSound;
};

}  // namespace GUI
