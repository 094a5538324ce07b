// Bindings: made from their binding texts, refreshed at their period.
#include "gui/core/Binding.h"

#include <cmath>
#include <cstring>

#include "base/mem/Memory.h"
#include "gui/core/BindingValue.h"
#include "gui/core/BlackboardBindingSource.h"
#include "gui/core/CompMsgBindingSource.h"
#include "gui/core/DisplayObjPropBindingTarget.h"
#include "gui/core/LuaCallbackBindingTarget.h"

using base::global::CRntString;

namespace GUI {

namespace {

constexpr char kValueLetters[] = {'b', 'i', 'f', 's', 'v'};

CBindingSource* MakeSource(const CRntString& sKind) {
    if (sKind == "CompMsg") return base::mem::New<CCompMsgBindingSource>(base::mem::E_ALLOC_GUI);
    if (sKind == "Blackboard") return base::mem::New<CBlackboardBindingSource>(base::mem::E_ALLOC_GUI);
    return nullptr;
}

CBindingTarget* MakeTarget(const CRntString& sKind) {
    if (sKind == "DisplayObjProp") return base::mem::New<CDisplayObjPropBindingTarget>(base::mem::E_ALLOC_GUI);
    if (sKind == "LuaCallback") return base::mem::New<CLuaCallbackBindingTarget>(base::mem::E_ALLOC_GUI);
    return nullptr;
}

}  // namespace

CBinding::~CBinding() {
    if (m_pSource != nullptr) base::mem::Delete(m_pSource);
    if (m_pTarget != nullptr) base::mem::Delete(m_pTarget);
}

int32_t CBinding::ValueTypeOf(const char* pszLetter) {
    if (pszLetter == nullptr || std::strlen(pszLetter) != 1) return kNoValueType;
    const CRntString sLetter(pszLetter);
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kValueLetters)); ++i) {
        const char szLetter[2] = {kValueLetters[i], '\0'};
        if (sLetter == szLetter) return i;
    }
    return kNoValueType;
}

char CBinding::GetValueLetter() const {
    if (m_iValueType < 0 || m_iValueType >= static_cast<int32_t>(sizeof(kValueLetters))) return '\0';
    return kValueLetters[m_iValueType];
}

bool CBinding::Init(const char* pszName, const char* pszSourceSpec, const char* pszTypeLetter,
                    const char* pszTargetSpec, float fPeriod) {
    m_sName = CRntString(pszName != nullptr ? pszName : "");
    m_fPeriod = fPeriod;
    m_fElapsed = 0.0f;
    // A letter none of b, i, f, s, v binds with the invalid type: it polls but delivers nothing.
    m_iValueType = ValueTypeOf(pszTypeLetter);

    base::global::CRntVector<CRntString> source;
    SplitBindingSpec(pszSourceSpec, ":", source);
    if (source.GetCount() != 2) return false;
    m_pSource = MakeSource(source[0]);
    if (m_pSource == nullptr) return false;  // the binding text names no source kind we know
    m_pSource->Init(this, source[1].CStr() != nullptr ? source[1].CStr() : "");

    base::global::CRntVector<CRntString> target;
    SplitBindingSpec(pszTargetSpec, ":", target);
    if (target.GetCount() != 2) return false;
    m_pTarget = MakeTarget(target[0]);
    if (m_pTarget == nullptr) return false;  // the binding text names no target kind we know
    // A "LuaCallback" binding text with a further ":" splits into more parts and fails above.
    m_pTarget->Init(this, target[1].CStr() != nullptr ? target[1].CStr() : "");
    return true;
}

void CBinding::Refresh(float fDt) {
    if (!m_bEnabled || m_fPeriod < 0.0f || m_pSource == nullptr || m_pTarget == nullptr)
        return;  // a binding whose text did not parse stays idle
    m_fElapsed += fDt;
    // A period of 0 refreshes at every update (its remainder would divide by 0).
    if (m_fPeriod == 0.0f) {
        m_fElapsed = 0.0f;
        ForceRefresh();
        return;
    }
    if (m_fElapsed <= m_fPeriod) return;
    ForceRefresh();
    m_fElapsed = std::fmod(m_fElapsed, m_fPeriod);
}

void CBinding::ForceRefresh() {
    if (m_pSource == nullptr || m_pTarget == nullptr) return;  // a binding whose text did not parse stays idle
    if (m_pSource->Poll()) m_pTarget->SetValue(m_pSource->GetValue());
}

}  // namespace GUI
