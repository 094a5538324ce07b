// The resource manager over an in-memory device: sharing and releasing, factories, the texture
// search folders, buffer alignment by tag and dependencies.
#include "base/res/ResManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/file/IDevice.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"

using base::file::CFileManager;
using base::file::IBuffer;
using base::file::IDevice;
using base::file::SFileInfo;
using base::global::CRntList;
using base::global::CStrId;
using base::res::CRes;
using base::res::CResManager;
namespace mem = base::mem;

namespace {

// A view buffer that can place its data off any alignment, as a file inside a package does.
class CTestBuffer : public IBuffer {
public:
    // The device passes on the alignment it was asked for. With bMisalign the data deliberately
    // breaks it, which forces the manager to make an aligned copy.
    CTestBuffer(const std::string& bytes, uint32_t uAlignment, bool bMisalign)
        : m_uSize(static_cast<uint32_t>(bytes.size())) {
        // A base of at least 128 satisfies the 4, 16 and 128 the tests ask for, so an unshifted
        // buffer is aligned for each of them.
        uint32_t uBase = uAlignment < 128 ? 128 : uAlignment;
        m_pBlock = mem::MemAlloc(bytes.size() + uBase + 1, uBase, mem::E_ALLOC_APP);
        // One byte past a multiple of 128 leaves remainder 1 for 4, 16 and 128 alike. The extra
        // room in the block covers the shift.
        m_pData = static_cast<char*>(m_pBlock) + (bMisalign ? 1 : 0);
        std::memcpy(m_pData, bytes.data(), bytes.size());
    }
    ~CTestBuffer() override { Release(); }
    bool IsValid() const override { return m_pData != nullptr; }
    void Release() override {
        // The block is freed, not m_pData, which may point one byte inside it. Clearing both
        // pointers makes IsValid false and keeps the destructor from freeing the block again after
        // an explicit Release.
        mem::MemFree(m_pBlock);
        m_pBlock = m_pData = nullptr;
        m_uSize = 0;
    }
    uint32_t GetFlags() const override { return 3; }
    const void* GetData() const override { return m_pData; }
    uint32_t GetSize() const override { return m_uSize; }
    void* GetData() override { return m_pData; }
    void Hint(uint32_t) override {}

private:
    void* m_pBlock;
    void* m_pData;
    uint32_t m_uSize;
};

// Files by name; counts reads and keeps the last buffer it handed out.
class CMemDevice : public IDevice {
public:
    const CStrId& GetName() const override { return m_name; }
    bool Mount() override { return true; }
    void Unmount() override {}
    bool IsMounted() const override { return true; }
    int32_t GetInfo(const CStrId& file, SFileInfo& info, uint32_t) override {
        info.m_bExists = m_files.count(file.CStr()) != 0;
        return info.m_bExists ? 0 : 1;
    }
    // Gives 2 without an output pointer, 1 for an unknown name and 0 on success. The allocator and
    // the tag are ignored; the alignment is recorded so that tests can check what the manager
    // asked for.
    int32_t ReadFile(const CStrId& file, IBuffer** ppOut, bool, mem::IAllocator*, uint32_t uAlignment,
                     uint32_t) override {
        if (ppOut == nullptr) return 2;
        auto it = m_files.find(file.CStr());
        if (it == m_files.end()) return 1;
        // Counted only once the file is found, so requests for missing names leave the number
        // unchanged.
        ++m_iReads;
        m_vRequestedAlignments.push_back(uAlignment);
        // Nothing in the device frees this buffer; that falls to whoever receives it. The pointer
        // kept here serves identity checks and may outlive the buffer.
        m_pLastBuffer = mem::New<CTestBuffer>(mem::E_ALLOC_APP, it->second, uAlignment, m_bMisalign);
        *ppOut = m_pLastBuffer;
        return 0;
    }
    int32_t ReleaseFile(const CStrId&, bool) override { return 0; }
    void Dump() override {}

    CStrId m_name{"mem"};
    std::map<std::string, std::string> m_files;
    bool m_bMisalign = false;
    int m_iReads = 0;
    std::vector<uint32_t> m_vRequestedAlignments;
    IBuffer* m_pLastBuffer = nullptr;
};

// A resource as the render layer makes them: it builds its data on the first reference and frees
// it when the last goes; it records its destruction.
class CTestRes : public CRes {
public:
    CTestRes(IBuffer* pBuffer, const CStrId& name) : CRes(pBuffer, name) {}
    ~CTestRes() override { s_destroyed.push_back(GetName().CStr()); }
    // AddRef gives the new count, so 1 marks the first reference. Later loads only raise the count
    // and build nothing.
    bool Load() override {
        if (AddRef() == 1) ++s_iBuilds;
        return true;
    }
    // The count is read after the base class has dropped its reference, so the object must still
    // exist at that point. Its destruction is a separate, later step, recorded by the destructor.
    bool Unload() override {
        CRes::Unload();
        if (GetRefCount() == 0) ++s_iFrees;
        return true;
    }
    // These totals are static because they must outlive the resources they describe. SetUp resets
    // them, or results would leak from one test into the next.
    static inline int s_iBuilds = 0;
    static inline int s_iFrees = 0;
    static inline std::vector<std::string> s_destroyed;
};

// The new resource takes over the buffer, and the tag of the request becomes the tag of its own
// allocation.
CRes* MakeTestRes(IBuffer* pBuffer, const CStrId& name, uint32_t uTag) {
    return mem::New<CTestRes>(uTag, pBuffer, name);
}

// Returns null without freeing the buffer, so the manager has to dispose of it; a leak would show
// in the block count at tear-down.
CRes* RefuseRes(IBuffer*, const CStrId&, uint32_t) { return nullptr; }

int g_iFileErrors = 0;
// TearDown expects no call at all, even in tests that ask for missing files: a file that is not
// there must not be reported as an error.
void CountFileError(uint32_t, IDevice*, int32_t) { ++g_iFileErrors; }

// Gives each test a fresh file manager and resource manager over one in-memory device, with
// CTestRes as kind 1. Tests must release what they load, because tear-down compares the
// allocator's block count with the one taken at the start.
class ResManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the device and the managers are made, so that their blocks belong to the
        // balance too.
        m_uBlocksBefore = mem::GetGlobalAllocator()->GetBlockCount();
        CTestRes::s_iBuilds = 0;
        CTestRes::s_iFrees = 0;
        CTestRes::s_destroyed.clear();
        g_iFileErrors = 0;
        m_pDevice = mem::New<CMemDevice>(mem::E_ALLOC_APP);
        CFileManager* files = CFileManager::GetInstance();
        files->SetErrorCallback(&CountFileError, 0);
        files->AddDevice(m_pDevice->GetName(), m_pDevice);
        files->SetDefaultReadDevice(m_pDevice->GetName());
        m_pManager = CResManager::GetInstance();
        m_pManager->SetFactory(1, &MakeTestRes);
    }
    // The order matters: the resource manager goes first, then the device is unregistered by its
    // own name while it still exists, and only after the file manager is gone is it deleted. The
    // block count is compared last.
    void TearDown() override {
        EXPECT_EQ(g_iFileErrors, 0);
        CResManager::Shutdown();
        CFileManager::GetInstance()->RemoveDevice(m_pDevice->GetName());
        CFileManager::DestroyInstance();
        mem::Delete(m_pDevice);
        // Every buffer, resource, node and manager made during the test was given back.
        EXPECT_EQ(mem::GetGlobalAllocator()->GetBlockCount(), m_uBlocksBefore);
    }
    void AddFile(const std::string& name, const std::string& bytes = "data") { m_pDevice->m_files[name] = bytes; }
    // Each non-null result carries one reference that the test has to give back.
    CRes* Get(const char* name, uint32_t uKind = 1, const CRntList<CStrId>* folders = nullptr) {
        return m_pManager->GetResource(CStrId(name), uKind, mem::E_ALLOC_RES, folders);
    }
    static std::vector<std::string> Stack(const CResManager* m) {
        std::vector<std::string> out;
        for (const CStrId& id : m->GetSearchPaths()) out.push_back(id.CStr());
        return out;
    }

    size_t m_uBlocksBefore = 0;
    CMemDevice* m_pDevice = nullptr;
    CResManager* m_pManager = nullptr;
};

// Follows one resource through its life: two requests give count 2 from one read and one build,
// the releases return 1 and then 0, and only the second frees and destroys it.
TEST_F(ResManagerTest, SameNameIsSharedAndTheLastReleaseDestroysIt) {
    AddFile("gui/a.bcmdl", "QMDL....");
    CRes* first = Get("gui/a.bcmdl");
    ASSERT_NE(first, nullptr);
    CRes* second = Get("gui/a.bcmdl");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(m_pDevice->m_iReads, 1);
    EXPECT_EQ(CTestRes::s_iBuilds, 1);
    EXPECT_STREQ(first->GetName().CStr(), "gui/a.bcmdl");
    ASSERT_NE(first->GetBuffer(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(static_cast<const IBuffer*>(first->GetBuffer())->GetData()),
                          first->GetBuffer()->GetSize()),
              "QMDL....");

    EXPECT_EQ(m_pManager->ReleaseResource(CStrId("gui/a.bcmdl")), 1);
    EXPECT_EQ(m_pManager->FindResource(CStrId("gui/a.bcmdl")), first);
    EXPECT_TRUE(CTestRes::s_destroyed.empty());
    EXPECT_EQ(CTestRes::s_iFrees, 0);

    EXPECT_EQ(m_pManager->ReleaseResource(first), 0);
    EXPECT_EQ(CTestRes::s_iFrees, 1);
    EXPECT_EQ(CTestRes::s_destroyed, std::vector<std::string>{"gui/a.bcmdl"});
    EXPECT_EQ(m_pManager->FindResource(CStrId("gui/a.bcmdl")), nullptr);
    EXPECT_EQ(m_pManager->GetResourceCount(), 0);

    // Gone for good: a further release changes nothing, a new request reads the file again.
    EXPECT_EQ(m_pManager->ReleaseResource(CStrId("gui/a.bcmdl")), 0);
    CRes* again = Get("gui/a.bcmdl");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRefCount(), 1);
    EXPECT_EQ(m_pDevice->m_iReads, 2);
    // Gives back the reference of the second load, which the block count at tear-down depends on.
    m_pManager->ReleaseResource(again);
}

TEST_F(ResManagerTest, ReleasesThatFindNothingGiveZero) {
    // The cast picks the pointer overload over the one taking a name.
    EXPECT_EQ(m_pManager->ReleaseResource(static_cast<CRes*>(nullptr)), 0);
    EXPECT_EQ(m_pManager->ReleaseResource(CStrId("never/loaded.bin")), 0);

    // A resource whose count was dropped to 0 behind the manager's back stays as it is.
    AddFile("a.bin");
    CRes* res = Get("a.bin");
    ASSERT_NE(res, nullptr);
    // Takes the count from 1 to 0 without the manager, so the resource stays registered and is not
    // destroyed.
    res->Release();
    EXPECT_EQ(m_pManager->ReleaseResource(res), 0);
    EXPECT_EQ(m_pManager->FindResource(CStrId("a.bin")), res);
    EXPECT_TRUE(CTestRes::s_destroyed.empty());
    // Back at 1, the next release is a normal last one. It also returns 0, so the return value
    // alone cannot tell "destroyed" from "nothing done"; the destruction list can.
    res->AddRef();
    EXPECT_EQ(m_pManager->ReleaseResource(res), 0);
    EXPECT_EQ(CTestRes::s_destroyed.size(), 1u);
}

TEST_F(ResManagerTest, MissingFilesAndRefusingFactoriesGiveNull) {
    EXPECT_EQ(Get("missing.bcmdl"), nullptr);
    EXPECT_EQ(m_pManager->GetResourceCount(), 0);

    AddFile("refused.bcmdl");
    m_pManager->SetFactory(1, &RefuseRes);
    EXPECT_EQ(Get("refused.bcmdl"), nullptr);  // the buffer is destroyed (checked at tear-down)
    EXPECT_EQ(m_pManager->GetResourceCount(), 0);
    // Only refused.bcmdl reached the device's counter; missing.bcmdl was never found.
    EXPECT_EQ(m_pDevice->m_iReads, 1);

    // A name is not registered by a failed request: it is tried again.
    m_pManager->SetFactory(1, &MakeTestRes);
    CRes* res = Get("refused.bcmdl");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(m_pDevice->m_iReads, 2);
    m_pManager->ReleaseResource(res);
}

// Covers a kind with no factory set and a kind outside the table. Both requests succeed with a
// plain CRes instead of failing.
TEST_F(ResManagerTest, KindWithoutFactoryGivesAPlainResource) {
    AddFile("plain.bin", "xyz");
    EXPECT_EQ(m_pManager->GetFactory(0), nullptr);
    CRes* res = Get("plain.bin", 0);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(dynamic_cast<CTestRes*>(res), nullptr);
    EXPECT_EQ(res->GetRefCount(), 1);
    EXPECT_EQ(res->GetBuffer()->GetSize(), 3u);
    EXPECT_EQ(res->Query(7), res);
    EXPECT_EQ(res->QueryKind(7), res);
    EXPECT_EQ(m_pManager->ReleaseResource(res), 0);
    EXPECT_EQ(m_pManager->GetResourceCount(), 0);

    // Kinds past the table have no factory either.
    m_pManager->SetFactory(5, &MakeTestRes);
    EXPECT_EQ(m_pManager->GetFactory(5), nullptr);
    // The earlier plain.bin was fully released, so this request makes a new object and really
    // tests kind 5.
    res = Get("plain.bin", 5);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(dynamic_cast<CTestRes*>(res), nullptr);
    m_pManager->ReleaseResource(res);
}

TEST_F(ResManagerTest, NamesWithOneCrcShareOneEntry) {
    // "plumless" and "buckeroo" have the same CRC-32.
    ASSERT_EQ(CStrId("plumless").GetCrc(), CStrId("buckeroo").GetCrc());
    AddFile("plumless", "first");
    AddFile("buckeroo", "second");
    CRes* first = Get("plumless");
    CRes* second = Get("buckeroo");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(m_pDevice->m_iReads, 1);
    // Either name reaches the shared entry: the count goes from 2 to 1 through one name and to 0
    // through the other. The resource keeps the name and content of the first request, and the
    // second file is never read.
    EXPECT_EQ(m_pManager->ReleaseResource(CStrId("buckeroo")), 1);
    EXPECT_EQ(m_pManager->ReleaseResource(CStrId("plumless")), 0);
    EXPECT_EQ(CTestRes::s_destroyed, std::vector<std::string>{"plumless"});
}

TEST_F(ResManagerTest, TextureNamesAreRetriedUnderTheSearchFolders) {
    AddFile("gui/textures/white.bctex", "QTXT");
    AddFile("gui/textures/white.bin", "bin");
    m_pManager->PushSearchPath(CStrId("gui/textures/"));

    // There is no file under the bare name, so it is tried again behind the pushed folder. The
    // folder carries its own trailing slash.
    CRes* tex = Get("white.bctex");
    ASSERT_NE(tex, nullptr);
    EXPECT_STREQ(tex->GetName().CStr(), "gui/textures/white.bctex");
    EXPECT_EQ(m_pManager->FindResource(CStrId("white.bctex")), nullptr);  // registered under the found name

    EXPECT_EQ(Get("white.bin"), nullptr);  // only texture names are retried
    EXPECT_EQ(Get(""), nullptr);

    m_pManager->PopSearchPath();
    EXPECT_TRUE(Stack(m_pManager).empty());
    m_pManager->PopSearchPath();  // popping an empty stack does nothing
    // The texture is still loaded here, but only under its full name. With no folder left to try,
    // the bare name no longer leads to it.
    EXPECT_EQ(Get("white.bctex"), nullptr);
    m_pManager->ReleaseResource(tex);
}

TEST_F(ResManagerTest, GivenFoldersAreTriedLastFirstThenTheOuterOnes) {
    AddFile("A/t.bctex", "A");
    AddFile("B/t.bctex", "B");
    AddFile("outer/o.bctex", "outer");
    m_pManager->PushSearchPath(CStrId("outer/"));

    CRntList<CStrId> folders;
    folders.PushBack(CStrId("A/"));
    folders.PushBack(CStrId("B/"));

    // Both folders hold t.bctex. B/ comes last in the list and is tried first, so it wins over A/.
    CRes* t = Get("t.bctex", 1, &folders);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetName().CStr(), "B/t.bctex");
    // The given folders count only for the one request; afterwards the stack holds just what the
    // caller had pushed.
    EXPECT_EQ(Stack(m_pManager), std::vector<std::string>{"outer/"});

    CRes* o = Get("o.bctex", 1, &folders);  // beneath the given folders, the outer caller's
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->GetName().CStr(), "outer/o.bctex");
    EXPECT_EQ(Stack(m_pManager), std::vector<std::string>{"outer/"});

    // The search stack itself passed as the folder list: each folder pushed once, all popped.
    CRes* o2 = m_pManager->GetResource(CStrId("o.bctex"), 1, mem::E_ALLOC_RES, &m_pManager->GetSearchPaths());
    // The same resource comes back with one more reference, which is why o is released twice at
    // the end.
    EXPECT_EQ(o2, o);
    EXPECT_EQ(Stack(m_pManager), std::vector<std::string>{"outer/"});

    m_pManager->ReleaseResource(t);
    m_pManager->ReleaseResource(o);
    m_pManager->ReleaseResource(o);
}

// Loads the same file under four tags, first from aligned and then from shifted data. The manager
// must ask for the tag's alignment and deliver it even when the device does not.
TEST_F(ResManagerTest, BuffersHaveTheAlignmentOfTheirTag) {
    struct SCase {
        uint32_t uTag;
        uint32_t uAlignment;
    };
    const SCase cases[] = {
        {mem::E_ALLOC_TEXTURE, 128}, {mem::E_ALLOC_ANIMATION, 4}, {mem::E_ALLOC_RES, 16}, {mem::E_ALLOC_GRX, 16}};
    for (bool bMisalign : {false, true}) {
        m_pDevice->m_bMisalign = bMisalign;
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "tag " << c.uTag << (bMisalign ? " misaligned" : " aligned"));
            EXPECT_EQ(CResManager::GetAlignmentForTag(c.uTag), c.uAlignment);
            AddFile("f.bin", std::string(300, 'q') + "end");
            // Emptied before each load so that the comparison below sees this request alone.
            m_pDevice->m_vRequestedAlignments.clear();
            // Calls the manager directly because the Get helper always uses one fixed tag.
            CRes* res = m_pManager->GetResource(CStrId("f.bin"), 1, c.uTag, nullptr);
            ASSERT_NE(res, nullptr);
            EXPECT_EQ(m_pDevice->m_vRequestedAlignments, std::vector<uint32_t>{c.uAlignment});
            const IBuffer* buffer = res->GetBuffer();
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer->GetData()) % c.uAlignment, 0u);
            // The distinct ending shows that a copied buffer holds all 303 bytes.
            EXPECT_EQ(std::string(static_cast<const char*>(buffer->GetData()), buffer->GetSize()),
                      std::string(300, 'q') + "end");
            // Copied only when the file's buffer was not aligned already.
            EXPECT_EQ(buffer == m_pDevice->m_pLastBuffer, !bMisalign);
            // The resource must be gone before the next round. Otherwise the same name would be
            // shared, with no new read and no alignment recorded.
            EXPECT_EQ(m_pManager->ReleaseResource(res), 0);
        }
    }
}

TEST_F(ResManagerTest, DependenciesAreReleasedWithTheirOwner) {
    AddFile("owner.bcmdl");
    AddFile("x.bctex");
    AddFile("y.bcskla");
    AddFile("shared.bctex");

    CRes* owner = Get("owner.bcmdl");
    ASSERT_NE(owner, nullptr);
    CRes* x = owner->LoadDependency(CStrId("x.bctex"), 1, mem::E_ALLOC_TEXTURE, nullptr);
    ASSERT_NE(x, nullptr);
    CRes* y = owner->LoadDependency(CStrId("y.bcskla"), 1, mem::E_ALLOC_ANIMATION, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(m_pManager->FindResource(CStrId("y.bcskla")), y);
    // Loading the same dependency again adds no second entry; it raises the entry's count to 2 and
    // takes another reference on x.
    EXPECT_EQ(owner->LoadDependency(CStrId("x.bctex"), 1, mem::E_ALLOC_TEXTURE, nullptr), x);
    // A failed load returns null and leaves no entry in the owner's list.
    EXPECT_EQ(owner->LoadDependency(CStrId("missing.bctex"), 1, mem::E_ALLOC_TEXTURE, nullptr), nullptr);
    CRes* shared = Get("shared.bctex");  // also held outside the owner
    EXPECT_EQ(owner->LoadDependency(CStrId("shared.bctex"), 1, mem::E_ALLOC_TEXTURE, nullptr), shared);

    std::vector<std::pair<std::string, int32_t>> entries;
    for (const auto& d : owner->GetDependencies()) {
        entries.emplace_back(d.m_pRes->GetName().CStr(), d.m_iCount);
    }
    using TEntries = std::vector<std::pair<std::string, int32_t>>;
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(entries, (TEntries{{"x.bctex", 2}, {"y.bcskla", 1}, {"shared.bctex", 1}}));
    EXPECT_EQ(x->GetRefCount(), 2);

    // A release that leaves the owner alive leaves its dependencies alone.
    owner->AddRef();
    EXPECT_EQ(m_pManager->ReleaseResource(owner), 1);
    EXPECT_EQ(x->GetRefCount(), 2);

    EXPECT_EQ(m_pManager->ReleaseResource(owner), 0);
    // x goes although it had two references, because the owner gives back as many as its entry
    // counts. Dependencies are destroyed in list order, before the owner itself.
    EXPECT_EQ(CTestRes::s_destroyed, (std::vector<std::string>{"x.bctex", "y.bcskla", "owner.bcmdl"}));
    // The owner held one of two references to this resource, so the one taken by the test remains.
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(m_pManager->GetResourceCount(), 1);
    EXPECT_EQ(m_pManager->ReleaseResource(shared), 0);
}

// Two resources depend on each other: a is held by the test and by b, while b is held by a alone.
TEST_F(ResManagerTest, DependencyCyclesEnd) {
    AddFile("a.bin");
    AddFile("b.bin");
    CRes* a = Get("a.bin");
    CRes* b = a->LoadDependency(CStrId("b.bin"), 1, mem::E_ALLOC_RES, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LoadDependency(CStrId("a.bin"), 1, mem::E_ALLOC_RES, nullptr), a);
    EXPECT_EQ(a->GetRefCount(), 2);

    EXPECT_EQ(m_pManager->ReleaseResource(a), 1);  // b still holds a
    // The cycle keeps both alive; breaking it from outside ends without touching freed memory.
    EXPECT_EQ(m_pManager->ReleaseResource(b), 0);
    // Releasing b takes it to 0, which releases a, also to 0. In turn a releases b, whose count is
    // already 0, so nothing happens and the recursion ends. Hence a is destroyed first and b after
    // it.
    EXPECT_EQ(CTestRes::s_destroyed, (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(m_pManager->GetResourceCount(), 0);
}

// After Shutdown a loaded resource stays alive with its count unchanged, while the registry, the
// search folders and the factories start empty in the next manager.
TEST_F(ResManagerTest, ShutdownForgetsResourcesWithoutDestroyingThem) {
    AddFile("kept.bin");
    CRes* kept = Get("kept.bin");
    ASSERT_NE(kept, nullptr);
    m_pManager->PushSearchPath(CStrId("gui/"));

    CResManager::Shutdown();
    // Unlike GetInstance, this call does not create a manager, so it can show that none exists.
    EXPECT_EQ(CResManager::GetInstancePtr(), nullptr);
    EXPECT_TRUE(CTestRes::s_destroyed.empty());
    EXPECT_EQ(kept->GetRefCount(), 1);

    CResManager* fresh = CResManager::GetInstance();
    EXPECT_EQ(fresh->GetResourceCount(), 0);
    EXPECT_TRUE(Stack(fresh).empty());
    EXPECT_EQ(fresh->GetFactory(1), nullptr);
    // The old pointer refers to the manager that was shut down, so the fixture has to follow the
    // new one.
    m_pManager = fresh;
    // No manager knows this resource any more, so the test deletes it itself; otherwise its blocks
    // would upset the balance at tear-down.
    mem::Delete(kept);  // its owner now
}

}  // namespace
