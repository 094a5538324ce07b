// CCameraAnimation: plays one camera of a camera-animation file ("QCAN"). A
// transform track gives the camera position, the camera always looks at its
// aim point (animated or fixed) with up (0, 1, 0), and curves give roll,
// field of view, aspect, near and far. Each update yields a camera (view)
// matrix, a position and a projection matrix. Unbuilt it keeps identity
// matrices and zeros.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "graphics/curves/TransformSampler.h"
#include "graphics/items/GfxItem.h"
#include "graphics/lights/CurveSet.h"

namespace qvapi::res {
struct CCameraAnimationResource;
}

namespace qvapi::anim {

class CCameraAnimation : public item::IGfxItem {
public:
    CCameraAnimation() = default;
    // Frees the sampler, the aim set, the five channels and the aim point.
    ~CCameraAnimation() override;

    // Builds from the file's only camera; a file with none or more than one
    // camera leaves the item unbuilt.
    void OnResourceAttached() override { Bind(); }
    void Bind();
    // Builds from the camera at index i of a loaded file, once; false when
    // already built, the file is not loaded or has no such camera.
    bool Build(const res::CCameraAnimationResource& record, uint32_t uIndex);
    // Evaluates the camera at time t: position, look-at toward the aim point,
    // roll about the view axis, lens values and the projection. A look-at
    // from the aim point itself keeps the last camera matrix; lens values
    // that would divide by zero keep the last projection.
    void Update(float fTime);

    bool IsBuilt() const { return m_bBuilt != 0; }
    uint32_t GetWrapMode() const { return m_uWrapMode; }
    float GetLength() const { return m_fLength; }
    const base::math::CMatrix4x4& GetCameraMatrix() const { return m_camera; }
    const base::math::CMatrix4x4& GetProjectionMatrix() const { return m_projection; }
    const base::math::CVector3D& GetPosition() const { return m_position; }
    // The aim point (0, 0, 0 unbuilt).
    base::math::CVector3D GetAimPoint() const;
    float GetRoll() const { return m_fRoll; }
    float GetFieldOfView() const { return m_fFieldOfView; }
    float GetAspect() const { return m_fAspect; }
    float GetNear() const { return m_fNear; }
    float GetFar() const { return m_fFar; }
    bool HasTransformSampler() const { return m_pSampler != nullptr; }
    bool HasAimCurves() const { return m_pAimCurves != nullptr; }

private:
    void Free();

    uint32_t m_uWrapMode = 0;
    float m_fLength = 0.0f;
    CTransformSampler* m_pSampler = nullptr;
    light::TCurveSet3* m_pAimCurves = nullptr;
    light::TCurveChannel1* m_pRollCurve = nullptr;
    light::TCurveChannel1* m_pFieldOfViewCurve = nullptr;
    light::TCurveChannel1* m_pAspectCurve = nullptr;
    light::TCurveChannel1* m_pNearCurve = nullptr;
    light::TCurveChannel1* m_pFarCurve = nullptr;
    base::math::CMatrix4x4 m_camera;
    base::math::CMatrix4x4 m_projection;
    base::math::CVector3D m_position;
    float* m_pAimPoint = nullptr;  // three floats
    float m_fRoll = 0.0f;
    float m_fFieldOfView = 0.0f;
    float m_fAspect = 0.0f;
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    uint8_t m_bBuilt = 0;
};

}  // namespace qvapi::anim
