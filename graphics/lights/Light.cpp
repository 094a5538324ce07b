// Lights bound to light-set records.
#include "graphics/lights/Light.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/lights/LightData.h"
#include "graphics/res/LightSetResource.h"
#include "graphics/res/RenderRes.h"

namespace qvapi::light {

namespace {

// Folds only the letters A to Z; other bytes must match exactly. The unsigned values keep bytes
// above 127 from turning negative.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(*a);
        const auto cb = static_cast<unsigned char>(*b);
        const auto la = static_cast<unsigned char>(ca >= 'A' && ca <= 'Z' ? ca + ('a' - 'A') : ca);
        const auto lb = static_cast<unsigned char>(cb >= 'A' && cb <= 'Z' ? cb + ('a' - 'A') : cb);
        if (la != lb) return false;
        // Both characters are equal here, so a zero ends both strings at once; a shorter string
        // has already failed the comparison above.
        if (la == 0) return true;
    }
}

// A failed read is not reported, so Bind checks that the whole record lies inside the image before
// using this.
float ReadFloatAt(const res::CImageView& image, uint32_t uAt) {
    float f = 0.0f;
    image.ReadFloat(uAt, f);
    return f;
}

void ReadFloats(const res::CImageView& image, uint32_t uAt, float* pOut, uint32_t uCount) {
    for (uint32_t i = 0; i < uCount; ++i) pOut[i] = ReadFloatAt(image, uAt + 4 * i);
}

// A channel holding fValue, then the file curve at the reference word uRefAt when there is one.
TCurveChannel MakeChannel(const res::CImageView& image, uint32_t uRefAt, uint32_t uWrapMode, float fValue) {
    // The channel starts as a constant so that one without a file curve still evaluates to fValue.
    // This lets a set animate some of its components and hold the others.
    TCurveChannel channel = KeyCurve::MakeConstant(fValue);
    channel.uWrapMode = uWrapMode;
    uint32_t uCurve = 0;
    if (image.ReadWord(uRefAt, uCurve) && uCurve != 0) {
        KeyCurve::ReadFileCurve(channel, uWrapMode, image.GetData(), image.GetSize(), uCurve);
    }
    return channel;
}

TCurveChannel1* MakeChannel1(const res::CImageView& image, uint32_t uRefAt, uint32_t uWrapMode, float fValue) {
    uint32_t uCurve = 0;
    // Null means the value is not animated: Update skips it and the light keeps the value read
    // from its record.
    if (!image.ReadWord(uRefAt, uCurve) || uCurve == 0) return nullptr;
    auto* pChannel = base::mem::New<TCurveChannel1>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pChannel != nullptr, "graphics", nullptr);
    pChannel->fValue = fValue;
    pChannel->channel = MakeChannel(image, uRefAt, uWrapMode, fValue);
    return pChannel;
}

// A set of uCount channels over the curve references of the set at uRefAt, starting from afValues.
template <class TSet>
TSet* MakeSet(const res::CImageView& image, uint32_t uRefAt, uint32_t uWrapMode, const float* afValues,
              uint32_t uCount) {
    // The word at uRefAt leads to uCount consecutive curve references. If only the second of three
    // is nonzero, the first and third channels stay constant at their starting values.
    uint32_t uSet = 0;
    if (!image.ReadWord(uRefAt, uSet) || uSet == 0) return nullptr;
    auto* pSet = base::mem::New<TSet>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pSet != nullptr, "graphics", nullptr);
    for (uint32_t i = 0; i < uCount; ++i) {
        pSet->afValues[i] = afValues[i];
        pSet->aChannels[i] = MakeChannel(image, uSet + 4 * i, uWrapMode, afValues[i]);
    }
    return pSet;
}

template <class T>
void FreeOne(T*& p) {
    base::mem::Delete(p);
    // Clearing the pointer lets FreeCurves run again, from a later Bind or the destructor, without
    // freeing twice.
    p = nullptr;
}

}  // namespace

CLight::~CLight() { FreeCurves(); }

void CLight::FreeCurves() {
    FreeOne(m_pDistanceStartCurve);
    FreeOne(m_pDistanceEndCurve);
    FreeOne(m_pPositionCurves);
    FreeOne(m_pColour1Curves);
    FreeOne(m_pColour0Curves);
    FreeOne(m_pColour2Curves);
    FreeOne(m_pColour3Curves);
    FreeOne(m_pDirectionCurves);
}

void CLight::AdjustColour(float afColour[4]) {
    // The grey is taken before the loop because the loop overwrites the components it is made
    // from.
    const float fGrey = (afColour[0] + afColour[1] + afColour[2]) / 3.0f;
    // Mixes in a share of grey and treats alpha like the rest, though alpha does not count towards
    // the grey. For (1, 0.5, 0, 1) the grey is 0.5, so 0.125 is added to each and the result is
    // (0.925, 0.525, 0.125, 0.925). White becomes 1.05, so results are not limited to 1.
    for (uint32_t i = 0; i < 4; ++i) afColour[i] = 0.8f * afColour[i] + 0.25f * fGrey;
}

const float* CLight::GetColour(uint32_t uIndex) const {
    switch (uIndex) {
        case 0: return m_afColour0;
        case 1: return m_afColour1;
        case 2: return m_afColour2;
        default: return m_afColour3;
    }
}

void CLight::SetColour(uint32_t uIndex, const float afColour[4]) {
    float* apColours[4] = {m_afColour0, m_afColour1, m_afColour2, m_afColour3};
    // An index above 3 writes colour 3, matching the default case of GetColour.
    std::copy(afColour, afColour + 4, apColours[uIndex < 4 ? uIndex : 3]);
}

bool CLight::HasCurves() const {
    return m_pDistanceStartCurve != nullptr || m_pDistanceEndCurve != nullptr || m_pPositionCurves != nullptr ||
           m_pColour1Curves != nullptr || m_pColour0Curves != nullptr || m_pColour2Curves != nullptr ||
           m_pColour3Curves != nullptr || m_pDirectionCurves != nullptr;
}

// Finds the light's record by name, copies its values, builds its curves and applies them at time
// 0. The name must be set before this runs. Every early return comes before the first change, so a
// light that finds no record keeps its former values and curves.
void CLight::Bind() {
    const res::CRenderRes* pRes = GetRenderRes();
    const res::CLightSetResource* pSet = pRes != nullptr ? pRes->GetLightSetResource() : nullptr;
    if (pSet == nullptr || !pSet->bRebased || pSet->uLightCount == 0) return;
    const res::CImageView& image = pSet->data;

    uint32_t uRecord = 0;
    const char* szName = m_name.CStr();
    image.WalkList(res::kLightSetListAt, [&](uint32_t uElement, uint32_t) {
        uint32_t uNameAt = 0;
        image.ReadWord(uElement + res::kLightNameAt, uNameAt);
        const char* szRecordName = image.Text(uNameAt);
        // An empty name takes the first record of the list; otherwise the first record whose name
        // matches wins. Returning false ends the walk there.
        if (*szName == 0 || (szRecordName != nullptr && EqualsIgnoringCase(szRecordName, szName))) {
            uRecord = uElement;
            return false;
        }
        return true;
    });
    // Offset 0 stands for no match. The size check covers all fixed offsets read below, whose read
    // results are not tested.
    if (uRecord == 0 || !image.Contains(uRecord, res::kLightRecordSize)) return;

    // Frees the curves of an earlier Bind, whose pointers are overwritten further down.
    FreeCurves();
    uint32_t uKind = 0;
    image.ReadWord(uRecord + res::kLightKindAt, uKind);
    m_iKind = static_cast<int32_t>(uKind);
    float afVector[3] = {};
    ReadFloats(image, uRecord + res::kLightPositionAt, afVector, 3);
    m_position.Set(afVector[0], afVector[1], afVector[2]);
    ReadFloats(image, uRecord + res::kLightDirectionAt, afVector, 3);
    // The direction is brought to unit length here, and the direction channels below start from
    // this result.
    m_direction = base::math::CVector3D(afVector[0], afVector[1], afVector[2]).GetNormalized();
    ReadFloats(image, uRecord + res::kLightColour1At, m_afColour1, 4);
    AdjustColour(m_afColour1);
    // Colour 0 is the one colour kept as read; the other three go through AdjustColour, and Update
    // makes the same distinction.
    ReadFloats(image, uRecord + res::kLightColour0At, m_afColour0, 4);
    ReadFloats(image, uRecord + res::kLightColour2At, m_afColour2, 4);
    AdjustColour(m_afColour2);
    ReadFloats(image, uRecord + res::kLightColour3At, m_afColour3, 4);
    AdjustColour(m_afColour3);
    m_fDistanceStart = ReadFloatAt(image, uRecord + res::kLightDistanceStartAt);
    m_fDistanceEnd = ReadFloatAt(image, uRecord + res::kLightDistanceEndAt);
    m_fAngleStart = ReadFloatAt(image, uRecord + res::kLightAngleStartAt);
    m_fAngleEnd = ReadFloatAt(image, uRecord + res::kLightAngleEndAt);
    m_bCastsShadows = 0;
    m_fFactor = ReadFloatAt(image, uRecord + res::kLightFactorAt);
    uint32_t uLoopMode = 0;
    image.ReadWord(uRecord + res::kLightLoopModeAt, uLoopMode);
    m_iLoopMode = static_cast<int32_t>(uLoopMode);
    m_fLength = ReadFloatAt(image, uRecord + res::kLightLengthAt);

    // The curves are built after the plain values because each channel starts from the value
    // already in its field. The light's loop mode also serves as the wrap mode of every channel.
    m_pDistanceStartCurve = MakeChannel1(image, uRecord + res::kLightDistanceStartCurveAt, uLoopMode, m_fDistanceStart);
    m_pDistanceEndCurve = MakeChannel1(image, uRecord + res::kLightDistanceEndCurveAt, uLoopMode, m_fDistanceEnd);
    const float afPosition[3] = {m_position.x, m_position.y, m_position.z};
    m_pPositionCurves = MakeSet<TCurveSet3>(image, uRecord + res::kLightPositionCurvesAt, uLoopMode, afPosition, 3);
    m_pColour1Curves = MakeSet<TCurveSet4>(image, uRecord + res::kLightColour1CurvesAt, uLoopMode, m_afColour1, 4);
    m_pColour0Curves = MakeSet<TCurveSet4>(image, uRecord + res::kLightColour0CurvesAt, uLoopMode, m_afColour0, 4);
    m_pColour2Curves = MakeSet<TCurveSet4>(image, uRecord + res::kLightColour2CurvesAt, uLoopMode, m_afColour2, 4);
    m_pColour3Curves = MakeSet<TCurveSet4>(image, uRecord + res::kLightColour3CurvesAt, uLoopMode, m_afColour3, 4);
    const float afDirection[3] = {m_direction.x, m_direction.y, m_direction.z};
    m_pDirectionCurves = MakeSet<TCurveSet3>(image, uRecord + res::kLightDirectionCurvesAt, uLoopMode, afDirection, 3);

    // The curves are swapped with the values so that each keeps driving its own distance. A record
    // with start 50 and end 10 becomes 10 and 50, and the curve read for the start now drives the
    // end.
    if (m_fDistanceStart > m_fDistanceEnd) {
        std::swap(m_fDistanceStart, m_fDistanceEnd);
        std::swap(m_pDistanceStartCurve, m_pDistanceEndCurve);
    }
    // Angles have no curves, so swapping the two values is enough.
    if (m_fAngleEnd < m_fAngleStart) std::swap(m_fAngleStart, m_fAngleEnd);
    m_bBound = true;
    // Evaluates the curves once so that animated values are in place before the first timed
    // update.
    Update(0.0f);
}

void CLight::Update(float fTime) {
    float t = fTime;
    // Times up to the length pass unchanged, and so does NaN, for which the comparison is false.
    // Past the length, modes other than 0 and 1 also keep the time and leave it to the channels'
    // wrap mode.
    if (t > m_fLength) {
        // A loop of no length cannot wrap: it holds its end as mode 0 does.
        if (m_iLoopMode == 0 || (m_iLoopMode == 1 && !(m_fLength > 0.0f))) {
            t = m_fLength;
        } else if (m_iLoopMode == 1) {
            // The length taken off until the time is not past it: into (0, length].
            t = std::isfinite(t) ? std::fmod(t, m_fLength) : m_fLength;
            if (t <= 0.0f) t = m_fLength;
        }
    }
    m_fTime = t;

    // Start and end are evaluated separately, so their curves may cross over time. The fields are
    // not swapped here; GetDistanceStart and GetDistanceEnd put them in order when asked.
    if (m_pDistanceStartCurve != nullptr) {
        m_pDistanceStartCurve->fValue = KeyCurve::Evaluate(m_pDistanceStartCurve->channel, t);
        m_fDistanceStart = m_pDistanceStartCurve->fValue;
    }
    if (m_pDistanceEndCurve != nullptr) {
        m_pDistanceEndCurve->fValue = KeyCurve::Evaluate(m_pDistanceEndCurve->channel, t);
        m_fDistanceEnd = m_pDistanceEndCurve->fValue;
    }
    if (m_pPositionCurves != nullptr) {
        EvaluateCurveSet3(*m_pPositionCurves, t);
        const float* v = m_pPositionCurves->afValues;
        m_position.Set(v[0], v[1], v[2]);
    }
    const auto colourFrom = [t](TCurveSet4* pSet, float* afColour, bool bAdjust) {
        // A light without this curve set keeps its colour.
        if (pSet == nullptr) return;
        EvaluateCurveSet4(*pSet, t);
        // The adjustment works on the light's copy, so the set keeps the plain curve results.
        std::copy(pSet->afValues, pSet->afValues + 4, afColour);
        if (bAdjust) AdjustColour(afColour);
    };
    colourFrom(m_pColour1Curves, m_afColour1, true);
    colourFrom(m_pColour0Curves, m_afColour0, false);
    colourFrom(m_pColour2Curves, m_afColour2, true);
    colourFrom(m_pColour3Curves, m_afColour3, true);
    if (m_pDirectionCurves != nullptr) {
        EvaluateCurveSet3(*m_pDirectionCurves, t);
        const float* v = m_pDirectionCurves->afValues;
        m_direction.Set(v[0], v[1], v[2]);
    }
}

void CLight::GetRange(base::math::CVector3D& position, float& fRange) const {
    position = m_position;
    // Only spot and omni lights have a limited range, and only with an end distance above 1.5: an
    // end of 20 gives 20, an end of 1.5 gives kUnlimitedRange.
    const bool bRanged = m_iKind == LIGHT_SPOT || m_iKind == LIGHT_OMNI;
    fRange = bRanged && m_fDistanceEnd > 1.5f ? m_fDistanceEnd : kUnlimitedRange;
}

// These four getters order each pair on every call, so callers get start no greater than end even
// after curves have moved the distances past each other.
float CLight::GetDistanceStart() const { return std::min(m_fDistanceStart, m_fDistanceEnd); }
float CLight::GetDistanceEnd() const { return std::max(m_fDistanceStart, m_fDistanceEnd); }
float CLight::GetAngleStart() const { return std::min(m_fAngleStart, m_fAngleEnd); }
float CLight::GetAngleEnd() const { return std::max(m_fAngleStart, m_fAngleEnd); }

void CLight::FillLightData(TLightData& data) const {
    data.iKind = m_iKind;
    data.afPosition[0] = m_position.x;
    data.afPosition[1] = m_position.y;
    data.afPosition[2] = m_position.z;
    data.afDirection[0] = m_direction.x;
    data.afDirection[1] = m_direction.y;
    data.afDirection[2] = m_direction.z;
    // Only the first three components are copied, without alpha. Colours 0 and 1 are not passed on
    // here, so a caller that needs them uses GetColour.
    std::copy(m_afColour2, m_afColour2 + 3, data.afColour2);
    std::copy(m_afColour3, m_afColour3 + 3, data.afColour3);
    // Taken through the getters rather than the fields, so that the minimum never exceeds the
    // maximum in the filled data.
    data.fDistanceMin = GetDistanceStart();
    data.fDistanceMax = GetDistanceEnd();
    data.fAngleMin = GetAngleStart();
    data.fAngleMax = GetAngleEnd();
}

}  // namespace qvapi::light
