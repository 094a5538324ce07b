// CMinimapMark: one custom mark the player places on the minimap, a sprite
// with a short note. Its scenario creates, selects and destroys it; the mark
// keeps its note and editing state, moves while it is placed, checks that it
// overlaps no other mark, opens the text entry for the note and shows the note
// being typed in the in-game screen's note panel. Allocates nothing beyond the
// sprite's and the note's text.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector2D.h"
#include "gui/core/GUIManager.h"
#include "gui/widgets/Sprite.h"

namespace GUI {

class CMinimap;
class CMinimapScenario;

class CMinimapMark : public CSprite {
    DECLARE_TYPE(CMinimapMark, CSprite)
public:
    enum EState : int32_t {
        E_STATE_NORMAL = 0,
        E_STATE_SELECTED = 1,
        E_STATE_PLACING = 2,
        E_STATE_EDITING = 3,
        // Before the defaults are applied.
        E_STATE_NONE = 2147483647
    };

    // The bounds of the mark's centre while it is placed.
    static constexpr float kMinX = 0.535f;
    static constexpr float kMaxX = 0.879f;
    static constexpr float kMinY = 0.2389f;
    static constexpr float kMaxY = 0.5733f;
    // Screen units per second at full cursor input.
    static constexpr float kMoveSpeed = 0.15f;
    // Characters the note editor admits.
    static constexpr int32_t kMaxNoteLength = 127;
    // The sort key override of a selected or moving mark.
    static constexpr int32_t kSelectedSortKey = -5000;
    static constexpr const char* kNotePanel = "Content.Minimap.NoteTextPanel";

    CMinimapMark() = default;
    ~CMinimapMark() override = default;

    // ---- Overrides
    // Sprite defaults, no velocity or press; placing left; then state 0.
    void SetDefaults() override;
    // The owner forgotten, then the sprite's release.
    void OnRelease() override;
    // The placing step in state 2; the velocity cleared; the display object's update.
    void Update(float fDt) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    void OnActivated(SGUIEvent& event) override;
    void OnActivateReleased(SGUIEvent& event) override;
    void OnCancel(SGUIEvent& event) override;
    // The mark's handler connections, when the event was handed on by the scenario.
    void OnX(SGUIEvent& event) override;
    void OnY(SGUIEvent& event) override;

    // ---- States
    // Leaves the current state and enters the new one; nothing when it is current.
    void ChangeState(int32_t iState);
    // State 2 only: a new mark is destroyed through the minimap's current
    // scenario (the mark is gone then); an older one goes back to where placing
    // began (when bRestore) and is selected again.
    void CancelPlacing(bool bRestore);
    // Whether no other child of the parent is hit at the mark's centre.
    bool IsPlaceFree();
    // Starts editing the note: the note panel, state 3, the text entry.
    void EditText();

    // ---- Reading and setting
    int32_t GetMarkerState() const { return m_iState; }
    bool IsNew() const { return m_bIsNew; }
    void SetNew(bool bNew) { m_bIsNew = bNew; }
    const base::global::CRntString& GetNote() const { return m_sNote; }
    void SetNote(const base::global::CRntString& sNote) { m_sNote = sNote; }
    void SetMoveVelocity(const base::math::CVector2D& vVelocity) { m_vMoveVelocity = vVelocity; }
    const base::math::CVector2D& GetStoredPosition() const { return m_vStoredPosition; }
    // The scenario whose marks layer holds the mark (weakly: null once it went).
    void SetOwner(CMinimapScenario* pOwner);
    CMinimapScenario* GetOwner() const;
    // The owner's minimap, or null.
    CMinimap* GetMinimap() const;
    // The resolved position in the layer plus half the scaled size.
    base::math::CVector2D GetLocalCentre() const;
    // The id the text entry's callback finds the editing mark by.
    uint32_t GetKeyboardId() const { return m_uKeyboardId; }

    // The text entry's callback: a live update while typing, else the end.
    static void OnKeyboardText(uint32_t uUserValue, const char* szText);

private:
    void LeaveState(int32_t iState);
    void EnterState(int32_t iState);
    // The placing step: the centre moved by the velocity within the bounds.
    void UpdatePlacing(float fDt);
    // The item of the name unless it is the current one.
    void ShowItem(const char* szItem);
    void ApplyColour();
    void ApplySortKeyOverride(int32_t iKey);
    // The live text in the note panel's label, the caret at its end.
    void OnTextChanged(const char* szText);
    // The note accepted (a text) or the edit cancelled (null).
    void OnEditFinished(const char* szText);
    // The owning minimap's profile data marked changed (none: nothing).
    void MarkProfileDirty();

    bool m_bIsNew = true;
    base::math::CVector2D m_vStoredPosition;
    base::global::CRntString m_sNote;
    int32_t m_iState = E_STATE_NONE;
    base::math::CVector2D m_vMoveVelocity;
    bool m_bActivatePressed = false;
    CDisplayObjectRef m_owner;
    uint32_t m_uKeyboardId = 0;
};

}  // namespace GUI
