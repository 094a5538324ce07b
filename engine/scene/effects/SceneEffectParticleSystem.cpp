// Placement, stepping and culling of CSceneEffectParticleSystem.
#include "engine/scene/effects/SceneEffectParticleSystem.h"

#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "engine/scene/items/TSceneItemCache.h"
#include "engine/spatial/Sphere.h"

using base::math::CVector3D;
using engine::render::CRenderEffectParticleSystem;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

namespace {

// Drives a particle render effect from a scene item's transform. Setting the resource fixes the
// step period and the culling rule; each transform update then places the effect and advances it
// in whole steps, carrying spare time over in m_fStepTime. m_pOwnedItem and m_pRenderItem point to
// the same object, the first for ownership and drawing, the second for particle calls, and the
// second stays null when the item is of another kind. A pending jump, set at the start and on
// showing, makes the next update take the new place without spreading the move.
engine::render::IRenderEffectParticleSystem* AsParticleEffect(IRenderItem* pItem) {
    // No render item when its allocation failed, or one of another kind.
    if (pItem == nullptr) return nullptr;
    return static_cast<CRenderEffectParticleSystem*>(pItem->GetInterface("CRenderEffectParticleSystem"));
}

}  // namespace

CSceneEffectParticleSystem::CSceneEffectParticleSystem() {
    AddInterface("CSceneEffectParticleSystem", static_cast<CSceneEffectParticleSystem*>(this));
}

// An item of another kind is still owned and freed, but every particle call is then skipped.
CSceneEffectParticleSystem::CSceneEffectParticleSystem(IRenderItem* pRenderItem) : CSceneEffectParticleSystem() {
    m_pOwnedItem = pRenderItem;
    m_pRenderItem = AsParticleEffect(pRenderItem);
}

CSceneEffectParticleSystem::~CSceneEffectParticleSystem() {
    // No render effect when its allocation failed; here and below the effect then shows nothing.
    if (m_pOwnedItem == nullptr) return;
    m_pOwnedItem->ReleaseGfxItem();
    base::mem::Delete(m_pOwnedItem);
}

void CSceneEffectParticleSystem::OnResourceSet() {
    // Made once: a later resource loads into the same render effect, and one handed to the
    // constructor is kept.
    if (m_pOwnedItem == nullptr) {
        m_pOwnedItem = engine::render::CRenderSystem::CreateRenderEffectParticleSystem();
        m_pRenderItem = AsParticleEffect(m_pOwnedItem);
    }
    if (m_pRenderItem == nullptr) return;
    m_pRenderItem->LoadResource(m_pResource);
    m_fPeriod = m_pRenderItem->GetStepTime();
    // An endless emitter may be culled; a one-shot system never is.
    SetCullingEnabled(!m_pRenderItem->IsFinite());
    engine::spatial::CSphere sphere;
    m_pRenderItem->GetBoundingSphere(sphere);
    SetBoundingSphere(sphere);
    SetPosition(sphere.GetCenter());
}

void CSceneEffectParticleSystem::SetEmitting(bool bEmitting) {
    CSceneEffect::SetEmitting(bEmitting);
    if (m_pRenderItem != nullptr) m_pRenderItem->SetEmitting(bEmitting);
}

void CSceneEffectParticleSystem::Restart() {
    if (m_pRenderItem != nullptr) m_pRenderItem->Restart();
}

// Needs a non-null m_pRenderItem, which the caller checks. The update of 0 applies the transform
// without letting time pass.
void CSceneEffectParticleSystem::PlaceRenderItem(const CVector3D& p) {
    m_pRenderItem->SetPosition(p);
    m_pRenderItem->Update(0.0f);
    m_sphere.SetCenter(p);
    WriteRecordSphere();
}

void CSceneEffectParticleSystem::OnTransformUpdated(float fTime) {
    const float dt = ScaleTime(fTime);
    // Life and fade run on even for a hidden effect; only the placing and stepping below are
    // skipped, and no step time piles up meanwhile.
    UpdateEffect(dt, true);
    if (m_pRenderItem == nullptr || !(m_bJumpPending || (IsVisible() && IsInView()))) return;

    CVector3D p, r;
    GetWorldPosition(p);
    GetWorldRotation(r);
    // Where the emitter stood after the last frame. A jump starts at p itself, so the distance is
    // 0 and nothing is spread.
    const CVector3D q = m_bJumpPending ? p : m_pRenderItem->GetPosition();
    const float d = (p - q).Length();
    const bool bLerp = m_pRenderItem->GetLerpPosition() && d > kMinLerpDistance && d < kMaxLerpDistance;
    m_pRenderItem->SetRotation(r);
    if (!bLerp) {
        // q was read before this call moves the emitter, so p - q is still the whole move. A move
        // of 0.06 with a period of 0.01 and a dt of 0.03 gives a velocity of 0.02.
        PlaceRenderItem(p);
        // The move per step; a frame of no time moves nothing.
        m_pRenderItem->SetVelocity(dt > 0.0f ? (p - q) * (m_fPeriod / dt) : CVector3D());
    }

    m_fStepTime += dt;
    const float total = m_fStepTime;
    CVector3D previous = q;
    auto step = [&]() {
        if (bLerp) {
            // With 5 ms left over, a frame of 30 ms and a period of 10 ms, total is 35 and the
            // three steps land at 10/35, 20/35 and 30/35 of the way. The rest of the move is made
            // up next frame, which starts from the emitter's actual position.
            const CVector3D at = q + (p - q) * ((total - m_fStepTime) / total);
            PlaceRenderItem(at);
            m_pRenderItem->SetVelocity(at - previous);
            previous = at;
        }
        // Without simulation the steps still use up their time, so no backlog has to be caught up
        // later.
        if (m_bSimulate) m_pRenderItem->Advance();
    };
    if (m_fPeriod > 0.0f) {
        while (m_fStepTime > m_fPeriod) {
            // Taken off before the step, because the step derives its share of the way from the
            // time already used.
            m_fStepTime -= m_fPeriod;
            step();
        }
    } else if (m_fStepTime > 0.0f) {
        // A period of 0 would step without end: one step takes the whole frame.
        m_fStepTime = 0.0f;
        step();
    }

    if (m_bHideWhenDead && !IsActive()) SetVisible(false);
    if (m_pCacheRecord != nullptr) m_pCacheRecord->m_pRenderItem = m_pOwnedItem;
    m_bJumpPending = false;
}

void CSceneEffectParticleSystem::SetVisible(bool bVisible) {
    // Asks for the old state, so the base class must be told last; showing an effect that is
    // already visible changes nothing here.
    if (bVisible && !IsVisible()) {
        m_bJumpPending = true;
        m_bHideWhenDead = false;
        if (m_pRenderItem != nullptr) {
            CVector3D p;
            m_pRenderItem->SetPosition(GetWorldPosition(p));
        }
    }
    CSceneItem::SetVisible(bVisible);
}

void CSceneEffectParticleSystem::Deactivate() {
    if (m_pOwnedItem != nullptr) m_pOwnedItem->ReleaseGfxItem();
}

void CSceneEffectParticleSystem::SetInView(bool bInView) {
    bool bSimulate = true;
    bool bShown = true;
    if (!(bInView && IsActive())) {
        // Finite systems keep simulating out of view.
        bSimulate = !IsCullingEnabled();
        bShown = false;
    }
    if (m_pRenderItem != nullptr) {
        // IsInView() still gives the previous answer, as the base class is updated at the end.
        if (!IsInView() && bSimulate) {
            // Back in view: the emitter jumps instead of streaking.
            CVector3D p, r;
            m_pRenderItem->SetPosition(GetWorldPosition(p));
            m_pRenderItem->SetRotation(GetWorldRotation(r));
            m_pRenderItem->SetVelocity(CVector3D());
            m_pRenderItem->Update(0.0f);
        }
        m_bSimulate = bSimulate;
    }
    // A dead effect is stored as out of view even when the camera sees it.
    CSceneItem::SetInView(bShown);
}

bool CSceneEffectParticleSystem::IsActive() {
    return m_fLife > 0.0f && m_pRenderItem != nullptr && m_pRenderItem->IsAlive();
}

void CSceneEffectParticleSystem::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    // IsActive() implies a particle interface, and so an owned item that is not null.
    if (IsRenderable() && IsActive()) out.PushBack(m_pOwnedItem);
}

bool CSceneEffectParticleSystem::GetBoundingSphere(engine::spatial::CSphere& out) {
    out.Set(m_sphere);
    return true;
}

}  // namespace engine::scene::sceneItems
