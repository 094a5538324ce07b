// Shader packs: the program and selection tables, "ctrpixel" for programs
// without pixel-shader code, constant ids and their maps, the image left as
// its file, and damaged packs refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/mem/Memory.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/ShaderPackResource.h"
#include "tests/support/device/TestDevice.h"
#include "tools/common/LittleEndian.h"
#include "tools/render/ShaderPackWriter.h"
#include "tools/shader/ShaderAssembler.h"

using base::global::CStrId;
using namespace qvapi::res;
namespace windx9 = qvapi::windx9;
using tools::render::SShaderPackSource;

namespace {

// A failed assembly is only recorded, not fatal, so the caller still gets whatever bytecode there
// is and the assembler's message shows in the test output.
std::vector<uint8_t> Assemble(const char* szSource) {
    std::vector<uint8_t> bytecode;
    std::string error;
    EXPECT_TRUE(tools::shader::AssembleShader(szSource, bytecode, error)) << error;
    return bytecode;
}

// WorldViewProj is a float4x4 and fills c0 to c3, which is why Tint starts at c4. PackSource lists
// both names, and the handle cases look them up in this shader's table, so the spellings must stay
// equal.
std::vector<uint8_t> VertexCode() {
    return Assemble(
        "vs_2_0\n// @const float4x4 WorldViewProj c0\n// @const float4 Tint c4\n"
        "dcl_position v0\nm4x4 oPos, v0, c0\nmov oD0, c4\n");
}

// Colour is the only constant here, so it is the one name of kind 1 that can give a handle.
std::vector<uint8_t> PixelCode() {
    return Assemble("ps_2_0\n// @const float4 Colour c0\ndcl v0\nmul r0, v0, c0\nmov oC0, r0\n");
}

// Three programs (the last without pixel code), three selections (the last
// naming no program), the second program the default, constants of each kind.
SShaderPackSource PackSource() {
    SShaderPackSource source;
    source.programs = {{VertexCode(), PixelCode()}, {VertexCode(), PixelCode()}, {VertexCode(), {}}};
    // Each entry is key, masked key, program index. Index 7 lies past the three programs, so the
    // loaded pack must report 3, its program count, in that place.
    source.selections = {{0x3, 0x1, 2}, {0x0, 0xFF, 0}, {0x4, 0x4, 7}};
    source.iDefaultProgram = 1;
    // The ids are picked for how they map: 1000 goes to slot 133, 132 to itself, 1101 to slot 234,
    // and 5000 to none. Last has a slot, but neither shader declares it, so it tests a mapped
    // constant without a handle.
    source.constants[0] = {{"WorldViewProj", 1000}, {"Tint", 132}, {"Unmapped", 5000}, {"Last", 1101}};
    source.constants[1] = {{"Colour", 3}};
    source.constants[2] = {{"Extra", 7}};
    return source;
}

class ShaderPackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(::test::device::StartDevice(16, 16)); }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    // The register outlives a single test. Without this, a "ctrpixel" registered by one test would
    // turn up in the pack of another that expects no pixel shader.
    void TearDown() override { windx9::ClearShaderRegister(); }

    // Copies the bytes into a new buffer and builds an unloaded resource on it. The caller loads
    // and unloads the resource and finally deletes it with base::mem::Delete.
    static CRenderRes* Make(const std::vector<uint8_t>& bytes) {
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_GRX);
        // An empty vector may return a null pointer from data(), and memcpy must not be given null
        // even for zero bytes.
        if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
        return static_cast<CRenderRes*>(CRenderRes::Create(pBuffer, CStrId("Basic_windx9.bshdat"), 9));
    }
};

TEST_F(ShaderPackTest, ProgramsSelectionsAndDefault) {
    CRenderRes* pRes = Make(tools::render::WriteShaderPack(PackSource()));
    EXPECT_EQ(pRes->GetType(), RRT_SHADER);
    ASSERT_TRUE(pRes->Load());
    const CShaderPackResource* pPack = pRes->GetShaderPackResource();
    ASSERT_NE(pPack, nullptr);
    EXPECT_EQ(pPack->pOwner, pRes);
    EXPECT_EQ(pPack->uProgramCount, 3u);
    EXPECT_EQ(pPack->iDefaultProgram, 1);
    for (uint32_t i = 0; i < 3; ++i) {
        const SPackProgram& program = pPack->pPrograms[i];
        ASSERT_NE(program.pProgram, nullptr);
        EXPECT_NE(program.pVertexShader, nullptr);
        // The program record must hold the very shaders listed beside it in the pack, not second
        // copies. For the last program both pixel shader pointers are null and still compare
        // equal.
        EXPECT_EQ(program.pProgram->pVertexShader, program.pVertexShader);
        EXPECT_EQ(program.pProgram->pPixelShader, program.pPixelShader);
        EXPECT_EQ(program.pSecondShader, nullptr);
    }
    // No pixel-shader code and no "ctrpixel" registered: no pixel shader.
    EXPECT_EQ(pPack->pPrograms[2].pPixelShader, nullptr);
    ASSERT_EQ(pPack->uSelectionCount, 3u);
    EXPECT_EQ(pPack->pSelections[0].uKey, 3u);
    EXPECT_EQ(pPack->pSelections[0].uMaskedKey, 1u);
    EXPECT_EQ(pPack->pSelections[0].uProgram, 2u);
    EXPECT_EQ(pPack->pSelections[1].uProgram, 0u);
    EXPECT_EQ(pPack->pSelections[2].uProgram, 3u);  // names no program: the count
    EXPECT_EQ(pPack->auConstantCounts[0], 4u);
    EXPECT_EQ(pPack->auConstantCounts[1], 1u);
    EXPECT_EQ(pPack->auConstantCounts[2], 1u);

    // Unloading destroys every shader and program the pack made.
    const SPackProgram first = pPack->pPrograms[0];
    EXPECT_TRUE(pRes->Unload());
    EXPECT_EQ(pRes->GetRecord(), nullptr);
    EXPECT_FALSE(windx9::IsLiveShader(first.pVertexShader));
    EXPECT_FALSE(windx9::IsLiveShader(first.pPixelShader));
    EXPECT_FALSE(windx9::IsLiveProgram(first.pProgram));
    base::mem::Delete(pRes);
}

TEST_F(ShaderPackTest, NoPixelCodeTakesTheRegisteredCtrPixelAndLeavesIt) {
    const std::vector<uint8_t> pixel = PixelCode();
    windx9::TPixelShaderInfo* pCtrPixel = nullptr;
    windx9::CreatePixelShader(pixel.data(), uint32_t(pixel.size()), &pCtrPixel);
    ASSERT_NE(pCtrPixel, nullptr);
    // Registration has to come before Load, because the pack's programs are given their shaders
    // while it loads.
    ASSERT_TRUE(windx9::RegisterShader(windx9::kCtrPixelName, 1, pCtrPixel));
    CRenderRes* pRes = Make(tools::render::WriteShaderPack(PackSource()));
    ASSERT_TRUE(pRes->Load());
    const CShaderPackResource* pPack = pRes->GetShaderPackResource();
    // Program 2 is the one without pixel code, so it takes the registered shader. Program 0 has
    // code of its own and must keep the shader made from it.
    EXPECT_EQ(pPack->pPrograms[2].pPixelShader, pCtrPixel);
    EXPECT_NE(pPack->pPrograms[0].pPixelShader, pCtrPixel);
    // The pack destroys only the shaders it made.
    EXPECT_TRUE(pRes->Unload());
    EXPECT_TRUE(windx9::IsLiveShader(pCtrPixel));
    // The test created this shader, so the test destroys it, after the pack that borrowed it has
    // been unloaded.
    windx9::DestroyShader(pCtrPixel);
    base::mem::Delete(pRes);
}

TEST_F(ShaderPackTest, ConstantIdsMapIntoTheirLists) {
    // The ids form two ranges that share one run of slots: 0 to 132 map to themselves, and 1000 to
    // 1101 follow at 133 to 234, so 1101 gives 1101 - 1000 + 133 = 234. The cases sit on both
    // sides of each edge, and the largest id must not wrap into a slot.
    for (const auto& [uId, iSlot] : std::vector<std::pair<uint32_t, int32_t>>{
             {0, 0}, {132, 132}, {133, -1}, {999, -1}, {1000, 133}, {1101, 234}, {1102, -1}, {0xFFFFFFFFu, -1}}) {
        SCOPED_TRACE(uId);
        EXPECT_EQ(GetPackConstantSlot(uId), iSlot);
    }
    CRenderRes* pRes = Make(tools::render::WriteShaderPack(PackSource()));
    ASSERT_TRUE(pRes->Load());
    const CShaderPackResource* pPack = pRes->GetShaderPackResource();
    // Positions in the kind's list; the id outside both ranges is skipped.
    EXPECT_EQ(pPack->aaiConstantMaps[0][133], 0);
    EXPECT_EQ(pPack->aaiConstantMaps[0][132], 1);
    EXPECT_EQ(pPack->aaiConstantMaps[0][234], 3);
    EXPECT_EQ(pPack->aaiConstantMaps[1][3], 0);
    EXPECT_EQ(pPack->aaiConstantMaps[2][7], 0);
    // A negative entry means that no constant uses the slot. Three mapped constants of kind 0 and
    // one each of kinds 1 and 2 make five, so this also shows that no other slot was filled.
    int iMapped = 0;
    for (const auto& map : pPack->aaiConstantMaps) {
        for (int32_t iPosition : map) iMapped += iPosition >= 0;
    }
    EXPECT_EQ(iMapped, 5);
    // Handles come from each program's own shaders; an id without an entry,
    // a name the shader lacks, kind 2, or a program outside the pack give none.
    struct SCase {
        uint32_t uKind;
        int32_t iProgram;
        uint32_t uId;
        const char* szName;  // null: no handle
    };
    // Program -1 stands for the default program. The failing cases each break a different step:
    // program 2 has no pixel shader, 1101 is mapped but not declared by the shader, 1102 and 5000
    // have no slot, program 3 and kind 3 are out of range, and 55 has a slot that no constant
    // uses.
    for (const SCase& c :
         {SCase{0, 0, 1000, "WorldViewProj"}, SCase{0, 2, 132, "Tint"}, SCase{0, -1, 1000, "WorldViewProj"},
          SCase{1, 0, 3, "Colour"}, SCase{1, 2, 3, nullptr}, SCase{0, 0, 1101, nullptr}, SCase{0, 0, 1102, nullptr},
          SCase{0, 0, 5000, nullptr}, SCase{0, 3, 1000, nullptr}, SCase{3, 0, 1000, nullptr}, SCase{2, 0, 7, nullptr},
          SCase{0, 0, 55, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.uKind) + "/" + std::to_string(c.iProgram) + "/" + std::to_string(c.uId));
        windx9::TConstantHandle hConstant = nullptr;
        ASSERT_EQ(GetPackConstant(pPack, c.uKind, c.iProgram, c.uId, hConstant), c.szName != nullptr);
        if (c.szName == nullptr) continue;
        const int32_t iIndex = c.iProgram < 0 ? pPack->iDefaultProgram : c.iProgram;
        const SPackProgram& program = pPack->pPrograms[iIndex];
        // Only cases with a name get this far, and the one of kind 1 uses program 0, so the pixel
        // shader read here is not null.
        windx9::TShaderConstantTable* pTable =
            c.uKind == 0 ? program.pVertexShader->pConstants : program.pPixelShader->pConstants;
        EXPECT_EQ(hConstant, windx9::GetConstantHandle(pTable, c.szName));
    }
    windx9::TConstantHandle hConstant = nullptr;
    EXPECT_FALSE(GetPackConstant(nullptr, 0, 0, 1000, hConstant));
    EXPECT_TRUE(pRes->Unload());
    base::mem::Delete(pRes);
}

TEST_F(ShaderPackTest, ImageStaysItsFile) {
    const std::vector<uint8_t> file = tools::render::WriteShaderPack(PackSource());
    CRenderRes* pRes = Make(file);
    // Takes a fresh copy of the image at each call, so the state after loading and after unloading
    // is compared with the file separately, in both size and bytes.
    auto Image = [&] {
        const CImageView image = pRes->GetImage();
        return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetSize());
    };
    ASSERT_TRUE(pRes->Load());
    EXPECT_EQ(Image(), file);
    EXPECT_TRUE(pRes->Unload());
    EXPECT_EQ(Image(), file);
    // A second load builds the same tables again.
    ASSERT_TRUE(pRes->Load());
    EXPECT_EQ(pRes->GetShaderPackResource()->uProgramCount, 3u);
    EXPECT_TRUE(pRes->Unload());
    base::mem::Delete(pRes);
}

TEST_F(ShaderPackTest, DamagedPacksAreRefused) {
    const std::vector<uint8_t> good = tools::render::WriteShaderPack(PackSource());
    const uint32_t uSize = static_cast<uint32_t>(good.size());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    // Each root reference pointed past the end.
    for (uint32_t uAt = 8; uAt <= 32; uAt += 4) {
        std::vector<uint8_t> bytes = good;
        tools::PutWord(&bytes, uAt, uSize);
        cases.emplace_back("root " + std::to_string(uAt), bytes);
    }
    // A list that loops on itself.
    {
        std::vector<uint8_t> bytes = good;
        // The word at 8 leads to the first node of a list, and the node's second word links to the
        // next one. Pointing it back at its own node gives a list without an end, which Load must
        // refuse instead of following forever.
        const uint32_t uNode = tools::GetWord(bytes, 8);
        tools::PutWord(&bytes, uNode + 4, uNode);
        cases.emplace_back("looping list", bytes);
    }
    // A code size running past the end, a constant name without its end.
    {
        std::vector<uint8_t> bytes = good;
        // Two steps lead to the record: the word at 8 gives the node, and the node's first word
        // gives the program. The code size is at byte 8 of that program. A size equal to the whole
        // file cannot fit behind any offset above zero.
        const uint32_t uProgram = tools::GetWord(bytes, tools::GetWord(bytes, 8));
        tools::PutWord(&bytes, uProgram + 8, uSize);
        cases.emplace_back("code size", bytes);
    }
    {
        std::vector<uint8_t> bytes = good;
        const uint32_t uConstant = tools::GetWord(bytes, tools::GetWord(bytes, 24));
        // The name now starts on the last byte of the file, and that byte becomes a letter, so a
        // search for the terminating zero would leave the buffer.
        tools::PutWord(&bytes, uConstant, uSize - 1);
        bytes.back() = 'x';
        cases.emplace_back("name without end", bytes);
    }
    // A step of seven puts the cuts on every alignment within a four-byte word: 8, 15, 22 and 29
    // leave remainders 0, 3, 2 and 1. The loop stops below the full size, so the intact file is
    // never among the cases.
    for (uint32_t uCut = 8; uCut < uSize; uCut += 7) {
        cases.emplace_back("cut at " + std::to_string(uCut), std::vector<uint8_t>(good.begin(), good.begin() + uCut));
    }
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        CRenderRes* pRes = Make(bytes);
        EXPECT_FALSE(pRes->Load());
        EXPECT_EQ(pRes->GetRecord(), nullptr);
        // Unloading after a failed load must still report success, and no record may be left
        // behind.
        EXPECT_TRUE(pRes->Unload());
        base::mem::Delete(pRes);
    }
}

}  // namespace
