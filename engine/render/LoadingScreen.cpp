// The loading screen's state, its thread body and one loading frame.
#include "engine/render/LoadingScreen.h"

#include "engine/render/RenderSystem.h"
#include "graphics/d3d9/DeviceContext.h"
#include "platform/win32/Clock.h"
#include "window/FrameTimer.h"

namespace engine::render {

namespace windx9 = qvapi::windx9;

using Guard = std::lock_guard<std::recursive_mutex>;

CLoadingScreen::~CLoadingScreen() { Stop(); }

CLoadingScreen& CLoadingScreen::Get() {
    static CLoadingScreen s_screen;
    return s_screen;
}

bool CLoadingScreen::Start() {
    if (IsThreadStarted()) return true;
    m_bRunning.store(true);
    m_wake.Reset();
    m_uThreadFrames.store(0);
    if (!StartWorkerThread(&m_worker, &CLoadingScreen::Job, "LoadingScreenThread", -1)) {
        m_bRunning.store(false);
        StopWorkerThread(&m_worker);
        return false;
    }
    m_worker.m_uUserValue = reinterpret_cast<uintptr_t>(this);
    // The worker runs its job once per wake: this one runs the body, which loops until Stop.
    m_worker.m_pWakeEvent->Set();
    return true;
}

void CLoadingScreen::Stop() {
    if (!IsThreadStarted()) return;
    m_bRunning.store(false);
    m_wake.Set();
    // The body ends once it sees the running flag clear (also in the middle
    // of showing); after a stop callback ended it the done event is set already.
    m_worker.m_pDoneEvent->WaitFor(kStopWaitMs);
    StopWorkerThread(&m_worker);
    m_wake.Reset();
}

void CLoadingScreen::Job(SWorkerThread* pWorker) {
    auto* pScreen = reinterpret_cast<CLoadingScreen*>(pWorker->m_uUserValue);
    if (pScreen != nullptr) pScreen->ThreadBody();
}

void CLoadingScreen::ThreadBody() {
    while (m_bRunning.load()) {
        m_wake.Wait();
        // The running flag too: a stop while the screen shows must end the loop.
        while (m_bRunning.load() && m_bLoading.load()) {
            const bool bStop = RunFrame();
            m_uThreadFrames.fetch_add(1);
            if (bStop) return;
            win32::Sleep(kFramePeriodMs);
        }
    }
}

void CLoadingScreen::Show(bool bOn) {
    {
        Guard guard(m_lock);
        if (m_bLoading.load() == bOn) return;
        m_fPulse = 0.0f;
        m_bLoading.store(bOn);
        m_fPulseSpeed = kPulseSpeed;
        m_fLoadingTime = 0.0f;
    }
    if (bOn) m_wake.Set();
}

float CLoadingScreen::GetLoadingTime() {
    Guard guard(m_lock);
    return m_fLoadingTime;
}

float CLoadingScreen::GetLoadingPulse() {
    Guard guard(m_lock);
    return m_fPulse;
}

float CLoadingScreen::GetPulseSpeed() {
    Guard guard(m_lock);
    return m_fPulseSpeed;
}

void CLoadingScreen::SetDrawCallback(TDrawCallback pfnDraw) {
    Guard guard(m_lock);
    m_pfnDraw = pfnDraw;
}

CLoadingScreen::TDrawCallback CLoadingScreen::GetDrawCallback() {
    Guard guard(m_lock);
    return m_pfnDraw;
}

void CLoadingScreen::SetStopCallback(TStopCallback pfnStop) {
    Guard guard(m_lock);
    m_pfnStop = pfnStop;
}

CLoadingScreen::TStopCallback CLoadingScreen::GetStopCallback() {
    Guard guard(m_lock);
    return m_pfnStop;
}

bool CLoadingScreen::RunFrame() {
    // Device lock first, then the loading lock, for the whole frame.
    Guard device(windx9::GetResourceLock());
    Guard guard(m_lock);

    // The loading thread may draw while the render system is being shut down.
    CRenderSystem* pSystem = CRenderSystem::GetInstancePtr();
    if (pSystem != nullptr) {
        pSystem->SetClearFlags(true, true);
        pSystem->SetClearColor(0.0f, 0.0f, 0.0f);
        pSystem->SetClearDepth(1.0f);
        pSystem->BeginPass({0, 0, windx9::GetScreenWidth(), windx9::GetScreenHeight(), 0.0f, 1.0f});
        pSystem->Clear();
        pSystem->EndPass();
    }
    if (m_pfnDraw != nullptr) m_pfnDraw();
    if (pSystem != nullptr) pSystem->EndLoadingFrame();

    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    float fStep = 0.0f;
    if (pTimer != nullptr) {
        pTimer->TickLoading(1.0f);
        fStep = pTimer->GetStep();
    }
    m_fPulse += m_fPulseSpeed * fStep;
    if (m_fPulse > 1.0f) {
        m_fPulse = 1.0f;
        m_fPulseSpeed = -m_fPulseSpeed;
    } else if (m_fPulse < 0.0f) {
        m_fPulse = 0.0f;
        m_fPulseSpeed = -m_fPulseSpeed;
    }
    m_fLoadingTime += kTimePerFrame;
    return m_pfnStop != nullptr && m_pfnStop();
}

}  // namespace engine::render
