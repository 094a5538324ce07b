// SExpressionValue: the value of one operand of a condition. The type letter
// says which field holds it: " " no value, "b", "f", "i", "s" or "v"; a
// component query may leave any other letter, which acts as no value. An
// operation sets the type and its field and leaves the other fields alone.
// Costs the text's buffer.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

struct SExpressionValue {
    // The letter of no value.
    static constexpr char kNone = ' ';

    // No value, every field zero (the empty text, the zero vector).
    SExpressionValue();
    // Copies every field; the text is copied, not shared.
    SExpressionValue(const SExpressionValue& other);
    SExpressionValue& operator=(const SExpressionValue& other);
    // Frees the text.
    ~SExpressionValue();

    // A value of type cType with every field zero.
    static SExpressionValue Zero(char cType);
    // A bool, float, integer, text or vector value.
    static SExpressionValue Bool(bool bValue);
    static SExpressionValue Float(float fValue);
    static SExpressionValue Int(int32_t iValue);
    static SExpressionValue String(const base::global::CRntString& sValue);
    static SExpressionValue Vector(const base::math::CVector3D& vValue);

    // True for the letters "b", "f", "i", "s" and "v".
    bool HasValue() const;

    char m_cType = kNone;
    float m_f = 0.0f;
    int32_t m_i = 0;
    base::global::CRntString m_s;
    bool m_b = false;
    base::math::CVector3D m_v;
};
