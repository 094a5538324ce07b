// The property-block record, the blackboard stream, copy, merge, reset with an
// exception list, value texts and the debug dump.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BlackboardTestSupport.h"
#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"

using base::file::CRntFile;
using base::global::CRntString;
using bbtest::SRecord;
using Section = CBlackboard::CSection;

namespace {

CBlackboard::TNameList Names(std::initializer_list<const char*> texts) {
    CBlackboard::TNameList list;
    for (const char* p : texts) list.PushBack(CRntString(p));
    return list;
}

// A section record holding only its "ID".
SRecord IdOnly(const std::string& name) { return SRecord().I32(1).Entry("ID", 's').Text(name); }

// GetSection creates a section that does not exist, so a call with an unknown section name would
// change later counts. A missing value answers -999.
int32_t IntOf(CBlackboard& board, const char* pSection, const char* pName) {
    int32_t iValue = -999;
    board.GetSection(pSection)->GetInt(pName, iValue);
    return iValue;
}

}  // namespace

TEST(BlackboardStream, SavesTheWorkedExampleBytes) {
    CBlackboard board;
    board.GetSection("GAME")->SetInt("Lvls", 3);
    CRntFile record;
    ASSERT_TRUE(PropsSave(*board.GetSection("GAME")->GetProps(), record));
    // A record is a count followed by entries of name, NUL, type letter and value. The section's
    // "ID" is an ordinary entry, so the count is 2. The bytes add up to 4 + (3 + 1 + 5) + (5 + 1 +
    // 4) = 23.
    std::string expected = SRecord().I32(2).Entry("ID", 's').Text("GAME").Entry("Lvls", 'i').I32(3).m_bytes;
    EXPECT_EQ(bbtest::Bytes(record), expected);
    // The count is stored low byte first. The explicit length is needed because the literal
    // contains NULs.
    EXPECT_EQ(expected.substr(0, 4), std::string("\x02\x00\x00\x00", 4));

    CProps props(base::mem::E_ALLOC_BLACKBOARD, base::mem::E_ALLOC_BLACKBOARD);
    props.SetFloat("F", 1.5f);
    CRntFile floats;
    PropsSave(props, floats);
    // 1.5f is 0x3FC00000, stored low byte first. The literal is split because F and f are hex
    // digits and would otherwise be taken into the \x escape before them. The length is 4 + 2 + 1
    // + 4 = 11.
    EXPECT_EQ(bbtest::Bytes(floats), std::string("\x01\x00\x00\x00"
                                                 "F\x00"
                                                 "f"
                                                 "\x00\x00\xC0\x3F",
                                                 11));

    CBlackboard only;
    only.GetSection("GAME");
    // A new section counts as modified before any value is set; the save below clears the flag.
    EXPECT_TRUE(only.GetSection("GAME")->IsModified());
    CRntFile stream;
    ASSERT_TRUE(only.Save(stream));
    // A blackboard stream is the section count followed by the section records, with nothing in
    // between.
    EXPECT_EQ(bbtest::Bytes(stream), SRecord().I32(1).Raw(IdOnly("GAME").m_bytes).m_bytes);
    EXPECT_FALSE(only.GetSection("GAME")->IsModified());
}

TEST(BlackboardStream, EveryLetterRoundTrips) {
    CBlackboard board;
    Section* pSection = board.GetSection("All");
    pSection->SetBool("b", true);
    pSection->SetInt("i", -7);
    pSection->SetFloat("f", 0.25f);
    pSection->SetString("s", "text");
    // The data starts with a zero byte, so it comes back whole only if the stored size is used and
    // not a NUL as the end.
    pSection->SetCustom("c", SCustomData{3, reinterpret_cast<uint8_t*>(const_cast<char*>("\x00\x01\x02")), false});
    pSection->SetCustom("empty", SCustomData{0, nullptr, false});
    // The section is bypassed and the vector set on its property block directly. The "tail" value
    // set after it shows whether reading goes on correctly past an entry without a value.
    pSection->GetProps()->SetVector("v", base::math::CVector3D(1.0f, 2.0f, 3.0f));
    pSection->SetInt("tail", 9);
    CRntFile stream;
    board.Save(stream);

    CBlackboard loaded;
    // Saving leaves the cursor behind the written bytes, so it has to go back to the start before
    // the stream is loaded.
    stream.Seek(0, 0);
    ASSERT_TRUE(loaded.Load(stream));
    // A successful load uses up the stream exactly; a wrong size for one entry would show here.
    EXPECT_EQ(stream.GetCursor(), stream.GetSize());
    Section* pRead = loaded.GetSection("All");
    // Filling a section from a stream does not mark it modified, unlike setting the same values by
    // hand.
    EXPECT_FALSE(pRead->IsModified());
    bool bValue = false;
    int32_t iValue = 0;
    float fValue = 0.0f;
    CRntString sValue;
    SCustomData data;
    EXPECT_TRUE(pRead->GetBool("b", bValue));
    EXPECT_TRUE(bValue);
    EXPECT_TRUE(pRead->GetInt("i", iValue));
    EXPECT_EQ(iValue, -7);
    EXPECT_TRUE(pRead->GetFloat("f", fValue));
    EXPECT_EQ(fValue, 0.25f);
    EXPECT_TRUE(pRead->GetString("s", sValue));
    EXPECT_STREQ(sValue.CStr(), "text");
    ASSERT_TRUE(pRead->GetCustom("c", data));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.m_pData), data.m_uSize), std::string("\x00\x01\x02", 3));
    ASSERT_TRUE(pRead->GetCustom("empty", data));
    EXPECT_EQ(data.m_uSize, 0u);
    // A v value keeps its name and letter in the record but has no value, so it is not read back.
    EXPECT_FALSE(pRead->GetProps()->HasValue("v"));
    EXPECT_EQ(IntOf(loaded, "All", "tail"), 9);
}

TEST(BlackboardStream, ValueTexts) {
    CBlackboard board;
    Section* pSection = board.GetSection("S");
    pSection->SetFloat("f", 2.0f);
    pSection->SetInt("i", -12);
    pSection->SetBool("yes", true);
    pSection->SetBool("no", false);
    uint8_t abTwelve[12] = {};
    pSection->SetCustom("c", SCustomData{12, abTwelve, false});
    CProps& props = *pSection->GetProps();
    struct SCase {
        const char* pName;
        const char* pText;
    } cases[] = {{"f", "2.000"}, {"i", "-12"}, {"yes", "true"}, {"no", "false"}, {"c", "[CustomData:12]"}, {"ID", "S"}};
    // Floats are shown with three decimals and custom data only by its size. The section's name
    // appears as the text of "ID".
    for (const SCase& c : cases) {
        CRntString sText;
        EXPECT_TRUE(PropsGetValueText(props, c.pName, sText)) << c.pName;
        EXPECT_STREQ(sText.CStr(), c.pText) << c.pName;
    }
    // A preset text shows that a failed lookup leaves the output alone.
    CRntString sUntouched("keep");
    EXPECT_FALSE(PropsGetValueText(props, "missing", sUntouched));
    EXPECT_STREQ(sUntouched.CStr(), "keep");
}

TEST(BlackboardStream, RecordCountsOfZeroOrLessReadAsEmpty) {
    // The record still carries an entry behind the count. A cursor of 4 shows that only the count
    // was read, and a negative count is not taken as a huge unsigned one.
    for (int32_t iCount : {0, -1, INT32_MIN}) {
        CRntFile stream;
        bbtest::Fill(stream, SRecord().I32(iCount).Entry("x", 'i').I32(1).m_bytes);
        CProps props;
        EXPECT_TRUE(PropsLoad(props, stream, true)) << iCount;
        EXPECT_EQ(props.GetCount(), 0) << iCount;
        EXPECT_EQ(stream.GetCursor(), 4u) << iCount;
    }
}

TEST(BlackboardStream, AddOnlyKeepsTheFirstOfANameAndStoresShortTexts) {
    std::string bytes = SRecord()
                            .I32(5)
                            .Entry("Name", 's')
                            .Text("Hero01")
                            .Entry("Name", 's')
                            .Text("Mage")
                            .Entry("Hp", 'i')
                            .I32(10)
                            .Entry("Vec", 'v')
                            .Entry("Data", 'c')
                            .I32(2)
                            .Raw("ok")
                            .m_bytes;
    CRntFile stream;
    bbtest::Fill(stream, bytes);
    CProps props;
    // Set before the load, so in add-only mode (last argument false) the 99 wins over the record's
    // 10. The reader still has to step over those four bytes to find the next entry.
    props.SetInt("Hp", 99);
    ASSERT_TRUE(PropsLoad(props, stream, false));
    CRntString sName;
    int32_t iHp = 0;
    EXPECT_TRUE(props.GetString("Name", sName));
    EXPECT_STREQ(sName.CStr(), "Hero01");
    EXPECT_TRUE(props.GetInt("Hp", iHp));
    EXPECT_EQ(iHp, 99);
    // Hp (4) + "Hero01" and NUL (7) + custom count and bytes (6).
    EXPECT_EQ(props.GetStreamSize(), 17u);
    SCustomData data;
    ASSERT_TRUE(PropsGetCustom(props, "Data", data));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.m_pData), data.m_uSize), "ok");

    // Overwrite mode takes the last text of a name instead.
    CRntFile again;
    bbtest::Fill(again, bytes);
    CProps overwritten;
    ASSERT_TRUE(PropsLoad(overwritten, again, true));
    EXPECT_TRUE(overwritten.GetString("Name", sName));
    EXPECT_STREQ(sName.CStr(), "Mage");
}

TEST(BlackboardStream, RewrittenIdsNameTheLoadedSections) {
    CBlackboard board;
    // Only the value changes here: the source table still lists the section as "GAME". The loaded
    // board goes by the "ID" in the record, so the old name is not found there.
    board.GetSection("GAME")->SetString("ID", "Renamed");
    board.GetSection("Boss")->SetInt("Hp", 5);
    board.GetSection("Boss")->SetString("ID", "Boss01");
    CRntFile stream;
    board.Save(stream);
    stream.Seek(0, 0);
    CBlackboard loaded;
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(loaded.GetSections().GetCount(), 2);
    EXPECT_NE(loaded.GetSections().Find(CRntString("Renamed")), nullptr);
    EXPECT_NE(loaded.GetSections().Find(CRntString("Boss01")), nullptr);
    EXPECT_EQ(loaded.GetSections().Find(CRntString("GAME")), nullptr);
    EXPECT_EQ(IntOf(loaded, "Boss01", "Hp"), 5);
}

TEST(BlackboardStream, RecordWithoutIdStopsTheLoad) {
    // The middle record is well formed but has no "ID". The load keeps "First", adds nothing for
    // the middle record and does not go on to "Third".
    std::string bytes = SRecord()
                            .I32(3)
                            .Raw(IdOnly("First").m_bytes)
                            .I32(1)
                            .Entry("Hp", 'i')
                            .I32(1)
                            .Raw(IdOnly("Third").m_bytes)
                            .m_bytes;
    CRntFile stream;
    bbtest::Fill(stream, bytes);
    CBlackboard board;
    EXPECT_FALSE(board.Load(stream));
    EXPECT_EQ(board.GetSections().GetCount(), 1);
    EXPECT_NE(board.GetSections().Find(CRntString("First")), nullptr);
    EXPECT_EQ(board.GetSections().Find(CRntString("Third")), nullptr);

    // An "ID" of another letter does not name a section either.
    CRntFile wrongLetter;
    bbtest::Fill(wrongLetter, SRecord().I32(1).I32(1).Entry("ID", 'i').I32(4).m_bytes);
    EXPECT_FALSE(board.Load(wrongLetter));
    // A failed load leaves the sections that were on the board before it, here "First".
    EXPECT_EQ(board.GetSections().GetCount(), 1);
}

TEST(BlackboardStream, LoadingTwiceReplacesSectionsOfTheSameName) {
    CBlackboard source;
    source.GetSection("GAME")->SetInt("Lvl", 1);
    source.GetSection("Boss")->SetInt("Hp", 2);
    CRntFile stream;
    source.Save(stream);

    CBlackboard board;
    // Without packages of its own for these names, the board puts the loaded sections in the
    // default package, so that list can be checked too.
    board.SetDefaultPackage("pkg");
    CBlackboard::CPackage* pPackage = board.GetDefaultPackage();
    stream.Seek(0, 0);
    ASSERT_TRUE(board.Load(stream));
    source.GetSection("GAME")->SetInt("Lvl", 7);
    CRntFile second;
    source.Save(second);
    second.Seek(0, 0);
    ASSERT_TRUE(board.Load(second));
    EXPECT_EQ(board.GetSections().GetCount(), 2);
    // The package's list must drop a replaced section as the board's table does; otherwise it
    // would hold three or four entries here.
    EXPECT_EQ(pPackage->m_sections.GetCount(), 2);
    EXPECT_EQ(IntOf(board, "GAME", "Lvl"), 7);
    EXPECT_FALSE(board.GetSection("GAME")->IsModified());
    // A stream naming one section twice keeps the later record.
    CRntFile twice;
    // The two names differ only in case and still mean one section, so the later N = 2 wins. The
    // board then has GAME, Boss and X, three in all.
    bbtest::Fill(twice, SRecord()
                            .I32(2)
                            .I32(2)
                            .Entry("ID", 's')
                            .Text("X")
                            .Entry("N", 'i')
                            .I32(1)
                            .I32(2)
                            .Entry("ID", 's')
                            .Text("x")
                            .Entry("N", 'i')
                            .I32(2)
                            .m_bytes);
    ASSERT_TRUE(board.Load(twice));
    EXPECT_EQ(board.GetSections().GetCount(), 3);
    EXPECT_EQ(IntOf(board, "X", "N"), 2);
}

// Every cut of a valid stream, and streams whose counts or lengths run past
// their end, fail to load and read nothing outside (the sanitizer build checks).
TEST(BlackboardStream, DamagedStreamsFailWithoutReadingOutside) {
    CBlackboard source;
    Section* pSection = source.GetSection("GAME");
    pSection->SetBool("b", true);
    pSection->SetFloat("f", 1.0f);
    pSection->SetCustom("c", SCustomData{5, reinterpret_cast<uint8_t*>(const_cast<char*>("12345")), false});
    pSection->SetString("s", "text");
    source.GetSection("Second")->SetInt("i", 1);
    CRntFile whole;
    source.Save(whole);
    std::string bytes = bbtest::Bytes(whole);
    // The bound leaves out the full length, which would load. A cut at 0 is the empty stream,
    // which fails as well because even the section count is missing.
    for (size_t uCut = 0; uCut < bytes.size(); ++uCut) {
        // Each cut is copied into a block of its exact size so that a read past it is caught.
        CRntFile stream;
        bbtest::Fill(stream, bytes.substr(0, uCut));
        CBlackboard board;
        EXPECT_FALSE(board.Load(stream)) << "cut at " << uCut;
    }

    // These names and texts run to the end of the data without a NUL, so a reader that looks only
    // for the terminator would leave the block.
    std::string nameWithoutNul = SRecord().I32(1).I32(1).Raw(std::string(200, 'n')).m_bytes;
    struct SCase {
        const char* pWhat;
        std::string bytes;
    } cases[] = {
        {"huge section count", SRecord().I32(-1).Raw(IdOnly("A").m_bytes).m_bytes},
        {"huge value count", SRecord().I32(1).I32(0x7FFFFFFF).Entry("ID", 's').Text("A").m_bytes},
        {"custom count past the end",
         SRecord().I32(1).I32(2).Entry("ID", 's').Text("A").Entry("c", 'c').I32(100).Raw("abc").m_bytes},
        {"custom count near 4 GiB",
         SRecord().I32(1).I32(2).Entry("ID", 's').Text("A").Entry("c", 'c').I32(-4).Raw("abc").m_bytes},
        {"name without its NUL", nameWithoutNul},
        {"text without its NUL", SRecord().I32(1).I32(1).Entry("ID", 's').Raw(std::string(128, 't')).m_bytes},
        {"empty", ""},
    };
    // The section count -1 has to fail here, whereas a value count of zero or less reads as an
    // empty record. The custom count -4 is 0xFFFFFFFC as unsigned: added to a 32-bit position it
    // wraps to four bytes earlier, so a bounds check on the sum would let it through.
    for (const SCase& c : cases) {
        CRntFile stream;
        bbtest::Fill(stream, c.bytes);
        CBlackboard board;
        EXPECT_FALSE(board.Load(stream)) << c.pWhat;
    }
}

// Single damaged bytes (a letter turned into another, a count grown) may load or
// fail, but never read outside the stream or leave a section without its block.
TEST(BlackboardStream, DamagedBytesNeverReadOutside) {
    CBlackboard source;
    Section* pSection = source.GetSection("GAME");
    pSection->SetBool("b", true);
    pSection->SetCustom("c", SCustomData{2, reinterpret_cast<uint8_t*>(const_cast<char*>("zz")), false});
    pSection->SetInt("i", 0x01020304);
    CRntFile whole;
    source.Save(whole);
    std::string bytes = bbtest::Bytes(whole);
    for (size_t uAt = 0; uAt < bytes.size(); ++uAt) {
        // The letters turn one entry type into another, 0x7F and 0xFF make counts and lengths
        // huge, and 0 ends a name early or clears a count. Every position gets each value, one
        // damaged byte at a time.
        for (uint8_t uValue : {uint8_t('b'), uint8_t('c'), uint8_t('s'), uint8_t(0x7F), uint8_t(0xFF), uint8_t(0)}) {
            std::string damaged = bytes;
            damaged[uAt] = static_cast<char>(uValue);
            CRntFile stream;
            bbtest::Fill(stream, damaged);
            CBlackboard board;
            // The result is ignored because some damage still gives a valid stream, such as
            // another letter inside a name.
            board.Load(stream);
            EXPECT_LE(stream.GetCursor(), stream.GetSize());
            for (auto* e = board.GetSections().GetHead(); e != nullptr; e = e->m_pNext) {
                // An assertion and not an expectation, because the save below works on these
                // blocks.
                ASSERT_NE(e->m_value->GetProps(), nullptr);
            }
            // Whatever part was loaded must still be a board that can be saved, also after a
            // failed load.
            CRntFile resaved;
            EXPECT_TRUE(board.Save(resaved));
        }
    }
}

TEST(BlackboardStream, NamesOfMoreThan127CharactersAreCutOnSave) {
    CBlackboard board;
    // The 140 characters are cut to 127 and the value is found under the shortened name, so the
    // entry behind the name is still read correctly. Two names that agree in their first 127
    // characters would be written alike.
    std::string sLong(140, 'k');
    board.GetSection("S")->SetInt(sLong.c_str(), 5);
    CRntFile stream;
    board.Save(stream);
    stream.Seek(0, 0);
    CBlackboard loaded;
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(IntOf(loaded, "S", sLong.substr(0, 127).c_str()), 5);
}

TEST(BlackboardCopy, CopyReplacesSectionsAndKeepsFlags) {
    CBlackboard source;
    source.GetSection("GAME")->SetInt("Lvl", 3);
    source.GetSection("Boss")->SetInt("Hp", 9);
    // All flags are cleared and one section is then changed again, so "GAME" is unmodified and
    // "Boss" modified when the copy is made. The flags must come over as they are.
    source.ClearModified();
    source.GetSection("Boss")->SetInt("Hp", 8);

    CBlackboard target;
    // The source has no packages. The target's own declaration decides where a copied section
    // belongs: "Boss" goes to P, and "GAME", declared nowhere, has no package.
    target.AddPackage("P", Names({"Boss"}));
    target.GetSection("Old");
    target.CopyFrom(&source);
    EXPECT_EQ(target.GetSections().GetCount(), 2);
    EXPECT_EQ(target.GetSections().Find(CRntString("Old")), nullptr);
    EXPECT_FALSE(target.GetSection("GAME")->IsModified());
    EXPECT_TRUE(target.GetSection("Boss")->IsModified());
    EXPECT_EQ(target.GetSection("Boss")->GetPackage(), target.GetPackages().GetHead()->m_value);
    EXPECT_EQ(target.GetSection("GAME")->GetPackage(), nullptr);
    EXPECT_EQ(IntOf(target, "Boss", "Hp"), 8);

    // The copy is deep: writing one side leaves the other.
    target.GetSection("GAME")->SetInt("Lvl", 4);
    EXPECT_EQ(IntOf(source, "GAME", "Lvl"), 3);

    // Copying a board onto itself must not empty it first, or its own sections would be lost. A
    // null source, in contrast, does empty the target.
    target.CopyFrom(&target);
    EXPECT_EQ(target.GetSections().GetCount(), 2);
    target.CopyFrom(nullptr);
    EXPECT_EQ(target.GetSections().GetCount(), 0);
}

TEST(BlackboardCopy, MergeOnlyModifiedKeepsUnchangedSections) {
    CBlackboard source;
    source.GetSection("Both")->SetInt("v", 1);
    source.GetSection("New")->SetInt("v", 2);
    source.GetSection("Changed")->SetInt("v", 3);
    // From here on only "Changed" is flagged in the source, which separates the cases: "Both" is
    // unmodified and known to the target, "New" is unmodified and unknown to it.
    source.ClearModified();
    source.GetSection("Changed")->SetInt("v", 30);

    CBlackboard target;
    target.SetDefaultPackage("save");
    CBlackboard::CPackage* pPackage = target.GetDefaultPackage();
    target.GetSection("Both")->SetInt("v", 100);
    target.GetSection("Changed")->SetInt("v", 300);
    target.GetSection("Mine")->SetInt("v", 5);
    target.ClearModified();

    // With true, an unmodified source section is taken only if the target has none of that name:
    // "Both" stays 100, "New" arrives as 2, and "Changed" goes from 300 to 30. The answer is false
    // although sections were taken over, so the contents are what the test goes by.
    EXPECT_FALSE(target.MergeFrom(&source, true));
    EXPECT_EQ(IntOf(target, "Both", "v"), 100);
    EXPECT_FALSE(target.GetSection("Both")->IsModified());
    EXPECT_EQ(IntOf(target, "New", "v"), 2);
    EXPECT_TRUE(target.GetSection("New")->IsModified());
    EXPECT_EQ(IntOf(target, "Changed", "v"), 30);
    EXPECT_TRUE(target.GetSection("Changed")->IsModified());
    EXPECT_EQ(IntOf(target, "Mine", "v"), 5);
    EXPECT_TRUE(pPackage->IsModified());
    EXPECT_EQ(target.GetSections().GetCount(), 4);
    // The target's three sections and the merged "New" make four. The replaced "Changed" must not
    // be listed twice.
    EXPECT_EQ(pPackage->m_sections.GetCount(), 4);

    // The flags are cleared again so that the one on "Both" can only come from the second merge,
    // which takes unmodified sections too and turns 100 into 1.
    target.ClearModified();
    EXPECT_FALSE(target.MergeFrom(&source, false));
    EXPECT_EQ(IntOf(target, "Both", "v"), 1);
    EXPECT_TRUE(target.GetSection("Both")->IsModified());
    EXPECT_EQ(target.GetSections().GetCount(), 4);

    // A merge with itself or with null changes nothing, unlike CopyFrom, where null empties the
    // board.
    EXPECT_FALSE(target.MergeFrom(&target, false));
    EXPECT_FALSE(target.MergeFrom(nullptr, false));
    EXPECT_EQ(target.GetSections().GetCount(), 4);
}

TEST(BlackboardCopy, ResetKeepsOnlyListedNamesOfTheSameCase) {
    CBlackboard board;
    board.SetDefaultPackage("pkg");
    board.GetSection("GAME");
    board.GetSection("Boss");
    // "Other" has no section, and listing it does not create one.
    board.ResetWithExceptionList(Names({"GAME", "Other"}));
    EXPECT_EQ(board.GetSections().GetCount(), 1);
    EXPECT_NE(board.GetSections().Find(CRntString("GAME")), nullptr);
    EXPECT_EQ(board.GetDefaultPackage()->m_sections.GetCount(), 1);
    // A package keeps its declared names apart from its live sections, so "Boss" is still declared
    // after the section itself is gone.
    EXPECT_TRUE(board.GetDefaultPackage()->Declares("Boss"));

    // The exception list compares case, so "game" does not protect "GAME", although loading treats
    // such names as the same section.
    board.ResetWithExceptionList(Names({"game"}));
    EXPECT_EQ(board.GetSections().GetCount(), 0);
    EXPECT_EQ(board.GetDefaultPackage()->m_sections.GetCount(), 0);
}

TEST(BlackboardCopy, PackageSaveWritesItsSectionsAndClearsFlags) {
    CBlackboard board;
    // Only "In" is declared by the package. "Out" is there to show that saving a package neither
    // writes a foreign section nor clears its flag.
    CBlackboard::CPackage* pPackage = board.AddPackage("P", Names({"In"}));
    board.GetSection("In")->SetInt("v", 1);
    board.GetSection("Out")->SetInt("v", 2);
    CRntFile stream;
    ASSERT_TRUE(pPackage->Save(stream));
    EXPECT_FALSE(pPackage->IsModified());
    EXPECT_FALSE(board.GetSection("In")->IsModified());
    EXPECT_TRUE(board.GetSection("Out")->IsModified());
    stream.Seek(0, 0);
    CBlackboard loaded;
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(loaded.GetSections().GetCount(), 1);
    EXPECT_EQ(IntOf(loaded, "In", "v"), 1);
}

TEST(BlackboardLogging, DumpChangesNothingAndCountsSections) {
    CBlackboard board;
    board.GetSection("A")->SetInt("i", 1);
    board.GetSection("B");
    board.Log();
    EXPECT_EQ(board.GetSections().GetCount(), 2);
    // The dump must leave the modified flag alone, unlike a save, or logging would hide unsaved
    // changes.
    EXPECT_TRUE(board.GetSection("A")->IsModified());

    // One stats object goes through both calls because it gathers totals and extremes over the
    // sections.
    CBlackboard::SLogStats stats;
    board.LogSection(stats, board.GetSection("A"));
    board.LogSection(stats, board.GetSection("B"));
    EXPECT_EQ(stats.m_uSections, 2u);
    // "ID" counts as a value, so A has two (ID and i) and B has one, three in total.
    EXPECT_EQ(stats.m_uMostValues, 2u);
    EXPECT_EQ(stats.m_uFewestValues, 1u);
    EXPECT_EQ(stats.m_uTotalValues, 3u);
    // A exceeds B by the four bytes of its integer, 132 against 128, and the two add up to 260.
    EXPECT_EQ(stats.m_uLargestStream, 132u);
    EXPECT_EQ(stats.m_uSmallestStream, 128u);
    EXPECT_EQ(stats.m_uTotalBytes, 260u);
    EXPECT_EQ(stats.m_uTotalSpare, 2048u - 260u);
}
