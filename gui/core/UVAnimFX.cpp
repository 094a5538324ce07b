// CUVAnimFX: the texture-frame animation of a sprite.
#include "gui/core/UVAnimFX.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/math/FloatToInt.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/widgets/Sprite.h"

namespace GUI {

// Play fixes the rate and start time, and each Update advances the clock, converts it to a frame
// index and copies that frame into the sprite when the index has changed. The item is fetched from
// the sprite on every update, so a swapped item takes effect while playing.
CUVAnimFX::CUVAnimFX(CDisplayObject* pObject)
    : m_pSprite(CTypedObject::IsA(pObject, CSprite::GetStaticType()) ? static_cast<CSprite*>(pObject) : nullptr) {
    PROJECT_ASSERT(pObject != nullptr);
}

void CUVAnimFX::Play(bool bLoop, float fStartTime, float fFramesPerSecond) {
    m_bLoop = bLoop;
    m_fFramesPerSecond = fFramesPerSecond;
    m_bPlaying = true;
    m_fTime = fStartTime;
    // No frame counts as shown yet, so the next update writes one even if the index is 0.
    m_iCurrentFrame = -1;
    // Frames per second not above 0 give no run length, and an object that is
    // no sprite has no frames: nothing plays.
    if (fFramesPerSecond <= 0.0f || m_pSprite == nullptr) {
        m_bPlaying = false;
        return;
    }
    // 8 frames at 4 per second run for 2 seconds, so a start time of 5 becomes 1.
    const CSpriteSheetItem* pItem = m_pSprite != nullptr ? m_pSprite->GetSpriteSheetItem() : nullptr;
    if (fStartTime > 0.0f && pItem != nullptr && pItem->GetFrameCount() > 0)
        m_fTime = std::fmod(fStartTime, static_cast<float>(pItem->GetFrameCount()) / fFramesPerSecond);
}

void CUVAnimFX::Update(float fDt) {
    if (!m_bPlaying || m_pSprite == nullptr) return;  // stopped, or no sprite to move
    const CSpriteSheetItem* pItem = m_pSprite->GetSpriteSheetItem();
    // Without frames the clock stands still but playing goes on once an item with frames is there.
    if (pItem == nullptr || pItem->GetFrameCount() == 0) return;
    const int32_t n = static_cast<int32_t>(pItem->GetFrameCount());
    m_fTime += m_fSpeed * fDt;
    int32_t iIndex = base::math::TruncToInt32(m_fTime * m_fFramesPerSecond);
    // Time past the end shows the last frame.
    if (iIndex != 0 && iIndex >= n - 1) iIndex = n - 1;
    if (iIndex < 0) iIndex = 0;
    if (m_iCurrentFrame < 0 || m_iCurrentFrame != iIndex) {
        m_iCurrentFrame = iIndex;
        m_pSprite->SetTextureFrame(pItem->GetFrame(static_cast<uint32_t>(iIndex)));
    }
    const float fRun = static_cast<float>(n) / m_fFramesPerSecond;
    if (m_fTime >= fRun) {
        // The surplus is kept for an even pace: 2.1 in a run of 2 goes on at 0.1.
        if (m_bLoop) m_fTime -= fRun;
        else m_bPlaying = false;
    }
}

}  // namespace GUI
