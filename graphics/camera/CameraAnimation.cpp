// Camera animations built from camera records.
#include "graphics/camera/CameraAnimation.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/animation/AnimCurves.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/CameraAnimationResource.h"
#include "graphics/res/RenderRes.h"

namespace qvapi::anim {

namespace L = res::CameraLayout;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// Turns one camera record of a loaded file into a camera that can be played. Build copies the
// record's start values into the members and makes a sampler, an aim set or a channel just where
// the record references curves. Update evaluates those at a given time, writes the results back
// into the same members and derives the camera matrix, position and projection from them. Position
// and aim point have to be current before the look-at, and the lens values before the projection.
// Whatever has no curve keeps the value Build read.
CVector3D ReadVector(const res::CImageView& image, uint32_t uAt) {
    return CVector3D(ReadFloatAt(image, uAt), ReadFloatAt(image, uAt + 4), ReadFloatAt(image, uAt + 8));
}

// A one-curve channel over the curve referenced at uRefAt, or null when there is none.
light::TCurveChannel1* MakeChannel1(const res::CImageView& image, uint32_t uRefAt, uint32_t uWrapMode, float fValue) {
    const uint32_t uCurve = ReadRef(image, uRefAt);
    if (uCurve == 0) return nullptr;
    auto* pChannel = base::mem::New<light::TCurveChannel1>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pChannel != nullptr, "graphics", nullptr);
    pChannel->fValue = fValue;
    pChannel->channel = ReadChannel(image, uCurve, uWrapMode, fValue);
    return pChannel;
}

// Fills three channels from the triple at uTriple (0: none), starting from afValues.
void FillTriple(const res::CImageView& image, uint32_t uTriple, uint32_t uWrapMode, const float afValues[3],
                TCurveChannel aChannels[3]) {
    for (uint32_t i = 0; i < 3; ++i) {
        // A triple of 0 still runs through ReadChannel with curve 0, so all three channels get
        // assigned. A triple at 200 takes its references from 200, 204 and 208.
        const uint32_t uCurve = uTriple != 0 ? ReadRef(image, uTriple + 4 * i) : 0;
        aChannels[i] = ReadChannel(image, uCurve, uWrapMode, afValues[i]);
    }
}

// Stores the result in the channel and in the caller's member, so the getters of the animation
// return the value of the last update.
void Evaluate1(light::TCurveChannel1* pChannel, float fTime, float& fOut) {
    // A channel the data does not give leaves the value as it is.
    if (pChannel == nullptr) return;
    pChannel->fValue = KeyCurve::Evaluate(pChannel->channel, fTime);
    fOut = pChannel->fValue;
}

// Takes the pointer by reference so that it can be nulled here; no member keeps pointing at freed
// memory.
template <class T>
void FreeOne(T*& p) {
    base::mem::Delete(p);
    p = nullptr;
}

}  // namespace

CCameraAnimation::~CCameraAnimation() { Free(); }

void CCameraAnimation::Free() {
    FreeOne(m_pSampler);
    FreeOne(m_pAimCurves);
    FreeOne(m_pRollCurve);
    FreeOne(m_pFieldOfViewCurve);
    FreeOne(m_pAspectCurve);
    FreeOne(m_pNearCurve);
    FreeOne(m_pFarCurve);
    // The aim point comes from NewArray, so it needs DeleteArray and cannot go through FreeOne.
    base::mem::DeleteArray(m_pAimPoint);
    m_pAimPoint = nullptr;
}

void CCameraAnimation::Bind() {
    const res::CCameraAnimationResource* pRecord = res::GetCameraAnimationResource(GetRenderRes());
    // The count is set by the loading check together with bRebased, and Build follows the record's
    // offsets without checking them again, so an unchecked record is turned away here.
    if (pRecord == nullptr || !pRecord->bRebased || pRecord->uCameraCount != 1) return;
    Build(*pRecord, 0);
}

CVector3D CCameraAnimation::GetAimPoint() const {
    return m_pAimPoint != nullptr ? CVector3D(m_pAimPoint[0], m_pAimPoint[1], m_pAimPoint[2]) : CVector3D();
}

bool CCameraAnimation::Build(const res::CCameraAnimationResource& record, uint32_t uIndex) {
    // A second build would overwrite the owned pointers and lose what they point to.
    if (m_bBuilt) return false;
    const uint32_t uRecord = res::FindCameraRecord(record, uIndex);
    // Offset 0 can stand for "not found" because the loading check refuses a record at 0.
    if (uRecord == 0) return false;
    const res::CImageView& image = record.data;

    m_uWrapMode = ReadRef(image, uRecord + L::kWrapMode);
    m_fLength = ReadFloatAt(image, uRecord + L::kLength);
    const CVector3D position = ReadVector(image, uRecord + L::kPosition);
    const CVector3D rotation = ReadVector(image, uRecord + L::kRotation);
    const CVector3D scale = ReadVector(image, uRecord + L::kScale);
    // This start matrix is also what the first update falls back on when the aim point coincides
    // with the position.
    m_camera.Compose(position, rotation, scale);
    m_position = position;
    m_pAimPoint = base::mem::NewArray<float>(3, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(m_pAimPoint != nullptr, "graphics", false);
    // Position, rotation and scale lie inside the record, but the aim field holds a reference to
    // three floats elsewhere in the image. They are copied because Update overwrites them.
    const uint32_t uAim = ReadRef(image, uRecord + L::kAim);
    for (uint32_t i = 0; i < 3; ++i) m_pAimPoint[i] = ReadFloatAt(image, uAim + 4 * i);
    m_fRoll = ReadFloatAt(image, uRecord + L::kRoll);
    m_fFieldOfView = ReadFloatAt(image, uRecord + L::kFieldOfView);
    m_fAspect = ReadFloatAt(image, uRecord + L::kAspect);
    m_fNear = ReadFloatAt(image, uRecord + L::kNear);
    m_fFar = ReadFloatAt(image, uRecord + L::kFar);

    const uint32_t uTransform = ReadRef(image, uRecord + L::kTransformCurves);
    if (uTransform != 0) {
        m_pSampler = base::mem::New<CTransformSampler>(base::mem::E_ALLOC_GRX);
        if (m_pSampler != nullptr) {
            const float aafStart[3][3] = {{position.x, position.y, position.z},
                                          {rotation.x, rotation.y, rotation.z},
                                          {scale.x, scale.y, scale.z}};
            // The rows of aafStart, the triples in the file and the sampler's channels share one
            // order: translation, rotation, scale. For rotation, t is 1: its triple reference is
            // read at uTransform + 4 and fills channels 3 to 5.
            for (uint32_t t = 0; t < 3; ++t) {
                FillTriple(image, ReadRef(image, uTransform + 4 * t), m_uWrapMode, aafStart[t],
                           &m_pSampler->m_aChannels[3 * t]);
            }
        }
    }
    const uint32_t uAimCurves = ReadRef(image, uRecord + L::kAimCurves);
    if (uAimCurves != 0) {
        m_pAimCurves = base::mem::New<light::TCurveSet3>(base::mem::E_ALLOC_GRX);
        if (m_pAimCurves != nullptr) {
            // Update copies all three components of the set back into the aim point, so the set
            // starts from the record's values.
            for (uint32_t i = 0; i < 3; ++i) m_pAimCurves->afValues[i] = m_pAimPoint[i];
            FillTriple(image, uAimCurves, m_uWrapMode, m_pAimPoint, m_pAimCurves->aChannels);
        }
    }
    m_pRollCurve = MakeChannel1(image, uRecord + L::kRollCurve, m_uWrapMode, m_fRoll);
    m_pFieldOfViewCurve = MakeChannel1(image, uRecord + L::kFieldOfViewCurve, m_uWrapMode, m_fFieldOfView);
    m_pAspectCurve = MakeChannel1(image, uRecord + L::kAspectCurve, m_uWrapMode, m_fAspect);
    m_pNearCurve = MakeChannel1(image, uRecord + L::kNearCurve, m_uWrapMode, m_fNear);
    m_pFarCurve = MakeChannel1(image, uRecord + L::kFarCurve, m_uWrapMode, m_fFar);
    // Raised last, so a build that stops early stays unbuilt and Update leaves it alone.
    m_bBuilt = 1;
    return true;
}

void CCameraAnimation::Update(float fTime) {
    if (!m_bBuilt) return;
    // Copied before the sampler replaces m_camera; otherwise the fallback below would restore the
    // sampled matrix instead of the last update's.
    const CMatrix4x4 last = m_camera;
    if (m_pSampler != nullptr) {
        m_pSampler->Evaluate(fTime);
        m_camera = m_pSampler->m_matrix;
        // Only the translation of the sampled matrix is carried on, since m_camera is next either
        // set by the look-at or put back to the last matrix.
        m_position = m_camera.GetTranslation();
    }
    if (m_pAimCurves != nullptr) {
        light::EvaluateCurveSet3(*m_pAimCurves, fTime);
        for (uint32_t i = 0; i < 3; ++i) m_pAimPoint[i] = m_pAimCurves->afValues[i];
    }
    const CVector3D aim = GetAimPoint();
    // Camera and aim both at (0, 2, 5) give 0 and take the else branch, as does a NaN, which fails
    // the comparison.
    if ((aim - m_position).SquaredLength() > 0.0f) {
        m_camera.SetLookAt(m_position, aim, CVector3D(0.0f, 1.0f, 0.0f));
    } else {
        // No direction to look along: the last camera matrix stays.
        m_camera = last;
    }
    Evaluate1(m_pRollCurve, fTime, m_fRoll);
    if (m_fRoll != 0.0f) {
        CMatrix4x4 roll;
        // Elements 8 to 10 hold the view axis of the matrix settled above, so the roll has to come
        // after that step.
        roll.SetRotationAxisAngle(CVector3D(m_camera.m_af[8], m_camera.m_af[9], m_camera.m_af[10]), m_fRoll);
        CMatrix4x4::Multiply(m_camera, m_camera, roll);
    }
    Evaluate1(m_pFieldOfViewCurve, fTime, m_fFieldOfView);
    Evaluate1(m_pAspectCurve, fTime, m_fAspect);
    Evaluate1(m_pNearCurve, fTime, m_fNear);
    Evaluate1(m_pFarCurve, fTime, m_fFar);
    // Curves can pass through unusable values, such as near meeting far. The members keep those
    // values, so the getters may then differ from the projection in use.
    if (camera::IsPerspectiveUsable(m_fFieldOfView, m_fAspect, m_fNear, m_fFar)) {
        m_projection.SetPerspective(m_fFieldOfView, m_fAspect, m_fNear, m_fFar);
    }
}

}  // namespace qvapi::anim
