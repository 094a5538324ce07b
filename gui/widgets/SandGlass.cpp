// CSandGlass: the frames of the sand, the half turn and its ticking sound.
#include "gui/widgets/SandGlass.h"

#include <cmath>
#include <numbers>

#include "base/global/WeakPtr.h"
#include "base/math/FloatToInt.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "gui/core/SpriteSheetItem.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Runs a two-phase cycle from Update: the running phase turns elapsed time into a frame index, and
// the last frame hands over to the turning phase, which raises the angle to half a turn and then
// hands back. Time, phase and current frame are the state the two phases share. The pivot is
// centred before either phase acts, so the turn goes round the middle of the sprite.
DEFINE_TYPE(CSandGlass) {}

namespace {

// Compared with a squared distance, so a pivot within 0.01 of the centre is left alone.
constexpr float kPivotThreshold = 0.0001f;
constexpr float kTurnVolume = 0.8f;
constexpr float kFastTurnVolume = 1.0f;
constexpr float kBlinkTime = 0.4f;

}  // namespace

void CSandGlass::SetDefaults() {
    CSprite::SetDefaults();
    m_fFramesPerSecond = 8.0f;
    m_fPlaySpeedRatio = 1.0f;
    m_fTime = 0.0f;
    // -1 matches no frame index, so the first running update sets a texture.
    m_iCurrentFrame = -1;
    m_bUpdateInPause = false;
    m_iPhase = E_PHASE_RUNNING;
    m_iSoundIndex = 0;
}

bool CSandGlass::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (!(sName == "UpdateInPause")) return CSprite::SetBoolProperty(sName, bValue);
    m_bUpdateInPause = bValue;
    return true;
}

bool CSandGlass::SetFloatProperty(const CRntString& sName, float fValue) {
    if (!(sName == "PlaySpeedRatio")) return CSprite::SetFloatProperty(sName, fValue);
    m_fPlaySpeedRatio = fValue;
    return true;
}

void CSandGlass::Update(float fDt) {
    CDisplayObject::Update(fDt);
    // Returning here or in pause leaves time and angle as they are; the cycle resumes where it
    // stopped.
    if (!GetGlobals().m_bEnabled) return;
    if (!m_bUpdateInPause) {
        const CGameManager* pManager = CGameManager::GetInstancePtr();
        if (pManager != nullptr && pManager->IsGameModePaused()) return;
    }
    CentrePivot();
    SDisplayTransform& t = m_local.m_transform;
    if (m_iPhase == E_PHASE_TURNING) {
        // At ratio 1 the half turn takes about 3.14 / 7 = 0.45 seconds, at ratio 2 half of that.
        float fAngle = t.m_fAngle + m_fPlaySpeedRatio * kTurnSpeed * fDt;
        if (fAngle > std::numbers::pi_v<float>) {
            fAngle = std::numbers::pi_v<float>;
            m_iPhase = E_PHASE_RUNNING;
            m_iCurrentFrame = -1;
            m_fTime = 0.0f;
        }
        SetAngle(fAngle);
        return;
    }
    // The finished turn left the angle at pi; upright again and the first frame come in the same
    // update, so the swap is not seen.
    SetAngle(0.0f);
    CSpriteSheetItem* pItem = GetSpriteSheetItem();
    if (pItem == nullptr) return;  // no item set yet
    const int32_t iCount = static_cast<int32_t>(pItem->GetFrameCount());
    if (iCount <= 0) return;
    m_fTime += m_fPlaySpeedRatio * fDt;
    // A negative ratio runs the clock backwards: the glass holds its first frame.
    const float fFrame = std::max(m_fTime * m_fFramesPerSecond, 0.0f);
    // The limit is tested as a float, before the conversion, so a large time cannot give an index
    // past the item. With 10 frames at 8 per second, 0.5 s gives frame 4, and 1.125 s or more
    // gives frame 9.
    const int32_t iFrame = fFrame >= static_cast<float>(iCount - 1) ? iCount - 1 : base::math::TruncToInt32(fFrame);
    if (iFrame != m_iCurrentFrame) {
        m_iCurrentFrame = iFrame;
        SetTextureFrame(pItem->GetFrame(static_cast<uint32_t>(iFrame)));
    }
    if (iFrame + 1 >= iCount) StartTurn();
}

void CSandGlass::CentrePivot() {
    SDisplayTransform& t = m_local.m_transform;
    const float fDx = t.m_fSizeX / 2.0f - t.m_fPivotX;
    const float fDy = t.m_fSizeY / 2.0f - t.m_fPivotY;
    if (fDx * fDx + fDy * fDy <= kPivotThreshold) return;
    SDisplayTransform identity;
    // Read before the pivot changes, then moved by the same offset. For size 100 x 60, pivot (0,
    // 0) and position (20, 10), the pivot becomes (50, 30) and the position (70, 40).
    const CVector2D vPosition = SDisplayTransform::Resolve(t, identity);
    t.m_fPivotX += fDx;
    t.m_fPivotY += fDy;
    MarkDirty();
    SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                CVector2D(vPosition.x + fDx, vPosition.y + fDy));
}

void CSandGlass::StartTurn() {
    m_iPhase = E_PHASE_TURNING;
    float fVolume = kTurnVolume;
    if (m_fPlaySpeedRatio > kFastRatio) {
        fVolume = kFastTurnVolume;
        StartBlink(engine::spatial::CColor(1.0f, 0.0f, 0.0f, 1.0f), kBlinkTime, kBlinkTime);
    }
    // The sound plays on; its reference is not kept.
    base::global::CWeakPtr<sound::ISoundActor> played;
    GetSoundService().PlaySound(played, 0, kTickSounds[m_iSoundIndex], fVolume, 1.0f, false, 0.0f);
    // Flips between 0 and 1, the two indices of kTickSounds.
    m_iSoundIndex = 1 - m_iSoundIndex;
}

}  // namespace GUI
