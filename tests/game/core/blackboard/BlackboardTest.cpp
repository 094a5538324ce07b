// Sections, packages, compare-before-write setters, modified marks, the
// read-only flag and custom data.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"

using base::global::CRntString;
using Section = CBlackboard::CSection;
using Package = CBlackboard::CPackage;

namespace {

// Builds the list of section names that AddPackage takes, in the order written. An empty brace
// list gives an empty list, as the Slot0 package in the file name test uses.
CBlackboard::TNameList Names(std::initializer_list<const char*> texts) {
    CBlackboard::TNameList list;
    for (const char* p : texts) list.PushBack(CRntString(p));
    return list;
}

// Byte offset of a value inside the block, or -1 when the name is unknown, so a miss does not go
// through a null pointer. Offsets go stale when a custom value changes its size, so ask again
// after such a write.
int32_t OffsetOf(CProps& props, const char* pName) {
    const CProps::SPropInfo* pInfo = props.FindPropInfo(CRntString(pName));
    return pInfo != nullptr ? pInfo->m_iOffset : -1;
}

}  // namespace

// Asking for an unknown section creates it, already marked as modified and holding one value, its
// own name under "ID".
TEST(BlackboardSections, NewSectionHoldsItsIdAndIgnoresCase) {
    CBlackboard board;
    Section* pBoss = board.GetSection("Boss");
    ASSERT_NE(pBoss, nullptr);
    CProps& props = *pBoss->GetProps();
    EXPECT_EQ(props.GetCount(), 1);
    CRntString sId;
    EXPECT_TRUE(pBoss->GetString("ID", sId));
    EXPECT_STREQ(sId.CStr(), "Boss");
    EXPECT_TRUE(pBoss->IsModified());
    EXPECT_EQ(pBoss->GetPackage(), nullptr);
    // The lookup ignores case, so "BOSS" finds the same object and adds no second section. The ID
    // keeps the spelling of the first request.
    EXPECT_EQ(board.GetSection("BOSS"), pBoss);
    EXPECT_EQ(board.GetSections().GetCount(), 1);
}

// A package claims a section in one of two ways: its name list holds the section's name, or it is
// the default package when an undeclared section is created.
TEST(BlackboardSections, PackagesTakeDeclaredAndDefaultNames) {
    CBlackboard board;
    Package* pA = board.AddPackage("A", Names({"S1"}));
    board.SetDefaultPackage("B");
    Package* pB = board.GetDefaultPackage();
    ASSERT_NE(pA, nullptr);
    ASSERT_NE(pB, nullptr);
    // B starts without any declared name. Creating S2 below puts the section into B and also adds
    // the name to B's list, which is why the same question then answers true.
    EXPECT_FALSE(pB->Declares("S2"));

    Section* pS1 = board.GetSection("S1");
    Section* pS2 = board.GetSection("S2");
    EXPECT_EQ(pS1->GetPackage(), pA);
    EXPECT_EQ(pS2->GetPackage(), pB);
    EXPECT_TRUE(pB->Declares("S2"));
    EXPECT_EQ(pA->m_sections.GetCount(), 1);
    EXPECT_EQ(pB->m_sections.GetCount(), 1);
    // Placing a section does not mark its package; writing does.
    EXPECT_FALSE(pA->IsModified());
    // The write marks the section and passes the mark up to its own package, here A. B must stay
    // unmarked although it belongs to the same board.
    pS1->SetInt("Lives", 3);
    EXPECT_TRUE(pA->IsModified());
    EXPECT_FALSE(pB->IsModified());

    // Package names are case-sensitive: "b" is a new package, not B.
    board.SetDefaultPackage("b");
    EXPECT_NE(board.GetDefaultPackage(), pB);
    // A, B and b: setting a default package creates it when the exact name is not there yet.
    EXPECT_EQ(board.GetPackages().GetCount(), 3);
}

// A board without packages leaves the section's package pointer null, so a setter has to mark the
// section without going through that pointer.
TEST(BlackboardSections, WithoutPackagesOnlyTheSectionIsMarked) {
    CBlackboard board;
    Section* pSection = board.GetSection("GAME");
    // A new section starts out modified. Without this reset the check below would pass even if
    // SetBool marked nothing.
    board.ClearModified();
    pSection->SetBool("Done", true);
    EXPECT_TRUE(pSection->IsModified());
    EXPECT_EQ(pSection->GetPackage(), nullptr);
}

// Setters compare before they write. An equal value must leave both flags and the block size as
// they are, while a different one sets both flags again.
TEST(BlackboardSections, EqualWritesLeaveFlagsAlone) {
    CBlackboard board;
    board.SetDefaultPackage("pkg");
    Section* pSection = board.GetSection("GAME");
    Package* pPackage = pSection->GetPackage();
    pSection->SetInt("Lives", 3);
    EXPECT_TRUE(pSection->IsModified());
    EXPECT_TRUE(pPackage->IsModified());
    uint32_t uSize = pSection->GetProps()->GetStreamSize();

    board.ClearModified();
    pSection->SetInt("Lives", 3);
    // The ID was stored when the section was created, so writing the same text counts as equal
    // too.
    pSection->SetString("ID", "GAME");
    EXPECT_FALSE(pSection->IsModified());
    EXPECT_FALSE(pPackage->IsModified());
    EXPECT_EQ(pSection->GetProps()->GetStreamSize(), uSize);

    pSection->SetInt("Lives", 4);
    int32_t iLives = 0;
    EXPECT_TRUE(pSection->GetInt("Lives", iLives));
    EXPECT_EQ(iLives, 4);
    EXPECT_TRUE(pSection->IsModified());
    EXPECT_TRUE(pPackage->IsModified());
}

// Traces the comparison at its edges. 1.0000001f rounds to 1 + FLT_EPSILON, so its distance to
// 1.0f is exactly epsilon and the stored value stays; at two epsilons it is replaced. Infinity
// minus infinity is NaN, which is not greater than epsilon, so equal infinities must not count as
// a change.
TEST(BlackboardSections, FloatWritesOnlyBeyondEpsilon) {
    const float kNan = std::nanf("");
    struct SCase {
        float fStored;
        float fNew;
        bool bWrites;
    } cases[] = {
        {1.0000001f, 1.0f, false},
        {1.001f, 1.0f, true},
        {1.0f, 1.0f + FLT_EPSILON, false},  // a difference of exactly epsilon is no change
        {1.0f, 1.0f + 2 * FLT_EPSILON, true},
        {kNan, kNan, false},
        {kNan, 1.0f, true},  // a stored NaN can be written over
        {INFINITY, INFINITY, false},
    };
    for (const SCase& c : cases) {
        // A fresh board per case makes the first SetFloat create the value, so fStored goes in
        // exactly and no earlier case can influence the comparison.
        CBlackboard board;
        Section* pSection = board.GetSection("S");
        pSection->SetFloat("Speed", c.fStored);
        board.ClearModified();
        pSection->SetFloat("Speed", c.fNew);
        float fRead = 0.0f;
        ASSERT_TRUE(pSection->GetFloat("Speed", fRead));
        EXPECT_EQ(pSection->IsModified(), c.bWrites) << c.fStored << " <- " << c.fNew;
        float fExpected = c.bWrites ? c.fNew : c.fStored;
        // Compared as bytes because NaN is not equal to itself, so EXPECT_EQ on the floats would
        // fail for the NaN case even with the right value kept.
        EXPECT_EQ(std::memcmp(&fRead, &fExpected, 4), 0) << c.fStored << " <- " << c.fNew;
    }
}

// Text values are compared with case, unlike section names, so "Mage" to "MAGE" is a change. Long
// text is cut to 127 characters.
TEST(BlackboardSections, StringsCompareWithLetterCaseAndAreCut) {
    CBlackboard board;
    Section* pSection = board.GetSection("S");
    pSection->SetString("Name", "Mage");
    board.ClearModified();
    pSection->SetString("Name", CRntString("Mage"));
    EXPECT_FALSE(pSection->IsModified());
    pSection->SetString("Name", "MAGE");
    EXPECT_TRUE(pSection->IsModified());

    std::string sLong(200, 'x');
    pSection->SetString("Long", sLong.c_str());
    CRntString sRead;
    ASSERT_TRUE(pSection->GetString("Long", sRead));
    EXPECT_EQ(std::string(sRead.CStr()), sLong.substr(0, 127));
    // The same long text again is no change: it compares as it was kept.
    board.ClearModified();
    pSection->SetString("Long", sLong.c_str());
    EXPECT_FALSE(pSection->IsModified());
    // 126 x's and a y make 127 characters, so the difference sits in the last character that is
    // kept. It must still be seen as a change.
    pSection->SetString("Long", (sLong.substr(0, 126) + "y").c_str());
    EXPECT_TRUE(pSection->IsModified());
}

// Getters do not convert between types: an int is not readable as a float or a bool. On a miss or
// a type mismatch they return false and leave the out value alone, so callers can preset a
// default. The preset values here would show any stray write.
TEST(BlackboardSections, GettersLeaveOutValueOnMissOrOtherLetter) {
    CBlackboard board;
    Section* pSection = board.GetSection("S");
    pSection->SetInt("Count", 7);
    float fOut = -1.0f;
    int32_t iOut = -1;
    bool bOut = true;
    EXPECT_FALSE(pSection->GetFloat("Count", fOut));
    EXPECT_FALSE(pSection->GetInt("Missing", iOut));
    EXPECT_FALSE(pSection->GetBool("Count", bOut));
    EXPECT_EQ(fOut, -1.0f);
    EXPECT_EQ(iOut, -1);
    EXPECT_TRUE(bOut);
}

// A name keeps the type it was first stored with, and setters of other types are ignored. Int,
// float, string and custom data are wider than a bool, so writing them at Flag's place could run
// into After.
TEST(BlackboardSections, SetterOfAnotherLetterTouchesNoNeighbour) {
    CBlackboard board;
    Section* pSection = board.GetSection("S");
    pSection->SetBool("Flag", true);
    // Four different bytes, so even a partial overwrite changes the number read back.
    pSection->SetInt("After", 0x11223344);
    board.ClearModified();
    pSection->SetInt("Flag", -1);
    pSection->SetFloat("Flag", 2.0f);
    pSection->SetString("Flag", "text");
    pSection->SetCustom("Flag", SCustomData{4, reinterpret_cast<uint8_t*>(const_cast<char*>("abcd")), false});
    int32_t iAfter = 0;
    bool bFlag = false;
    EXPECT_TRUE(pSection->GetInt("After", iAfter));
    EXPECT_EQ(iAfter, 0x11223344);
    EXPECT_TRUE(pSection->GetBool("Flag", bFlag));
    EXPECT_TRUE(bFlag);
    EXPECT_FALSE(pSection->IsModified());
}

// The flag is tested in the board's own setters. A section pointer obtained from the board still
// writes, so code holding one is not stopped by the flag.
TEST(BlackboardSections, ReadOnlyStopsOnlyBlackboardSetters) {
    CBlackboard board;
    board.GetSection("GAME");
    board.ClearModified();
    board.m_bReadOnly = true;
    const uint8_t abBytes[3] = {1, 2, 3};
    board.SetBool("GAME", "b", true);
    board.SetInt("GAME", "i", 1);
    board.SetFloat("GAME", "f", 1.0f);
    board.SetString("GAME", "s", "x");
    board.SetStringInSection("GAME", "s2", CRntString("y"));
    board.SetCustom("GAME", "c", 3, abBytes);
    // A refused write must not create its section either; the section count below stays at 1.
    board.SetInt("Other", "i", 1);
    Section* pGame = board.GetSection("GAME");
    // The one value left is the ID, so none of the refused names was added.
    EXPECT_EQ(pGame->GetProps()->GetCount(), 1);
    EXPECT_FALSE(pGame->IsModified());
    EXPECT_EQ(board.GetSections().GetCount(), 1);

    pGame->SetInt("i", 5);
    int32_t iValue = 0;
    EXPECT_TRUE(pGame->GetInt("i", iValue));
    EXPECT_EQ(iValue, 5);

    board.m_bReadOnly = false;
    board.SetCustom("GAME", "c", 3, abBytes);
    SCustomData data;
    ASSERT_TRUE(pGame->GetCustom("c", data));
    EXPECT_EQ(data.m_uSize, 3u);
    EXPECT_EQ(std::memcmp(data.m_pData, abBytes, 3), 0);
    // What GetCustom hands out is not the caller's to free.
    EXPECT_FALSE(data.m_bOwned);
}

// A query with a side effect: asking about a value creates the section if it is missing, which
// then holds its ID. Section names ignore case here, value names do not, so "boss"/"Life" is found
// and "Boss"/"life" is not.
TEST(BlackboardSections, ExistsPropCreatesMissingSection) {
    CBlackboard board;
    EXPECT_FALSE(board.ExistsProp("Boss", "Life"));
    ASSERT_EQ(board.GetSections().GetCount(), 1);
    EXPECT_TRUE(board.ExistsProp("Boss", "ID"));
    board.SetFloat("Boss", "Life", 10.0f);
    EXPECT_TRUE(board.ExistsProp("boss", "Life"));
    EXPECT_FALSE(board.ExistsProp("Boss", "life"));
}

// A custom value takes 4 bytes for its size plus its data, so ten characters use 14 bytes. Equal
// size overwrites in place and keeps all offsets; another size removes the entry and appends a new
// one.
TEST(BlackboardCustom, SameSizeStaysInPlaceOtherSizeMovesToTheEnd) {
    CBlackboard board;
    Section* pSection = board.GetSection("Map");
    CProps& props = *pSection->GetProps();
    const char* pTen = "0123456789";
    const char* pOther = "abcdefghij";
    const char* pTwelve = "ABCDEFGHIJKL";
    pSection->SetCustom("Notes", SCustomData{10, reinterpret_cast<uint8_t*>(const_cast<char*>(pTen)), false});
    pSection->SetInt("After", 42);
    pSection->SetFloat("Last", 0.5f);
    int32_t iNotes = OffsetOf(props, "Notes");
    int32_t iAfter = OffsetOf(props, "After");
    int32_t iLast = OffsetOf(props, "Last");
    uint32_t uSize = props.GetStreamSize();

    pSection->SetCustom("Notes", SCustomData{10, reinterpret_cast<uint8_t*>(const_cast<char*>(pOther)), false});
    EXPECT_EQ(OffsetOf(props, "Notes"), iNotes);
    EXPECT_EQ(props.GetStreamSize(), uSize);
    SCustomData data;
    ASSERT_TRUE(pSection->GetCustom("Notes", data));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.m_pData), data.m_uSize), pOther);

    pSection->SetCustom("Notes", SCustomData{12, reinterpret_cast<uint8_t*>(const_cast<char*>(pTwelve)), false});
    // Removing the 14 bytes of Notes moves After and Last down by 14. The new entry starts where
    // the shortened block ends, at uSize - 14, and takes 4 + 12 = 16 bytes, so the block grows by
    // 2.
    EXPECT_EQ(OffsetOf(props, "After"), iAfter - 14);
    EXPECT_EQ(OffsetOf(props, "Last"), iLast - 14);
    EXPECT_EQ(OffsetOf(props, "Notes"), static_cast<int32_t>(uSize - 14));
    EXPECT_EQ(props.GetStreamSize(), uSize + 2);
    // The name table follows the same order as the block: the rewritten name goes to its tail.
    EXPECT_EQ(props.GetNameTable().GetTail()->m_sKey, CRntString("Notes"));
    ASSERT_TRUE(pSection->GetCustom("Notes", data));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.m_pData), data.m_uSize), pTwelve);
    int32_t iValue = 0;
    float fValue = 0.0f;
    EXPECT_TRUE(pSection->GetInt("After", iValue));
    EXPECT_TRUE(pSection->GetFloat("Last", fValue));
    EXPECT_EQ(iValue, 42);
    EXPECT_EQ(fValue, 0.5f);
}

TEST(BlackboardCustom, RemoveAddAndOwnedRecords) {
    CProps props(base::mem::E_ALLOC_BLACKBOARD, base::mem::E_ALLOC_BLACKBOARD);
    props.SetInt("Before", 1);
    SCustomData data{3, reinterpret_cast<uint8_t*>(const_cast<char*>("xyz")), false};
    EXPECT_TRUE(PropsAddCustom(props, "C", data));
    // Adding refuses a name that exists instead of replacing it. To change the size, remove first
    // and then add.
    EXPECT_FALSE(PropsAddCustom(props, "C", data));
    props.SetInt("After", 2);
    // Removal takes out custom values alone; an int of that name or an unknown name returns false
    // and changes nothing.
    EXPECT_FALSE(PropsRemoveCustom(props, "Before"));
    EXPECT_FALSE(PropsRemoveCustom(props, "Missing"));
    EXPECT_TRUE(PropsRemoveCustom(props, "C"));
    EXPECT_FALSE(props.HasValue("C"));
    // Two ints of 4 bytes remain. The 4 + 3 bytes of C are gone and After has moved down, yet it
    // still reads 2 because its offset was corrected.
    EXPECT_EQ(props.GetStreamSize(), 8u);
    int32_t iAfter = 0;
    EXPECT_TRUE(props.GetInt("After", iAfter));
    EXPECT_EQ(iAfter, 2);

    // The section frees an owned record's bytes after writing them.
    CBlackboard board;
    Section* pSection = board.GetSection("S");
    SCustomData owned;
    owned.m_uSize = 5;
    // Must come from MemAlloc, as the section takes over the bytes and releases them itself. The
    // pointer in the record is not to be used after SetCustom.
    owned.m_pData = static_cast<uint8_t*>(base::mem::MemAlloc(5, 4, base::mem::E_ALLOC_APP));
    std::memcpy(owned.m_pData, "hello", 5);
    owned.m_bOwned = true;
    pSection->SetCustom("Owned", owned);
    SCustomData read;
    ASSERT_TRUE(pSection->GetCustom("Owned", read));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.m_pData), read.m_uSize), "hello");

    // Bytes read out of the block itself survive being written back at a new size.
    pSection->SetCustom("Copy", read);
    pSection->SetCustom("Owned", SCustomData{2, reinterpret_cast<uint8_t*>(const_cast<char*>("hi")), false});
    ASSERT_TRUE(pSection->GetCustom("Owned", read));
    // The source bytes lie behind Copy in the same block. Going from 5 to 2 bytes removes the old
    // Copy entry first, which shifts them, so they have to be saved before the removal or "hi"
    // would be read from the wrong place.
    pSection->SetCustom("Copy", read);
    ASSERT_TRUE(pSection->GetCustom("Copy", read));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.m_pData), read.m_uSize), "hi");
}

// Clear empties the packages' section lists but keeps the packages, their declared names, the
// default package and the file extension. Sections asked for again therefore land in the same
// packages as before.
TEST(BlackboardSections, ClearKeepsPackagesAndRemoveTakesSectionOut) {
    CBlackboard board;
    Package* pA = board.AddPackage("A", Names({"S1"}));
    board.SetDefaultPackage("B");
    board.GetSection("S1");
    board.GetSection("S2");
    board.m_sFileExtension = ".BQVSV";
    board.Clear();
    EXPECT_EQ(board.GetSections().GetCount(), 0);
    EXPECT_EQ(pA->m_sections.GetCount(), 0);
    EXPECT_EQ(board.GetSection("S1")->GetPackage(), pA);
    EXPECT_EQ(board.GetSection("S2")->GetPackage(), board.GetDefaultPackage());
    EXPECT_STREQ(board.GetFileExtension().CStr(), ".BQVSV");

    // Find ignores case, so "s1" gives S1. Removal has to take the section out of the board and
    // out of its package, or the package would keep a pointer to it.
    board.RemoveSection(board.GetSections().Find(CRntString("s1")));
    EXPECT_EQ(pA->m_sections.GetCount(), 0);
    EXPECT_EQ(board.GetSections().GetCount(), 1);
    EXPECT_EQ(board.GetSections().Find(CRntString("S1")), nullptr);
}

// Lower case is applied when the full file name is put together; the stored extension keeps its
// letters. A package combines its own name with the board's extension.
TEST(BlackboardSections, FileNamesAreLowerCased) {
    CBlackboard board;
    board.m_sFileName = "PkPrfl";
    board.m_sFileExtension = ".BQVSV";
    EXPECT_STREQ(board.GetFileName().CStr(), "pkprfl.bqvsv");
    Package* pPackage = board.AddPackage("Slot0", Names({}));
    EXPECT_STREQ(pPackage->GetFileName().CStr(), "slot0.bqvsv");
    CBlackboard unnamed;
    EXPECT_STREQ(unnamed.GetFileName().CStr(), "");
}
