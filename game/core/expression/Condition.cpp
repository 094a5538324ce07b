// The entry points of the condition language.
#include "game/core/expression/Condition.h"

#include <cstdio>
#include <cstring>

#include "base/global/RntFixedString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "game/core/expression/ExpressionList.h"
#include "game/core/types/Props.h"

using base::global::CRntFixedString;
using base::global::CRntString;

// Turns condition texts into a true or false answer for an entity, each time through a fresh
// CExpressionList that lives for one call. A property block's numbered texts are first joined in
// one fixed buffer, and the joined text is then evaluated once. Neither evaluation removes blanks,
// so freely written text has to be normalized first: that step yields the " > " form the
// comparison looks for.
CRntString& NormalizeConditionText(const char* pText, CRntString& out) {
    const size_t uLength = pText != nullptr ? std::strlen(pText) : 0;
    out = "";
    if (uLength == 0) return out;
    // Each kept character grows to three at most.
    char* pBuffer = static_cast<char*>(base::mem::MemAlloc(uLength * 3 + 1, 4, base::mem::E_ALLOC_RNTSTRING));
    if (pBuffer == nullptr) return out;  // no memory: empty
    size_t uOut = 0;
    // Holds the last kept character, so "- >" still counts as "->" and stays whole.
    char cPrevious = '\0';
    bool bFirst = true;
    for (size_t i = 0; i < uLength; ++i) {
        const char c = pText[i];
        if (c == ' ') continue;
        // The next character of the blank-free text, to keep ">=" whole.
        size_t j = i + 1;
        while (j < uLength && pText[j] == ' ') ++j;
        const char cNext = j < uLength ? pText[j] : '\0';
        if (!bFirst && c == '>' && cPrevious != '-' && cNext != '=') {
            std::memcpy(pBuffer + uOut, " > ", 3);
            uOut += 3;
        } else {
            pBuffer[uOut++] = c;
        }
        cPrevious = c;
        bFirst = false;
    }
    pBuffer[uOut] = '\0';
    out.Assign(pBuffer, static_cast<int32_t>(uOut > size_t(INT32_MAX) ? INT32_MAX : uOut));
    base::mem::MemFree(pBuffer);
    return out;
}

bool EvaluateCondition(const char* pText, CEntity* pEntity) {
    CExpressionList list(pEntity);
    return list.ParseAndEvaluate(pText != nullptr ? pText : "");
}

namespace {

// Appends the text of an "s" entry when it is there and not empty; false otherwise.
bool AppendConditionPiece(CProps& props, const CRntString& sName, CRntFixedString& joined) {
    const CProps::SPropInfo* pInfo = props.FindPropInfo(sName);
    if (pInfo == nullptr || pInfo->m_iType != 's') return false;
    const char* pText = nullptr;
    if (!props.GetStringPtr(sName, pText, false) || pText == nullptr) return false;  // no text value
    // A text never reaches past the value stream, terminated or not.
    const uint32_t uSize = props.GetStreamSize();
    // A negative offset counts as the stream's end and gives length 0. With a size of 100 and an
    // offset of 90, at most 10 bytes are scanned.
    const uint32_t uOffset = pInfo->m_iOffset < 0 ? uSize : static_cast<uint32_t>(pInfo->m_iOffset);
    const size_t uLength = uOffset < uSize ? strnlen(pText, uSize - uOffset) : 0;
    if (uLength == 0) return false;
    // A full buffer drops the piece but still reports true, so the caller goes on to the next
    // number.
    if (joined.GetLength() < kPropsConditionCapacity - 1) {
        joined.Append(
            pText, static_cast<int32_t>(uLength < size_t(kPropsConditionCapacity) ? uLength : kPropsConditionCapacity));
    }
    return true;
}

}  // namespace

bool EvaluatePropsCondition(CProps& props, CEntity* pEntity) {
    CRntFixedString joined(kPropsConditionCapacity);
    const CRntString& sCondition = base::global::CGlobalRntStringsMng::GetInstance()->m_sCondition;
    const CProps::SPropInfo* pInfo = props.FindPropInfo(sCondition);
    if (pInfo != nullptr && pInfo->m_iType == 's') {
        // The result is ignored: an empty "Condition" still lets "Condition2" be read.
        AppendConditionPiece(props, sCondition, joined);
        char acName[32];
        for (int n = 2; n > 0; ++n) {
            std::snprintf(acName, sizeof(acName), "Condition%d", n);
            // The first missing, empty or non-text number ends the walk. Pieces are joined without
            // a separator, so "a==1" must be followed by "&&b==2" to give "a==1&&b==2".
            if (!AppendConditionPiece(props, CRntString(acName), joined)) break;
        }
    }
    CExpressionList list(pEntity);
    return list.ParseAndEvaluate(joined.CStr());
}
