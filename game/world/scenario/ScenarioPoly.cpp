// Collision triangles: set-up, copies, transforms and the meaning of names.
#include "game/world/scenario/ScenarioPoly.h"

#include <cstdlib>
#include <cstring>

#include "base/global/RntVector.h"
#include "base/log/Assert.h"
#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "game/world/scenario/SPolySegment.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Whole names and the flags they set, tried in order; the first match wins.
// Names containing "DAMAGE" sit between them (see ApplyNameFlags).
struct SNameFlags {
    const char* szName;
    int32_t iFlags;
};

// Each value is a sum of EFlag bits: 6 is 2 + 4 (no hang, no auto hang) and 134 adds 128, no drop
// down. Names are compared whole, so "NOHANG" does not catch the longer names that begin with it.
constexpr SNameFlags kFlagsBeforeDamage[] = {
    {"AUTOHANG", 1}, {"NOAUTOHANG", 4}, {"NOHANG-NOAUTONHANG", 6}, {"NOHANG-NOAUTOHANG-NODROPDOWN", 134}, {"NOHANG", 2},
};
// 14 is 8 + 4 + 2: damage, no auto hang and no hang.
constexpr int32_t kDamageFlags = 14;
// 150 is 128 + 16 + 4 + 2, 38 is 32 + 4 + 2 and 65 is 64 + 1, so the slow-fall entry also carries
// the auto-hang bit.
constexpr SNameFlags kFlagsAfterDamage[] = {
    {"REFLECT_ELECTRICITY_RAY", 150},
    {"ILVARO_TRESSPASSABLE", 38},
    {"SLOWFALL", 65},
};

bool Contains(const CRntString& sText, const char* szPart) { return std::strstr(sText.CStr(), szPart) != nullptr; }

bool IsExactly(const CRntString& sText, const char* szWord) { return std::strcmp(sText.CStr(), szWord) == 0; }

// The text after the "#" when the name splits at "#" into exactly two parts.
bool GetHashValue(const CRntString& sName, float& fValue) {
    base::global::CRntList<CRntString> parts;
    CRntString::Split(sName.CStr(), "#", parts);
    // "MOVING_FLOOR#2.5" gives two parts and the value 2.5. With another count fValue is left
    // alone, so the caller's field keeps what it held.
    if (parts.GetCount() != 2) return false;
    fValue = std::strtof(parts.GetTail()->m_value.CStr(), nullptr);
    return true;
}

SPolySegment* NewSegment(const CVector3D& vStart, const CVector3D& vEnd) {
    return base::mem::New<SPolySegment>(base::mem::E_ALLOC_LOGIC, vStart, vEnd);
}

}  // namespace

CScenarioPoly::CScenarioPoly() = default;

CScenarioPoly::CScenarioPoly(const CScenarioPoly& other)
    : CPolygon(other),
      m_sName(other.m_sName),
      m_iFlags(other.m_iFlags),
      m_sCollisionID(other.m_sCollisionID),
      m_bEnabled(other.m_bEnabled),
      m_vBoundsMin(other.m_vBoundsMin),
      m_vBoundsMax(other.m_vBoundsMax),
      m_bInLeaves(other.m_bInLeaves),
      m_fFloorSpeed(other.m_fFloorSpeed),
      m_bSlowFall(other.m_bSlowFall),
      m_fSlowFallValue(other.m_fSlowFallValue),
      m_iMagneticMode(other.m_iMagneticMode),
      m_iKind(other.m_iKind) {
    // The destructor deletes the segment, so two polygons sharing one record would free it twice.
    if (other.m_pSegment != nullptr)
        m_pSegment = base::mem::New<SPolySegment>(base::mem::E_ALLOC_LOGIC, *other.m_pSegment);
}

CScenarioPoly::~CScenarioPoly() {
    if (m_pSegment != nullptr) base::mem::Delete(m_pSegment);
}

void CScenarioPoly::InitTriangle(const CVector3D& c0, const CVector3D& c1, const CVector3D& c2) {
    // The qualified call bypasses virtual dispatch: an override of SetCorners in a derived class
    // does not run here, unlike in Transform.
    CScenarioPoly::SetCorners(c0, c1, c2);
    m_sName = "";
    m_iFlags = 0;
    if (m_pSegment != nullptr) base::mem::Delete(m_pSegment);
    m_pSegment = nullptr;
    m_bEnabled = true;
    m_bInLeaves = true;
    m_iKind = E_KIND_NONE;
    m_fFloorSpeed = 0.0f;
    m_bSlowFall = false;
    m_fSlowFallValue = 0.0f;
    m_iMagneticMode = E_MAGNETIC_STOP;
}

void CScenarioPoly::SetCorners(const CVector3D& c0, const CVector3D& c1, const CVector3D& c2) {
    CPolygon::Init(c0, c1, c2);
    UpdateBounds();
}

void CScenarioPoly::UpdateBounds() {
    m_vBoundsMin = CVector3D::Min(CVector3D::Min(m_vA, m_vB), m_vC);
    m_vBoundsMax = CVector3D::Max(CVector3D::Max(m_vA, m_vB), m_vC);
}

void CScenarioPoly::Transform(const base::math::CMatrix4x4& matrix) {
    // The three points are computed before the call, so they all come from the old corners. The
    // call is virtual and also renews the plane and the bounds.
    SetCorners(matrix.TransformPoint(m_vA), matrix.TransformPoint(m_vB), matrix.TransformPoint(m_vC));
    if (m_pSegment != nullptr) {
        // A transform can swap the order in x: a half turn about the y axis takes x 1 and 3 to -1
        // and -3. The ends therefore go back through SetSegment, which sorts them again.
        const CVector3D vStart = matrix.TransformPoint(m_pSegment->m_vStart);
        const CVector3D vEnd = matrix.TransformPoint(m_pSegment->m_vEnd);
        // End first: on equal x the transformed start stays the start.
        SetSegment(vEnd, vStart);
    }
}

void CScenarioPoly::SetSegment(const CVector3D& a, const CVector3D& b) {
    SPolySegment* pSegment = a.x < b.x ? NewSegment(a, b) : NewSegment(b, a);
    PROJECT_GUARD(pSegment != nullptr, "world");  // no memory
    // The old record goes only after the new one is built, so a and b may refer to the old
    // segment's own ends.
    if (m_pSegment != nullptr) base::mem::Delete(m_pSegment);
    m_pSegment = pSegment;
}

void CScenarioPoly::ApplyNameFlags(const CRntString& sName) {
    // ApplyNameKind reads this stored name, so this method has to run before it.
    m_sName = sName;
    for (const SNameFlags& entry : kFlagsBeforeDamage) {
        if (m_sName == entry.szName) {
            m_iFlags = entry.iFlags;
            return;
        }
    }
    // A part of the name is enough here, while the tables need the whole name: "SLOWFALL#3" sets
    // no flag, though ApplyNameKind still treats it as slow fall.
    if (Contains(m_sName, "DAMAGE")) {
        m_iFlags = kDamageFlags;
        return;
    }
    for (const SNameFlags& entry : kFlagsAfterDamage) {
        if (m_sName == entry.szName) {
            m_iFlags = entry.iFlags;
            return;
        }
    }
}

int32_t CScenarioPoly::ApplyNameKind() {
    if (IsExactly(m_sName, "HANGOFF")) {
        m_iKind = E_KIND_NONE;
        return 1;
    }
    // Kind 0 shares no bit with a mask, so queries that filter by mask pass over hang-off and
    // magnetic polygons.
    if (Contains(m_sName, "MAGNETIC")) {
        m_iKind = E_KIND_NONE;
        // STOP is looked for first and wins when both words occur; with neither, the mode stays as
        // it was.
        if (Contains(m_sName, "STOP")) m_iMagneticMode = E_MAGNETIC_STOP;
        else if (Contains(m_sName, "LETFALL")) m_iMagneticMode = E_MAGNETIC_LETFALL;
        return 2;
    }
    if (IsExactly(m_sName, "AICOLLIDE")) {
        m_iKind = E_KIND_AICOLLIDE;
    } else if (IsExactly(m_sName, "ILVARO_TRESSPASSABLE")) {
        m_iKind = E_KIND_TRESSPASSABLE;
    } else if (IsExactly(m_sName, "PLAYER")) {
        m_iKind = E_KIND_PLAYER;
    } else if (Contains(m_sName, "MOVING_FLOOR")) {
        m_iKind = E_KIND_DEFAULT;
        GetHashValue(m_sName, m_fFloorSpeed);
    } else if (Contains(m_sName, "SLOWFALL")) {
        m_iKind = E_KIND_DEFAULT;
        m_bSlowFall = true;
        GetHashValue(m_sName, m_fSlowFallValue);
    } else {
        m_iKind = E_KIND_DEFAULT;
    }
    return 0;
}

bool CScenarioPoly::IsLinkedTo(const CScenarioPoly* pTarget, const CScenarioPoly* pExcluded) const {
    if (pTarget == nullptr) return false;  // no current polygon is linked to none
    // A direct link answers at once, even when the target is also the excluded polygon.
    if (m_LinkedPolygons.Contains(const_cast<CScenarioPoly*>(pTarget))) return true;
    // Breadth first from this polygon's links, each polygon visited once.
    base::global::CRntVector<const CScenarioPoly*> visited;
    // The vector is both the visited set and the queue. This polygon and the excluded one are
    // entered as seen but lie before uFirst, so their links are not followed from the queue.
    visited.PushBack(this);
    if (pExcluded != nullptr) visited.PushBack(pExcluded);
    const uint32_t uFirst = visited.GetCount();
    auto seen = [&visited](const CScenarioPoly* p) {
        // A linear search for each link makes the cost grow with the square of the group's size.
        for (uint32_t i = 0; i < visited.GetCount(); ++i) {
            if (visited[i] == p) return true;
        }
        return false;
    };
    for (const CScenarioPoly* pLinked : m_LinkedPolygons) {
        // A failed append ends the search with false, the same answer as for an unreachable
        // target.
        if (!seen(pLinked) && !visited.PushBack(pLinked)) return false;
    }
    for (uint32_t i = uFirst; i < visited.GetCount(); ++i) {
        for (const CScenarioPoly* pNext : visited[i]->m_LinkedPolygons) {
            // The target is compared before the seen test. A target that is this polygon itself is
            // thus found when a reached polygon links back to it.
            if (pNext == pTarget) return true;
            if (!seen(pNext) && !visited.PushBack(pNext)) return false;
        }
    }
    return false;
}
