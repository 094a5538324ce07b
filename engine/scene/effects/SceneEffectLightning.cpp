// End points and per-frame update of CSceneEffectLightning.
#include "engine/scene/effects/SceneEffectLightning.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/RenderEffectLightning.h"
#include "engine/scene/items/ItemPlacement.h"
#include "engine/spatial/Sphere.h"

using base::math::CVector3D;
using engine::render::CRenderEffectLightning;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

// Spans a bolt between this item and a separate end node. Each update runs on scaled time: the
// effect's clock and the end node go first, then both world positions are handed to the render
// effect, which advances and returns its bounds. The end node is a member, so it shares the item's
// scene and lifetime, though it can be attached elsewhere in the scene.
CSceneEffectLightning::CSceneEffectLightning()
    : CSceneEffectLightning(engine::render::CRenderSystem::CreateRenderEffectLightning()) {}

CSceneEffectLightning::CSceneEffectLightning(IRenderItem* pRenderEffect) : m_pItem(pRenderEffect) {
    AddInterface("CSceneEffectLightning", static_cast<CSceneEffectLightning*>(this));
    if (pRenderEffect != nullptr) {
        m_pEffect = static_cast<CRenderEffectLightning*>(pRenderEffect->GetInterface("CRenderEffectLightning"));
    }
    m_endNode.Activate();
}

CSceneEffectLightning::~CSceneEffectLightning() {
    // The node dies with this object, so its links to parent and children must be cut first. This
    // stands before the null test below because the node exists even without a render effect.
    engine::items::DetachSceneNode(&m_endNode);
    engine::items::DetachSceneChildren(&m_endNode);
    m_endNode.Deactivate();
    // No render effect when its allocation failed; here and below the effect then shows nothing.
    if (m_pItem == nullptr) return;
    m_pItem->ReleaseGfxItem();
    base::mem::Delete(m_pItem);
}

void CSceneEffectLightning::OnResourceSet() {
    if (m_pEffect == nullptr) return;
    m_pEffect->LoadResource(m_pResource);
    engine::spatial::CSphere sphere;
    m_pEffect->GetBoundingSphere(sphere);
    // These bounds serve until the first update replaces them with those of the placed bolt.
    SetBoundingSphere(sphere);
}

void CSceneEffectLightning::Deactivate() {
    if (m_pItem != nullptr) m_pItem->ReleaseGfxItem();
}

void CSceneEffectLightning::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pItem != nullptr) out.PushBack(m_pItem);
}

bool CSceneEffectLightning::GetBoundingSphere(engine::spatial::CSphere& out) {
    // This is the sphere stored by the last load or update; the render effect is not asked again.
    out = m_sphere;
    return true;
}

void CSceneEffectLightning::SetScene(engine::scene::CScene* pScene) {
    CSceneItem::SetScene(pScene);
    m_endNode.SetScene(pScene);
}

void CSceneEffectLightning::ClearScene() {
    CSceneItem::ClearScene();
    m_endNode.ClearScene();
}

// Visibility is not tested, so the end points and the bolt stay current while hidden.
void CSceneEffectLightning::OnTransformUpdated(float fTime) {
    const float dt = ScaleTime(fTime);
    UpdateEffect(dt, true);
    // The end node must be updated before its world position is read, or the bolt would trail it
    // by a frame. It also runs without a render effect, so the node still follows its own
    // movement.
    m_endNode.Update(dt);
    if (m_pEffect == nullptr) return;
    CVector3D p;
    m_pEffect->SetEndPoint(0, m_endNode.GetWorldPosition(p));
    m_pEffect->SetEndPoint(1, GetWorldPosition(p));
    m_pEffect->Update(dt);
    engine::spatial::CSphere sphere;
    // The bounds depend on the end points just set, so they are fetched after Update.
    m_pEffect->GetBoundingSphere(sphere);
    m_sphere.Set(sphere);
    SyncCacheRecord();
}

}  // namespace engine::scene::sceneItems
