// The blackboard stream: sections loaded into a blackboard with packages,
// dumped, copied, merged and saved again, which must give one fixed point.
#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/blackboard/Blackboard.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// Packages declaring a few section names, and a default package for the others.
void AddPackages(CBlackboard& board) {
    CBlackboard::TNameList names;
    names.PushBack(CRntString("Player"));
    names.PushBack(CRntString("level01"));
    board.AddPackage(CRntString("progress"), names);
    board.SetDefaultPackage(CRntString("misc"));
    board.m_sFileExtension = CRntString(".bb");
}

bool SameBytes(CRntFile& a, CRntFile& b) {
    return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0);
}

// Every section sits in the blackboard's table and in one package that holds it.
void CheckPlacement(CBlackboard& board) {
    for (auto* e = board.GetSections().GetHead(); e != nullptr; e = e->m_pNext) {
        CBlackboard::CSection* pSection = e->m_value;
        FUZZ_CHECK(pSection != nullptr && pSection->GetProps() != nullptr);
        CBlackboard::CPackage* pPackage = pSection->GetPackage();
        FUZZ_CHECK(pPackage != nullptr);
        bool bHeld = false;
        for (auto* s = pPackage->m_sections.GetHead(); s != nullptr; s = s->m_pNext)
            bHeld = bHeld || s->m_value == pSection;
        FUZZ_CHECK(bHeld);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 20) return 0;
    CRntFile input;
    if (size != 0) {
        FUZZ_CHECK(input.Allocate(static_cast<uint32_t>(size)));
        std::memcpy(input.GetData(), pData, size);
    }
    CBlackboard board;
    AddPackages(board);
    bool bLoaded = board.Load(input);
    FUZZ_CHECK(input.GetCursor() <= input.GetSize());
    CheckPlacement(board);
    board.Log();
    if (!bLoaded) return 0;

    CRntFile first;
    FUZZ_CHECK(board.Save(first));
    first.Seek(0, 0);
    CBlackboard again;
    AddPackages(again);
    FUZZ_CHECK(again.Load(first));
    FUZZ_CHECK(again.GetSections().GetCount() == board.GetSections().GetCount());
    CheckPlacement(again);
    CRntFile second;
    FUZZ_CHECK(again.Save(second));
    FUZZ_CHECK(SameBytes(first, second));

    // Each package saves its own sections.
    for (auto* e = board.GetPackages().GetHead(); e != nullptr; e = e->m_pNext) {
        CRntFile part;
        FUZZ_CHECK(e->m_value->Save(part));
    }
    // A copy and a merge hold the same sections.
    CBlackboard copy;
    AddPackages(copy);
    copy.CopyFrom(&board);
    CheckPlacement(copy);
    CRntFile third;
    FUZZ_CHECK(copy.Save(third));
    FUZZ_CHECK(SameBytes(first, third));
    copy.MergeFrom(&again, false);
    CheckPlacement(copy);
    CRntFile fourth;
    FUZZ_CHECK(copy.Save(fourth));
    FUZZ_CHECK(SameBytes(first, fourth));
    board.ResetWithExceptionList(CBlackboard::TNameList());
    FUZZ_CHECK(board.GetSections().GetCount() == 0);
    return 0;
}
