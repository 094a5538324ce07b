// Light groups, colours, bounds, loading and animation of CRenderLight.
#include "engine/render/lights/RenderLight.h"
#include "base/log/Assert.h"

#include <algorithm>

#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/lights/Light.h"
#include "graphics/res/LightSetResource.h"
#include "graphics/res/RenderRes.h"

using base::math::CVector3D;
using engine::spatial::CColor;
using qvapi::light::CLight;

namespace engine::render {

namespace {

// The graphics light's colour of each of the render light's colours: the first
// is its colour 1, the second its colour 0, the third and fourth colours 2 and 3.
constexpr uint32_t kFirstColour = 1;
constexpr uint32_t kSecondColour = 0;
constexpr uint32_t kThirdColour = 2;
constexpr uint32_t kFourthColour = 3;

// The mask keeps the shift within 0..31, since a shift by 32 or more is undefined: 33 gives bit 1
// and -1 gives bit 31.
unsigned GroupBit(int i) { return 1u << (static_cast<unsigned>(i) & 31u); }

}  // namespace

CRenderLight::CRenderLight(const base::global::CStrId& name) : CRenderLight(name, 0) {}

// MakeGfxLight reads the name and the kind, so both are set in the initialiser list before the
// body calls it.
CRenderLight::CRenderLight(const base::global::CStrId& name, int32_t iGfxKind) : m_name(name), m_iGfxKind(iGfxKind) {
    AddInterface("CRenderLight", this);
    m_pGfxLight = MakeGfxLight();
    UpdateBounds();
}

CRenderLight::~CRenderLight() { ReleaseGfxItem(); }

// Makes and registers a graphics light but does not store it in the item. The caller either keeps
// it in m_pGfxLight or gives it back to the manager, as LoadResource does when the resource is
// unsuitable.
CLight* CRenderLight::MakeGfxLight() const {
    auto* pLight = base::mem::New<CLight>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pLight != nullptr, "render", nullptr);
    pLight->OnCreated();
    qvapi::item::CGfxItemManager::GetInstance()->Register(pLight);
    pLight->SetName(m_name);
    pLight->SetKind(m_iGfxKind);
    return pLight;
}

int CRenderLight::GetCategory() { return E_RENDER_CATEGORY_LIGHT; }

int CRenderLight::GetKind() { return E_RENDER_KIND_DEFAULT; }

qvapi::item::IGfxItem* CRenderLight::GetGfxItem() { return m_pGfxLight; }

void CRenderLight::Refresh() {}

// Afterwards the item still answers: the position comes from the bounding sphere, intensity, radii
// and angles read as 0, and colours read as a default CColor. Groups and the enabled switch are
// kept, because they live in the item.
void CRenderLight::ReleaseGfxItem() {
    if (m_pGfxLight == nullptr) return;  // not loaded, or released already
    qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pGfxLight);
    m_pGfxLight = nullptr;
}

void CRenderLight::Update(float) {
    // Written as a negated comparison so that a NaN speed stops the animation too, as do zero and
    // negative speeds.
    if (m_pGfxLight == nullptr || !(m_fAnimationSpeed > 0.0f)) return;
    SetAnimationTime(m_fAnimationTime + m_fAnimationSpeed);
}

void CRenderLight::LoadResource(base::res::CRes* pResource) {
    if (pResource == nullptr) return;  // nothing to load
    // The old light is released before anything is checked, so every failure below leaves the item
    // without a graphics light rather than with an outdated one.
    ReleaseGfxItem();
    CLight* pLight = MakeGfxLight();
    if (pLight == nullptr) return;  // reported by MakeGfxLight
    // The cast gives null both when the query finds nothing and when it finds another type; the
    // test below handles the two alike.
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(pResource->Query(base::res::E_RES_KIND_RENDER));
    const qvapi::res::CLightSetResource* pSet = pRender != nullptr ? pRender->GetLightSetResource() : nullptr;
    if (pSet == nullptr || !pSet->bRebased) {
        // Not a loaded light set: the light keeps no graphics light.
        qvapi::item::CGfxItemManager::GetInstance()->Destroy(pLight);
        return;
    }
    // The light holds a reference on the set, which the manager's flush releases.
    pResource->Load();
    pLight->SetResource(pResource);
    // The new light becomes the item's only after the checks have passed. It must be stored before
    // UpdateBounds, which reads m_pGfxLight.
    m_pGfxLight = pLight;
    // Takes over the light's own time, so the next Update continues from there.
    m_fAnimationTime = pLight->GetTime();
    UpdateBounds();
    // A light with curves starts playing without a call to SetAnimationSpeed; one without curves
    // leaves the speed as it was.
    if (pLight->HasCurves()) m_fAnimationSpeed = 1.0f;
}

// Must run after whatever can change the light's position or range: loading, SetPosition,
// SetAnimationTime and StoreRadiusMax each end up here.
void CRenderLight::UpdateBounds() {
    if (m_pGfxLight == nullptr) return;  // not loaded yet: the values wait in the item
    CVector3D position;
    float fRange = kUnculledRadius;
    m_pGfxLight->GetRange(position, fRange);
    m_sphere.SetCenter(position);
    m_sphere.SetRadius(fRange);
}

void CRenderLight::GetPosition(CVector3D& out) {
    out = m_pGfxLight != nullptr ? m_pGfxLight->GetPosition() : m_sphere.GetCenter();
}

void CRenderLight::SetPosition(const CVector3D& v) {
    // Set before the null test, so that GetPosition can return the position even while there is no
    // graphics light.
    m_sphere.SetCenter(v);
    if (m_pGfxLight == nullptr) return;  // not loaded yet: the values wait in the item
    m_pGfxLight->SetPosition(v);
    UpdateBounds();
}

// Expands the mask into an ascending list for GetLightGroupAt; each method that writes the mask
// calls it afterwards. Mask 18 (bits 1 and 4) gives the list 1, 4 and the count 2. Entries past
// the count may be left over from an earlier mask.
void CRenderLight::RebuildLightGroupList() {
    m_iLightGroupCount = 0;
    for (int i = 0; i < kLightGroupCount; ++i) {
        if ((m_uLightGroupMask & (1u << i)) != 0) m_aiLightGroups[m_iLightGroupCount++] = i;
    }
}

void CRenderLight::EnableLightGroup(int i) {
    m_uLightGroupMask |= GroupBit(i);
    RebuildLightGroupList();
}

void CRenderLight::DisableLightGroup(int i) {
    m_uLightGroupMask &= ~GroupBit(i);
    RebuildLightGroupList();
}

bool CRenderLight::IsLightGroupEnabled(int i) { return (m_uLightGroupMask & GroupBit(i)) != 0; }

int CRenderLight::GetLightGroupCount() { return m_iLightGroupCount; }

int CRenderLight::GetLightGroupAt(unsigned uIndex) {
    // The index is unsigned, so a negative value passed in turns into a huge one and also yields
    // -1.
    return uIndex < static_cast<unsigned>(m_iLightGroupCount) ? m_aiLightGroups[uIndex] : -1;
}

unsigned CRenderLight::GetLightGroupMask() { return m_uLightGroupMask; }

void CRenderLight::SetLightGroupMask(unsigned uMask) {
    m_uLightGroupMask = uMask;
    RebuildLightGroupList();
}

void CRenderLight::SetCastsShadows(bool bCasts) {
    if (m_pGfxLight != nullptr) m_pGfxLight->SetCastsShadows(bCasts);
}

bool CRenderLight::GetCastsShadows() { return m_pGfxLight != nullptr && m_pGfxLight->GetCastsShadows(); }

float CRenderLight::GetIntensity() { return m_pGfxLight != nullptr ? m_pGfxLight->GetFactor() : 0.0f; }

void CRenderLight::SetIntensity(float f) {
    if (m_pGfxLight != nullptr) m_pGfxLight->SetFactor(f);
}

// Kept in the item and not passed to the graphics light, so it survives a release or a new load.
void CRenderLight::SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }

bool CRenderLight::IsEnabled() { return m_bEnabled; }

// Components are stored unclamped and only LoadColour clamps them: a red of 2.0 is held as 2.0 but
// read back as 1.0.
void CRenderLight::StoreColour(uint32_t uSlot, float r, float g, float b, float a) {
    if (m_pGfxLight == nullptr) return;  // not loaded yet: the values wait in the item
    const float afColour[4] = {r, g, b, a};
    m_pGfxLight->SetColour(uSlot, afColour);
}

void CRenderLight::LoadColour(uint32_t uSlot, CColor& out) const {
    if (m_pGfxLight == nullptr) {
        out = CColor();
        return;
    }
    const float* c = m_pGfxLight->GetColour(uSlot);
    out.SetClamped(c[0], c[1], c[2], c[3]);
}

void CRenderLight::GetSecondColor(CColor& out) { LoadColour(kSecondColour, out); }
void CRenderLight::SetSecondColor(float r, float g, float b, float a) { StoreColour(kSecondColour, r, g, b, a); }
void CRenderLight::SetSecondColor(const CColor& c) { StoreColour(kSecondColour, c.r, c.g, c.b, c.a); }
void CRenderLight::GetColor(CColor& out) { LoadColour(kFirstColour, out); }
void CRenderLight::SetColor(float r, float g, float b, float a) { StoreColour(kFirstColour, r, g, b, a); }
void CRenderLight::SetColor(const CColor& c) { StoreColour(kFirstColour, c.r, c.g, c.b, c.a); }
void CRenderLight::GetThirdColor(CColor& out) { LoadColour(kThirdColour, out); }
void CRenderLight::SetThirdColor(float r, float g, float b, float a) { StoreColour(kThirdColour, r, g, b, a); }
void CRenderLight::SetThirdColor(const CColor& c) { StoreColour(kThirdColour, c.r, c.g, c.b, c.a); }
void CRenderLight::GetFourthColor(CColor& out) { LoadColour(kFourthColour, out); }
void CRenderLight::SetFourthColor(float r, float g, float b, float a) { StoreColour(kFourthColour, r, g, b, a); }
void CRenderLight::SetFourthColor(const CColor& c) { StoreColour(kFourthColour, c.r, c.g, c.b, c.a); }

// Looks at the raw first colour and ignores alpha and the enabled switch. A factor of 1 with
// colour (0, 0, 0.2) is lit; the same colour with a factor of 0 is not.
bool CRenderLight::IsLit() {
    if (m_pGfxLight == nullptr || !(m_pGfxLight->GetFactor() > 0.0f)) return false;
    const float* c = m_pGfxLight->GetColour(kFirstColour);
    return c[0] > 0.0f || c[1] > 0.0f || c[2] > 0.0f;
}

void CRenderLight::SetAnimationTime(float t) {
    if (m_pGfxLight == nullptr) {
        // With no graphics light to clamp or wrap the time, it is stored as given.
        m_fAnimationTime = t;
        return;
    }
    m_pGfxLight->Update(t);
    // Read back rather than copied from t, because the light may have clamped or wrapped it. The
    // bounds follow, since the evaluated tracks can change position and range.
    m_fAnimationTime = m_pGfxLight->GetTime();
    UpdateBounds();
}

void CRenderLight::StoreDirection(const CVector3D& v) {
    // Only the direction counts, not the length: (0, 3, 4) is stored as (0, 0.6, 0.8).
    if (m_pGfxLight != nullptr) m_pGfxLight->SetDirection(v.GetNormalized());
}

void CRenderLight::LoadDirection(CVector3D& out) const {
    out = m_pGfxLight != nullptr ? m_pGfxLight->GetDirection() : CVector3D();
}

// The bounds are left alone, because the sphere depends on the outer radius and not on this one.
void CRenderLight::StoreRadiusMin(float f) {
    if (m_pGfxLight != nullptr) m_pGfxLight->SetRawDistanceStart(f);
}

void CRenderLight::StoreRadiusMax(float f) {
    if (m_pGfxLight == nullptr) return;  // not loaded yet: the values wait in the item
    m_pGfxLight->SetRawDistanceEnd(f);
    UpdateBounds();
}

// The setters write raw values while these getters answer in order, as the light interfaces
// describe: a start of 30 and an end of 10 read back as 10 and 30. The two can therefore be set in
// either order.
float CRenderLight::LoadRadiusMin() const { return m_pGfxLight != nullptr ? m_pGfxLight->GetDistanceStart() : 0.0f; }
float CRenderLight::LoadRadiusMax() const { return m_pGfxLight != nullptr ? m_pGfxLight->GetDistanceEnd() : 0.0f; }

void CRenderLight::StoreAngleMin(float f) {
    if (m_pGfxLight != nullptr) m_pGfxLight->SetRawAngleStart(f);
}

// Unlike the outer radius, the cone angle needs no UpdateBounds, since the sphere is built from
// position and radius alone.
void CRenderLight::StoreAngleMax(float f) {
    if (m_pGfxLight != nullptr) m_pGfxLight->SetRawAngleEnd(f);
}

float CRenderLight::LoadAngleMin() const { return m_pGfxLight != nullptr ? m_pGfxLight->GetAngleStart() : 0.0f; }
float CRenderLight::LoadAngleMax() const { return m_pGfxLight != nullptr ? m_pGfxLight->GetAngleEnd() : 0.0f; }

}  // namespace engine::render
