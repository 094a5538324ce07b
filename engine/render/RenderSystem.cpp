// The render system's frame state, display modes and settle countdown.
#include "engine/render/RenderSystem.h"

#include <cmath>

#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"

namespace engine::render {

namespace windx9 = qvapi::windx9;

void ComputeGameArea(uint32_t uWidth, uint32_t uHeight, uint32_t& uAreaWidth, uint32_t& uAreaHeight) {
    const float fWidth = static_cast<float>(uWidth);
    const float fHeight = static_cast<float>(uHeight);
    if (fHeight < 0.6f * fWidth) {
        uAreaWidth = static_cast<uint32_t>(fHeight * 1.6666666f);
        uAreaHeight = uHeight;
    } else {
        uAreaWidth = uWidth;
        uAreaHeight = static_cast<uint32_t>(fWidth * 0.6f);
    }
}

bool ChooseDisplayMode(const SDisplaySize* pModes, uint32_t uCount, SDisplayRequest& request) {
    bool bChosen = false;
    float fBest = 0.0f;
    SDisplaySize chosen;
    for (uint32_t i = 0; i < uCount && pModes != nullptr; ++i) {
        const SDisplaySize& mode = pModes[i];
        if (bChosen && mode.uWidth > 1280 && mode.uHeight > 720) break;
        if (mode.uHeight == 0) continue;  // no ratio
        const float fDistance =
            std::fabs(1.7777778f - static_cast<float>(mode.uWidth) / static_cast<float>(mode.uHeight));
        if (!bChosen || fDistance <= fBest) {
            bChosen = true;
            fBest = fDistance;
            chosen = mode;
        }
    }
    if (!bChosen) return false;
    request.uWidth = chosen.uWidth;
    request.uHeight = chosen.uHeight;
    request.bFullScreen = true;
    return true;
}

CRenderSystem::CRenderSystem() : m_params(37, true, base::mem::E_ALLOC_RNTHASH) {}

CRenderSystem::~CRenderSystem() = default;

bool CRenderSystem::CheckDevice() {
    const bool bUsable = windx9::CheckDeviceState();
    if (!m_bDeviceLost && !bUsable) {
        m_bDeviceLost = true;
        m_uSettleCountdown = kSettleFrames;
    } else if (m_bDeviceLost && bUsable) {
        m_bDeviceLost = false;
        m_uSettleCountdown = kSettleFrames;
    }
    return bUsable;
}

void CRenderSystem::EndFrame() {
    // The countdown runs in every frame, not only while lost: otherwise
    // settling would never end after a recovery or a resize.
    if (m_uSettleCountdown > 0) --m_uSettleCountdown;
}

void CRenderSystem::OnResized() {
    m_bDeviceLost = false;
    m_uSettleCountdown = kSettleFrames;
}

void CRenderSystem::SetClearFlags(bool bColor, bool bDepth) {
    m_bClearColor = bColor;
    m_bClearDepth = bDepth;
}

void CRenderSystem::SetClearColor(float fRed, float fGreen, float fBlue) {
    const auto toByte = [](float f) { return static_cast<uint32_t>(static_cast<uint8_t>(f * 255.0f)); };
    m_uClearColor = (toByte(fRed) << 24) | (toByte(fGreen) << 16) | (toByte(fBlue) << 8) | 0xFFu;
}

uint32_t CRenderSystem::GetClearBits() const {
    if (!m_bClearColor && !m_bClearDepth && m_uStencilClear == 0) return 0;
    return (m_bClearColor ? 1u : 0u) | (m_bClearDepth ? 2u : 0u) | (m_bClearStencil ? 4u : 0u);
}

void CRenderSystem::Clear() {
    const uint32_t uBits = GetClearBits();
    if (uBits == 0) return;
    windx9::SetClearDepth(m_fClearDepth);
    windx9::SetClearColor(m_uClearColor);
    windx9::SetClearStencil(m_uStencilClear);
    windx9::ClearTarget((uBits & 1) != 0, (uBits & 2) != 0, (uBits & 4) != 0);
}

void CRenderSystem::SetRenderParam(const char* szName, float fValue) {
    if (szName == nullptr) return;
    if (auto* pElement = m_params.FindByName(szName)) {
        pElement->GetValue() = fValue;
        return;
    }
    m_params.Insert(szName, fValue);
}

bool CRenderSystem::GetRenderParam(const char* szName, float& fValue) const {
    if (szName == nullptr) return false;
    const auto* pElement = m_params.FindByName(szName);
    if (pElement == nullptr) return false;
    fValue = pElement->GetValue();
    return true;
}

bool CRenderSystem::GetEngineVersion(char* pLetter, uint32_t* pMajor, uint32_t* pMinor, uint32_t* pBuild) const {
    if (pLetter != nullptr) *pLetter = ' ';
    if (pMajor != nullptr) *pMajor = 1;
    if (pMinor != nullptr) *pMinor = 0;
    if (pBuild != nullptr) *pBuild = kEngineBuild;
    return m_bVersionFlag;
}

}  // namespace engine::render
