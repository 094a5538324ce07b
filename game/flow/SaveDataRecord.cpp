// The game manager's save-data record.
#include "game/flow/SaveDataRecord.h"

using base::global::CRntString;

// Carries one finished save-data request from the code that reports it to the code that handles
// it, using two flags and a copy of the request under one recursive lock. SetCompletion stores the
// callback, SetResult raises done, TakeForHandling hands the result out once, and Reset makes the
// record ready for the next request.
CRntString CSaveDataRecord::SResult::GetSlotName() const {
    if (slots.GetCount() == 0) return CRntString("");
    return slots[0].m_sName;
}

void CSaveDataRecord::SetResult(const CSaveDataRequest& request, int32_t iResult) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_bDone = true;
    m_Result.iKind = request.m_iKind;
    m_Result.bForce = request.m_iForce != 0;
    m_Result.slots = request.m_Slots;
    m_Result.iResult = iResult;
}

void CSaveDataRecord::SetCompletion(const SCompletion& completion) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_ChapterNames.Clear();
    // An empty completion is replaced whole, so no stale owner or context stays beside a null
    // function.
    m_Completion = completion.pfn != nullptr ? completion : SCompletion();
}

bool CSaveDataRecord::TakeForHandling(SResult& result, SCompletion& completion) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_bDone || m_bHandled) return false;
    // Stays set until Reset; a result that arrives before then is stored but not handed out.
    m_bHandled = true;
    result.iKind = m_Result.iKind;
    result.bForce = m_Result.bForce;
    result.iResult = m_Result.iResult;
    result.slots = m_Result.slots;
    completion = m_Completion;
    return true;
}

void CSaveDataRecord::Reset() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_bDone = false;
    m_bHandled = false;
    m_Result.iResult = kNoResult;
    m_Completion = SCompletion();
}

void CSaveDataRecord::DropDone() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_bDone = false;
    m_Completion = SCompletion();
}

bool CSaveDataRecord::IsDone() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_bDone;
}

bool CSaveDataRecord::IsHandled() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_bHandled;
}

bool CSaveDataRecord::HasCompletion() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Completion.pfn != nullptr;
}
