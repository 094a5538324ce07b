// The light operations of ILightBase, forwarded to the scene light.
#include "engine/items/lights/ILightBase.h"

#include "engine/scene/lights/SceneLight.h"

using engine::scene::sceneItems::ISceneItem;
using engine::spatial::CColor;

namespace engine::items::light {

namespace {
// Answers the light interface by forwarding to one scene light, handed in by the concrete light's
// constructor. Setters do nothing without it and getters fall back to fixed values, this white
// being the one for the colours. No light state is stored here, so reads reflect the scene light's
// current values. Init and Release bracket the time in which the scene light is active.
constexpr CColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
}  // namespace

// The same object is held twice: m_pSceneLight gives access to the light operations, while
// m_pSceneItem carries the ownership. Do not delete it through m_pSceneLight, as the placeable
// part would then delete it a second time.
ILightBase::ILightBase(uint32_t uId, int iKind, engine::scene::sceneItems::CSceneLight* pSceneLight)
    : ILight(uId), m_pSceneLight(pSceneLight) {
    SetKind(iKind);
    // The placeable part owns and deletes it.
    m_pSceneItem = pSceneLight;
}

void ILightBase::Init() {
    if (m_pSceneLight != nullptr) m_pSceneLight->Activate();
}

void ILightBase::Release() {
    // The base call stands outside the null test, so the item is detached even when it has no
    // scene light.
    IPlaceableItem::Release();
    if (m_pSceneLight != nullptr) m_pSceneLight->Deactivate();
}

void ILightBase::OnResourceSet() {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetResource(GetResource());
}

ISceneItem* ILightBase::GetSceneItem() { return m_pSceneLight; }

// A light has no separate node: the item and the node are the same object.
ISceneItem* ILightBase::GetSceneNode() { return m_pSceneLight; }

void ILightBase::SetLightFlag(bool bFlag) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetLightFlag(bFlag);
}

bool ILightBase::GetLightFlag() { return m_pSceneLight != nullptr && m_pSceneLight->GetLightFlag(); }

void ILightBase::SetAnimationTime(float fTime) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetAnimationTime(fTime);
}

float ILightBase::GetAnimationTime() { return m_pSceneLight != nullptr ? m_pSceneLight->GetAnimationTime() : 0.0f; }

void ILightBase::SetLightMask(uint32_t uMask) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetLightMask(uMask);
}

uint32_t ILightBase::GetLightMask() { return m_pSceneLight != nullptr ? m_pSceneLight->GetLightMask() : 0u; }

// The index wraps modulo 32, so 33 and 1 name the same bit.
void ILightBase::AddLightMaskBit(int iBit) {
    if (m_pSceneLight != nullptr) m_pSceneLight->AddLightMaskBit(iBit);
}

void ILightBase::RemoveLightMaskBit(int iBit) {
    if (m_pSceneLight != nullptr) m_pSceneLight->RemoveLightMaskBit(iBit);
}

bool ILightBase::HasLightMaskBit(int iBit) { return m_pSceneLight != nullptr && m_pSceneLight->HasLightMaskBit(iBit); }

void ILightBase::SetFactor(float fFactor) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetFactor(fFactor);
}

// The fallback of 0 reads as a light that lights nothing, although its colours read as white.
float ILightBase::GetFactor() { return m_pSceneLight != nullptr ? m_pSceneLight->GetFactor() : 0.0f; }

void ILightBase::SetColor0(const CColor& c) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetColor0(c);
}

// Returned by value, so changing the result does not change the light; use the setter for that.
CColor ILightBase::GetColor0() { return m_pSceneLight != nullptr ? m_pSceneLight->GetColor0() : kWhite; }

void ILightBase::SetColor1(const CColor& c) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetColor1(c);
}

CColor ILightBase::GetColor1() { return m_pSceneLight != nullptr ? m_pSceneLight->GetColor1() : kWhite; }

void ILightBase::SetColor2(const CColor& c) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetColor2(c);
}

CColor ILightBase::GetColor2() { return m_pSceneLight != nullptr ? m_pSceneLight->GetColor2() : kWhite; }

void ILightBase::SetColor3(const CColor& c) {
    if (m_pSceneLight != nullptr) m_pSceneLight->SetColor3(c);
}

CColor ILightBase::GetColor3() { return m_pSceneLight != nullptr ? m_pSceneLight->GetColor3() : kWhite; }

}  // namespace engine::items::light
