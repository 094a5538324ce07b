// Clips, sampling and camera driving of CRenderAnimationCamera.
#include "engine/render/camera/RenderAnimationCamera.h"
#include "base/log/Assert.h"

#include <cstring>

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/camera/RenderCamera.h"
#include "graphics/camera/CameraAnimation.h"
#include "graphics/camera/CameraAnimationResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"

using base::math::CVector3D;
using qvapi::anim::CCameraAnimation;

namespace engine::render {

// Plays camera clips and feeds them to a render camera. LoadResource builds one animation per
// camera in the resource and selects the first clip; Animate and GetSample both go through Sample,
// which moves a clip's animation to the quantised frame before its values are read. The clip
// records are deleted here, while their animations are destroyed through the item manager. The
// driven camera is a plain pointer that is not released here, so it must outlive its use.
CRenderAnimationCamera::CRenderAnimationCamera() { AddInterface("CRenderAnimationCamera", this); }

// A virtual call from a destructor runs this class's own version, so the clips are gone before the
// base destructor starts.
CRenderAnimationCamera::~CRenderAnimationCamera() { ReleaseGfxItem(); }

void CRenderAnimationCamera::ReleaseGfxItem() {
    // Null is passed on to the base and adds no clips. The call ends by selecting clip 0, which
    // reads the records, so it has to come before they are deleted.
    LoadResource(nullptr);
    for (TCameraAnimInfo* pClip : m_clips) {
        if (pClip->pAnimation != nullptr) qvapi::item::CGfxItemManager::GetInstance()->Destroy(pClip->pAnimation);
        base::mem::Delete(pClip);
    }
    m_clips.Resize(0);
    // Sample, FindClip, SelectClip and GetClip check indexes against this count and not the list,
    // so the two must drop to 0 together.
    m_uClipCount = 0;
}

void CRenderAnimationCamera::LoadResource(base::res::CRes* pResource) {
    CRenderAnimation::LoadResource(pResource);
    qvapi::res::CRenderRes* pRender =
        pResource != nullptr ? dynamic_cast<qvapi::res::CRenderRes*>(pResource->Query(base::res::E_RES_KIND_RENDER))
                             : nullptr;
    // A resource that is not a loaded camera animation adds no clips.
    const qvapi::res::CCameraAnimationResource* pData =
        pRender != nullptr ? qvapi::res::GetCameraAnimationResource(pRender) : nullptr;
    // With no data the loop is skipped, but the count and the selection below still run. Clips of
    // an earlier load stay in front, as new ones are appended.
    const unsigned uCount = pData != nullptr ? pData->uCameraCount : 0;
    for (unsigned i = 0; i < uCount; ++i) {
        auto* pClip = base::mem::New<TCameraAnimInfo>(base::mem::E_ALLOC_GRX);
        if (pClip == nullptr) break;
        auto* pAnimation = base::mem::New<CCameraAnimation>(base::mem::E_ALLOC_GRX);
        // When this allocation fails the clip is still added, with its name and a null animation,
        // so clip indexes keep following the resource's camera order. Sample and ReleaseGfxItem
        // test for that null.
        if (pAnimation != nullptr) {
            pAnimation->OnCreated();
            qvapi::item::CGfxItemManager::GetInstance()->Register(pAnimation);
            // Each animation holds a reference, which the manager's flush releases.
            // Attaching builds a file of one camera; the others are built by index.
            pResource->Load();
            pAnimation->SetResource(pResource);
            if (!pAnimation->IsBuilt()) pAnimation->Build(*pData, i);
            // The length is in frames: 90 frames at a rate of 30 give a duration of 3 seconds.
            pClip->fDuration = pAnimation->GetLength() / GetFrameRate();
        }
        pClip->pAnimation = pAnimation;
        qvapi::res::GetCameraName(*pData, i, pClip->name);
        // Until the list accepts the record nothing else refers to it, so a failure must undo both
        // the registered animation and the allocation.
        if (!m_clips.PushBack(pClip)) {
            if (pAnimation != nullptr) qvapi::item::CGfxItemManager::GetInstance()->Destroy(pAnimation);
            base::mem::Delete(pClip);
            break;
        }
    }
    m_uClipCount = m_clips.GetCount();
    // With an empty list this returns false and leaves the current clip and the duration as they
    // were.
    SelectClip(0);
}

CCameraAnimation* CRenderAnimationCamera::Sample(unsigned uClip, float fTime) {
    if (uClip >= m_uClipCount) return nullptr;  // no such clip
    CCameraAnimation* pAnimation = m_clips[uClip]->pAnimation;
    if (pAnimation == nullptr) return nullptr;  // a clip whose animation did not load
    // This changes the clip's one animation object, so the values read from the returned pointer
    // hold only until the same clip is sampled again at another time.
    pAnimation->Update(QuantizeFrame(GetFrameRate(), fTime));
    return pAnimation;
}

void CRenderAnimationCamera::Animate(float fTime, bool bAdvanceModels) {
    CRenderAnimation::Animate(fTime, bAdvanceModels);
    // The base step above has run in either case; a camera outside rig mode keeps its own
    // placement.
    if (m_pCamera == nullptr || !m_pCamera->IsRigMode()) return;
    const CCameraAnimation* pAnimation = Sample(m_uCurrentClip, fTime);
    if (pAnimation == nullptr) return;  // nothing to sample
    // These values take effect in the camera's Update, which turns the offsets into a position and
    // a direction, so Animate has to run before that Update to show in the same frame.
    m_pCamera->SetRigEyeOffset(pAnimation->GetPosition());
    m_pCamera->SetRigTargetOffset(pAnimation->GetAimPoint());
    m_pCamera->SetRigRoll(pAnimation->GetRoll());
    m_pCamera->SetRigFov(pAnimation->GetFieldOfView());
}

void CRenderAnimationCamera::GetSample(unsigned uClip, float fTime, CVector3D& vEye, CVector3D& vTarget, float& fRoll,
                                       float& fFov) {
    const CCameraAnimation* pAnimation = Sample(uClip, fTime);
    if (pAnimation == nullptr) return;  // nothing to sample: the outputs stay
    vEye = pAnimation->GetPosition();
    vTarget = pAnimation->GetAimPoint();
    fRoll = pAnimation->GetRoll();
    fFov = pAnimation->GetFieldOfView();
}

void CRenderAnimationCamera::SetCamera(IRenderItem* pItem) {
    void* p = pItem != nullptr ? pItem->GetInterface("CRenderCamera") : nullptr;
    // The cast from an untyped pointer relies on CRenderCamera registering itself under this very
    // name. A null item, or one without that interface, leaves the previous camera in place.
    if (p != nullptr) m_pCamera = static_cast<CRenderCamera*>(p);
}

int CRenderAnimationCamera::FindClip(const char* pName) {
    PROJECT_ASSERT(pName != nullptr);
    const size_t uLength = std::strlen(pName);
    for (unsigned i = 0; i < m_uClipCount; ++i) {
        const base::global::CStrId& name = m_clips[i]->name;
        // Comparing lengths first keeps memcmp within both strings and stops "cam" from matching
        // "cam2".
        if (static_cast<size_t>(name.GetLength()) == uLength && std::memcmp(name.CStr(), pName, uLength) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CRenderAnimationCamera::SelectClip(unsigned uIndex) {
    if (uIndex >= m_uClipCount) return false;
    m_uCurrentClip = uIndex;
    // The base keeps the duration, so it has to change together with the current clip.
    SetDuration(m_clips[uIndex]->fDuration);
    return true;
}

const TCameraAnimInfo* CRenderAnimationCamera::GetClip(unsigned uIndex) const {
    return uIndex < m_uClipCount ? m_clips.GetData()[uIndex] : nullptr;
}

}  // namespace engine::render
