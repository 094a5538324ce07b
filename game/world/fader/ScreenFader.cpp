// CScreenFader: the fade item, the fade-out, the waiting fade-in and its start.
#include "game/world/fader/ScreenFader.h"

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/ScreenFade.h"
#include "engine/spatial/Color.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"

using base::math::CVector3D;
using engine::items::hud::CScreenFade;
using engine::spatial::CColor;

namespace {

// Both ends of a fade share red, green and blue and differ in alpha alone: 0 shows the scene, 1
// covers it.
CColor Clamped(const CVector3D& vColor, float fAlpha) {
    CColor color;
    color.SetClamped(vColor.x, vColor.y, vColor.z, fAlpha);
    return color;
}

}  // namespace

CScreenFader::CScreenFader() {
    CEngine* pEngine = CEngine::GetInstance();
    CScreenFade* pFade = pEngine->CreateScreenFade(&m_uFadeItemId);
    if (pFade == nullptr) {  // no scene to fade: the fader shows nothing
        m_uFadeItemId = 0;
        return;
    }
    pEngine->AddItemToSceneSlot(pFade, kSceneSlot);
    pFade->SetOrder(kRenderOrder);
}

CScreenFader::~CScreenFader() {
    base::mem::Delete(m_pPendingFadeIn);
    m_pPendingFadeIn = nullptr;
    DestroyFadeItem();
}

void CScreenFader::DestroyFadeItem() {
    if (m_uFadeItemId == 0) return;
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->DestroyItemById(m_uFadeItemId);
    // Clearing the id makes a second call do nothing, so the destructor can follow the game
    // manager's shut-down call.
    m_uFadeItemId = 0;
}

CScreenFade* CScreenFader::GetFadeItem() const {
    // No fade shown yet; at shut-down the engine may be gone.
    CEngine* pEngine = CEngine::GetInstancePtr();
    if (m_uFadeItemId == 0 || pEngine == nullptr) return nullptr;
    return static_cast<CScreenFade*>(pEngine->FindItem(m_uFadeItemId));
}

bool CScreenFader::IsLocked() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    // Without a cutscene player nothing is locked.
    return pPlayer != nullptr && pPlayer->IsSkipFadeRunning();
}

// A waiting fade-in is left alone here and still starts once its delay has passed. Without a fade
// item the input, the flag and the script callback are handled all the same.
void CScreenFader::FadeOut(const CVector3D& vColor, float fTime) {
    if (IsLocked()) return;
    if (CScreenFade* pFade = GetFadeItem()) pFade->StartFade(Clamped(vColor, 0.0f), Clamped(vColor, 1.0f), fTime);

    // No player may be in play.
    if (CInputComponent* pInput = CInputComponent::Of(CGameManager::Get().GetPlayer())) {
        if (fTime > 0.0f) {
            pInput->ResetInput(fTime);
        } else {
            pInput->SetSuspendTime(fTime);
        }
    }
    m_bFadedOut = true;
    CallLuaFunction("guicallbacks.OnFadeOutStart", "f", fTime);
}

void CScreenFader::FadeIn(const CVector3D& vColor, float fDelay, float fDuration) {
    if (IsLocked()) return;
    // The new request is made before the old one is deleted, so a failed allocation loses nothing.
    // The fields are filled as colour, duration, delay, while the parameters come as colour,
    // delay, duration.
    SFadeInRequest* pRequest =
        base::mem::New<SFadeInRequest>(base::mem::E_ALLOC_LOGIC, SFadeInRequest{vColor, fDuration, fDelay});
    if (pRequest == nullptr) return;  // out of memory: the waiting request stays
    base::mem::Delete(m_pPendingFadeIn);
    m_pPendingFadeIn = pRequest;
    m_fElapsed = 0.0f;
}

void CScreenFader::Update(float fElapsed) {
    if (m_pPendingFadeIn == nullptr) return;  // no fade-in waiting
    m_fElapsed += fElapsed;
    // The delay must be exceeded, not just reached: a delay of 0 starts the fade-in at the first
    // Update with a positive step. The duration is passed by value, so it outlives the request
    // that StartFadeIn frees.
    if (m_fElapsed > m_pPendingFadeIn->m_fDelay) StartFadeIn(*m_pPendingFadeIn, m_pPendingFadeIn->m_fDuration);
}

void CScreenFader::StartFadeIn(const SFadeInRequest& request, float fDuration) {
    // The colour is copied first, since the request may be the waiting one, which is deleted below
    // while the fade still needs its colour.
    const CVector3D vColor = request.m_vColor;
    m_fElapsed = 0.0f;
    if (&request == m_pPendingFadeIn) {
        base::mem::Delete(m_pPendingFadeIn);
        m_pPendingFadeIn = nullptr;
    }
    if (CScreenFade* pFade = GetFadeItem()) pFade->StartFade(Clamped(vColor, 1.0f), Clamped(vColor, 0.0f), fDuration);
    m_bFadedOut = false;
}
