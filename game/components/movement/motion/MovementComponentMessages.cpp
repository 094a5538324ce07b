// CMovementComponent: the component messages that reach the movement.
#include <strings.h>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The message's floats; false when the stream holds fewer.
bool ReadFloats(CRntFile& params, float* pOut, int32_t iCount) {
    // Rewinding first makes the result independent of where the sender left the cursor.
    params.Seek(0, 0);
    for (int32_t i = 0; i < iCount; ++i) {
        // The remaining size is tested before the read. With iCount 3 and 8 bytes in the stream,
        // two floats arrive and the third pass returns false, so pOut can be partly filled on
        // failure. The callers therefore read into local arrays and copy to members after success.
        if (params.GetSize() - params.GetCursor() < sizeof(float) ||
            params.ReadFormat("f", &pOut[i]) != sizeof(float)) {
            return false;
        }
    }
    return true;
}
// Fails on an empty stream and then leaves bOut as it was; otherwise a nonzero byte counts as
// true.
bool ReadBool(CRntFile& params, bool& bOut) {
    params.Seek(0, 0);
    uint8_t u = 0;
    if (params.GetCursor() >= params.GetSize() || params.ReadFormat("b", &u) != 1) return false;
    bOut = u != 0;
    return true;
}
// A write that reports zero becomes a failed message, so the sender can tell a missing reply from
// a real one.
int32_t Answer(uint32_t uWritten) { return uWritten > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED; }
// The reply goes into the same stream that carried the request, written from its start.
int32_t WriteFloat(CRntFile& params, float f) {
    params.Seek(0, 0);
    return Answer(params.WriteFormat("f", f));
}
int32_t WriteBool(CRntFile& params, bool b) {
    params.Seek(0, 0);
    return Answer(params.WriteFormat("b", b ? 1 : 0));
}
// "o": the address of the vector (query), or a copy of the three floats at a read address (set).
int32_t TransferVector(CRntFile& params, bool bSet, CVector3D& v) {
    params.Seek(0, 0);
    // A query hands out the address of the member itself, so the receiver sees later changes
    // through it and must not use it after the component is gone.
    if (!bSet) return params.WriteFormat("o", static_cast<const void*>(&v)) == CRntFile::kObjectRefSize ? 1 : 0;
    const void* pSource = nullptr;
    // A short stream or a null address fails before the copy, which leaves v unchanged.
    if (params.GetSize() - params.GetCursor() < CRntFile::kObjectRefSize ||
        params.ReadFormat("o", &pSource) != CRntFile::kObjectRefSize || pSource == nullptr) {
        return E_MESSAGE_FAILED;
    }
    // Three consecutive floats are copied, so the sender's address must point at x, y and z in
    // that order.
    std::memcpy(&v, pSource, sizeof(float) * 3);
    return E_MESSAGE_HANDLED;
}

}  // namespace

// Compares the name against a chain of known ones; the first match answers and returns, and a name
// that matches none goes to the base class.
int32_t CMovementComponent::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    // A message without a name is the base's to answer.
    if (pName == nullptr) return CComponent::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    // Names such as IsOnAir and fSpeed do not consult the direction and do the same thing either
    // way.
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;
    // The comparison ignores case, so "posx" reaches the same branch as "PosX".
    const auto is = [pName](const char* szName) { return strcasecmp(pName, szName) == 0; };
    float af[3] = {};
    bool b = false;

    if (is("fSpeed")) {
        if (!ReadFloats(params, af, 1)) return E_MESSAGE_FAILED;
        m_fSpeed = af[0];
        return E_MESSAGE_HANDLED;
    }
    if (is("IsOnAir")) return WriteBool(params, m_bAirborne);
    if (is("GravityEnabled")) {
        if (!bSet) return WriteBool(params, m_bGravityEnabled);
        if (!ReadBool(params, b)) return E_MESSAGE_FAILED;
        m_bGravityEnabled = b;
        return E_MESSAGE_HANDLED;
    }
    if (is("CurrentPos")) {
        // Without an owner the reply is still written, from a default vector.
        const CVector3D v = m_pOwner != nullptr ? m_pOwner->GetPosition() : CVector3D();
        const float afPos[3] = {v.x, v.y, v.z};
        params.Seek(0, 0);
        return Answer(params.WriteFormat("v", afPos));
    }
    if (is("OriginPos")) return TransferVector(params, bSet, m_vPreviousPosition);
    if (is("OriginAng")) return TransferVector(params, bSet, m_vPreviousDirection);
    if (is("LastValidZDepth")) {
        if (!bSet) return WriteFloat(params, m_fRailDepth);
        if (!ReadFloats(params, af, 1)) return E_MESSAGE_FAILED;
        m_fRailDepth = af[0];
        return E_MESSAGE_HANDLED;
    }
    if (is("AlwaysOrientOnExtraZDepth")) {
        if (!ReadBool(params, b)) return E_MESSAGE_FAILED;
        m_bAlwaysOrientOnExtraDepth = b;
        return E_MESSAGE_HANDLED;
    }
    if (is("SetSpecificNavigationParameters")) {
        // Four floats are needed here, one more than af holds.
        float afNav[4] = {};
        if (!ReadFloats(params, afNav, 4)) return E_MESSAGE_FAILED;
        PROJECT_ASSERT(m_pOwner != nullptr);
        // The first float is the radius and the other three are the dimensions. Both are set after
        // the whole read succeeded, so a short stream changes neither.
        m_pOwner->SetRadius(afNav[0]);
        m_pOwner->SetDimensions(CVector3D(afNav[1], afNav[2], afNav[3]));
        return E_MESSAGE_HANDLED;
    }
    if (is("SetExtraZDepth")) {
        if (!ReadFloats(params, af, 1)) return E_MESSAGE_FAILED;
        m_fExtraDepth = af[0];
        return E_MESSAGE_HANDLED;
    }
    if (is("SetLessUsedExtraZDepth")) {
        if (!ReadFloats(params, af, 3)) return E_MESSAGE_FAILED;
        // Picks the lane at once from start, end and step, unlike SetExtraZDepthParams, which
        // stores the three values and marks the choice as pending.
        SelectExtraZDepth(af[0], af[1], af[2]);
        return E_MESSAGE_HANDLED;
    }
    if (is("SetExtraZDepthParams")) {
        if (!ReadFloats(params, af, 3)) return E_MESSAGE_FAILED;
        m_fLaneStart = af[0];
        m_fLaneEnd = af[1];
        m_fLaneStep = af[2];
        m_bLaneReselectPending = true;
        return E_MESSAGE_HANDLED;
    }
    if (is("SetExtraZDepthRandom")) {
        if (!ReadFloats(params, af, 1)) return E_MESSAGE_FAILED;
        // One draw in three gives zero; the rest are split evenly by sign. For a depth of 50 the
        // results 0, 50 and -50 each come up about a third of the time.
        if (base::math::Rand() % 3 == 0) {
            m_fExtraDepth = 0.0f;
        } else {
            m_fExtraDepth = (base::math::Rand() % 2 != 0) ? af[0] : -af[0];
        }
        return E_MESSAGE_HANDLED;
    }
    if (is("DirX") || is("ViewDirX")) {
        // The reference binds to the chosen vector's x, so query and set share the code below. The
        // y and z of that vector are not touched.
        float& fX = is("DirX") ? m_vMoveDirection.x : m_vFacingDirection.x;
        if (!bSet) return WriteFloat(params, fX);
        if (!ReadFloats(params, af, 1)) return E_MESSAGE_FAILED;
        fX = af[0];
        return E_MESSAGE_HANDLED;
    }
    if (is("PosX")) return WriteFloat(params, m_pOwner != nullptr ? m_pOwner->GetPosition().x : 0.0f);
    if (is("AngY")) return WriteFloat(params, m_pOwner != nullptr ? m_pOwner->GetDirection().y : 0.0f);
    if (is("ConfrontedTo") || is("IsInGrabRange")) {
        // The name is copied out of the stream before the answer is written, because WriteBool
        // rewinds and overwrites the same bytes.
        char acName[CRntFile::kTextFieldSize] = {};
        params.Seek(0, 0);
        if (params.GetCursor() >= params.GetSize() || params.ReadFormat("s", acName) == 0) return E_MESSAGE_FAILED;
        acName[CRntFile::kTextFieldSize - 1] = '\0';
        const CRntString sName(acName);
        const bool bAnswer = is("ConfrontedTo") ? FacesOppositeTo(sName) : IsInFrontOf(sName);
        return WriteBool(params, bAnswer);
    }
    return CComponent::OnMessage(message);
}
