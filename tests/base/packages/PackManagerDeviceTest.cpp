// The package device: mounts and counts, views, hiding, unmounting and bad packages.
#include "base/packages/PackManagerDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PackageFixture.h"
#include "base/file/FileManager.h"
#include "base/packages/Pack.h"

using base::file::CDeviceWin;
using base::file::CFileManager;
using base::file::IBuffer;
using base::file::SFileInfo;
using base::global::CRntList;
using base::global::CRntString;
using base::global::CStrId;
using base::packages::CPack;
using base::packages::CPackManagerDevice;

namespace {

// One flat log for all calls: each call adds "user N" and then the open names, so the "user"
// entries mark where a call begins.
std::vector<std::string> g_unloaded;

void RecordUnload(int32_t iUserValue, const CRntList<CRntString>& names) {
    g_unloaded.push_back("user " + std::to_string(iUserValue));
    // Copied into strings of the log's own, so it can be compared after the package and its list
    // are gone.
    for (const CRntString& name : names) g_unloaded.push_back(name.CStr());
}

// The count separates "nothing reported" from a report whose code happens to be 0.
struct SReportedError {
    int32_t iCode = 0;
    int iCount = 0;
} g_reported;

void RecordError(uint32_t, base::file::IDevice*, int32_t iCode) {
    g_reported.iCode = iCode;
    ++g_reported.iCount;
}

// The counting device sits between the package device and the disk. It counts reads of whole
// packages, keeps the last alignment and tag asked for, and can be told to fail.
class PackManagerDeviceTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        g_unloaded.clear();
        g_reported = SReportedError();
        // "same.txt" is in both packages with different text, so a read shows which one answered;
        // the "only_" names exist in a single package.
        PutPackage("a.pkg", {{"same.txt", "from a"}, {"only_a.txt", "alpha"}, {"empty", ""}});
        PutPackage("b.pkg", {{"same.txt", "from b"}, {"only_b.txt", "beta"}});
        m_pRom = base::mem::New<CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("rom"), Root().c_str());
        m_pCounter = new CCountingDevice(m_pRom);
        m_pPacks = base::mem::New<CPackManagerDevice>(base::mem::E_ALLOC_APP, CStrId("packs"), m_pCounter);
    }
    void TearDown() override {
        base::mem::Delete(m_pPacks);
        delete m_pCounter;
        base::mem::Delete(m_pRom);
        // Goes with every test because the failure test sets an error callback on this shared
        // instance, which later tests should not inherit.
        CFileManager::DestroyInstance();
        PackageTest::TearDown();
    }
    // Reads a file through the device: its text, or "<code N>".
    std::string Read(const char* pName) {
        IBuffer* pBuffer = nullptr;
        int32_t iCode = m_pPacks->ReadFile(CStrId(pName), &pBuffer, true, nullptr, 4, 4);
        if (iCode != 0) return "<code " + std::to_string(iCode) + ">";
        std::string text = Text(pBuffer);
        base::mem::Delete(pBuffer);
        return text;
    }
    // The tests use the result without a check, so this is for packages known to be mounted.
    CPack* Pack(const char* pName) { return m_pPacks->FindPack(CStrId(pName)); }

    CDeviceWin* m_pRom = nullptr;
    CCountingDevice* m_pCounter = nullptr;
    CPackManagerDevice* m_pPacks = nullptr;
};

TEST_F(PackManagerDeviceTest, MountingTwiceReadsOnceAndNeedsTwoUnmounts) {
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    // The second mount only raises the reference count and does not go to the device below.
    EXPECT_EQ(1, m_pCounter->m_iReads.load());
    // The package is requested at a 128-byte boundary; entries are served in place, so their
    // alignment depends on it.
    EXPECT_EQ(128u, m_pCounter->m_uLastAlignment);
    EXPECT_EQ(uint32_t(base::mem::E_ALLOC_PACK), m_pCounter->m_uLastTag);
    EXPECT_EQ(2, Pack("a.pkg")->GetRefCount());

    // The result says whether the last reference went: the first unmount takes the count from 2 to
    // 1 and answers false, the second from 1 to 0 and answers true.
    EXPECT_FALSE(m_pPacks->UnmountPack(CStrId("a.pkg"), false));
    EXPECT_TRUE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    EXPECT_EQ("alpha", Read("only_a.txt"));
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), false));
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    // Code 1 is the answer for a name that no visible package holds.
    EXPECT_EQ("<code 1>", Read("only_a.txt"));
    // False is also the answer for a package that is not mounted, so it does not prove that
    // references are left. Forcing makes no difference to that.
    EXPECT_FALSE(m_pPacks->UnmountPack(CStrId("a.pkg"), false));
    EXPECT_FALSE(m_pPacks->UnmountPack(CStrId("never.pkg"), true));
}

TEST_F(PackManagerDeviceTest, EntriesAreViewsIntoTheAlignedPackage) {
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    IBuffer* pFirst = nullptr;
    IBuffer* pSecond = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pFirst, false, nullptr, 4, 4));
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pSecond, false, nullptr, 4, 4));
    EXPECT_EQ(pFirst->GetData(), pSecond->GetData());  // no copies
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pFirst->GetData()) % 128);
    EXPECT_EQ("alpha", Text(pFirst));
    EXPECT_EQ(3u, pFirst->GetFlags());
    EXPECT_EQ(2, Pack("a.pkg")->GetOpenCount());
    // Release closes the entry at once but leaves the object itself, which still has to be
    // deleted.
    pFirst->Release();
    EXPECT_FALSE(pFirst->IsValid());
    EXPECT_EQ(0u, pFirst->GetSize());
    base::mem::Delete(pFirst);  // released already: closes nothing more
    // The one entry still open belongs to pSecond. A second close by pFirst would have taken the
    // count to 0.
    EXPECT_EQ(1, Pack("a.pkg")->GetOpenCount());
    base::mem::Delete(pSecond);
    EXPECT_EQ(0, Pack("a.pkg")->GetOpenCount());

    IBuffer* pEmpty = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("empty"), &pEmpty, true, nullptr, 4, 4));
    // An entry without bytes still gives a valid view. IsValid, not the size, tells it from a
    // released view, whose size is 0 as well.
    EXPECT_TRUE(pEmpty->IsValid());
    EXPECT_EQ(0u, pEmpty->GetSize());
    base::mem::Delete(pEmpty);

    SFileInfo info;
    EXPECT_EQ(0, m_pPacks->GetInfo(CStrId("only_a.txt"), info, base::file::E_FILEINFO_ALL));
    EXPECT_TRUE(info.m_bExists);
    EXPECT_EQ(5u, info.m_uSize);
    // All fields were asked for, but the size is the only one the device marks as filled in.
    EXPECT_EQ(uint32_t(base::file::E_FILEINFO_SIZE), info.m_uValidFields);
    SFileInfo untouched;
    // A name that is not found gives code 1 and leaves the caller's structure as it was.
    EXPECT_EQ(1, m_pPacks->GetInfo(CStrId("missing"), untouched, 1));
    EXPECT_FALSE(untouched.m_bExists);

    // Without an out pointer nothing is opened that nobody could close.
    EXPECT_EQ(2, m_pPacks->ReadFile(CStrId("only_a.txt"), nullptr, true, nullptr, 4, 4));
    EXPECT_EQ(0, Pack("a.pkg")->GetOpenCount());
    // Writing and folder queries are refused with 2, the code also given for the missing out
    // pointer, and not with the 1 of a name that is not found.
    EXPECT_EQ(2, m_pPacks->WriteFile(CStrId("x"), "x", 1));
    EXPECT_EQ(2, m_pPacks->FolderExists(CStrId("x")));
}

TEST_F(PackManagerDeviceTest, UnreferencedPackageWaitsForItsOpenEntries) {
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    IBuffer* pView = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pView, true, nullptr, 4, 4));
    // True reports that the last reference is gone, not that the package is: the open view keeps
    // it mounted.
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), false));
    EXPECT_TRUE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    EXPECT_EQ("<code 1>", Read("only_a.txt"));  // invisible while unreferenced
    SFileInfo info;
    EXPECT_EQ(1, m_pPacks->GetInfo(CStrId("only_a.txt"), info, 1));
    EXPECT_EQ("alpha", Text(pView));  // but the open view still reads

    m_pPacks->UnmountUnreferenced();
    // The first clean-up passes the package over because its entry is still open. The second one,
    // after the view is deleted, removes it.
    EXPECT_TRUE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    base::mem::Delete(pView);
    m_pPacks->UnmountUnreferenced();
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    EXPECT_EQ(0, m_pPacks->GetPackCount());

    // Mounting it again reads it again.
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    // One read for each real mount. Entries are served from memory and do not count.
    EXPECT_EQ(2, m_pCounter->m_iReads.load());
}

TEST_F(PackManagerDeviceTest, EarliestVisiblePackageServesAndHiddenOnesAreSkipped) {
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("b.pkg")));
    // Mount order decides: "a.pkg" was mounted first, so its text wins over that of "b.pkg".
    EXPECT_EQ("from a", Read("same.txt"));

    IBuffer* pBeforeHiding = nullptr;
    // Opened before the package is hidden, to show that hiding affects lookups and not the views
    // already handed out.
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pBeforeHiding, true, nullptr, 4, 4));
    ASSERT_TRUE(m_pPacks->SetPackHidden(CStrId("a.pkg"), true));
    EXPECT_FALSE(m_pPacks->SetPackHidden(CStrId("nope.pkg"), true));
    EXPECT_EQ("from b", Read("same.txt"));
    // No other package holds this name, so hiding "a.pkg" makes it disappear, for GetInfo as well.
    EXPECT_EQ("<code 1>", Read("only_a.txt"));
    SFileInfo info;
    EXPECT_EQ(1, m_pPacks->GetInfo(CStrId("only_a.txt"), info, 1));
    base::mem::Delete(pBeforeHiding);  // still closes its entry
    EXPECT_EQ(0, Pack("a.pkg")->GetOpenCount());

    ASSERT_TRUE(m_pPacks->SetPackHidden(CStrId("a.pkg"), false));
    // Shown again, the package is back in front of "b.pkg": hiding did not cost it its place in
    // the order.
    EXPECT_EQ("from a", Read("same.txt"));
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), false));
    EXPECT_EQ("from b", Read("same.txt"));
}

TEST_F(PackManagerDeviceTest, ReleaseFileClosesTheEntryOfThePackageThatOpenedIt) {
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("b.pkg")));
    // Hidden for the one read below, so that the view comes from "b.pkg" although "a.pkg" holds
    // the same name and was mounted earlier.
    ASSERT_TRUE(m_pPacks->SetPackHidden(CStrId("a.pkg"), true));
    IBuffer* pView = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("same.txt"), &pView, true, nullptr, 4, 4));
    EXPECT_EQ("from b", Text(pView));
    ASSERT_TRUE(m_pPacks->SetPackHidden(CStrId("a.pkg"), false));

    // A lookup by name would now reach "a.pkg" first. The release has to pass it over, as it has
    // no such entry open, and close the one in "b.pkg".
    EXPECT_EQ(0, m_pPacks->ReleaseFile(CStrId("same.txt"), false));
    EXPECT_EQ(0, Pack("a.pkg")->GetOpenCount());
    EXPECT_EQ(0, Pack("b.pkg")->GetOpenCount());
    // Nothing is open any more: no count goes below zero, not even when the view goes.
    EXPECT_EQ(1, m_pPacks->ReleaseFile(CStrId("same.txt"), false));
    // The view's entry was already closed by name, so deleting the view must leave both counts at
    // 0.
    base::mem::Delete(pView);
    EXPECT_EQ(0, Pack("a.pkg")->GetOpenCount());
    EXPECT_EQ(0, Pack("b.pkg")->GetOpenCount());
    EXPECT_EQ(1, m_pPacks->ReleaseFile(CStrId("in_no_package.txt"), true));
    EXPECT_TRUE(Pack("b.pkg")->GetOpenNames().IsEmpty());
}

TEST_F(PackManagerDeviceTest, ForcedUnmountShowsOpenEntriesToTheCallback) {
    m_pPacks->SetUnloadCallback(&RecordUnload, 7);
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    // Two references and two open entries: either would hold back an ordinary unmount, and the
    // forced one ignores both.
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    IBuffer* pOne = nullptr;
    IBuffer* pTwo = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pOne, true, nullptr, 4, 4));
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("same.txt"), &pTwo, true, nullptr, 4, 4));
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), true));
    // The callback gets the value given to SetUnloadCallback and then the entries still open, in
    // the order they were opened.
    EXPECT_EQ((std::vector<std::string>{"user 7", "only_a.txt", "same.txt"}), g_unloaded);
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    // Views left on the destroyed package close nothing when they go.
    base::mem::Delete(pOne);
    base::mem::Delete(pTwo);

    m_pPacks->SetUnloadCallback(nullptr, 0);
    g_unloaded.clear();
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("b.pkg")));
    IBuffer* pThree = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_b.txt"), &pThree, true, nullptr, 4, 4));
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("b.pkg"), true));
    // Without a callback the forced unmount still destroys the package, open entry and all; it
    // just tells nobody.
    EXPECT_TRUE(g_unloaded.empty());
    EXPECT_EQ(0, m_pPacks->GetPackCount());
    base::mem::Delete(pThree);
}

TEST_F(PackManagerDeviceTest, ViewsShareThePackagesNameOfTheirEntryAndKeepTheirOwnWhenTheyOutliveIt) {
    const CStrId name("only_a.txt");
    // All later checks are relative to this count, since equal names share one counter. Over the
    // first half it goes +1 on mounting, +2 once a view has its own name, +1 when the package goes
    // and back to 0 with that view.
    const int32_t iBefore = name.GetRefCount();
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    IBuffer* pOne = nullptr;
    IBuffer* pTwo = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(name, &pOne, true, nullptr, 4, 4));
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pTwo, true, nullptr, 4, 4));
    EXPECT_EQ(iBefore + 1, name.GetRefCount()) << "the package holds the name once, its views none";
    // Closed by name, the first view takes a name of its own; its package may then go.
    EXPECT_EQ(0, m_pPacks->ReleaseFile(name, false));
    EXPECT_EQ(iBefore + 2, name.GetRefCount());
    base::mem::Delete(pTwo);
    EXPECT_EQ(0, Pack("a.pkg")->GetOpenCount());
    // With no entry open, dropping the last reference destroys the package at once, without a call
    // to UnmountUnreferenced.
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), false));
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    EXPECT_EQ(iBefore + 1, name.GetRefCount());
    base::mem::Delete(pOne);  // its package is gone: it closes nothing, and its name is its own
    EXPECT_EQ(iBefore, name.GetRefCount());

    // A forced unmount gives every open view a name of its own first.
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    ASSERT_EQ(0, m_pPacks->ReadFile(name, &pOne, true, nullptr, 4, 4));
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), true));
    // The package's hold on the name is gone and the view's own has taken its place, so the total
    // is still one above the start.
    EXPECT_EQ(iBefore + 1, name.GetRefCount());
    base::mem::Delete(pOne);
    EXPECT_EQ(iBefore, name.GetRefCount());
}

TEST_F(PackManagerDeviceTest, UnmountAllVisitsEachPackageOnce) {
    PutPackage("c.pkg", {{"only_c.txt", "gamma"}});
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("b.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("c.pkg")));
    IBuffer* pOpenC = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_c.txt"), &pOpenC, true, nullptr, 4, 4));

    // c is left unreferenced with an open entry; the walk goes on to b and a.
    EXPECT_TRUE(m_pPacks->UnmountAll(false));
    // UnmountAll answered true although "c.pkg" is still here: like UnmountPack, it reports on
    // references, not on whether the package is gone.
    ASSERT_EQ(1, m_pPacks->GetPackCount());
    EXPECT_EQ(CStrId("c.pkg"), m_pPacks->GetPackAt(0)->GetName());
    base::mem::Delete(pOpenC);
    m_pPacks->UnmountUnreferenced();
    EXPECT_EQ(0, m_pPacks->GetPackCount());

    // A package still referenced after one drop stops the walk there.
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("b.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("b.pkg")));
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("c.pkg")));
    EXPECT_FALSE(m_pPacks->UnmountAll(false));
    // The walk runs from the last mount back. "c.pkg" drops from 1 to 0 and goes, "b.pkg" drops
    // from 2 to 1 and ends the walk, so "a.pkg" is not touched.
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("c.pkg")));
    EXPECT_TRUE(m_pPacks->IsPackMounted(CStrId("b.pkg")));
    EXPECT_TRUE(m_pPacks->IsPackMounted(CStrId("a.pkg")));

    // Forced: every package goes, last mounted first.
    m_pPacks->SetUnloadCallback(&RecordUnload, 1);
    IBuffer* pA = nullptr;
    IBuffer* pB = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pA, true, nullptr, 4, 4));
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_b.txt"), &pB, true, nullptr, 4, 4));
    EXPECT_TRUE(m_pPacks->UnmountAll(true));
    EXPECT_EQ(0, m_pPacks->GetPackCount());
    // Two separate calls, each listing only its own package's open entry, with "b.pkg" first
    // because it was mounted later.
    EXPECT_EQ((std::vector<std::string>{"user 1", "only_b.txt", "user 1", "only_a.txt"}), g_unloaded);
    base::mem::Delete(pA);
    base::mem::Delete(pB);
    EXPECT_TRUE(m_pPacks->UnmountAll(false));  // nothing left
}

TEST_F(PackManagerDeviceTest, MountFailuresAreReported) {
    CFileManager::GetInstance()->SetErrorCallback(&RecordError, 0);
    EXPECT_FALSE(m_pPacks->MountPack(CStrId("missing.pkg")));
    EXPECT_EQ(0, g_reported.iCount);  // not there: no report
    // Makes the counting device fail with a code other than "not found". That is the difference
    // that matters: an absent package is passed over silently, any other failure is reported.
    m_pCounter->m_iFailCode = 0x7FFFFFFF;
    EXPECT_FALSE(m_pPacks->MountPack(CStrId("a.pkg")));
    EXPECT_EQ(1, g_reported.iCount);
    // The code from the device below reaches the callback unchanged.
    EXPECT_EQ(0x7FFFFFFF, g_reported.iCode);
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("a.pkg")));

    // The device's own mount answers whether the device below could be mounted.
    m_pCounter->m_bMountable = false;
    EXPECT_FALSE(m_pPacks->Mount());
    EXPECT_FALSE(m_pPacks->IsMounted());
    m_pCounter->m_bMountable = true;
    EXPECT_TRUE(m_pPacks->Mount());
    EXPECT_TRUE(m_pPacks->IsMounted());
}

TEST_F(PackManagerDeviceTest, PackagesWithBadTablesServeNothing) {
    std::vector<uint8_t> image;
    tools::pkg::CPkgWriter writer(1);
    ASSERT_TRUE(writer.AddEntry("first.txt", "1234", 4));
    ASSERT_TRUE(writer.AddEntry("last.txt", "56789", 5));
    ASSERT_TRUE(writer.Build(&image));

    struct SCase {
        const char* pName;
        std::vector<uint8_t> bytes;
    };
    // Only "last.txt" is damaged by this cut, yet "first.txt" is expected to be missing as well:
    // one bad entry empties the whole table.
    std::vector<uint8_t> cut(image.begin(), image.end() - 2);  // the last entry runs past the end
    std::vector<uint8_t> shortTable(image.begin(), image.begin() + 20);
    std::vector<uint8_t> hugeCount = image;
    hugeCount[10] = 0xFF;  // a count far beyond the bytes
    std::vector<uint8_t> tiny = {1, 2, 3};
    // Each case fails differently: an entry past the end, a table cut off, an impossible count,
    // fewer bytes than a header needs and no bytes at all.
    for (const SCase& c : {SCase{"cut.pkg", cut}, SCase{"short.pkg", shortTable}, SCase{"count.pkg", hugeCount},
                           SCase{"tiny.pkg", tiny}, SCase{"zero.pkg", {}}}) {
        SCOPED_TRACE(c.pName);
        PutBytes(c.pName, c.bytes);
        ASSERT_TRUE(m_pPacks->MountPack(CStrId(c.pName)));  // mounts, with an empty table
        EXPECT_EQ("<code 1>", Read("first.txt"));
        EXPECT_EQ("<code 1>", Read("last.txt"));
        // Unmounted before the next case, so an earlier package cannot answer the reads of a later
        // one.
        EXPECT_TRUE(m_pPacks->UnmountPack(CStrId(c.pName), false));
    }
    PutBytes("good.pkg", image);
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("good.pkg")));
    // The same image undamaged serves its entries, which shows that the misses above come from the
    // damage and not from the way it was built.
    EXPECT_EQ("56789", Read("last.txt"));
}

}  // namespace

TEST_F(PackManagerDeviceTest, OpenNamesKeepTheOpeningOrderWhenAnEntryInTheMiddleCloses) {
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    // "same.txt" is opened twice with another name in between, so both a removal from the middle
    // and a repeated name are covered.
    const char* kOpens[] = {"same.txt", "only_a.txt", "same.txt", "empty"};
    IBuffer* apViews[4] = {};
    for (int i = 0; i < 4; ++i) ASSERT_EQ(0, m_pPacks->ReadFile(CStrId(kOpens[i]), &apViews[i], true, nullptr, 4, 4));
    // Walks the list node by node and puts a comma after every name, so an empty list gives an
    // empty string.
    auto names = [this] {
        std::string joined;
        const auto& list = Pack("a.pkg")->GetOpenNames();
        for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext)
            joined += pNode->m_value.CStr() + std::string(",");
        return joined;
    };
    EXPECT_EQ("same.txt,only_a.txt,same.txt,empty,", names());
    base::mem::Delete(apViews[1]);
    EXPECT_EQ("same.txt,same.txt,empty,", names());
    base::mem::Delete(apViews[2]);  // one of two opens of a name closes the first of them
    EXPECT_EQ("same.txt,empty,", names());
    EXPECT_TRUE(Pack("a.pkg")->IsOpen(CStrId("SAME.TXT"))) << "open names compare without letter case";
    EXPECT_EQ(2, Pack("a.pkg")->GetOpenCount());
    // One open "same.txt" and one open "empty" are left for the two remaining views, so deleting
    // both has to empty the list.
    base::mem::Delete(apViews[0]);
    base::mem::Delete(apViews[3]);
    EXPECT_EQ("", names());
}

TEST_F(PackManagerDeviceTest, EntriesOpenedWithoutAViewShareTheOpeningOrderWithViews) {
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    // Kept as a plain pointer and captured by the lambda below. Neither may be used after the
    // forced unmount near the end, which destroys the package.
    CPack* pPack = Pack("a.pkg");
    auto names = [pPack] {
        std::string joined;
        for (auto* pNode = pPack->GetOpenNames().GetHead(); pNode != nullptr; pNode = pNode->m_pNext)
            joined += pNode->m_value.CStr() + std::string(",");
        return joined;
    };
    IBuffer* pFirst = nullptr;
    IBuffer* pLast = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("same.txt"), &pFirst, true, nullptr, 4, 4));
    // A null second argument opens the entry without a view. No object will close it later, so it
    // needs a ReleaseFile by name or the end of its package.
    EXPECT_TRUE(pPack->OpenEntry(CStrId("only_a.txt"), nullptr));
    EXPECT_TRUE(pPack->OpenEntry(CStrId("same.txt"), nullptr));
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("empty"), &pLast, true, nullptr, 4, 4));
    // A name the package does not hold opens nothing, so the count below stays at four.
    EXPECT_FALSE(pPack->OpenEntry(CStrId("not_here.txt"), nullptr));
    EXPECT_EQ("same.txt,only_a.txt,same.txt,empty,", names());
    EXPECT_EQ(4, pPack->GetOpenCount());

    // Closing by name takes the first open of the name: the view's record.
    EXPECT_EQ(0, m_pPacks->ReleaseFile(CStrId("same.txt"), false));
    EXPECT_EQ("only_a.txt,same.txt,empty,", names());
    // The view, its record gone, closes the other open entry of its name.
    base::mem::Delete(pFirst);
    EXPECT_EQ("only_a.txt,empty,", names());
    base::mem::Delete(pLast);
    // Closes the entry that was opened without a view, the last one left.
    EXPECT_EQ(0, m_pPacks->ReleaseFile(CStrId("only_a.txt"), false));
    EXPECT_EQ("", names());
    EXPECT_EQ(0, pPack->GetOpenCount());

    // A package destroyed with entries open, a view among them: the view outlives it.
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("same.txt"), &pFirst, true, nullptr, 4, 4));
    // Leaves one open entry with a view and one without, so the forced unmount has to deal with
    // both kinds.
    EXPECT_TRUE(pPack->OpenEntry(CStrId("only_a.txt"), nullptr));
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), true));
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    base::mem::Delete(pFirst);
}

TEST_F(PackManagerDeviceTest, APackageMarkedNotReleasableOutlivesTheReleaseOfUnusedPackages) {
    // The setting belongs to a mounted package. For one that is not mounted the call fails, and
    // the mount that follows is unaffected.
    EXPECT_FALSE(m_pPacks->SetPackReleasable(CStrId("a.pkg"), false));  // not mounted
    ASSERT_TRUE(m_pPacks->MountPack(CStrId("a.pkg")));
    IBuffer* pView = nullptr;
    ASSERT_EQ(0, m_pPacks->ReadFile(CStrId("only_a.txt"), &pView, true, nullptr, 4, 4));
    // The open view is what keeps the package mounted without references. Without it this unmount
    // would destroy the package and leave nothing to mark.
    EXPECT_TRUE(m_pPacks->UnmountPack(CStrId("a.pkg"), false));
    base::mem::Delete(pView);
    // The call succeeds, so the package is still there: closing its last view does not by itself
    // remove it.
    ASSERT_TRUE(m_pPacks->SetPackReleasable(CStrId("a.pkg"), false));
    m_pPacks->UnmountUnreferenced();
    EXPECT_TRUE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
    ASSERT_TRUE(m_pPacks->SetPackReleasable(CStrId("a.pkg"), true));
    // Allowed again, the package has no references and no open entries, so this clean-up takes it.
    m_pPacks->UnmountUnreferenced();
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("a.pkg")));
}
