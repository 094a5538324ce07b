// Matrix builders, products, inversion and decomposition.
#include "base/math/Matrix4x4.h"

#include <cmath>

namespace base::math {

namespace {
// Below this every Euler angle counts as zero and the rotation is the identity.
constexpr float kNoRotation = 0.0001f;
// A column shorter than this is not divided out when reading Euler angles.
constexpr float kMinScale = 0.0001f;

void Fill(float* m, float v) {
    for (int i = 0; i < 16; ++i) m[i] = v;
}
}  // namespace

CMatrix4x4::CMatrix4x4() { SetIdentity(); }

void CMatrix4x4::SetIdentity() {
    Fill(m_af, 0.0f);
    m_af[0] = m_af[5] = m_af[10] = m_af[15] = 1.0f;
}

void CMatrix4x4::SetTranslationPart(const CVector3D& v) {
    m_af[3] = v.x;
    m_af[7] = v.y;
    m_af[11] = v.z;
}

void CMatrix4x4::Translate(const CVector3D& v) {
    m_af[3] += v.x;
    m_af[7] += v.y;
    m_af[11] += v.z;
}

// The square roots drop the sign, so a mirrored axis reports a positive scale: a column (-2, 0, 0)
// gives 2.
CVector3D CMatrix4x4::GetScale() const {
    const float* m = m_af;
    return CVector3D(SqrtF(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]), SqrtF(m[1] * m[1] + m[5] * m[5] + m[9] * m[9]),
                     SqrtF(m[2] * m[2] + m[6] * m[6] + m[10] * m[10]));
}

// The product is gathered in r before out is touched, because RotateEuler and Scale pass the same
// matrix as out and b; writing directly would feed finished elements into later sums.
void CMatrix4x4::Multiply(CMatrix4x4& out, const CMatrix4x4& a, const CMatrix4x4& b) {
    float r[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r[row * 4 + col] = a.m_af[row * 4 + 0] * b.m_af[0 + col] + a.m_af[row * 4 + 1] * b.m_af[4 + col] +
                               a.m_af[row * 4 + 2] * b.m_af[8 + col] + a.m_af[row * 4 + 3] * b.m_af[12 + col];
        }
    }
    for (int i = 0; i < 16; ++i) out.m_af[i] = r[i];
}

CVector3D CMatrix4x4::TransformPoint(const CVector3D& p) const {
    const float* m = m_af;
    const float w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
    CVector3D r(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
    // A point on the projection's eye plane has no image; keep it finite.
    if (w == 0.0f) return r;
    return CVector3D(r.x / w, r.y / w, r.z / w);
}

void CMatrix4x4::Transpose() {
    // Each off-diagonal pair is listed once; listing its mirror too would swap the elements back.
    static const int kPairs[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
    for (const auto& p : kPairs) {
        const float t = m_af[p[0]];
        m_af[p[0]] = m_af[p[1]];
        m_af[p[1]] = t;
    }
}

CMatrix4x4 CMatrix4x4::GetTransposed() const {
    CMatrix4x4 r = *this;
    r.Transpose();
    return r;
}

// Cofactor inverse built from shared 2 x 2 minors. Results go to r and reach m_af at the end, so a
// singular matrix keeps its contents. For a uniform scale of 2, s0 = 4 and c5 = 2 give det = 8,
// and r[0] = 2 * 2 = 4 becomes 4 / 8 = 0.5.
bool CMatrix4x4::Invert() {
    const float* m = m_af;
    const float a00 = m[0], a01 = m[1], a02 = m[2], a03 = m[3];
    const float a10 = m[4], a11 = m[5], a12 = m[6], a13 = m[7];
    const float a20 = m[8], a21 = m[9], a22 = m[10], a23 = m[11];
    const float a30 = m[12], a31 = m[13], a32 = m[14], a33 = m[15];

    // 2 x 2 minors of the top two rows (s) and the bottom two rows (c).
    const float s0 = a00 * a11 - a10 * a01;
    const float s1 = a00 * a12 - a10 * a02;
    const float s2 = a00 * a13 - a10 * a03;
    const float s3 = a01 * a12 - a11 * a02;
    const float s4 = a01 * a13 - a11 * a03;
    const float s5 = a02 * a13 - a12 * a03;
    const float c5 = a22 * a33 - a32 * a23;
    const float c4 = a21 * a33 - a31 * a23;
    const float c3 = a21 * a32 - a31 * a22;
    const float c2 = a20 * a33 - a30 * a23;
    const float c1 = a20 * a32 - a30 * a22;
    const float c0 = a20 * a31 - a30 * a21;

    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det == 0.0f) return false;

    float r[16];
    r[0] = a11 * c5 - a12 * c4 + a13 * c3;
    r[1] = -a01 * c5 + a02 * c4 - a03 * c3;
    r[2] = a31 * s5 - a32 * s4 + a33 * s3;
    r[3] = -a21 * s5 + a22 * s4 - a23 * s3;
    r[4] = -a10 * c5 + a12 * c2 - a13 * c1;
    r[5] = a00 * c5 - a02 * c2 + a03 * c1;
    r[6] = -a30 * s5 + a32 * s2 - a33 * s1;
    r[7] = a20 * s5 - a22 * s2 + a23 * s1;
    r[8] = a10 * c4 - a11 * c2 + a13 * c0;
    r[9] = -a00 * c4 + a01 * c2 - a03 * c0;
    r[10] = a30 * s4 - a31 * s2 + a33 * s0;
    r[11] = -a20 * s4 + a21 * s2 - a23 * s0;
    r[12] = -a10 * c3 + a11 * c1 - a12 * c0;
    r[13] = a00 * c3 - a01 * c1 + a02 * c0;
    r[14] = -a30 * s3 + a31 * s1 - a32 * s0;
    r[15] = a20 * s3 - a21 * s1 + a22 * s0;
    for (int i = 0; i < 16; ++i) m_af[i] = r[i] / det;
    return true;
}

CMatrix4x4 CMatrix4x4::GetInverse() const {
    CMatrix4x4 r = *this;
    r.Invert();
    return r;
}

void CMatrix4x4::SetTranslation(float x, float y, float z) {
    SetIdentity();
    m_af[3] = x;
    m_af[7] = y;
    m_af[11] = z;
}

void CMatrix4x4::MakeTranslation(const CVector3D& v) { SetTranslation(v.x, v.y, v.z); }

void CMatrix4x4::SetRotationX(float a) {
    SetIdentity();
    const float c = CosF(a), s = SinF(a);
    m_af[5] = c;
    m_af[6] = -s;
    m_af[9] = s;
    m_af[10] = c;
}

void CMatrix4x4::SetRotationZ(float a) {
    SetIdentity();
    const float c = CosF(a), s = SinF(a);
    m_af[0] = c;
    m_af[1] = -s;
    m_af[4] = s;
    m_af[5] = c;
}

void CMatrix4x4::SetRotationXYZ(float x, float y, float z) {
    SetIdentity();
    // The identity set above is the answer here. Each angle must itself be small; a full turn of 2
    // pi still goes through the sines and cosines.
    if (AbsF(x) <= kNoRotation && AbsF(y) <= kNoRotation && AbsF(z) <= kNoRotation) return;
    const float cx = CosF(x), sx = SinF(x);
    const float cy = CosF(y), sy = SinF(y);
    const float cz = CosF(z), sz = SinF(z);
    float* m = m_af;
    m[0] = cy * cz;
    m[1] = cz * sx * sy - cx * sz;
    m[2] = sx * sz + cz * sy * cx;
    m[4] = cy * sz;
    m[5] = cz * cx + sz * sx * sy;
    m[6] = sz * sy * cx - cz * sx;
    m[8] = -sy;
    m[9] = cy * sx;
    m[10] = cy * cx;
}

void CMatrix4x4::MakeRotation(const CVector3D& angles) { SetRotationXYZ(angles.x, angles.y, angles.z); }

void CMatrix4x4::SetScale(float sx, float sy, float sz) {
    Fill(m_af, 0.0f);
    m_af[0] = sx;
    m_af[5] = sy;
    m_af[10] = sz;
    m_af[15] = 1.0f;
}

void CMatrix4x4::MakeScale(const CVector3D& s) { SetScale(s.x, s.y, s.z); }

// Rodrigues' rotation formula: axis products weighted by 1 - cos, plus sine terms of opposite sign
// across the diagonal. About Z by pi / 2, k = 1 gives m[0] = 0, m[1] = -1, m[4] = 1 and m[10] = 1,
// matching SetRotationZ.
void CMatrix4x4::SetRotationAxisAngle(const CVector3D& axis, float a) {
    const CVector3D n = axis.GetNormalized();
    const float c = CosF(a), s = SinF(a), k = 1.0f - c;
    SetIdentity();
    float* m = m_af;
    m[0] = c + n.x * n.x * k;
    m[1] = n.x * n.y * k - n.z * s;
    m[2] = n.x * n.z * k + n.y * s;
    m[4] = n.x * n.y * k + n.z * s;
    m[5] = c + n.y * n.y * k;
    m[6] = n.y * n.z * k - n.x * s;
    m[8] = n.x * n.z * k - n.y * s;
    m[9] = n.y * n.z * k + n.x * s;
    m[10] = c + n.z * n.z * k;
}

namespace {
// Scales the columns of the rotation part and writes the translation: T R S.
void ApplyScaleAndTranslation(float* m, const CVector3D& scale, const CVector3D& t) {
    // Scaling columns is a product with S on the right, so points are scaled along their own axes
    // before the rotation. The rotation must already be in m; the translation is written unscaled.
    for (int row = 0; row < 3; ++row) {
        m[row * 4 + 0] *= scale.x;
        m[row * 4 + 1] *= scale.y;
        m[row * 4 + 2] *= scale.z;
    }
    m[3] = t.x;
    m[7] = t.y;
    m[11] = t.z;
}
}  // namespace

// With no rotation, scale 2 and translation (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
void CMatrix4x4::Compose(const CVector3D& translation, const CVector3D& angles, const CVector3D& scale) {
    SetRotationXYZ(angles.x, angles.y, angles.z);
    ApplyScaleAndTranslation(m_af, scale, translation);
}

void CMatrix4x4::ComposeQuaternion(const CVector3D& scale, const CVector3D& translation, const CQuaternion& q) {
    q.ToMatrix(*this);
    ApplyScaleAndTranslation(m_af, scale, translation);
}

// u is rebuilt from s and f, so up need not be perpendicular to the view direction, but it must
// not be parallel to it, or the cross product is zero and gives no side axis. The target ends up
// on the negative Z axis: seen from eye (0, 0, 5), the origin lands at z = -5.
void CMatrix4x4::SetLookAt(const CVector3D& eye, const CVector3D& target, const CVector3D& up) {
    const CVector3D f = (target - eye).GetNormalized();
    const CVector3D s = f.Cross(up).GetNormalized();
    const CVector3D u = s.Cross(f).GetNormalized();
    CMatrix4x4 rot;
    float* m = rot.m_af;
    m[0] = s.x;
    m[1] = s.y;
    m[2] = s.z;
    m[4] = u.x;
    m[5] = u.y;
    m[6] = u.z;
    m[8] = -f.x;
    m[9] = -f.y;
    m[10] = -f.z;
    CMatrix4x4 move;
    move.MakeTranslation(-eye);
    Multiply(*this, rot, move);
}

// aspect must not be 0 and zNear must differ from zFar. With near 1 and far 101, elements 10 and
// 14 are both 1.01, which the renderer's depth fix-up turns into -1.02 and -2.02.
void CMatrix4x4::SetPerspective(float fov, float aspect, float zNear, float zFar) {
    Fill(m_af, 0.0f);
    m_af[0] = 1.0f / std::tan(fov / 2.0f);
    m_af[5] = m_af[0] / aspect;
    m_af[10] = zFar / (zFar - zNear);
    m_af[11] = -1.0f;
    m_af[14] = zFar * zNear / (zFar - zNear);
    m_af[15] = 0.0f;
}

// Maps x from l..r and y from b..t to -1..1, and depth to 0..1: z = -zNear gives 0 and z = -zFar
// gives 1. The two bounds of a pair must differ, as their difference is a divisor.
void CMatrix4x4::SetOrthographic(float l, float r, float b, float t, float zNear, float zFar) {
    Fill(m_af, 0.0f);
    m_af[0] = 2.0f / (r - l);
    m_af[5] = 2.0f / (t - b);
    m_af[10] = 1.0f / (zNear - zFar);
    m_af[3] = (r + l) / (l - r);
    m_af[7] = (t + b) / (b - t);
    m_af[11] = zNear / (zNear - zFar);
    m_af[15] = 1.0f;
}

void CMatrix4x4::RotateEuler(const CVector3D& angles) {
    CMatrix4x4 rot;
    rot.MakeRotation(angles);
    // With rot on the left the translation is turned too: (1, 0, 0) turned by pi / 2 about Z
    // becomes (0, 1, 0).
    Multiply(*this, rot, *this);
}

void CMatrix4x4::Scale(float sx, float sy, float sz) {
    CMatrix4x4 s;
    s.SetScale(sx, sy, sz);
    // S on the left scales the rows, translation included, unlike Compose, which scales the
    // columns and leaves the translation alone.
    Multiply(*this, s, *this);
}

void CMatrix4x4::Scale(const CVector3D& s) { Scale(s.x, s.y, s.z); }

// Undoes SetRotationXYZ: element 8 is -sin y, elements 9 and 10 are cos y times the sine and
// cosine of x, and elements 4 and 0 are the same for z. y comes back within -pi / 2..pi / 2.
CVector3D CMatrix4x4::GetEulerAngles() const {
    float m0 = m_af[0], m4 = m_af[4], m8 = m_af[8];
    float m1 = m_af[1], m9 = m_af[9];
    float m2 = m_af[2], m10 = m_af[10];
    const CVector3D s = GetScale();
    if (s.x > kMinScale && s.y > kMinScale && s.z > kMinScale) {
        m0 /= s.x;
        m4 /= s.x;
        m8 /= s.x;
        m1 /= s.y;
        m9 /= s.y;
        m2 /= s.z;
        m10 /= s.z;
    }
    // Rounding after the scale divide can push the sine just past 1; asin would
    // then give NaN.
    if (m8 > 1.0f) m8 = 1.0f;
    if (m8 < -1.0f) m8 = -1.0f;

    if (AbsF(m8) != 1.0f) {
        const float y = -std::asin(m8);
        const float c = CosF(y);
        return CVector3D(Atan2f(m9 / c, m10 / c), y, Atan2f(m4 / c, m0 / c));
    }
    // Gimbal lock: only the sum or difference of x and z is known; z is set to pi.
    if (m8 == -1.0f) return CVector3D(Atan2f(m1, m2) + kPi, kPi / 2.0f, kPi);
    // Here y is -pi / 2, so m1 = -sin(x + z) and m2 = -cos(x + z); with z fixed at pi, x is the
    // recovered sum minus pi. In the case above the elements give x - z, hence plus pi. The angles
    // may differ from those first set but describe the same rotation.
    return CVector3D(Atan2f(-m1, -m2) - kPi, -kPi / 2.0f, kPi);
}

// The branch is picked so that s, four times one quaternion component, is not close to 0. A half
// turn about X has diagonal (1, -1, -1) and trace -1: the trace formula would divide by 0, while
// the X branch gets s = 4, x = 1 and w = 0.
CQuaternion CMatrix4x4::GetRotationQuaternion() const {
    const float* m = m_af;
    const float trace = m[0] + m[5] + m[10];
    CQuaternion q;
    if (trace > 0.0f) {
        const float s = 2.0f * SqrtF(trace + 1.0f);
        q.w = s / 4.0f;
        q.x = (m[9] - m[6]) / s;
        q.y = (m[2] - m[8]) / s;
        q.z = (m[4] - m[1]) / s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = 2.0f * SqrtF(1.0f + m[0] - m[5] - m[10]);
        q.w = (m[9] - m[6]) / s;
        q.x = s / 4.0f;
        q.y = (m[4] + m[1]) / s;
        q.z = (m[8] + m[2]) / s;
    } else if (m[5] > m[10]) {
        const float s = 2.0f * SqrtF(1.0f + m[5] - m[0] - m[10]);
        q.w = (m[2] - m[8]) / s;
        q.x = (m[4] + m[1]) / s;
        q.y = s / 4.0f;
        q.z = (m[9] + m[6]) / s;
    } else {
        const float s = 2.0f * SqrtF(1.0f + m[10] - m[0] - m[5]);
        q.w = (m[4] - m[1]) / s;
        q.x = (m[8] + m[2]) / s;
        q.y = (m[9] + m[6]) / s;
        q.z = s / 4.0f;
    }
    return q;
}

namespace {
// The rotation quaternion of m with its column scales divided out, so that a
// scaled matrix blends with its own rotation.
CQuaternion UnscaledRotation(const CMatrix4x4& m, const CVector3D& scale) {
    CMatrix4x4 r = m;
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int col = 0; col < 3; ++col) {
        // A column of zero length stays as it is, since 0 / 0 would put NaN into the quaternion.
        if (!(s[col] > 0.0f)) continue;
        for (int row = 0; row < 3; ++row) r.m_af[row * 4 + col] /= s[col];
    }
    return r.GetRotationQuaternion();
}
}  // namespace

// Both matrices are taken apart and the blend is rebuilt as T R S, so shear and a projective
// fourth row are not carried over. out is written last and may therefore be a or b.
void CMatrix4x4::Interpolate(const CMatrix4x4& a, const CMatrix4x4& b, float t, CMatrix4x4& out) {
    const CVector3D ta = a.GetTranslation(), tb = b.GetTranslation();
    const CVector3D sa = a.GetScale(), sb = b.GetScale();
    const CQuaternion qa = UnscaledRotation(a, sa), qb = UnscaledRotation(b, sb);
    CVector3D translation = tb, scale = sb;
    if (t < 1.0f) {
        const float u = 1.0f - t;
        translation = tb * t + ta * u;
        scale = sb * t + sa * u;
    }
    // Past 1 the rotation stays at b's, like the translation and the scale.
    const float tr = t < 1.0f ? t : 1.0f;
    out.ComposeQuaternion(scale, translation, CQuaternion::Interpolate(qa, qb, tr));
}

}  // namespace base::math
