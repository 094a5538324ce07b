// 4 x 4 float transform. Stored row-major (element = 4 x row + column) and
// applied to column vectors (p' = M p): the translation is in elements 3, 7 and
// 11, and columns 0, 1 and 2 are the transformed X, Y and Z axes. Rotations
// from Euler angles (x, y, z) are Rz(z) Ry(y) Rx(x).
//
// SetPerspective keeps the layout the renderer expects: its depth terms sit in
// elements 10, 11 and 14 and are turned into the final clip-space form by the
// renderer's depth fix-up (2,2) = 1 - 2 m22, (2,3) = -2 m32, (3,2) = -1; and
// element 5 is element 0 divided by the aspect because the renderer applies
// Scale(1/aspect, aspect, 1) to the view. Together they give x scale
// 1/tan(horizontal half angle) and y scale 1/tan(vertical half angle).
#pragma once

#include "base/math/Quaternion.h"
#include "base/math/Vector3D.h"

namespace base::math {

class CMatrix4x4 {
public:
    float m_af[16];

    // The identity.
    CMatrix4x4();

    // Makes this the identity.
    void SetIdentity();

    // The translation (elements 3, 7, 11).
    CVector3D GetTranslation() const { return CVector3D(m_af[3], m_af[7], m_af[11]); }
    // Writes the translation and leaves the rest.
    void SetTranslationPart(const CVector3D& v);
    // Adds v to the translation.
    void Translate(const CVector3D& v);
    // Lengths of columns 0, 1 and 2 (x, y and z scale).
    CVector3D GetScale() const;

    // out = a b; out may be a or b.
    static void Multiply(CMatrix4x4& out, const CMatrix4x4& a, const CMatrix4x4& b);
    // Transforms a point with the divide by the fourth row (skipped when it gives 0).
    CVector3D TransformPoint(const CVector3D& p) const;

    // Transposes in place.
    void Transpose();
    // Transposed copy.
    CMatrix4x4 GetTransposed() const;
    // Inverts in place; a singular matrix is left unchanged and false returned.
    bool Invert();
    // Inverted copy (an unchanged copy for a singular matrix).
    CMatrix4x4 GetInverse() const;

    // Identity with the translation (x, y, z).
    void SetTranslation(float x, float y, float z);
    // Identity with the translation v.
    void MakeTranslation(const CVector3D& v);
    // Rotation about X by a radians.
    void SetRotationX(float a);
    // Rotation about Z by a radians.
    void SetRotationZ(float a);
    // Rotation Rz(z) Ry(y) Rx(x); the identity when every angle is within 0.0001.
    void SetRotationXYZ(float x, float y, float z);
    // SetRotationXYZ from a vector of angles.
    void MakeRotation(const CVector3D& angles);
    // Diagonal (sx, sy, sz, 1).
    void SetScale(float sx, float sy, float sz);
    // Diagonal (s.x, s.y, s.z, 1).
    void MakeScale(const CVector3D& s);
    // Rotation by a radians about an axis (normalised here).
    void SetRotationAxisAngle(const CVector3D& axis, float a);
    // T R S from a translation, Euler angles and a scale.
    void Compose(const CVector3D& translation, const CVector3D& angles, const CVector3D& scale);
    // T R S from a scale, a translation and a rotation quaternion.
    void ComposeQuaternion(const CVector3D& scale, const CVector3D& translation, const CQuaternion& q);
    // View matrix looking from eye at target: rows s, u, -f times the translation by -eye.
    void SetLookAt(const CVector3D& eye, const CVector3D& target, const CVector3D& up);
    // Perspective from a field of view (radians), aspect, near and far, in the renderer's layout.
    void SetPerspective(float fov, float aspect, float zNear, float zFar);
    // Orthographic projection of the box (left, right, bottom, top, near, far).
    void SetOrthographic(float l, float r, float b, float t, float zNear, float zFar);

    // M = R(angles) M.
    void RotateEuler(const CVector3D& angles);
    // M = S M.
    void Scale(float sx, float sy, float sz);
    // M = S M with S from a vector.
    void Scale(const CVector3D& s);

    // Euler angles (x, y, z) of the rotation, with the scale removed first.
    CVector3D GetEulerAngles() const;
    // Rotation quaternion of the upper 3 x 3 (scale not removed).
    CQuaternion GetRotationQuaternion() const;
    // Blend of a and b by t into out: translation and scale lerped (b's at
    // t >= 1), rotation by quaternion of the unscaled matrices; t = 0 gives a.
    static void Interpolate(const CMatrix4x4& a, const CMatrix4x4& b, float t, CMatrix4x4& out);
};

}  // namespace base::math
