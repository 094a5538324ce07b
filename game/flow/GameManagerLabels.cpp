// CGameManager: the ring of floating number labels.
#include "game/flow/GameManager.h"

#include <cstdio>

#include "app/settings/Settings.h"
#include "engine/facade/Engine.h"
#include "gui/SGuiSeams.h"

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
        if (label.pDisplay == nullptr) return;
        char szText[64];
        std::snprintf(szText, sizeof(szText), "%.0f", static_cast<double>(label.fValue));
        int iX = 0;
        int iY = 0;
        CEngine::GetInstance()->WorldToScreen(label.vPosition, iX, iY);
        const float fWidth = g_iScreenWidth > 0 ? static_cast<float>(g_iScreenWidth) : 1.0f;
        const float fHeight = g_iScreenHeight > 0 ? static_cast<float>(g_iScreenHeight) : 1.0f;
        if (g_GuiSeams.PlaceLabel != nullptr)
            g_GuiSeams.PlaceLabel(label.pDisplay, szText, static_cast<float>(iX) / fWidth,
                                  static_cast<float>(iY) / fHeight);
        base::math::CVector3D vCamera;
        base::math::CVector3D vView;
        if (GetCameraView(vCamera, vView) && g_GuiSeams.SetLabelDepth != nullptr)
            g_GuiSeams.SetLabelDepth(label.pDisplay, vView.Dot(label.vPosition - vCamera) * kLabelDepthScale);
        if (fOldTimeLeft > kLabelFadeTime && label.fTimeLeft <= kLabelFadeTime && g_GuiSeams.FadeLabel != nullptr)
            g_GuiSeams.FadeLabel(label.pDisplay, label.fTimeLeft);
        return;
    }
    ReleaseLabel(label);
    m_iFirstLabel = iSlot + 1 >= kNumLabels ? 0 : iSlot + 1;
}

void CGameManager::ReleaseLabel(SFloatingLabel& label) {
    if (label.pDisplay == nullptr) return;
    void* pDisplay = label.pDisplay;
    label.pDisplay = nullptr;
    if (g_GuiSeams.DeleteLabel != nullptr) g_GuiSeams.DeleteLabel(pDisplay);
}
