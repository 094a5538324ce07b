// Render resources: kinds by tag, texture files loaded, shared and unloaded
// through the resource manager, damaged files refused, the debug texture in
// place of a missing one, and two-level textures drawn and read back.
#include "graphics/res/RenderRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/res/RenderResourceNames.h"
#include "graphics/res/TextureResource.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "tools/common/LittleEndian.h"
#include "tools/render/RenderSource.h"

using base::global::CStrId;
using base::res::CRes;
using base::res::CResManager;
using namespace qvapi::res;
namespace windx9 = qvapi::windx9;

namespace {

// A 4x4 texture of two levels, A8R8G8B8.
constexpr const char* kArgbSource = R"(texture
name Hero/skin
value 7
format 1 2
size 4 4
level
FF0000FF 00FF00FF 0000FFFF FFFFFFFF
11223344 55667788 99AABBCC DDEEFF00
000000FF 808080FF 102030FF 405060FF
F0E0D0C0 B0A09080 70605040 30201000
level
FFFF00FF 00FFFFFF
FF00FFFF 204060FF
)";

// An 8x8 DXT1 texture of two levels; every block holds at most two colours
// that 5:6:5 represents exactly, so it decodes to its source.
constexpr const char* kDxtSource = R"(texture
name RoomA/floor
format 3 14
size 8 8
level
FF0000FF FF0000FF 0000FFFF 0000FFFF 00FF00FF 00FF00FF 00FF00FF 00FF00FF
FF0000FF FF0000FF 0000FFFF 0000FFFF 00FF00FF 00FF00FF 00FF00FF 00FF00FF
0000FFFF 0000FFFF FF0000FF FF0000FF 00FF00FF 00FF00FF 00FF00FF 00FF00FF
0000FFFF 0000FFFF FF0000FF FF0000FF 00FF00FF 00FF00FF 00FF00FF 00FF00FF
FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 000000FF 000000FF FFFFFFFF FFFFFFFF
FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 000000FF 000000FF FFFFFFFF FFFFFFFF
FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 000000FF 000000FF
FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 000000FF 000000FF
level
FFFF00FF FFFF00FF FFFF00FF FFFF00FF
FFFF00FF 00FFFFFF 00FFFFFF FFFF00FF
FFFF00FF 00FFFFFF 00FFFFFF FFFF00FF
FFFF00FF FFFF00FF FFFF00FF FFFF00FF
)";

// Makes the image of a render file from its text source. A source that does not build fails the
// test with the builder's message but does not stop it.
std::vector<uint8_t> Build(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(source, bytes, error)) << error;
    return bytes;
}

// The RGBA pixels of one level of a source.
std::vector<uint8_t> SourcePixels(const std::string& source, size_t uLevel) {
    tools::render::STextureSource parsed;
    std::string error;
    EXPECT_TRUE(tools::render::ParseTextureSource(source, parsed, error)) << error;
    // Uses at() so that a level the parser did not deliver throws instead of reading outside the
    // vector.
    return parsed.levels.at(uLevel).rgba;
}

// Runs each test against its own folder and resource manager and counts the free device textures
// before and after it, so a resource that keeps its texture fails the test that made it. Resources
// come either from Get, through the manager, or from Make, which the manager does not know and the
// test must delete itself.
class RenderResTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(::test::device::StartDevice(16, 16));
        // Set once for the suite; DrawLevel sets no shader of its own.
        windx9::GetDevice()->SetProgramBinder(d3d9::test::GetTestProgram());
    }
    static void TearDownTestSuite() {
        // Must come before the device stops, so that no stage still refers to a texture.
        windx9::UnbindAllTextures();
        ::test::device::StopDevice();
    }
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                                 (m_root.string() + "/").c_str()));
        pFiles->SetDefaultReadDevice(CStrId("data"));
        m_pManager = CResManager::GetInstance();
        m_pManager->SetFactory(base::res::E_RES_KIND_RENDER, &CRenderRes::Create);
        // The baseline for the leak check in TearDown and for the counts in the tests; taken
        // before the test loads anything.
        m_uFreeTextures = windx9::GetFreeTextureCount();
    }
    // Shutdown comes first so that textures still held by the manager's resources are given back
    // before the count is compared. Resources from Make are not covered by it: one left undeleted
    // with its texture fails the check.
    void TearDown() override {
        CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
        EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures) << "a device texture was left behind";
    }

    void PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Names such as "Hero/skin.bctex" carry a folder, and an output stream does not create
        // one.
        std::filesystem::create_directories((m_root / name).parent_path());
        std::ofstream(m_root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Takes one reference through the manager, which the test may release or leave to Shutdown.
    // Gives null when there is no resource or when it is not a render resource.
    CRenderRes* Get(const char* szName) {
        CRes* pRes =
            m_pManager->GetResource(CStrId(szName), base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_TEXTURE, nullptr);
        return dynamic_cast<CRenderRes*>(pRes);
    }
    // A resource made straight over the bytes, outside the manager.
    static CRenderRes* Make(const std::vector<uint8_t>& bytes, const char* szName = "made") {
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_TEXTURE);
        // The vector's data pointer may be null when it is empty, and memcpy must not be given a
        // null pointer even for zero bytes.
        if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
        // Creation does not load: the tests call Load themselves and look at its result. The
        // default name "made" has no extension, so it names no kind and the tag alone decides.
        return static_cast<CRenderRes*>(CRenderRes::Create(pBuffer, CStrId(szName), base::mem::E_ALLOC_GRX));
    }

    std::filesystem::path m_root;
    CResManager* m_pManager = nullptr;
    uint32_t m_uFreeTextures = 0;
};

TEST_F(RenderResTest, KindIsToldByTheTag) {
    struct SCase {
        const char* szBytes;
        uint32_t uSize;
        ERenderResType eType;
    };
    // The last four cases are near misses: one letter changed, lower case, the bytes of "QTXT" in
    // reverse order, and a tag cut to three bytes. The match is therefore exact in case and order,
    // and needs four bytes.
    for (const SCase& c :
         {SCase{"QMDL", 4, RRT_MODEL}, SCase{"QSHD", 4, RRT_SHADER}, SCase{"QANM", 4, RRT_ANIMATION},
          SCase{"QTXT", 4, RRT_TEXTURE}, SCase{"QCAN", 4, RRT_CAMERA}, SCase{"QFNT", 4, RRT_FONT},
          SCase{"QPSY", 4, RRT_PARTICLE}, SCase{"QLTG", 4, RRT_LIGHT}, SCase{"QTXU", 4, RRT_UNKNOWN},
          SCase{"qtxt", 4, RRT_UNKNOWN}, SCase{"TXTQ", 4, RRT_UNKNOWN}, SCase{"QTX", 3, RRT_UNKNOWN}}) {
        SCOPED_TRACE(c.szBytes);
        EXPECT_EQ(GetRenderResType(c.szBytes, c.uSize), c.eType);
    }
    // The size of 8 would be enough for a tag, so it is the null pointer that has to give the
    // unknown kind.
    EXPECT_EQ(GetRenderResType(nullptr, 8), RRT_UNKNOWN);
}

TEST_F(RenderResTest, UnknownTagLoadsNothing) {
    std::vector<uint8_t> bytes = Build(kArgbSource);
    bytes[3] = 'U';  // "QTXU"
    CRenderRes* pRes = Make(bytes);
    EXPECT_EQ(pRes->GetType(), RRT_UNKNOWN);
    EXPECT_FALSE(pRes->Load());
    EXPECT_EQ(pRes->GetRecord(), nullptr);
    EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures);
    // Unload answers true even though Load failed, and the count stays at 0 instead of going below
    // it.
    EXPECT_TRUE(pRes->Unload());
    EXPECT_EQ(pRes->GetRefCount(), 0);
    // A file without data is unknown too.
    CRenderRes* pEmpty = Make({});
    EXPECT_EQ(pEmpty->GetType(), RRT_UNKNOWN);
    EXPECT_FALSE(pEmpty->Load());
    base::mem::Delete(pEmpty);
    base::mem::Delete(pRes);
}

TEST_F(RenderResTest, ATagThatIsNotTheKindOfTheNameLoadsNothing) {
    const std::vector<uint8_t> texture = Build(kArgbSource);
    struct SCase {
        const char* szName;
        bool bLoads;
    };
    // The kind of a name comes from its ending, without regard to case. A name of a known other
    // kind, such as ".bclgt", blocks the load although the tag says texture; a name of no known
    // kind, such as "made", does not.
    for (const SCase& c :
         {SCase{"RoomA/floor.bctex", true}, SCase{"RoomA/FLOOR.BCTEX", true}, SCase{"RoomA/floor.bclgt", false},
          SCase{"RoomA/floor.bccam", false}, SCase{"RoomA/floor.bcskla", false},
          SCase{"RoomA/floor_windx9.bshdat", false}, SCase{"RoomA/floor.bcmdl", false}, SCase{"made", true}}) {
        SCOPED_TRACE(c.szName);
        // States the rule apart from Load: the texture may load when the name gives no kind or
        // gives the texture kind.
        EXPECT_EQ(GetRenderResTypeOfName(c.szName) == RRT_UNKNOWN || GetRenderResTypeOfName(c.szName) == RRT_TEXTURE,
                  c.bLoads);
        CRenderRes* pRes = Make(texture, c.szName);
        EXPECT_EQ(pRes->GetType(), RRT_TEXTURE) << "the tag still tells what the data is";
        EXPECT_EQ(pRes->Load(), c.bLoads);
        EXPECT_EQ(pRes->GetRecord() != nullptr, c.bLoads);
        EXPECT_TRUE(pRes->Unload());
        EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures);
        base::mem::Delete(pRes);
    }
}

TEST_F(RenderResTest, ACutTextureIsNamedAtWarnAndLoadsNothing) {
    const std::vector<uint8_t> texture = Build(kArgbSource);
    // The sink below captures nothing, and a static local can be used in a lambda without capture.
    // It outlives the loop passes, so each one clears it first.
    static std::string s_warnings;
    // SetSink hands back the sink that was in place; it is kept here and put back after the loop,
    // so later tests log as before.
    const base::log::TLogSink pfnSink =
        base::log::SetSink([](base::log::ELevel eLevel, const char*, const char* pLine) {
            if (eLevel == base::log::ELevel::Warn) s_warnings += std::string(pLine) + "\n";
        });
    // Half the file breaks off among the later data. At 40 bytes the file ends right behind the
    // two level sizes, which stand at 32 and 36, so the header is whole but no pixels follow.
    for (const size_t uSize : {texture.size() / 2, size_t(40)}) {
        SCOPED_TRACE(uSize);
        s_warnings.clear();
        CRenderRes* pRes = Make({texture.begin(), texture.begin() + std::ptrdiff_t(uSize)}, "RoomA/floor.bctex");
        EXPECT_FALSE(pRes->Load());
        EXPECT_NE(s_warnings.find("texture \"RoomA/floor.bctex\" is damaged (its data does not fit the file); not "
                                  "loaded"),
                  std::string::npos)
            << s_warnings;
        // Called although Load failed, as an owner that pairs the two calls would do; the texture
        // count after the loop shows that nothing was kept.
        pRes->Unload();
        base::mem::Delete(pRes);
    }
    base::log::SetSink(pfnSink);
    EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures);
}

TEST_F(RenderResTest, TextureKeepsOnlyItsHeaderAndDeviceTexture) {
    PutFile("Hero/skin.bctex", Build(kArgbSource));
    CRenderRes* pRes = Get("Hero/skin.bctex");
    ASSERT_NE(pRes, nullptr);
    EXPECT_EQ(pRes->GetType(), RRT_TEXTURE);
    CTextureResource* pTexture = pRes->GetTextureResource();
    ASSERT_NE(pTexture, nullptr);
    // The record must lie on a 128-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pTexture) % 128, 0u);
    EXPECT_TRUE(pTexture->bLoaded);
    EXPECT_EQ(pTexture->pOwner, pRes);
    // The words in order: the source's value, the format code, width, height and number of levels.
    const uint32_t auHeader[5] = {7, windx9::MakeTextureFormatCode(1, 2), 4, 4, 2};
    EXPECT_TRUE(std::equal(auHeader, auHeader + 5, pTexture->auHeader));
    // The name is the one written inside the file, without the extension of the path it was loaded
    // from. It must stay readable although the file image has been dropped by now.
    EXPECT_STREQ(pTexture->name.CStr(), "Hero/skin");
    // The file image is gone; the device texture stays.
    EXPECT_EQ(pRes->GetBuffer(), nullptr);
    EXPECT_TRUE(pTexture->data.IsEmpty());
    ASSERT_NE(pTexture->pTexture, nullptr);
    EXPECT_EQ(pTexture->pTexture->uLevels, 2u);
    // Two levels take one device texture, not two.
    EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures - 1);
    // The result is the number of references left; at 0 the texture goes back, which the check in
    // TearDown confirms.
    EXPECT_EQ(m_pManager->ReleaseResource(pRes), 0);
}

TEST_F(RenderResTest, SharedByReferenceCountAndUnloadedOnce) {
    PutFile("Hero/skin.bctex", Build(kArgbSource));
    CRenderRes* pFirst = Get("Hero/skin.bctex");
    ASSERT_NE(pFirst, nullptr);
    CTextureResource* pRecord = pFirst->GetTextureResource();
    // A second request for a loaded name gives the same object and adds a reference, so each Get
    // needs its own release.
    CRenderRes* pSecond = Get("Hero/skin.bctex");
    EXPECT_EQ(pSecond, pFirst);
    EXPECT_EQ(pFirst->GetTextureResource(), pRecord);  // not loaded again
    EXPECT_EQ(pFirst->GetRefCount(), 2);
    EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures - 1);
    // The first release keeps it loaded; the last one unloads it.
    EXPECT_EQ(m_pManager->ReleaseResource(pFirst), 1);
    // The pointer is still good here because one reference is left. After the next release the
    // object must not be touched, so the checks that follow ask the manager and the device
    // instead.
    EXPECT_EQ(pFirst->GetTextureResource(), pRecord);
    EXPECT_NE(pRecord->pTexture, nullptr);
    // Releasing by name counts the same as releasing by pointer.
    EXPECT_EQ(m_pManager->ReleaseResource(CStrId("Hero/skin.bctex")), 0);
    EXPECT_EQ(m_pManager->FindResource(CStrId("Hero/skin.bctex")), nullptr);
    EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures);

    // Outside the manager: Load and Unload pair up, the record goes at the last Unload.
    CRenderRes* pRes = Make(Build(kArgbSource));
    // Two loads count to 2 but make one record. The first Unload brings the count to 1 and keeps
    // the record, the second brings it to 0 and drops it.
    EXPECT_TRUE(pRes->Load());
    EXPECT_TRUE(pRes->Load());
    EXPECT_TRUE(pRes->Unload());
    EXPECT_NE(pRes->GetRecord(), nullptr);
    EXPECT_TRUE(pRes->Unload());
    EXPECT_EQ(pRes->GetRecord(), nullptr);
    base::mem::Delete(pRes);
}

TEST_F(RenderResTest, TexturesWithoutADeviceTexture) {
    // No pixel data: loaded with its header, no device texture.
    CRenderRes* pNoPixels = Make(Build(std::string(kArgbSource) + "nopixels\n"));
    ASSERT_TRUE(pNoPixels->Load());
    EXPECT_EQ(pNoPixels->GetTextureResource()->pTexture, nullptr);
    // Word 2 is the width: the header is filled in even though there is nothing to upload. The
    // cases below leave it at 0.
    EXPECT_EQ(pNoPixels->GetTextureResource()->auHeader[2], 4u);
    EXPECT_STREQ(pNoPixels->GetTextureResource()->name.CStr(), "Hero/skin");
    base::mem::Delete(pNoPixels);

    // A format the device layer does not know, and a level larger than its
    // rows hold: handle 0 and nothing copied.
    std::vector<uint8_t> unknownFormat = Build(kArgbSource);
    // Offset 8 holds the format code; the rest of the file stays valid, so the format is the one
    // thing that can stop the texture.
    tools::PutWord(&unknownFormat, 8, windx9::MakeTextureFormatCode(4, 1));
    std::vector<uint8_t> tooBig = Build(kArgbSource);
    // Moves 16 bytes from the second level's size to the first's. The sum is unchanged, so the
    // data still fits the file, but a 4x4 level at four bytes a pixel needs 64 bytes and now
    // claims one row of 16 more than it has.
    tools::PutWord(&tooBig, 32, tools::GetWord(tooBig, 32) + 16);
    tools::PutWord(&tooBig, 36, tools::GetWord(tooBig, 36) - 16);
    for (const auto& bytes : {unknownFormat, tooBig}) {
        CRenderRes* pRes = Make(bytes);
        // Load succeeds here, unlike for a damaged file: the record exists, with no device
        // texture, a zero header and an empty name. Whoever uses a loaded texture must therefore
        // still test pTexture for null.
        ASSERT_TRUE(pRes->Load());
        EXPECT_EQ(pRes->GetTextureResource()->pTexture, nullptr);
        EXPECT_EQ(pRes->GetTextureResource()->auHeader[2], 0u);
        EXPECT_TRUE(pRes->GetTextureResource()->name.IsEmpty());
        base::mem::Delete(pRes);  // takes a loaded record down too
    }
    EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures);
}

TEST_F(RenderResTest, DamagedTexturesAreRefused) {
    const std::vector<uint8_t> good = Build(kArgbSource);
    const uint32_t uSize = static_cast<uint32_t>(good.size());
    struct SCase {
        const char* szWhat;
        uint32_t uAt;
        uint32_t uValue;
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    // Each case overwrites one word: 20 is the level count, 24 the offset of the name, 28 the
    // offset of the pixels, 32 the size of the first level. A name offset of uSize is the first
    // byte past the end. Pixels at uSize - 8 have 8 bytes left where the two levels need 64 + 16 =
    // 80. The size 0xFFFFFFF0 wraps when added in 32 bits: 0x40 plus it gives 0x30, which would
    // look as if it fitted.
    for (const SCase& c : {SCase{"name outside", 24, uSize}, SCase{"pixels outside", 28, uSize - 8},
                           SCase{"level count too large", 20, 100000}, SCase{"level size huge", 32, 0xFFFFFFF0u},
                           SCase{"name at the last byte", 24, uSize - 1}}) {
        std::vector<uint8_t> bytes = good;
        tools::PutWord(&bytes, c.uAt, c.uValue);
        if (c.uAt == 24 && c.uValue == uSize - 1) bytes.back() = 'x';  // no NUL before the end
        cases.emplace_back(c.szWhat, bytes);
    }
    // Every cut leaves the header, the name or the pixels short.
    for (uint32_t uCut = 0; uCut < uSize; uCut += 3) {
        cases.emplace_back("cut at " + std::to_string(uCut), std::vector<uint8_t>(good.begin(), good.begin() + uCut));
    }
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        CRenderRes* pRes = Make(bytes);
        EXPECT_FALSE(pRes->Load());
        EXPECT_EQ(pRes->GetRecord(), nullptr);
        // After a refused Load there is no record, and Unload must still succeed, so a caller need
        // not remember whether loading worked.
        EXPECT_TRUE(pRes->Unload());
        base::mem::Delete(pRes);
    }
    EXPECT_EQ(windx9::GetFreeTextureCount(), m_uFreeTextures);
}

TEST_F(RenderResTest, MissingTextureFallsBackToTheDebugTexture) {
    // The debug texture has to exist as a file under its fixed name, because the fallback loads it
    // like another resource.
    PutFile(RenderResourceNames.debugTexture.CStr(), Build(kArgbSource));
    PutFile("RoomA/floor.bctex", Build(kDxtSource));
    // The owner has no pixels of its own; it serves here as a loaded resource that dependencies
    // can be hung on.
    PutFile("owner.bctex", Build(std::string(kArgbSource) + "nopixels\n"));
    CRenderRes* pOwner = Get("owner.bctex");
    ASSERT_NE(pOwner, nullptr);
    CRes* pFound = LoadTextureDependency(pOwner, CStrId("RoomA/floor.bctex"));
    ASSERT_NE(pFound, nullptr);
    EXPECT_STREQ(pFound->GetName().CStr(), "RoomA/floor.bctex");
    // No such file was written, so the result is the debug texture, under its own name and not the
    // one asked for.
    CRes* pMissing = LoadTextureDependency(pOwner, CStrId("RoomA/missing.bctex"));
    ASSERT_NE(pMissing, nullptr);
    EXPECT_EQ(pMissing->GetName(), RenderResourceNames.debugTexture);
    EXPECT_NE(dynamic_cast<CRenderRes*>(pMissing)->GetTextureResource()->pTexture, nullptr);
    EXPECT_EQ(pOwner->GetDependencies().GetCount(), 2);
    // The owner's last release releases both.
    EXPECT_EQ(m_pManager->ReleaseResource(pOwner), 0);
    EXPECT_EQ(m_pManager->GetResourceCount(), 0);
}

// Draws stage 0's texture over a whole target of the level's size with point
// sampling and reads it back.
std::vector<uint8_t> DrawLevel(windx9::TTextureInfo* pTexture, uint32_t uSize) {
    using namespace d3d9;
    IDirect3DDevice9* pDevice = windx9::GetDevice();
    windx9::TRenderTargetInfo* pTarget = nullptr;
    windx9::AllocRenderTarget(uSize, uSize, 1, &pTarget);
    EXPECT_NE(pTarget, nullptr);
    // An empty result fails the size comparison in the calling test, so a missing target cannot
    // pass as a drawn one.
    if (pTarget == nullptr) return {};
    windx9::BindRenderTarget(pTarget);
    windx9::SetClearColor(0x000000FF);
    windx9::ClearTarget(true, true, false);
    windx9::SetCullMode(2);
    // With depth test, alpha test and blending off, the texel's four channels reach the target as
    // they are. This matters for texels such as 30201000, whose alpha is 0: an alpha test or
    // blending could drop or change them.
    windx9::SetDepthTestEnable(false);
    windx9::SetAlphaTestEnable(false);
    windx9::SetBlendEnable(false);
    windx9::SetColorWriteEnable(true);
    windx9::BindTexture(0, pTexture);
    // Point filters make each pixel one texel of one level; a linear filter would mix neighbours
    // or levels and the result could not be compared with the source.
    pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // The offsets in the declaration below follow this layout: four floats take bytes 0 to 15, the
    // colour 16 to 19 and the two floats 20 to 27. The stride passed to the draw is the size of
    // the struct, 28, so a change here needs the same change there.
    struct SVertex {
        float x, y, z, w;
        D3DCOLOR color;
        float u, v;
    };
    const D3DVERTEXELEMENT9 aElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* pDecl = nullptr;
    pDevice->CreateVertexDeclaration(aElements, &pDecl);
    // A strip in the order top left, top right, bottom left, bottom right, from -1 to 1 in both
    // directions so that it fills the target. v runs from 0 at the top to 1 at the bottom, so the
    // first row read back is the first row of the source.
    const SVertex aQuad[4] = {{-1, 1, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                              {1, 1, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                              {-1, -1, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                              {1, -1, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    pDevice->SetVertexDeclaration(pDecl);
    pDevice->BeginScene();
    // Draws two triangles straight from the array, with no vertex buffer to create or free.
    EXPECT_EQ(pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, aQuad, sizeof(SVertex)), D3D_OK);
    pDevice->EndScene();
    std::vector<uint8_t> rgba;
    // Must come before the target is unbound and freed below.
    EXPECT_TRUE(d3d9::test::ReadTarget(pDevice, pTarget->pColorSurface, rgba));
    // The texture belongs to the caller, which deletes it after the last level, so it must not
    // stay bound. The declaration and the target are likewise taken off the device before they are
    // released.
    windx9::BindTexture(0, nullptr);
    pDevice->SetVertexDeclaration(nullptr);
    pDecl->Release();
    windx9::BindRenderTarget(nullptr);
    windx9::FreeRenderTarget(pTarget);
    return rgba;
}

TEST_F(RenderResTest, TwoLevelTexturesDrawAsTheirSource) {
    struct SCase {
        const char* szName;
        const char* szSource;
        uint32_t uSize;
        int iTolerance;
    };
    // The uncompressed texture must come back exactly. The DXT1 colours fit 5:6:5, but a tolerance
    // of 2 per channel leaves room for rounding when a decoder widens them to eight bits.
    for (const SCase& c : {SCase{"A8R8G8B8", kArgbSource, 4, 0}, SCase{"DXT1", kDxtSource, 8, 2}}) {
        SCOPED_TRACE(c.szName);
        CRenderRes* pRes = Make(Build(c.szSource));
        ASSERT_TRUE(pRes->Load());
        windx9::TTextureInfo* pTexture = pRes->GetTextureResource()->pTexture;
        ASSERT_NE(pTexture, nullptr);
        for (uint32_t uLevel = 0; uLevel < 2; ++uLevel) {
            SCOPED_TRACE(uLevel);
            // The 8x8 texture is drawn at 8 and then at 4. At 4, one pixel step covers two texels,
            // and log2(2) = 1 picks the second level; at 8 the step is one texel and picks level
            // 0.
            const uint32_t uSize = c.uSize >> uLevel;
            // The level is picked by the target size: the quad covers the texture once.
            const std::vector<uint8_t> actual = DrawLevel(pTexture, uSize);
            const std::vector<uint8_t> expected = SourcePixels(c.szSource, uLevel);
            // Stops the test before the loop, which indexes both arrays by the size of the first.
            ASSERT_EQ(actual.size(), expected.size());
            for (size_t i = 0; i < actual.size(); ++i) {
                ASSERT_NEAR(actual[i], expected[i], c.iTolerance) << "pixel " << i / 4 << " channel " << i % 4;
            }
        }
        // Deleting the resource gives its device texture back, so this must wait until both levels
        // are drawn.
        base::mem::Delete(pRes);
    }
}

}  // namespace
