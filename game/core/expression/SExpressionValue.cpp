// The value of one condition operand.
#include "game/core/expression/SExpressionValue.h"

using base::global::CRntString;
using base::math::CVector3D;

// Builds and copies operand values. The typed factories start from Zero, which sets the letter on
// a default value, and then fill the one field that letter selects, so the others stay zero.
// Readers must go by the letter, since a zero field alone does not tell a real 0 from no value.
SExpressionValue::SExpressionValue() : m_s("") {}

SExpressionValue::SExpressionValue(const SExpressionValue& other)
    : m_cType(other.m_cType), m_f(other.m_f), m_i(other.m_i), m_s(other.m_s), m_b(other.m_b), m_v(other.m_v) {}

SExpressionValue& SExpressionValue::operator=(const SExpressionValue& other) {
    if (this == &other) return *this;
    m_cType = other.m_cType;
    m_f = other.m_f;
    m_i = other.m_i;
    m_s = other.m_s;
    m_b = other.m_b;
    m_v = other.m_v;
    return *this;
}

SExpressionValue::~SExpressionValue() = default;

// Takes the letter unchecked: Zero('i') is a real 0, while Zero('P') has no value.
SExpressionValue SExpressionValue::Zero(char cType) {
    SExpressionValue value;
    value.m_cType = cType;
    return value;
}

SExpressionValue SExpressionValue::Bool(bool bValue) {
    SExpressionValue value = Zero('b');
    value.m_b = bValue;
    return value;
}

SExpressionValue SExpressionValue::Float(float fValue) {
    SExpressionValue value = Zero('f');
    value.m_f = fValue;
    return value;
}

SExpressionValue SExpressionValue::Int(int32_t iValue) {
    SExpressionValue value = Zero('i');
    value.m_i = iValue;
    return value;
}

SExpressionValue SExpressionValue::String(const CRntString& sValue) {
    SExpressionValue value = Zero('s');
    value.m_s = sValue;
    return value;
}

SExpressionValue SExpressionValue::Vector(const CVector3D& vValue) {
    SExpressionValue value = Zero('v');
    value.m_v = vValue;
    return value;
}

// Looks at the letter alone, so an integer 0, false or an empty text still counts as a value.
bool SExpressionValue::HasValue() const {
    return m_cType == 'b' || m_cType == 'f' || m_cType == 'i' || m_cType == 's' || m_cType == 'v';
}
