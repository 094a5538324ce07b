// Character-class files: any bytes either fail to load, or give a class whose
// every event sits in the list of its own frame, numbered 0, 1, 2, ... in frame
// order, whose tracks answer ranges holding the frame asked, and whose effect
// preload table holds no empty name.
#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/SAnimEvent.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"

namespace {

void CheckAnimation(const CCharClassAnim& anim) {
    int32_t iExpected = 0;
    for (uint32_t f = 0; f < anim.m_FrameEvents.GetCount(); ++f) {
        const CCharClassAnim::TEventList* pList = anim.m_FrameEvents[f];
        if (pList == nullptr) continue;
        FUZZ_CHECK(!pList->IsEmpty());
        for (const CIndexedEvent& indexed : *pList) {
            FUZZ_CHECK(indexed.m_pEvent != nullptr && indexed.m_pEvent->m_iFrame == int32_t(f));
            FUZZ_CHECK(indexed.m_iIndex == iExpected++);
        }
    }
    FUZZ_CHECK(anim.CountEvents() == iExpected);
    for (auto* pElement = anim.m_Tracks.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        for (CTrackRange* pRange : pElement->GetValue()->GetRanges()) {
            const CTrackRange* pFound = pElement->GetValue()->FindRange(pRange->m_iStart);
            FUZZ_CHECK(pFound == nullptr || pFound->Contains(pRange->m_iStart));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    base::mem::InstallGlobalAllocator();
    base::file::CRntFile file;
    if (size > 0) {
        if (!file.Allocate(static_cast<uint32_t>(size))) return 0;
        std::memcpy(file.GetData(), pData, size);
    }
    CCharClass* pClass = CreateTypedObject<CCharClass>(CCharClass::GetStaticType(), base::mem::E_ALLOC_LOGIC);
    if (pClass == nullptr) return 0;
    if (pClass->Load(file)) {
        for (const CCharClassAnim* pAnim : pClass->GetAnimations()) CheckAnimation(*pAnim);
        for (auto* p = pClass->GetEffectPreloads().GetHead(); p != nullptr; p = p->GetNext()) {
            FUZZ_CHECK(!p->GetKey().IsEmpty());
        }
        FUZZ_CHECK(pClass->CountStartupMessages() >= 0);
    }
    base::mem::Delete(pClass);
    return 0;
}
