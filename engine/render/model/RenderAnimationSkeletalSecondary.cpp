// The secondary skeletal animation player.
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"

#include "engine/render/model/RenderModel.h"
#include "engine/render/model/SkeletalAnimationGfxFactory.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"

namespace engine::render {

// Plays a skeletal animation as the secondary animation of its models. LoadResource swaps the
// animation and derives duration and frame count from its length. Animate puts the listed models
// on this player, samples the animation once for them all and marks their skeletons, so that each
// model takes up the new pose in its own Update. ReleaseGfxItem destroys whatever animation is
// left.
CRenderAnimationSkeletalSecondary::CRenderAnimationSkeletalSecondary() : m_models(10, 10, nullptr, true) {
    AddInterface("CRenderAnimationSkeletalSecondary", static_cast<CRenderAnimationSkeletalSecondary*>(this));
}

CRenderAnimationSkeletalSecondary::~CRenderAnimationSkeletalSecondary() { ReleaseGfxItem(); }

void CRenderAnimationSkeletalSecondary::ReleaseGfxItem() {
    LoadResource(nullptr);
    if (m_pAnimation != nullptr) {
        qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pAnimation);
        m_pAnimation = nullptr;
    }
}

void CRenderAnimationSkeletalSecondary::LoadResource(base::res::CRes* pResource) {
    CRenderAnimation::LoadResource(pResource);
    if (!ReplacePlayerAnimation(m_pAnimation, pResource, m_models)) return;
    const float fFrames = m_pAnimation->GetLength();
    // The length is in frames, so dividing by the frame rate gives seconds: 60 frames at 30 a
    // second last 2.
    SetDuration(fFrames / GetFrameRate());
    SetFrameCount(TruncateFrame(fFrames));
    // Models kept from an earlier animation follow the new one.
    for (uint32_t i = 0; i < m_models.GetCount(); ++i) {
        // Setting the same player again hands the model's tree the new animation pointer; models
        // on another secondary player are left alone.
        if (m_models[i]->GetSecondaryAnimation() == this) m_models[i]->SetSecondaryAnimation(this);
    }
}

int CRenderAnimationSkeletalSecondary::AddModel(IRenderItem* pItem) {
    bool bAdded = false;
    const int iIndex = AddPlayerModel(m_models, pItem, m_pAnimation, bAdded);
    return iIndex;
}

void CRenderAnimationSkeletalSecondary::Animate(float fTime, bool bAdvanceModels) {
    CRenderAnimation::Animate(fTime, bAdvanceModels);
    for (uint32_t i = 0; i < m_models.GetCount(); ++i) {
        CRenderModel* pModel = m_models[i];
        // Models already on this player are passed over, so their fade does not restart at each
        // call.
        if (pModel->GetSecondaryAnimation() == this) continue;
        if (pModel->GetCurrentAnimation() != nullptr) pModel->StartSecondaryBlend();
        pModel->SetSecondaryAnimation(this);
    }
    if (m_pAnimation != nullptr) m_pAnimation->EvaluateAll(m_fFramePosition);
    for (uint32_t i = 0; i < m_models.GetCount(); ++i) m_models[i]->ClearSkeletonFlag();
}

}  // namespace engine::render
