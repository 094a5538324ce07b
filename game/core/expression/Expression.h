// CExpression: one parenthesised group of a condition text (and one for the
// whole text). Its own text holds "#" in place of each group written directly
// inside it, the k-th "#" standing for the k-th child; the children are those
// groups in the order of their "(". Costs a 256-byte text buffer and one list
// node per child; owns neither the children nor anything else.
#pragma once

#include <cstdint>

#include "base/global/RntFixedString.h"
#include "base/global/RntList.h"

class CExpression {
public:
    // Capacity of the text: at most 255 characters are kept, the rest is cut.
    static constexpr int32_t kTextCapacity = 256;

    // The empty text, not evaluated, false, no children.
    CExpression();
    CExpression(const CExpression&) = delete;
    CExpression& operator=(const CExpression&) = delete;
    // Frees the children list's nodes and the text (never the children).
    ~CExpression();

    // The group's own text, inner groups as "#".
    base::global::CRntFixedString m_sText;
    // True once the group's logic was evaluated.
    bool m_bEvaluated = false;
    // The group's result.
    bool m_bValue = false;
    // The groups written directly inside this one, in order; not owned.
    base::global::CRntList<CExpression*> m_Children;
};
