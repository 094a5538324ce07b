// CGameManager: the ring of floating number labels.
#include "game/flow/GameManager.h"

#include <cstdio>

#include "engine/facade/Engine.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/FadeFX.h"
#include "gui/core/Stage.h"
#include "gui/widgets/Label.h"
#include "services/settings/Settings.h"

using base::global::CRntString;

namespace {

// Seconds before its end at which a label starts to fade.
constexpr float kLabelFadeTime = 0.5f;
// Depth of a label: distance along the view times these.
constexpr float kLabelDepthScale = 0.000625f * 0.5f;

}  // namespace

void CGameManager::UpdateLabels(float fDt) {
    if (m_iFirstLabel == m_iLabelEnd) return;
    // Expiring labels move m_iFirstLabel; the walk keeps its own bounds.
    const int32_t iFirst = m_iFirstLabel;
    const int32_t iEnd = m_iLabelEnd;
    if (iFirst < iEnd) {
        for (int32_t i = iFirst; i < iEnd; ++i) UpdateLabel(i, fDt);
        return;
    }
    for (int32_t i = iFirst; i < kNumLabels; ++i) UpdateLabel(i, fDt);
    for (int32_t i = 0; i < iEnd; ++i) UpdateLabel(i, fDt);
}

void CGameManager::UpdateLabel(int32_t iSlot, float fDt) {
    if (iSlot < 0 || iSlot >= kNumLabels) return;
    SFloatingLabel& label = m_Labels[iSlot];
    const float fOldTimeLeft = label.fTimeLeft;
    label.fTimeLeft -= fDt;
    if (label.fTimeLeft > 0.0f) {
        label.vPosition += label.vVelocity * fDt;
        // The GUI made no display for it, or destroyed it (its shut-down runs first).
        GUI::CLabel* pLabel = static_cast<GUI::CLabel*>(label.display.Get());
        if (pLabel == nullptr) return;  // see above
        char szText[64];
        std::snprintf(szText, sizeof(szText), "%.0f", static_cast<double>(label.fValue));
        int iX = 0;
        int iY = 0;
        CEngine::GetInstance()->WorldToScreen(label.vPosition, iX, iY);
        const float fWidth = g_iScreenWidth > 0 ? static_cast<float>(g_iScreenWidth) : 1.0f;
        const float fHeight = g_iScreenHeight > 0 ? static_cast<float>(g_iScreenHeight) : 1.0f;
        pLabel->SetText(CRntString(szText));
        pLabel->SetPos(base::math::CVector2D(static_cast<float>(iX) / fWidth, static_cast<float>(iY) / fHeight));
        base::math::CVector3D vCamera;
        base::math::CVector3D vView;
        if (GetCameraView(vCamera, vView)) pLabel->SetDepth(vView.Dot(label.vPosition - vCamera) * kLabelDepthScale);
        // The fade runs from the label's colour at the next update over the seconds left.
        if (fOldTimeLeft > kLabelFadeTime && label.fTimeLeft <= kLabelFadeTime)
            pLabel->GetFadeFX()->Start(label.fTimeLeft);
        return;
    }
    ReleaseLabel(label);
    m_iFirstLabel = iSlot + 1 >= kNumLabels ? 0 : iSlot + 1;
}

void CGameManager::ReleaseLabel(SFloatingLabel& label) {
    // A free slot, no display made, or one the GUI destroyed already.
    GUI::CDisplayObject* pDisplay = label.display.Get();
    label.display.Reset();
    if (pDisplay != nullptr) GUI::CGUIManager::DestroyDisplayObject(pDisplay);
}

GUI::CDisplayObjectRef CGameManager::CreateNumberLabel(const char* szName) {
    GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    GUI::CDisplayObjectContainer* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    if (pRoot == nullptr) return GUI::CDisplayObjectRef();  // tools and tests without a GUI
    GUI::CLabel* pLabel = GUI::CLabel::Create(szName);
    if (pLabel == nullptr) return GUI::CDisplayObjectRef();  // creation refused
    if (const GUI::CStage* pStage = pGui->FindStage("Up")) pLabel->SetStage(pStage->GetSceneSlot());
    // It fades to transparent, its colour kept.
    pLabel->SetFadeColor(engine::spatial::CColor(-1.0f, -1.0f, -1.0f, 0.0f));
    if (!pRoot->AddChild(pLabel)) {
        GUI::CGUIManager::DestroyDisplayObject(pLabel);
        return GUI::CDisplayObjectRef();
    }
    return GUI::CDisplayObjectRef(pLabel);
}
