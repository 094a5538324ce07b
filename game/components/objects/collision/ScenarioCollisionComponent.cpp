// The entity's own collision polygons: loading, placement, moves and the leaves they sit in.
#include "game/components/objects/collision/ScenarioCollisionComponent.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/mem/Memory.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Quad.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CMatrix4x4;
using base::math::CVector3D;

DEFINE_TYPE(CScenarioCollisionComponent) {}

namespace {

// The start of the projected box's extremes.
constexpr float kBoxStart = 1.7446744e19f;

struct SMaskName {
    const char* szName;
    int32_t iBit;
};
// ParseCollisionMask ORs these bits together. "NONE" carries 0, so it adds nothing and does not
// clear the names beside it.
constexpr SMaskName kMaskNames[] = {
    {"GENERIC", 1},           {"AI", 2},   {"ILVARO_TRESSPASSABLE", 4}, {"PLAYER", 8}, {"ELECTRIC_RAY", 16},
    {"RAPPEL_BREAKABLE", 32}, {"NONE", 0},
};

using base::math::WrapAngles;

CMatrix4x4 Compose(const CVector3D& vTranslation, const CVector3D& vAngles, const CVector3D& vScale) {
    CMatrix4x4 m;
    m.Compose(vTranslation, vAngles, vScale);
    return m;
}

// Removes each match, not just the first, since a leaf can be given the same polygon more than
// once. The next node is fetched before RemoveNode, because the current one may be gone
// afterwards.
void RemoveAll(base::global::CRntList<CScenarioPoly*>& list, const CScenarioPoly* pPolygon) {
    for (auto* pNode = list.GetHead(); pNode != nullptr;) {
        auto* pNext = pNode->m_pNext;
        if (pNode->m_value == pPolygon) list.RemoveNode(pNode);
        pNode = pNext;
    }
}

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// On missing or unreadable data bOut keeps its value, so callers set their default before the
// call.
bool ReadBool(CRntFile& file, bool& bOut) {
    uint8_t u = 0;
    if (!HasData(file) || file.ReadFormat("b", &u) == 0) return false;
    bOut = u != 0;
    return true;
}

}  // namespace

CScenarioCollisionComponent::CScenarioCollisionComponent() : m_sFile("") {}

CScenarioCollisionComponent::~CScenarioCollisionComponent() {
    // No leaf may keep a polygon freed below.
    RemoveFromScenario(m_pScenario);
    // Must follow the removal above, which still walks m_Polygons to find what to take out of the
    // leaves.
    DeletePolygons();
    m_Quads.Clear();
}

CScenarioCollisionComponent* CScenarioCollisionComponent::GetOf(const CEntity* pEntity) {
    if (pEntity == nullptr) return nullptr;  // no entity given
    return From(pEntity->GetCachedComponent(E_CACHED_SCENARIO_COLLISION));
}

// ---- Parameters and loading

void CScenarioCollisionComponent::SetParams(CRntFile& params) {
    // The record is read in a fixed order: path and offset, static flag, rotation, follow flag.
    // Each part is optional from the end backwards; a missing flag becomes false, while a missing
    // offset or rotation keeps its former value.
    params.Seek(0, 0);
    // Done before m_bStatic and the offsets change, so the polygons leave the lists under the
    // state they joined with.
    RemoveFromScenario(m_pOwner != nullptr ? m_pOwner->GetScenario() : nullptr);
    char acPath[CRntFile::kTextFieldSize] = {};
    if (HasData(params)) params.ReadFormat("sfff", acPath, &m_vOffset.x, &m_vOffset.y, &m_vOffset.z);
    acPath[CRntFile::kTextFieldSize - 1] = '\0';
    m_bStatic = false;
    ReadBool(params, m_bStatic);
    if (HasData(params)) params.ReadFormat("fff", &m_vRotation.x, &m_vRotation.y, &m_vRotation.z);
    m_bFollowInterpolation = false;
    ReadBool(params, m_bFollowInterpolation);
    // The same path, whatever its letter case, keeps the polygons already loaded instead of
    // reading the file again.
    if (strcasecmp(acPath, m_sFile.CStr()) == 0) return;
    m_sFile = acPath;
    if (!m_sFile.IsEmpty()) LoadCollision(m_sFile);
}

void CScenarioCollisionComponent::LoadCollision(const CRntString& sPath) {
    // Loads into an empty component only; polygons already present would otherwise be mixed with
    // the new ones.
    if (m_bInScenario || !m_Polygons.IsEmpty()) return;
    const char* szPath = sPath.CStr();
    // The extension is searched for anywhere in the path and in lower case only. A path with
    // neither extension loads nothing and leaves the list empty.
    if (std::strstr(szPath, ".bqvcd") != nullptr) {
        ReadCollisionFile(szPath, m_Polygons, nullptr);
    } else if (std::strstr(szPath, ".obj") != nullptr) {
        ReadObjCollisionFile(szPath, m_Polygons);
    }
    if (!m_Polygons.IsEmpty()) TagPolygons();
}

// Gives fresh polygons the component's current state, so a component switched off before loading
// gets disabled polygons. The owner's name becomes their collision ID, or "" without an owner.
void CScenarioCollisionComponent::TagPolygons() {
    const CRntString sOwner = m_pOwner != nullptr ? m_pOwner->GetName() : CRntString("");
    for (CScenarioPoly* pPolygon : m_Polygons) {
        pPolygon->SetCollisionID(sOwner);
        pPolygon->SetInLeaves(m_bStatic);
        pPolygon->SetEnabled(m_bActive);
    }
}

void CScenarioCollisionComponent::DeletePolygons() {
    for (CScenarioPoly* pPolygon : m_Polygons) base::mem::Delete(pPolygon);
    m_Polygons.Clear();
}

// ---- Scenario

void CScenarioCollisionComponent::OnEnterScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A repeated entry while joined keeps the scenario whose lists already hold the polygons.
    if (!m_bInScenario) m_pScenario = pScenario;
    // Lets RegisterInQuads use m_pScenario during the entry, while m_bInScenario is still false.
    m_bEntering = true;
    RecomputeBounds();
    if (!m_bInScenario && !m_Polygons.IsEmpty() && pScenario != nullptr) {
        // Has to come before m_bInScenario is set: ApplyTransform ignores static components that
        // have joined, so a static one would never be placed at its entity.
        PlaceAtEntity();
        for (CScenarioPoly* pPolygon : m_Polygons) pScenario->GetPolygons().PushBack(pPolygon);
        m_bInScenario = true;
    }
    m_bEntering = false;
    // Comes last because AddToAllQuads does nothing until m_bInScenario is set.
    if (m_bWholeScenario) AddToAllQuads();
}

void CScenarioCollisionComponent::OnLeaveScenario(CScenario* pScenario) {
    RemoveFromScenario(pScenario);
    // Without polygons it never was in the lists; its leaves go with the scenario all the same.
    if (!m_bInScenario) {
        m_Quads.Clear();
        m_pScenario = nullptr;
    }
}

void CScenarioCollisionComponent::RemoveFromScenario(CScenario* pScenario) {
    if (!m_bInScenario || pScenario == nullptr || m_Polygons.IsEmpty()) return;
    pScenario->RemovePolygons(m_Polygons);
    // Works through the leaf pointers kept in m_Quads, so the scenario's leaves must still exist
    // at this point.
    UnregisterFromQuads();
    m_bInScenario = false;
    m_pScenario = nullptr;
}

// ---- Transforms

void CScenarioCollisionComponent::PlaceAtEntity() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vTranslation = m_pOwner->GetPosition() + m_vOffset;
    // The record's rotation is added to the entity's angle by angle, then wrapped, rather than
    // multiplied as matrices.
    const CVector3D vAngles = WrapAngles(m_pOwner->GetDirection() + m_vRotation);
    const float fScale = m_pOwner->GetScale();
    // A second entry finds the polygons in world space already: it moves them from there.
    SetTransform(Compose(vTranslation, vAngles, CVector3D(fScale, fScale, fScale)));
}

// Turns an absolute placement into the step that leads there: delta = target * inverse(current),
// so delta * current gives target. With pure translations, going from x = 2 to x = 5 yields a
// delta of 3. The polygons hold transformed corners, so they can only be moved by such steps.
void CScenarioCollisionComponent::ApplyAbsolute(const CMatrix4x4& target, bool bForce) {
    CMatrix4x4 delta;
    CMatrix4x4::Multiply(delta, target, m_Transform.GetInverse());
    ApplyTransform(delta, bForce);
}

void CScenarioCollisionComponent::SetTransform(const CMatrix4x4& transform) { ApplyAbsolute(transform, false); }

void CScenarioCollisionComponent::SetPosition(const CVector3D& vPosition, bool bForce) {
    // The scale and the record's offset stay as placed.
    ApplyAbsolute(Compose(vPosition + m_vOffset, m_Transform.GetEulerAngles(), m_Transform.GetScale()), bForce);
}

// Turns about the placed origin, whose translation and scale are kept. vAngles are the entity's
// angles; the record's rotation is added here, so callers must not include it.
void CScenarioCollisionComponent::SetRotation(const CVector3D& vAngles) {
    ApplyAbsolute(Compose(m_Transform.GetTranslation(), WrapAngles(vAngles + m_vRotation), m_Transform.GetScale()),
                  false);
}

// Every placement ends here: it updates m_Transform, moves the polygons and the bounds, then
// refreshes the leaves if the component may have reached others. bForce skips only the slack test,
// not the static check.
void CScenarioCollisionComponent::ApplyTransform(const CMatrix4x4& delta, bool bForce) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bInScenario && m_bStatic) return;
    // The move is that of the placed origin: a turn alone moves nothing (the delta's own
    // translation would swing the polygons around the world's origin).
    const CVector3D vFrom = m_Transform.GetTranslation();
    CMatrix4x4::Multiply(m_Transform, delta, m_Transform);
    const CVector3D vMove = m_Transform.GetTranslation() - vFrom;
    CMatrix4x4 translation;
    translation.MakeTranslation(vMove);
    // A projected box follows the translation alone, so turning or scaling the entity leaves its
    // sides aligned with the axes.
    const CMatrix4x4& polygonDelta = m_bProjectToBox ? translation : delta;
    for (CScenarioPoly* pPolygon : m_Polygons) pPolygon->Transform(polygonDelta);
    // The bounds follow the owner's position, not vMove, so they rely on the entity's position
    // being current.
    MoveBoundsTo(m_pOwner->GetPosition());
    if (m_bWholeScenario) return;
    // Distances add up without sign, so 3 forward and 3 back count as 6. That can refresh the
    // leaves early, but never treats a return trip as no movement.
    m_fMovedX += std::fabs(vMove.x);
    m_fMovedY += std::fabs(vMove.y);
    // Refreshing the leaves is costly, so it waits until the summed move uses up the slack. With a
    // slack of 5 on x, moves of 2 and 2 keep the leaves and a third makes 6 and refreshes them. An
    // empty leaf list forces another try.
    if (!bForce && m_fMovedX < m_fSlackX && m_fMovedY < m_fSlackY && m_fSlackX <= kSlackLimit && !m_Quads.IsEmpty())
        return;
    m_fMovedX = 0.0f;
    m_fMovedY = 0.0f;
    UnregisterFromQuads();
    RegisterInQuads();
}

// Shifts by the difference from the last reference, so repeating the same position changes
// nothing. From reference x = 10 to x = 12, both corners move by 2.
void CScenarioCollisionComponent::MoveBoundsTo(const CVector3D& vPosition) {
    const CVector3D vShift = vPosition - m_vBoundsReference;
    m_vBoundsMin += vShift;
    m_vBoundsMax += vShift;
    m_vBoundsReference = vPosition;
}

// ---- Leaves

void CScenarioCollisionComponent::RegisterInQuads() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only the leaves of the scenario it joined: a leaf never keeps a polygon of a component
    // that is not in its scenario. Outside one, the next transform retries (the list stays empty).
    CScenario* pScenario = m_bInScenario || m_bEntering ? m_pScenario : nullptr;
    if (pScenario == nullptr) return;  // outside a scenario
    // The full extents of the box, not half of them; the slack below subtracts the same full size.
    const CVector3D vSize = m_vBoundsMax - m_vBoundsMin;
    const CVector3D& vEntity = m_pOwner->GetPosition();
    float fBestX = kSlackUnknown;
    float fBestY = kSlackUnknown;
    // Appends without looking for earlier entries, so callers run UnregisterFromQuads first.
    for (CQuad* pQuad : pScenario->GetLeaves()) {
        if (!pQuad->IntersectsBox(vEntity, vSize)) continue;
        for (CScenarioPoly* pPolygon : m_Polygons) pQuad->GetPolygons().PushBack(pPolygon);
        m_Quads.PushBack(pQuad);
        const CVector3D& c = pQuad->GetCentre();
        const CVector3D& s = pQuad->GetSize();
        // Keeps the smallest distance from the entity to either x edge of the leaves it touches; y
        // is handled the same way below.
        fBestX = std::fmin(
            fBestX, std::fmin(std::fabs(vEntity.x - (c.x - s.x * 0.5f)), std::fabs(vEntity.x - (c.x + s.x * 0.5f))));
        fBestY = std::fmin(
            fBestY, std::fmin(std::fabs(vEntity.y - (c.y + s.y * 0.5f)), std::fabs(vEntity.y - (c.y - s.y * 0.5f))));
    }
    // For an entity at x = 10 in a leaf spanning 0 to 40, the nearest edge is 10 away; a box 4
    // wide leaves a slack of 6. A box wider than that distance gives a negative slack, so the next
    // transform registers again.
    m_fSlackX = fBestX - vSize.x;
    m_fSlackY = fBestY - vSize.y;
}

// Needs the same m_Polygons that were registered, so it must run before the list is emptied or
// replaced.
void CScenarioCollisionComponent::UnregisterFromQuads() {
    for (CQuad* pQuad : m_Quads) {
        for (const CScenarioPoly* pPolygon : m_Polygons) RemoveAll(pQuad->GetPolygons(), pPolygon);
    }
    m_Quads.Clear();
}

void CScenarioCollisionComponent::AddToAllQuads() {
    CScenario* pScenario = m_bInScenario ? m_pScenario : nullptr;
    if (pScenario == nullptr) return;  // outside a scenario
    for (CScenarioPoly* pPolygon : m_Polygons) {
        for (CQuad* pQuad : pScenario->GetLeaves()) {
            pQuad->GetPolygons().PushBack(pPolygon);
            // A leaf is recorded once per polygon. UnregisterFromQuads then visits it repeatedly,
            // and the later visits find nothing left to remove.
            m_Quads.PushBack(pQuad);
        }
    }
}

void CScenarioCollisionComponent::RecomputeBounds() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Taken around the placed origin, so that polygons already in world space give their own box.
    const CVector3D vOrigin = m_Transform.GetTranslation();
    CVector3D vMin;
    CVector3D vMax;
    for (const CScenarioPoly* pPolygon : m_Polygons) {
        vMin = CVector3D::Min(vMin, pPolygon->GetBoundsMin() - vOrigin);
        vMax = CVector3D::Max(vMax, pPolygon->GetBoundsMax() - vOrigin);
    }
    // Stays 1 when the class has no "Scale" property, which leaves the box as measured.
    float fScale = 1.0f;
    const CCharClass* pClass = m_pOwner->GetCharClass();
    if (pClass != nullptr && pClass->GetProps() != nullptr &&
        pClass->GetProps()->GetFloat(CRntString("Scale"), fScale, false)) {
        vMin *= fScale;
        vMax *= fScale;
    }
    m_vBoundsMin = vMin;
    m_vBoundsMax = vMax;
    // The box is still relative to the origin here, so the old reference is dropped before
    // MoveBoundsTo carries it to the owner.
    m_vBoundsReference = CVector3D();
    MoveBoundsTo(m_pOwner->GetPosition());
    UnregisterFromQuads();
    RegisterInQuads();
}

// Replaces the polygons with the upright sides of their common bounding box. The first polygon
// serves as template, the old ones are unlinked and freed, and eight triangles take their place.
void CScenarioCollisionComponent::ProjectToAABB() {
    if (m_Polygons.IsEmpty()) return;
    // The extremes start inverted, so the first polygon replaces both whatever its coordinates.
    CVector3D m(kBoxStart, kBoxStart, kBoxStart);
    CVector3D M(-kBoxStart, -kBoxStart, -kBoxStart);
    for (const CScenarioPoly* pPolygon : m_Polygons) {
        m = CVector3D::Min(m, pPolygon->GetBoundsMin());
        M = CVector3D::Max(M, pPolygon->GetBoundsMax());
    }
    // Only a box with some depth is stretched along z; a flat one keeps its single z value.
    if (M.z > m.z) {
        m.z -= kProjectionDepth;
        M.z += kProjectionDepth;
    }
    // Copied before DeletePolygons frees the original, so that the new sides can still be built
    // from it.
    CScenarioPoly* pTemplate = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_LOGIC, *m_Polygons.GetHead()->m_value);
    PROJECT_GUARD(pTemplate != nullptr, "world");  // no memory: the polygons stay
    pTemplate->ApplyNameFlags(CRntString("NOHANG"));

    // The old polygons leave the scenario's lists and every leaf before they go.
    CScenario* pScenario = m_bInScenario ? m_pScenario : nullptr;
    if (pScenario != nullptr) pScenario->RemovePolygons(m_Polygons);
    UnregisterFromQuads();
    DeletePolygons();

    // Two triangles for each of four sides, in the order y = m.y, y = M.y, x = m.x and x = M.x.
    // The two z ends stay open.
    const CVector3D aCorners[8][3] = {
        {{m.x, m.y, m.z}, {M.x, m.y, M.z}, {m.x, m.y, M.z}}, {{m.x, m.y, m.z}, {M.x, m.y, m.z}, {M.x, m.y, M.z}},
        {{m.x, M.y, m.z}, {m.x, M.y, M.z}, {M.x, M.y, M.z}}, {{m.x, M.y, m.z}, {M.x, M.y, M.z}, {M.x, M.y, m.z}},
        {{m.x, M.y, m.z}, {m.x, m.y, m.z}, {m.x, M.y, M.z}}, {{m.x, M.y, M.z}, {m.x, m.y, m.z}, {m.x, m.y, M.z}},
        {{M.x, M.y, M.z}, {M.x, m.y, M.z}, {M.x, m.y, m.z}}, {{M.x, m.y, m.z}, {M.x, M.y, m.z}, {M.x, M.y, M.z}},
    };
    for (const auto& triangle : aCorners) {
        CScenarioPoly* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_LOGIC, *pTemplate);
        if (pPolygon == nullptr) continue;  // no memory: one side fewer
        pPolygon->SetCorners(triangle[0], triangle[1], triangle[2]);
        m_Polygons.PushBack(pPolygon);
        // The new ones join the scenario at once.
        if (pScenario != nullptr) pScenario->GetPolygons().PushBack(pPolygon);
    }
    base::mem::Delete(pTemplate);
    // Also puts the new polygons into the leaves, which UnregisterFromQuads emptied of the old
    // ones above.
    RecomputeBounds();
}

// ---- Switches

void CScenarioCollisionComponent::SetPolygonsEnabled(bool bEnabled) {
    // Remembered so that TagPolygons can give polygons loaded later the same state.
    m_bActive = bEnabled;
    for (CScenarioPoly* pPolygon : m_Polygons) pPolygon->SetEnabled(bEnabled);
}

void CScenarioCollisionComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    SetPolygonsEnabled(bEnabled);
}

// Switches the polygons only; unlike SetEnabled it does not call the base class.
void CScenarioCollisionComponent::SetActive(bool bActive) { SetPolygonsEnabled(bActive); }

bool CScenarioCollisionComponent::OwnsPolygon(const CScenarioPoly* pPolygon) const {
    // Compares pointers, not shapes. The cast only matches the list's element type.
    return pPolygon != nullptr && m_Polygons.Contains(const_cast<CScenarioPoly*>(pPolygon));
}

// Reaches the polygons present now; the type is not stored, so a later load does not receive it.
void CScenarioCollisionComponent::SetSurfaceType(const CRntString& sSurfaceType) {
    for (CScenarioPoly* pPolygon : m_Polygons) pPolygon->ApplyNameFlags(sSurfaceType);
}

void CScenarioCollisionComponent::SetCollisionMask(int32_t iMask) {
    for (CScenarioPoly* pPolygon : m_Polygons) pPolygon->SetKind(iMask);
}

// Names are separated by "|" and their bits combined: "AI|PLAYER" gives 2 | 8 = 10. Unknown names
// are skipped, so a text without any known name gives 0.
int32_t CScenarioCollisionComponent::ParseCollisionMask(const char* szText) {
    if (szText == nullptr) return 0;  // no text, no mask
    base::global::CRntList<CRntString> names;
    CRntString::Split(szText, "|", names);
    int32_t iMask = 0;
    for (const CRntString& sName : names) {
        for (const SMaskName& entry : kMaskNames) {
            if (sName == entry.szName) iMask |= entry.iBit;
        }
    }
    return iMask;
}

// ---- Update, messages and events

void CScenarioCollisionComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // A static component that has joined would be refused by ApplyTransform anyway, so the work is
    // saved here.
    if (!m_bFollowInterpolation || !m_bInScenario || m_bStatic) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CInterpolationComponent* pInterpolation =
        CInterpolationComponent::From(m_pOwner->GetCachedComponent(E_CACHED_INTERPOLATION));
    if (pInterpolation == nullptr) return;  // nothing to follow
    const CVector3D vPosition = pInterpolation->GetVisualPosition() + m_vOffset;
    const CVector3D vAngles = WrapAngles(pInterpolation->GetVisualRotation() + m_vRotation);
    const CVector3D d1 = vPosition - m_Transform.GetTranslation();
    const CVector3D d2 = WrapAngles(m_Transform.GetEulerAngles() - vAngles);
    // Both differences are measured from the last applied placement, so small drifts build up
    // until one passes the threshold. The lengths are squared, and so the threshold is compared in
    // squared units.
    if (d1.SquaredLength() > kFollowThreshold || d2.SquaredLength() > kFollowThreshold)
        SetTransform(Compose(vPosition, vAngles, m_Transform.GetScale()));
}

int32_t CScenarioCollisionComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    const CRntString& sName = message.m_sName;
    if (sName == "SetCollisionEnabled") {
        // The parameters may have been read before, so each branch rewinds them first. A missing
        // flag counts as false.
        params.Seek(0, 0);
        bool bValue = false;
        ReadBool(params, bValue);
        SetPolygonsEnabled(bValue);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "AddToWholeScenario") {
        params.Seek(0, 0);
        bool bValue = false;
        ReadBool(params, bValue);
        // Acts on a change only, as a repeated "on" has nothing to add. After "off" the leaf list
        // is empty, which makes the next transform that is carried out register the polygons by
        // their bounds again.
        if (bValue != m_bWholeScenario) {
            m_bWholeScenario = bValue;
            UnregisterFromQuads();
            if (bValue) AddToAllQuads();
        }
        return E_MESSAGE_HANDLED;
    }
    if (sName == "ProjectToAABB") {
        params.Seek(0, 0);
        bool bValue = false;
        ReadBool(params, bValue);
        // Sending false does not bring the old polygons back; it only lets later transforms turn
        // and scale the present ones.
        m_bProjectToBox = bValue;
        if (bValue) ProjectToAABB();
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetCollisionMask") {
        params.Seek(0, 0);
        char acText[CRntFile::kTextFieldSize] = {};
        if (HasData(params)) params.ReadFormat("s", acText);
        acText[CRntFile::kTextFieldSize - 1] = '\0';
        // A missing text arrives as "" and sets the mask to 0.
        SetCollisionMask(ParseCollisionMask(acText));
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CScenarioCollisionComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    if (iCallbackId != kEventCollisionEnabled) return;
    bool bEnabled = false;
    // An event without "Enabled" switches the polygons off.
    if (!params.GetBool(CRntString("Enabled"), bEnabled, false)) bEnabled = false;
    SetPolygonsEnabled(bEnabled);
}
