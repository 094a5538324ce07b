// CMinimapScenario: the custom marks of a scenario: made, found a free spot,
// destroyed, selected and stepped through by the cursor.
#include <cmath>
#include <cstdio>

#include "base/log/Log.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/DisplayTransform.h"
#include "gui/core/GUIEvent.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapMark.h"
#include "gui/minimap/MinimapScenario.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

namespace {

// Keeps the custom marks in a room's marks layer and holds one of them as the selection. Creation
// runs the mark script, parents the result and centres it on a start point; an interactive mark is
// also moved to a free spot, counted in the profile, reported to Lua and left in the placing
// state. Cursor input drives a mark that is being placed or edited, and otherwise steps the
// selection to a neighbour. State changes and Lua callbacks can destroy marks, which is why the
// selection is a ref and several pointers are fetched again after such calls.
constexpr float kPi = 3.14159265358979f;
// Marks whose centres lie closer than this overlap (0.01 x 2.1).
constexpr float kOccupiedDistance = 0.021f;
// Radii are multiples of 0.021, so 11 x 0.021 = 0.231 is the last ring within this limit. The
// candidate limit below ends a search sooner, in the seventh ring.
constexpr float kLargestRing = 0.25f;
constexpr int32_t kMostCandidates = 100;
// Cursor steps between marks: the least time between two, and the inputs that count.
constexpr float kStepTime = 0.2f;
// Both are squared lengths: input longer than about 0.21 counts as held, and longer than 0.3 makes
// a step. An input of 0.25 makes no step, yet it keeps the wait in force.
constexpr float kHeldInputSq = 0.045f;
constexpr float kStepInputSq = 0.09f;
constexpr float kDirectionTolerance = 0.3f;

// The type test must come before the static_cast, since layers and script results hold plain
// display objects.
CMinimapMark* AsMark(CDisplayObject* pObject) {
    return CTypedObject::IsA(pObject, CMinimapMark::GetStaticType()) ? static_cast<CMinimapMark*>(pObject) : nullptr;
}

// Adds half the scaled size to the resolved position: x 0.40 with size 0.10 and scale 0.5 gives
// 0.425. CreateCustomMark subtracts the same half when it places a mark.
CVector2D CentreOf(const CDisplayObject* pObject) {
    const SDisplayTransform& t = pObject->GetLocal().m_transform;
    const CVector2D p = SDisplayTransform::ResolveOnScreen(t);
    return CVector2D(p.x + 0.5f * t.m_fSizeX * t.m_fScaleX, p.y + 0.5f * t.m_fSizeY * t.m_fScaleY);
}

// Where the number of marks is kept in the profile.
const CRntString& MinimapSection() {
    static const CRntString s_section("Minimap");
    return s_section;
}
const CRntString& NumMarksKey() {
    static const CRntString s_key("NumCustomMarks");
    return s_key;
}

}  // namespace

// Resolves the ref on each call, so callers must test for null and should not keep the pointer
// across a state change or a Lua call.
CMinimapMark* CMinimapScenario::GetSelectedMark() const { return AsMark(m_selectedMark.Get()); }

// ---- Events, handed on to the selected mark

void CMinimapScenario::OnActivated(SGUIEvent& event) {
    // With no mark selected the event stops here; the other handlers do the same.
    if (CMinimapMark* pMark = GetSelectedMark()) pMark->OnActivated(event);
}

void CMinimapScenario::OnActivateReleased(SGUIEvent& event) {
    if (CMinimapMark* pMark = GetSelectedMark()) pMark->OnActivateReleased(event);
}

void CMinimapScenario::OnCancel(SGUIEvent& event) {
    if (CMinimapMark* pMark = GetSelectedMark()) pMark->OnCancel(event);
}

void CMinimapScenario::OnX(SGUIEvent& event) {
    if (CMinimapMark* pMark = GetSelectedMark()) pMark->OnX(event);
}

void CMinimapScenario::OnY(SGUIEvent& event) {
    if (CMinimapMark* pMark = GetSelectedMark()) pMark->OnY(event);
}

// ---- Making and destroying

CMinimapMark* CMinimapScenario::CreateCustomMark(bool bInteractive) {
    // Returns null if there is no layer, the script makes no mark or parenting fails. An
    // interactive mark can also come back null when a script destroys it during selection.
    CDisplayObjectContainer* pLayer = GetCustomMarksLayer();
    if (pLayer == nullptr) return nullptr;  // the layer is built with the room
    char acName[256];
    std::snprintf(acName, sizeof(acName), "CustomMark_%s_%d", GetName().CStr(), m_iCustomMarkCounter);
    // The counter moves on even if creation fails below, so the next attempt gets another name.
    // DestroyCustomMark looks marks up by name and relies on names differing.
    ++m_iCustomMarkCounter;
    CDisplayObjectRef made = CGUIManager::GetInstance()->CreateScriptComponent(kMarkScript, acName);
    CMinimapMark* pMark = AsMark(made.Get());
    if (pMark == nullptr) {
        // The script made nothing, or something that is no mark.
        LOG_DEBUG("minimap", "'%s' made no minimap mark", kMarkScript);
        CGUIManager::DestroyDisplayObject(made.Get());
        return nullptr;
    }
    pMark->SetOwner(this);
    // A mark that cannot join the layer is destroyed at once, or it would live on where no lookup
    // through the layer finds it.
    if (!CDisplayObjectContainer::SetParent(pMark, pLayer)) {
        CGUIManager::DestroyDisplayObject(pMark);
        return nullptr;
    }
    pMark->Update(0.0f);

    // The middle of the map area in screen coordinates, kept only until one of the two branches
    // below replaces or converts it.
    CVector2D vPoint((kAreaMinX + kAreaMaxX) / 2.0f, (kAreaMinY + kAreaMaxY) / 2.0f);
    const CScenario* pGameScenario = CGameManager::Get().GetScenario();
    const CMinimap* pMinimap = GetMinimap();
    CDisplayObject* pPlayer = pMinimap != nullptr && pMinimap->GetIconsLayer() != nullptr
                                  ? pMinimap->GetIconsLayer()->FindChild(CRntString("Player"))
                                  : nullptr;
    // The player's icon is the start point only when this room is the one the game is in; in
    // another room its position would mean nothing.
    if (pGameScenario != nullptr && pGameScenario->GetScenarioID() == GetName() && pPlayer != nullptr) {
        vPoint = CentreOf(pPlayer);
    } else {
        // The area's centre in this widget's space; an axis of scale 0 keeps the screen's value.
        const SDisplayTransform& global = GetGlobals().m_transform;
        const CVector2D vGlobal = SDisplayTransform::ResolveOnScreen(global);
        // Undoes origin and scale: screen 0.5 with origin 0.2 and scale 2 gives (0.5 - 0.2) / 2 =
        // 0.15. FindFreeSpot goes the other way, 0.2 + 0.15 x 2 = 0.5.
        if (global.m_fScaleX != 0.0f) vPoint.x = (vPoint.x - vGlobal.x) / global.m_fScaleX;
        if (global.m_fScaleY != 0.0f) vPoint.y = (vPoint.y - vGlobal.y) / global.m_fScaleY;
    }
    if (bInteractive) vPoint = FindFreeSpot(vPoint, pMark);
    const SDisplayTransform& t = pMark->GetLocal().m_transform;
    pMark->SetPosition(
        SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
        CVector2D(vPoint.x - 0.5f * t.m_fSizeX * t.m_fScaleX, vPoint.y - 0.5f * t.m_fSizeY * t.m_fScaleY));
    // A non-interactive mark stays at the start point, uncounted and unselected, and Lua is not
    // told of it.
    if (!bInteractive) return pMark;

    CBlackboard& profile = CGameManager::Get().GetProfileBlackboard();
    profile.SetInt(MinimapSection(), NumMarksKey(), CMinimap::GetNumCustomMarks() + 1);
    CallLuaFunction("guicallbacks.OnMinimapCustomMarkCreated", "i", CMinimap::GetNumCustomMarks());
    const CDisplayObjectRef mark(pMark);
    SelectCustomMark(pMark);
    // A script callback may have destroyed the mark.
    pMark = AsMark(mark.Get());
    // Selecting has put the mark in the selected state, so placing has to be set afterwards. While
    // it lasts, MoveCursor moves the mark and SelectNextCustomMark refuses to leave it.
    if (pMark != nullptr && pMark->GetMarkerState() != CMinimapMark::E_STATE_PLACING)
        pMark->ChangeState(CMinimapMark::E_STATE_PLACING);
    return AsMark(mark.Get());
}

bool CMinimapScenario::IsSpotOccupied(const CVector2D& vPoint, const CMinimapMark* pMark) const {
    const CDisplayObjectContainer* pLayer = GetCustomMarksLayer();
    if (pLayer == nullptr) return false;  // no layer, no mark
    for (CDisplayObject* pOther : pLayer->GetChildren()) {
        // The new mark is already in the layer during the search and would otherwise block its own
        // spot.
        if (pOther == pMark) continue;
        const CVector2D c = CentreOf(pOther);
        const float fDx = c.x - vPoint.x;
        const float fDy = c.y - vPoint.y;
        // Comparing squares saves the root: offsets 0.01 and 0.018 give 0.000424, below 0.000441,
        // so the spot is taken; 0.015 and 0.015 give 0.00045, so it is free.
        if (fDx * fDx + fDy * fDy < kOccupiedDistance * kOccupiedDistance) return true;
    }
    return false;
}

// Tries points on growing rings around vStart and returns the first that is free and inside the
// map area. If none is found it returns vStart although it is occupied, so marks may overlap but
// creation goes on.
CVector2D CMinimapScenario::FindFreeSpot(const CVector2D& vStart, const CMinimapMark* pMark) {
    if (!IsSpotOccupied(vStart, pMark)) return vStart;
    const SDisplayTransform& global = GetGlobals().m_transform;
    const CVector2D vGlobal = SDisplayTransform::ResolveOnScreen(global);
    int iWidth = 0;
    int iHeight = 0;
    // A stage without a viewport counts as square.
    float fAspect = 1.0f;
    if (CGUIManager::GetSceneSlotSize(GetGlobals().m_iStage, iWidth, iHeight) && iWidth > 0 && iHeight > 0)
        fAspect = static_cast<float>(iWidth) / static_cast<float>(iHeight);
    int32_t iTried = 0;
    for (int32_t iRing = 1; kOccupiedDistance * static_cast<float>(iRing) <= kLargestRing; ++iRing) {
        const float fRadius = kOccupiedDistance * static_cast<float>(iRing);
        // The angle shrinks as the radius grows, keeping about 0.031 of arc between points. Ring 1
        // has 5 points and ring 2 has 9.
        const float fStep = (0.01f / fRadius) * kPi;
        for (float fAngle = 0.0f; fAngle < 2.0f * kPi; fAngle += fStep) {
            // Points outside the area use up tries too, so a start near the edge tests fewer
            // usable spots.
            if (iTried++ >= kMostCandidates) return vStart;
            const CVector2D v(vStart.x + fRadius * std::cos(fAngle), vStart.y + fRadius * std::sin(fAngle) * fAspect);
            const float fScreenX = vGlobal.x + v.x * global.m_fScaleX;
            const float fScreenY = vGlobal.y + v.y * global.m_fScaleY;
            // The area test needs screen coordinates, whereas the occupancy test and the result
            // stay in the widget's space.
            if (fScreenX < kAreaMinX || fScreenX >= kAreaMaxX || fScreenY < kAreaMinY || fScreenY >= kAreaMaxY)
                continue;
            if (!IsSpotOccupied(v, pMark)) return v;
        }
    }
    return vStart;
}

// Returns 1 if a mark of that name was destroyed, otherwise 0 with the count and selection
// untouched.
int32_t CMinimapScenario::DestroyCustomMark(const CRntString& sName) {
    CDisplayObjectContainer* pLayer = GetCustomMarksLayer();
    CDisplayObject* pMark = pLayer != nullptr ? pLayer->FindChild(sName) : nullptr;
    if (pMark == nullptr) return 0;  // no mark of that name
    // Clearing the selection first makes the call at the end pick the layer's first child. If
    // another mark was selected, that call instead looks for a neighbour to its right.
    if (pMark == m_selectedMark.Get()) m_selectedMark.Reset();
    CGUIManager::DestroyDisplayObject(pMark);
    CBlackboard& profile = CGameManager::Get().GetProfileBlackboard();
    // The count never goes below none.
    const int32_t iCount = CMinimap::GetNumCustomMarks();
    profile.SetInt(MinimapSection(), NumMarksKey(), iCount > 0 ? iCount - 1 : 0);
    CallLuaFunction("guicallbacks.OnMinimapCustomMarkDestroyed", "i", CMinimap::GetNumCustomMarks());
    // The callback may have changed the layer.
    pLayer = GetCustomMarksLayer();
    if (pLayer == nullptr) return 1;  // see above
    if (pLayer->GetNumChildren() == 0)
        CallLuaFunction("guicallbacks.OnCustomMarksEditModeChanged", "s", "NoCustomMarks");
    else SelectNextCustomMark(CVector2D(1.0f, 0.0f));
    return 1;
}

// ---- Selecting

void CMinimapScenario::SelectCustomMark(CMinimapMark* pMark) {
    // Null clears the selection. The old mark returns to normal while it is still the selection,
    // and only then does the new one take over; selecting the same mark again takes it through
    // normal and back.
    const CDisplayObjectRef next(pMark);
    if (CMinimapMark* pPrevious = GetSelectedMark())
        if (pPrevious->GetMarkerState() != CMinimapMark::E_STATE_NORMAL)
            pPrevious->ChangeState(CMinimapMark::E_STATE_NORMAL);
    // The previous mark's leaving may have run scripts that destroyed the new one.
    m_selectedMark = CDisplayObjectRef(next.Get());
    pMark = GetSelectedMark();
    if (pMark != nullptr && pMark->GetMarkerState() != CMinimapMark::E_STATE_SELECTED)
        pMark->ChangeState(CMinimapMark::E_STATE_SELECTED);
}

void CMinimapScenario::SelectNextCustomMark(const CVector2D& vDirection) {
    CDisplayObjectContainer* pLayer = GetCustomMarksLayer();
    if (pLayer == nullptr || pLayer->GetNumChildren() == 0) return;
    CMinimapMark* pSelected = GetSelectedMark();
    if (pSelected == nullptr) {
        // With nothing selected there is no point to measure from, so the direction is ignored and
        // the first child is taken.
        SelectCustomMark(AsMark(pLayer->GetChildren().GetHead()->m_value));
        return;
    }
    if (pSelected->GetMarkerState() == CMinimapMark::E_STATE_PLACING) return;
    base::global::CRntVector<CDisplayObject*> candidates;
    for (CDisplayObject* pChild : pLayer->GetChildren())
        if (pChild != pSelected && AsMark(pChild) != nullptr) candidates.PushBack(pChild);
    // If no mark lies that way, the current selection stays.
    if (CDisplayObject* pFound =
            CGUIManager::FindNearestInDirection(candidates, pSelected, vDirection, kDirectionTolerance))
        SelectCustomMark(AsMark(pFound));
}

// Expects to be called repeatedly with the current input, including when it returns to zero,
// because the previous input decides whether a new push may step at once.
void CMinimapScenario::MoveCursor(const CVector2D& vInput) {
    if (CMinimapMark* pMark = GetSelectedMark()) {
        const int32_t iState = pMark->GetMarkerState();
        if (iState == CMinimapMark::E_STATE_PLACING || iState == CMinimapMark::E_STATE_EDITING) {
            pMark->SetMoveVelocity(vInput);
            return;
        }
    }
    const CFrameTimer* pTimer = CFrameTimer::GetInstancePtr();
    const float fNow = pTimer != nullptr ? pTimer->GetGameTime() : 0.0f;
    const float fPreviousSq = m_vPreviousInput.x * m_vPreviousInput.x + m_vPreviousInput.y * m_vPreviousInput.y;
    // A held input steps again only after more than 0.2 of game time. Letting go for one call
    // drops the previous input below the limit, so the next push needs no wait.
    if (fNow - m_fLastMoveTime <= kStepTime && fPreviousSq > kHeldInputSq) {
        m_vPreviousInput = vInput;
        return;
    }
    const float fInputSq = vInput.x * vInput.x + vInput.y * vInput.y;
    if (fInputSq > kStepInputSq) {
        m_fLastMoveTime = fNow;
        const float fLength = std::sqrt(fInputSq);
        // The input's length only decides whether to step; the search gets a unit vector, so (0.3,
        // 0.4) with length 0.5 becomes (0.6, 0.8).
        SelectNextCustomMark(CVector2D(vInput.x / fLength, vInput.y / fLength));
    }
    m_vPreviousInput = vInput;
}

}  // namespace GUI
