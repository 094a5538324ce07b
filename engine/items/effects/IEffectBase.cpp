// Forwards of IEffectBase to its scene effect.
#include "engine/items/effects/IEffectBase.h"

#include "base/res/Res.h"
#include "engine/scene/effects/SceneEffect.h"

namespace engine::items::effect {

// Passes effect calls to the one scene effect that the concrete handle registers here, which fills
// both the typed pointer used by the forwards and the scene item pointer returned by the getters.
// Each forward tests the typed pointer first, so with a null scene effect setters do nothing and
// queries answer false, 0 or 0.0f. OnResourceSet and OnOrderSet take no argument and push down the
// handle's current m_pResource and m_iOrder. GetResourceName alone answers from the handle's
// resource without asking the scene effect.
void IEffectBase::SetSceneEffect(engine::scene::sceneItems::CSceneEffect* pEffect) {
    m_pEffect = pEffect;
    m_pSceneItem = pEffect;
}

void IEffectBase::Init() {
    if (m_pEffect != nullptr) m_pEffect->Activate();
}

void IEffectBase::Release() {
    // The base part runs even without a scene effect, and comes first so that the item has left
    // its hierarchy before it is deactivated.
    IPlaceableItem::Release();
    if (m_pEffect != nullptr) m_pEffect->Deactivate();
}

void IEffectBase::OnResourceSet() {
    if (m_pEffect != nullptr) m_pEffect->SetResource(m_pResource);
}

void IEffectBase::OnOrderSet() {
    if (m_pEffect != nullptr) m_pEffect->SetOrder(m_iOrder);
}

void IEffectBase::SetRenderable(bool bRenderable) {
    if (m_pEffect != nullptr) m_pEffect->SetRenderable(bRenderable);
}

bool IEffectBase::IsRenderable() { return m_pEffect != nullptr && m_pEffect->IsRenderable(); }

bool IEffectBase::IsActive() { return m_pEffect != nullptr && m_pEffect->IsActive(); }

bool IEffectBase::IsEmitting() { return m_pEffect != nullptr && m_pEffect->IsEmitting(); }

void IEffectBase::SetEmitting(bool bEmitting) {
    if (m_pEffect != nullptr) m_pEffect->SetEmitting(bEmitting);
}

// The fallback 0.0f reads as a life that has run out, not as the largest float that means forever.
float IEffectBase::GetLife() { return m_pEffect != nullptr ? m_pEffect->GetLife() : 0.0f; }

void IEffectBase::SetLife(float fLife) {
    if (m_pEffect != nullptr) m_pEffect->SetLife(fLife);
}

int IEffectBase::GetSelectedPoint() { return m_pEffect != nullptr ? m_pEffect->GetSelectedPoint() : 0; }

// Handles that keep their own selection, such as CLightningEffect, override this, and their
// selection then does not reach the scene effect.
void IEffectBase::SelectPoint(int i) {
    if (m_pEffect != nullptr) m_pEffect->SelectPoint(i);
}

int IEffectBase::GetPointCount() { return m_pEffect != nullptr ? m_pEffect->GetPointCount() : 0; }

void IEffectBase::SetPointCount(int n) {
    if (m_pEffect != nullptr) m_pEffect->SetPointCount(n);
}

bool IEffectBase::GetFollowTimeScale() { return m_pEffect != nullptr && m_pEffect->GetFollowTimeScale(); }

void IEffectBase::SetFollowTimeScale(bool bFollow) {
    if (m_pEffect != nullptr) m_pEffect->SetFollowTimeScale(bFollow);
}

float IEffectBase::GetAlpha() { return m_pEffect != nullptr ? m_pEffect->GetAlpha() : 0.0f; }

void IEffectBase::SetAlpha(float fAlpha) {
    if (m_pEffect != nullptr) m_pEffect->SetAlpha(fAlpha);
}

void IEffectBase::StartFade(float fDuration, float fTarget, float fStart, bool bShowNow, bool bHideAtEnd) {
    // A negative fStart goes through unchanged; replacing it with the current alpha is left to the
    // scene effect.
    if (m_pEffect != nullptr) m_pEffect->StartFade(fDuration, fTarget, fStart, bShowNow, bHideAtEnd);
}

void IEffectBase::SetVisibleAfter(float fDelay, bool bVisible) {
    if (m_pEffect != nullptr) m_pEffect->SetVisibleAfter(fDelay, bVisible);
}

const char* IEffectBase::GetResourceName() {
    // An effect made without a resource has no name.
    if (m_pResource == nullptr) return nullptr;
    // The name is not copied, so the returned pointer is good only as long as the name's own
    // storage. Callers can tell null (no resource) from "" (a resource without a name).
    const char* pName = m_pResource->GetName().CStr();
    return pName != nullptr ? pName : "";
}

void IEffectBase::Restart() {
    if (m_pEffect != nullptr) m_pEffect->Restart();
}

void IEffectBase::Signal() {
    if (m_pEffect != nullptr) m_pEffect->Signal();
}

}  // namespace engine::items::effect
