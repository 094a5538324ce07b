// CExpressionList: lifetime, the parse into groups, the logical fold and the comparisons.
#include "game/core/expression/ExpressionList.h"

#include <cstring>

#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntList;
using base::global::CRntString;

namespace {

// A group waiting for its children during the evaluation walk.
struct SEvalFrame {
    // Splits a condition text into nested groups, then computes their truth values from the
    // innermost outwards. Parse builds the groups, the walk in EvaluateExpression orders them so
    // children come first, EvaluateLogic folds a group's terms, and EvaluateComparison hands the
    // two sides of an operator to Compare. Parsing and walking keep their own stacks on the heap,
    // so deep nesting doesn't use up the call stack. The list owns all groups, and its first one
    // is the root.
    CExpression* m_pExpression;
    // Moves on before a child is stacked, so the walk resumes at the following sibling.
    base::global::SRntListNode<CExpression*>* m_pNextChild;
    // Limits the visits to the "#" signs present: a text cut at its capacity can hold fewer of
    // them than the group has children.
    int32_t m_iPlaceholdersLeft;
};

SEvalFrame MakeFrame(CExpression* pExpression) {
    int32_t iPlaceholders = 0;
    for (const char* p = pExpression->m_sText.CStr(); *p != '\0'; ++p) iPlaceholders += *p == '#' ? 1 : 0;
    return SEvalFrame{pExpression, pExpression->m_Children.GetHead(), iPlaceholders};
}

}  // namespace

CExpressionList::CExpressionList(CEntity* pSubject) : m_pSubject(pSubject) {}

// Groups point to their children without owning them, so each is deleted once, from this list, and
// the order doesn't matter.
CExpressionList::~CExpressionList() {
    for (CExpression* pExpression : m_Expressions) base::mem::Delete(pExpression);
    m_Expressions.Clear();
}

// Registers the group at once, so the destructor frees it however the parse ends. If registering
// fails, it is deleted here and null is returned.
CExpression* CExpressionList::NewExpression() {
    CExpression* pExpression = base::mem::New<CExpression>(base::mem::E_ALLOC_LOGIC);
    if (pExpression == nullptr) return nullptr;  // no memory
    if (m_Expressions.PushBack(pExpression) == nullptr) {
        base::mem::Delete(pExpression);
        return nullptr;
    }
    return pExpression;
}

// Reads from iPosition and advances it. "(a==1)&&b==2" gives a root with the text "#&&b==2" and
// one child with "a==1". Returns null only when the root can't be allocated.
CExpression* CExpressionList::Parse(const char* pText, int32_t& iPosition) {
    CExpression* pResult = NewExpression();
    PROJECT_ASSERT(pText != nullptr);
    if (pResult == nullptr) return pResult;  // no memory
    const size_t uLength = std::strlen(pText);
    const int32_t iLength = uLength > size_t(INT32_MAX - 1) ? INT32_MAX - 1 : static_cast<int32_t>(uLength);

    // The groups enclosing the one being read, innermost first.
    TExpressionList open;
    CExpression* pCurrent = pResult;
    for (;;) {
        // The end of the text also closes groups still open, so "(a==1" reads like "(a==1)". A ")"
        // outside any group ends the parse, and the rest is not read.
        if (iPosition >= iLength || pText[iPosition] == ')') {
            // The group being read ends; its parent writes "#" and steps over the ")".
            if (open.IsEmpty()) break;
            pCurrent = open.GetHead()->m_value;
            open.PopFront();
            pCurrent->m_sText.Append("#", 1);
            ++iPosition;
            continue;
        }
        if (pText[iPosition] == '(') {
            ++iPosition;
            CExpression* pChild = NewExpression();
            // The child is linked before its parent is stacked; reading goes on inside the child
            // only when both worked.
            if (pChild == nullptr || pCurrent->m_Children.PushBack(pChild) == nullptr ||
                open.PushFront(pCurrent) == nullptr) {
                break;  // out of memory: what was read so far stands
            }
            pCurrent = pChild;
            continue;
        }
        // A run of plain characters; the text keeps what fits its capacity.
        int32_t iEnd = iPosition;
        while (iEnd < iLength && pText[iEnd] != '(' && pText[iEnd] != ')') ++iEnd;
        const int32_t iRun = iEnd - iPosition;
        // A full text takes no more characters, but iPosition still moves past the run, so the
        // brackets behind it are still found.
        if (pCurrent->m_sText.GetLength() < CExpression::kTextCapacity - 1) {
            pCurrent->m_sText.Append(pText + iPosition,
                                     iRun < CExpression::kTextCapacity ? iRun : CExpression::kTextCapacity);
        }
        iPosition = iEnd;
    }
    return pResult;
}

// Use each list for one text only: groups stay in the list until it is destroyed, so a second call
// would find the first text's root at the head.
bool CExpressionList::ParseAndEvaluate(const char* pText) {
    // Only the wholly empty text is true; an empty group "()" is false.
    if (pText == nullptr || pText[0] == '\0') return true;
    int32_t iPosition = 0;
    Parse(pText, iPosition);
    if (m_Expressions.IsEmpty()) return false;
    CExpression* pRoot = m_Expressions.GetHead()->m_value;
    EvaluateExpression(pRoot);
    return pRoot->m_bEvaluated && pRoot->m_bValue;
}

// Computes a group after the children its text refers to, because EvaluateLogic reads their stored
// values. For "((a==1)&&b==2)" the order is "a==1", then "#&&b==2", then the root's "#".
void CExpressionList::EvaluateExpression(CExpression* pExpression) {
    if (pExpression == nullptr) return;  // a parse that ran out of memory
    // Depth first, left to right: the k-th "#" of a text is its k-th child.
    CRntList<SEvalFrame> stack;
    // Without memory for even the first frame, the group is folded alone and its unevaluated
    // children read false.
    if (stack.PushFront(MakeFrame(pExpression)) == nullptr) {
        pExpression->m_bValue = EvaluateLogic(pExpression);
        return;
    }
    while (!stack.IsEmpty()) {
        SEvalFrame& top = stack.GetHead()->m_value;
        if (top.m_iPlaceholdersLeft > 0 && top.m_pNextChild != nullptr) {
            CExpression* pChild = top.m_pNextChild->m_value;
            top.m_pNextChild = top.m_pNextChild->m_pNext;
            --top.m_iPlaceholdersLeft;
            // A child that cannot be stacked stays unevaluated and reads false.
            if (!pChild->m_bEvaluated) stack.PushFront(MakeFrame(pChild));
            continue;
        }
        // Copied out first, because removing the frame ends the life of what top refers to.
        CExpression* pDone = top.m_pExpression;
        stack.PopFront();
        pDone->m_bValue = EvaluateLogic(pDone);
    }
}

// Folds the terms from left to right into one result, which stays false if there are none.
// Children must have their values already; pChild moves along with the "#" signs.
bool CExpressionList::EvaluateLogic(CExpression* pExpression) {
    const CRntString& sPlaceholder = CGlobalRntStringsMng::GetInstance()->m_sHash;
    bool bResult = false;
    bool bFirst = true;
    base::global::SRntListNode<CExpression*>* pChild = pExpression->m_Children.GetHead();

    // One item of the fold: a group's value or a comparison, under AND or OR.
    auto fold = [&](const CRntString& sItem, bool bOr) {
        // The item must be exactly "#" to stand for a group; anything else is treated as a
        // comparison.
        if (sItem == sPlaceholder) {
            // A "#" with no child left is a false term.
            bool bChild = false;
            if (pChild != nullptr) {
                bChild = pChild->m_value->m_bValue;
                // Moves on even when the result is already settled, so that the next "#" still
                // meets its own child.
                pChild = pChild->m_pNext;
            }
            bResult = bFirst ? bChild : (bOr ? bResult || bChild : bResult && bChild);
            bFirst = false;
            return;
        }
        if (bFirst) {
            bResult = EvaluateComparison(sItem);
            bFirst = false;
        } else if (bOr ? !bResult : bResult) {
            // Runs only while the item can still change the result: under AND after true, under OR
            // after false. Otherwise the comparison and its function calls are skipped.
            bResult = EvaluateComparison(sItem);
        }
    };

    TStringList terms;
    CRntString::Split(pExpression->m_sText.GetText(), "&&", terms);
    for (const CRntString& sTerm : terms) {
        if (std::strstr(sTerm.CStr(), "||") == nullptr) {
            fold(sTerm, false);
            continue;
        }
        TStringList factors;
        CRntString::Split(sTerm.GetText(), "||", factors);
        for (const CRntString& sFactor : factors) fold(sFactor, true);
    }
    pExpression->m_bEvaluated = true;
    return bResult;
}

// Uses the first operator that cuts the term into exactly two pieces. A term without an operator
// is false, so a bool function has to be compared with something to count.
bool CExpressionList::EvaluateComparison(const CRntString& sTerm) {
    using TCompare = bool (CExpressionList::*)(const CRntString&, const CRntString&);
    // The order matters: "<=" comes before "<", or "a<=b" would be cut at "<". The blanks in " > "
    // keep the ">" of "->" from being taken as an operator.
    static constexpr struct {
        const char* pOperator;
        TCompare pfnCompare;
    } kOperators[] = {
        {"==", &CExpressionList::CompareEqual},        {"!=", &CExpressionList::CompareNotEqual},
        {">=", &CExpressionList::CompareGreaterEqual}, {"<=", &CExpressionList::CompareLessEqual},
        {" > ", &CExpressionList::CompareGreater},     {"<", &CExpressionList::CompareLess},
    };
    TStringList pieces;
    for (const auto& op : kOperators) {
        CRntString::Split(sTerm.GetText(), op.pOperator, pieces);
        // "a==b==c" makes three pieces, so "==" is passed over; no other operator fits and the
        // term is false.
        if (pieces.GetCount() == 2) {
            return (this->*op.pfnCompare)(pieces.GetHead()->m_value, pieces.GetTail()->m_value);
        }
    }
    return false;
}

// The six wrappers give each operator the same signature, so the table can hold them as member
// pointers.
bool CExpressionList::CompareEqual(const CRntString& sLeft, const CRntString& sRight) {
    return Compare(E_EQUAL, sLeft, sRight);
}

bool CExpressionList::CompareNotEqual(const CRntString& sLeft, const CRntString& sRight) {
    return Compare(E_NOT_EQUAL, sLeft, sRight);
}

bool CExpressionList::CompareGreaterEqual(const CRntString& sLeft, const CRntString& sRight) {
    return Compare(E_GREATER_EQUAL, sLeft, sRight);
}

bool CExpressionList::CompareLessEqual(const CRntString& sLeft, const CRntString& sRight) {
    return Compare(E_LESS_EQUAL, sLeft, sRight);
}

bool CExpressionList::CompareLess(const CRntString& sLeft, const CRntString& sRight) {
    return Compare(E_LESS, sLeft, sRight);
}

bool CExpressionList::CompareGreater(const CRntString& sLeft, const CRntString& sRight) {
    return Compare(E_GREATER, sLeft, sRight);
}

namespace {

// An ordering operator applied to a three-way result (below 0, 0, above 0).
bool Ordered(int32_t eOperator, int iOrder) {
    // Expects only the four ordering operators; equality is settled before a call.
    switch (eOperator) {
        case 2: return iOrder >= 0;  // ">="
        case 3: return iOrder <= 0;  // "<="
        case 4: return iOrder < 0;   // "<"
        default: return iOrder > 0;  // " > "
    }
}

template <class T>
bool CompareNumbers(int32_t eOperator, T a, T b) {
    // The numbers are the ECompare values, which Compare checks when it is built. With a NaN only
    // "!=" is true.
    switch (eOperator) {
        case 0: return a == b;
        case 1: return a != b;
        case 2: return a >= b;
        case 3: return a <= b;
        case 4: return a < b;
        default: return a > b;
    }
}

}  // namespace

bool CExpressionList::Compare(ECompare eOperator, const CRntString& sLeft, const CRntString& sRight) {
    static_assert(E_EQUAL == 0 && E_NOT_EQUAL == 1 && E_GREATER_EQUAL == 2 && E_LESS_EQUAL == 3 && E_LESS == 4 &&
                  E_GREATER == 5);
    // Both sides are evaluated before their types are looked at, so a function on the right runs
    // even if the left has no value.
    const SExpressionValue a = EvaluateOperand(sLeft);
    const SExpressionValue b = EvaluateOperand(sRight);
    const char ta = a.m_cType;
    const char tb = b.m_cType;
    // Integers are compared as integers: 16777217 and 16777216 would be equal as floats.
    if (ta == 'i' && tb == 'i') return CompareNumbers(eOperator, a.m_i, b.m_i);
    if ((ta == 'f' || ta == 'i') && (tb == 'f' || tb == 'i')) {
        const float fa = ta == 'f' ? a.m_f : static_cast<float>(a.m_i);
        const float fb = tb == 'f' ? b.m_f : static_cast<float>(b.m_i);
        return CompareNumbers(eOperator, fa, fb);
    }
    // Different types make every operator false, "!=" included: a text is not "unequal" to a
    // number.
    if (ta != tb) return false;
    switch (ta) {
        case 'b':
            if (eOperator == E_EQUAL) return a.m_b == b.m_b;
            if (eOperator == E_NOT_EQUAL) return a.m_b != b.m_b;
            // Bools have no order, so "<" or ">=" between them is false.
            return false;
        case 's':
            if (eOperator == E_EQUAL) return a.m_s == b.m_s;
            if (eOperator == E_NOT_EQUAL) return a.m_s != b.m_s;
            // Only the sign of the text comparison counts here.
            return Ordered(eOperator, CRntString::Compare(a.m_s.CStr(), b.m_s.CStr()));
        case 'v': {
            // Components must match exactly; there is no tolerance for rounding.
            const bool bSame = a.m_v.x == b.m_v.x && a.m_v.y == b.m_v.y && a.m_v.z == b.m_v.z;
            if (eOperator == E_EQUAL) return bSame;
            if (eOperator == E_NOT_EQUAL) return !bSame;
            return false;
        }
        // Two sides without a value are not equal either.
        default: return false;
    }
}
