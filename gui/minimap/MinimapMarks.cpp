// CMinimap: the custom marks kept in the profile blackboard, and the pad's cursor.
#include <cmath>
#include <cstring>

#include "base/log/Log.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/input/SPadEvent.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "gui/core/DisplayTransform.h"
#include "gui/core/GUIManager.h"
#include "gui/core/GUIPadEvents.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapMark.h"
#include "gui/minimap/MinimapScenario.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

namespace {

// Turns each scenario's custom marks into small binary records and back, one blackboard section
// per scenario, and turns pad events into cursor movement. Saving and loading share one record
// layout: two floats for the position, then the note's bytes. WriteCustomMarkRecord produces it
// and LoadCustomMarks takes it apart, so a change to one needs the same change in the other. Both
// directions replace what was there before: a load empties the mark layers first, and a save
// removes the old section first. Cursor movement works only in edit mode with a current scenario.
constexpr const char* kMarksSuffix = "_custom_marks";
// The record's position: two floats.
constexpr uint32_t kRecordHead = 8;
// The pad's dead zone and the factor that brings the range above it back to 0..1.
constexpr float kDeadZone = 0.3f;
constexpr float kDeadZoneScale = 1.4285715f;

// The suffix keeps the marks apart from any section that uses the plain scenario name, as
// CMinimapScenario's own state does. Loading and saving both get the name here, so they stay in
// step.
CRntString MarksSection(const CMinimapScenario* pScenario) {
    CRntString sName = pScenario->GetName();
    sName += kMarksSuffix;
    return sName;
}

}  // namespace

int32_t CMinimap::GetNumCustomMarks() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return 0;  // tools and tests run without a game manager
    // Looked up with Find and not created, so asking for the count leaves the profile unchanged;
    // without the section the count stays 0.
    const auto* pElement = pManager->GetProfileBlackboard().GetSections().Find(CRntString("Minimap"));
    int32_t iCount = 0;
    if (pElement != nullptr && pElement->m_value != nullptr)
        pElement->m_value->GetInt(CRntString("NumCustomMarks"), iCount);
    return iCount;
}

void CMinimap::WriteCustomMarkRecord(float fX, float fY, const CRntString& sNote,
                                     base::global::CRntVector<uint8_t>& record) {
    const uint32_t uText = static_cast<uint32_t>(sNote.GetLength());
    // Rounds the size up to a multiple of four: a 5-byte note gives 8 + 5 = 13, stored as 16
    // bytes. A 4-byte note gives exactly 12, with no zero after the text, so a reader must go by
    // the record's size and not look for a terminator.
    const uint32_t uSize = (kRecordHead + uText + 3u) & ~3u;
    PROJECT_GUARD(record.Resize(uSize), "minimap");
    // The buffer is reused from mark to mark, so it is zeroed to keep bytes of an earlier note out
    // of the padding.
    std::memset(record.GetData(), 0, uSize);
    std::memcpy(record.GetData(), &fX, 4);
    std::memcpy(record.GetData() + 4, &fY, 4);
    if (uText > 0) std::memcpy(record.GetData() + kRecordHead, sNote.CStr(), uText);
}

void CMinimap::LoadCustomMarks(CBlackboard& profile) {
    for (auto* e = m_Scenarios.GetHead(); e != nullptr; e = e->GetNext()) {
        CMinimapScenario* pScenario = e->m_value;
        // The counter and the layer are reset even for a scenario with no stored section, so marks
        // of a previously loaded profile do not stay behind.
        pScenario->ResetCustomMarkCounter();
        if (CDisplayObjectContainer* pLayer = pScenario->GetCustomMarksLayer()) pLayer->DestroyChildren();
        const auto* pElement = profile.GetSections().Find(MarksSection(pScenario));
        CBlackboard::CSection* pSection = pElement != nullptr ? pElement->m_value : nullptr;
        if (pSection == nullptr || pSection->GetProps() == nullptr) continue;
        for (auto* p = pSection->GetProps()->GetNameTable().GetHead(); p != nullptr; p = p->m_pNext) {
            // Mark records are the custom-typed entries; everything else in the section, and the
            // "ID" entry, is passed over.
            if (p->m_value.m_iType != 'c' || p->m_sKey == "ID") continue;
            SCustomData data;
            // A record too short for its position is skipped.
            if (!pSection->GetCustom(p->m_sKey, data) || data.m_uSize < kRecordHead) {
                LOG_DEBUG("minimap", "custom mark '%s' of %u bytes skipped", p->m_sKey.CStr(), data.m_uSize);
                continue;
            }
            float fX = 0.0f;
            float fY = 0.0f;
            // Copied byte by byte because the record is a plain byte buffer with no promise of
            // float alignment.
            std::memcpy(&fX, data.m_pData, 4);
            std::memcpy(&fY, data.m_pData + 4, 4);
            // One byte more than the longest note and zero-filled, so the text is terminated even
            // when the copy below is cut at kMaxNoteBytes.
            char acNote[kMaxNoteBytes + 1] = {};
            const uint32_t uText = data.m_uSize - kRecordHead;
            std::memcpy(acNote, data.m_pData + kRecordHead, uText < kMaxNoteBytes ? uText : kMaxNoteBytes);
            CMinimapMark* pMark = pScenario->CreateCustomMark(false);
            if (pMark == nullptr) continue;
            pMark->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                               CVector2D(fX, fY));
            pMark->SetNote(CRntString(acNote));
            pMark->SetSpriteSheetItem(CRntString("Note"));
            pMark->SetNew(false);
        }
    }
}

void CMinimap::SaveCustomMarks(CBlackboard& profile) {
    // Leaves before the dirty flag is cleared, so the marks still count as unsaved.
    if (profile.m_bReadOnly) return;
    base::global::CRntVector<uint8_t> record;
    for (auto* e = m_Scenarios.GetHead(); e != nullptr; e = e->GetNext()) {
        CMinimapScenario* pScenario = e->m_value;
        const CRntString sSection = MarksSection(pScenario);
        // Dropping the whole section first is what removes marks deleted since the last save; the
        // loop below only adds the ones still in the layer.
        if (auto* pOld = profile.GetSections().Find(sSection)) profile.RemoveSection(pOld);
        const CDisplayObjectContainer* pLayer = pScenario->GetCustomMarksLayer();
        if (pLayer == nullptr) continue;
        for (CDisplayObject* pChild : pLayer->GetChildren()) {
            if (!CTypedObject::IsA(pChild, CMinimapMark::GetStaticType())) continue;
            // The resolved position is stored, not the anchors, which is why loading can place
            // each mark with absolute anchors.
            const CVector2D p = SDisplayTransform::ResolveOnScreen(pChild->GetLocal().m_transform);
            WriteCustomMarkRecord(p.x, p.y, static_cast<CMinimapMark*>(pChild)->GetNote(), record);
            profile.SetCustom(sSection, pChild->GetName(), record.GetCount(), record.GetData());
        }
    }
    m_bProfileDataDirty = false;
}

void CMinimap::OnPadInput(const SGUIPadEvents& events) {
    PROJECT_ASSERT(events.m_pObserver != nullptr);
    if (!m_bEditMode || m_pCurrentScenario == nullptr) return;  // not editing, or outside any mapped room
    float fX = 0.0f;
    float fY = 0.0f;
    const SPadObserverData& observer = *events.m_pObserver;
    // Later events overwrite earlier ones on the same axis, so a held direction button listed
    // after the stick wins. The vertical axis is negated to match the buttons, where up is -1.
    for (int32_t i = 0; i < observer.m_iEventCount && i < SPadObserverData::kMaxEvents; ++i) {
        const SPadEvent& event = observer.m_aEvents[i];
        if (event.m_uButton == CGUIManager::kAxisLeftX) fX = event.m_fValue;
        else if (event.m_uButton == CGUIManager::kAxisLeftY) fY = -event.m_fValue;
        else if (event.m_iKind == E_PAD_EVENT_HELD && event.m_uButton == CGUIManager::kButtonRight) fX = 1.0f;
        else if (event.m_iKind == E_PAD_EVENT_HELD && event.m_uButton == CGUIManager::kButtonLeft) fX = -1.0f;
        else if (event.m_iKind == E_PAD_EVENT_HELD && event.m_uButton == CGUIManager::kButtonUp) fY = -1.0f;
        else if (event.m_iKind == E_PAD_EVENT_HELD && event.m_uButton == CGUIManager::kButtonDown) fY = 1.0f;
    }
    const float fLength = std::sqrt(fX * fX + fY * fY);
    // Written as a negated test so that a NaN length also leaves here; it also keeps zero out of
    // the division below.
    if (!(fLength > kDeadZone)) return;
    // Scales the vector's length and keeps its direction. A stick at (0.65, 0) has length 0.65, so
    // (0.65 - 0.3) * 1.4285715 = 0.5 and the cursor gets (0.5, 0). Movement therefore starts from
    // 0 at the dead zone's edge instead of jumping to 0.3.
    const float fFactor = (fLength - kDeadZone) * kDeadZoneScale / fLength;
    m_pCurrentScenario->MoveCursor(CVector2D(fX * fFactor, fY * fFactor));
}

}  // namespace GUI
