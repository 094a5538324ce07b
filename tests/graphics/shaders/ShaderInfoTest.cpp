// Shader and program records on the device: creation from bytecode, binding
// with its switch count, destruction of bound shaders, the shader register
// and constant paths.
#include "graphics/shaders/ShaderInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/constants/ConstantTable.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/core/RendererBase.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"
#include "tools/shader/ShaderAssembler.h"

using namespace qvapi::windx9;

namespace {

// The text starts straight after the bracket, so the version is on the first line. The matrix
// takes c0 to c3 and Tint follows at c4, the register that the cached constants test reads back.
constexpr const char* kVertexSource = R"(vs_2_0
// @const float4x4 WorldViewProj c0
// @const float4 Tint c4
dcl_position v0
m4x4 oPos, v0, c0
mov oD0, c4
)";

// Colour sits at c0 of the pixel shader. Vertex and pixel constants have separate registers, so it
// does not collide with the matrix.
constexpr const char* kPixelSource = R"(ps_2_0
// @const float4 Colour c0
dcl v0
mul r0, v0, c0
mov oC0, r0
)";

std::vector<uint8_t> Assemble(const char* szSource) {
    std::vector<uint8_t> bytecode;
    std::string error;
    EXPECT_TRUE(tools::shader::AssembleShader(szSource, bytecode, error)) << error;
    return bytecode;
}

// Each test gets its own vertex and pixel shader on a device shared by the suite. Tests make and
// destroy their own program records, since TearDown only handles the two shaders.
class ShaderInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(::test::device::StartDevice(16, 16)); }
    static void TearDownTestSuite() { ::test::device::StopDevice(); }
    void SetUp() override {
        const std::vector<uint8_t> vertex = Assemble(kVertexSource);
        const std::vector<uint8_t> pixel = Assemble(kPixelSource);
        CreateVertexShader(vertex.data(), uint32_t(vertex.size()), &m_pVertex);
        CreatePixelShader(pixel.data(), uint32_t(pixel.size()), &m_pPixel);
        ASSERT_NE(m_pVertex, nullptr);
        ASSERT_NE(m_pPixel, nullptr);
    }
    void TearDown() override {
        // Unbinding comes first, so the two shaders are no longer in use when they are destroyed.
        SetProgram(nullptr);
        // A test that destroys the vertex shader itself sets the member to null, so this call must
        // accept null.
        DestroyShader(m_pVertex);
        DestroyShader(m_pPixel);
        ClearShaderRegister();
        d3d9::test::ResetTestControls();
    }
    // Direct3D adds a reference to the shader it hands out. It is released at once to keep the
    // count level, so the result serves for comparing and does not keep the shader alive.
    static d3d9::IDirect3DVertexShader9* BoundVertex() {
        d3d9::IDirect3DVertexShader9* pShader = nullptr;
        GetDevice()->GetVertexShader(&pShader);
        if (pShader != nullptr) pShader->Release();
        return pShader;
    }
    // Follows the same rule as BoundVertex: the added reference is given back and the pointer is
    // only compared.
    static d3d9::IDirect3DPixelShader9* BoundPixel() {
        d3d9::IDirect3DPixelShader9* pShader = nullptr;
        GetDevice()->GetPixelShader(&pShader);
        if (pShader != nullptr) pShader->Release();
        return pShader;
    }

    TVertexShaderInfo* m_pVertex = nullptr;
    TPixelShaderInfo* m_pPixel = nullptr;
};

TEST_F(ShaderInfoTest, CodeMustEndInsideItsSize) {
    const std::vector<uint8_t> vertex = Assemble(kVertexSource);
    TVertexShaderInfo* pShader = nullptr;
    // Cut before the end token, no code, too short.
    CreateVertexShader(vertex.data(), uint32_t(vertex.size() - 4), &pShader);
    EXPECT_EQ(pShader, nullptr);
    // The size alone looks plausible here, so the null pointer has to be noticed before any token
    // is read.
    CreateVertexShader(nullptr, 64, &pShader);
    EXPECT_EQ(pShader, nullptr);
    // Four bytes hold the version token and nothing after it.
    CreateVertexShader(vertex.data(), 4, &pShader);
    EXPECT_EQ(pShader, nullptr);
    // At an odd address, as code inside a file image may be.
    std::vector<uint8_t> shifted(vertex.size() + 1);
    std::copy(vertex.begin(), vertex.end(), shifted.begin() + 1);
    CreateVertexShader(shifted.data() + 1, uint32_t(vertex.size()), &pShader);
    ASSERT_NE(pShader, nullptr);
    EXPECT_TRUE(IsLiveShader(pShader));
    DestroyShader(pShader);
    EXPECT_FALSE(IsLiveShader(pShader));
}

TEST_F(ShaderInfoTest, SetProgramSwitchesOnlyWhenTheProgramChanges) {
    TProgramInfo* pBoth = CreateProgramInfo(m_pVertex, m_pPixel);
    TProgramInfo* pVertexOnly = CreateProgramInfo(m_pVertex, nullptr);
    ASSERT_NE(pBoth, nullptr);
    // The count runs on across tests, so the checks below compare differences from this start.
    const uint32_t uSwitches = GetProgramSwitchCount();
    SetProgram(pBoth);
    EXPECT_EQ(BoundVertex(), m_pVertex->pShader);
    EXPECT_EQ(BoundPixel(), m_pPixel->pShader);
    // Behind the layer's back the device loses its shaders: a call that sets
    // nothing leaves them lost, so what is set again shows.
    GetDevice()->SetVertexShader(nullptr);
    GetDevice()->SetPixelShader(nullptr);
    SetProgram(pBoth);  // already current: nothing at all
    EXPECT_EQ(BoundPixel(), nullptr);
    // Two calls to SetProgram have been made, but the second found its program already current and
    // must not count as a switch.
    EXPECT_EQ(GetProgramSwitchCount(), uSwitches + 1);
    // Puts the pixel shader back by hand, so that the null found after the next switch can only
    // come from SetProgram. The vertex shader stays lost on purpose.
    GetDevice()->SetPixelShader(m_pPixel->pShader);
    // Same vertex shader: only the pixel shader is set.
    SetProgram(pVertexOnly);
    // Both programs share the vertex shader, so it is not set again and the device still has none.
    // Finding it bound here would mean a needless call was made.
    EXPECT_EQ(BoundVertex(), nullptr);
    EXPECT_EQ(BoundPixel(), nullptr);
    EXPECT_EQ(GetCurrentPixelShader(), nullptr);
    // Null sets both to none.
    GetDevice()->SetVertexShader(m_pVertex->pShader);
    SetProgram(nullptr);
    EXPECT_EQ(BoundVertex(), nullptr);
    // The three switches are to pBoth, to pVertexOnly and to null.
    EXPECT_EQ(GetProgramSwitchCount(), uSwitches + 3);
    // A current program destroyed is forgotten; its shaders stay bound.
    SetProgram(pBoth);
    DestroyProgramInfo(pBoth);
    EXPECT_EQ(GetCurrentProgram(), nullptr);
    EXPECT_EQ(GetCurrentVertexShader(), m_pVertex);
    EXPECT_EQ(BoundVertex(), m_pVertex->pShader);
    EXPECT_FALSE(IsLiveProgram(pBoth));
    DestroyProgramInfo(pVertexOnly);
}

TEST_F(ShaderInfoTest, DestroyingTheBoundVertexShaderLeavesNone) {
    TProgramInfo* pProgram = CreateProgramInfo(m_pVertex, m_pPixel);
    SetProgram(pProgram);
    EXPECT_EQ(BoundVertex(), m_pVertex->pShader);
    // Destroying the bound shader must clear both the device's binding and the layer's record of
    // the current vertex shader, while the pixel shader stays current.
    DestroyShader(m_pVertex);
    EXPECT_EQ(BoundVertex(), nullptr);
    EXPECT_EQ(GetCurrentVertexShader(), nullptr);
    EXPECT_EQ(GetCurrentPixelShader(), m_pPixel);
    // Records that are not live are ignored.
    DestroyShader(m_pVertex);
    int iNotARecord = 0;
    DestroyShader(&iNotARecord);
    // Keeps TearDown from passing the destroyed pointer once more.
    m_pVertex = nullptr;
    DestroyProgramInfo(pProgram);
}

TEST_F(ShaderInfoTest, ConstantHandlesFromTheShadersTable) {
    ASSERT_NE(m_pVertex->pConstants, nullptr);
    const TConstantHandle hMatrix = GetConstantHandle(m_pVertex->pConstants, "WorldViewProj");
    const TConstantHandle hTint = GetConstantHandle(m_pVertex->pConstants, "Tint");
    EXPECT_NE(hMatrix, nullptr);
    EXPECT_NE(hTint, nullptr);
    EXPECT_NE(hMatrix, hTint);
    EXPECT_EQ(GetConstantHandle(m_pVertex->pConstants, "Missing"), nullptr);
    // Tint is a plain float4 without members, so a path that goes on below it finds nothing.
    EXPECT_EQ(GetConstantHandle(m_pVertex->pConstants, "Tint.Missing"), nullptr);
    EXPECT_NE(GetConstantHandle(m_pPixel->pConstants, "Colour"), nullptr);
    // Each shader has its own table, so a name from the vertex shader is not found through the
    // pixel shader.
    EXPECT_EQ(GetConstantHandle(m_pPixel->pConstants, "Tint"), nullptr);

    // Elements of an array, and members of a struct element.
    const std::vector<uint8_t> code = Assemble(R"(vs_2_0
// @struct Light float4 Colour; float4 Place
// @const float4 Offsets[3] c0
// @const Light Lights[2] c3
dcl_position v0
add r0, v0, c2
add oPos, r0, c6
)");
    TVertexShaderInfo* pShader = nullptr;
    CreateVertexShader(code.data(), uint32_t(code.size()), &pShader);
    ASSERT_NE(pShader, nullptr);
    const TConstantHandle hSecond = GetConstantHandle(pShader->pConstants, "Offsets[1]");
    EXPECT_NE(hSecond, nullptr);
    EXPECT_NE(hSecond, GetConstantHandle(pShader->pConstants, "Offsets[2]"));
    EXPECT_NE(GetConstantHandle(pShader->pConstants, "Lights[1].Place"), nullptr);
    // The same member of two elements must give two handles, which shows that the index is not
    // dropped on the way to the member.
    EXPECT_NE(GetConstantHandle(pShader->pConstants, "Lights[1].Place"),
              GetConstantHandle(pShader->pConstants, "Lights[0].Place"));
    EXPECT_EQ(GetConstantHandle(pShader->pConstants, "Lights[1].Range"), nullptr);
    DestroyShader(pShader);
}

// Constants set on the immediate cache reach the bound program's registers
// through its shaders' tables.
TEST_F(ShaderInfoTest, CachedConstantsReachTheProgramsRegisters) {
    // The table source and the cache are both in place before the program is bound and constants
    // are set. The end of the test takes them down again so that later tests start without them.
    InstallProgramConstantTables();
    qvapi::core::CreateImmediateConstantCache();
    TProgramInfo* pProgram = CreateProgramInfo(m_pVertex, m_pPixel);
    ASSERT_NE(pProgram, nullptr);
    SetProgram(pProgram);
    const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float colour[4] = {1.0f, 0.0f, 0.5f, 0.0f};
    // The argument after the handle picks the shader kind, 0 for vertex and 1 for pixel, and the
    // next one counts floats, so 4 fills one register.
    qvapi::core::SetFloatConstants(GetConstantHandle(m_pVertex->pConstants, "Tint"), 0, 4, tint);
    qvapi::core::SetFloatConstants(GetConstantHandle(m_pPixel->pConstants, "Colour"), 1, 4, colour);
    // The registers are read only after this call, which moves the cached values to the device.
    qvapi::core::GetImmediateConstantCache()->Upload();
    const float* pVertexRegisters = GetDevice()->GetVertexShaderConstants();
    const float* pPixelRegisters = GetDevice()->GetPixelShaderConstants();
    for (int i = 0; i < 4; ++i) {
        // The registers are one flat run of floats, four to each, so c4 starts at float 16. Colour
        // is at c0 and starts at float 0.
        EXPECT_FLOAT_EQ(pVertexRegisters[4 * 4 + i], tint[i]) << i;
        EXPECT_FLOAT_EQ(pPixelRegisters[i], colour[i]) << i;
    }
    SetProgram(nullptr);
    DestroyProgramInfo(pProgram);
    qvapi::core::DestroyImmediateConstantCache();
    qvapi::core::SetProgramConstantTableSource(nullptr);
}

// The end of a scene unbinds the device's shaders; binding the same program
// afterwards binds them again.
TEST_F(ShaderInfoTest, TheSameProgramBindsAgainAfterTheSceneEnds) {
    TProgramInfo* pProgram = CreateProgramInfo(m_pVertex, m_pPixel);
    ASSERT_NE(pProgram, nullptr);
    SetProgram(pProgram);
    ASSERT_EQ(BoundVertex(), m_pVertex->pShader);
    qvapi::core::CRendererBase renderer;
    const qvapi::core::SRenderCommand end{qvapi::core::RC_END_SCENE};
    // Dispatch takes an array of pointers to commands, here with the single command that ends the
    // scene.
    const qvapi::core::SRenderCommand* list[] = {&end};
    renderer.Dispatch(1, list);
    EXPECT_EQ(BoundVertex(), nullptr);
    // This is the program bound before the scene ended. Had it still counted as current, the call
    // would do nothing and the device would stay without shaders.
    SetProgram(pProgram);
    EXPECT_EQ(BoundVertex(), m_pVertex->pShader);
    EXPECT_EQ(BoundPixel(), m_pPixel->pShader);
    SetProgram(nullptr);
    DestroyProgramInfo(pProgram);
}

TEST_F(ShaderInfoTest, ShaderRegisterFindsByNameAndKind) {
    EXPECT_EQ(FindRegisteredShader(kCtrPixelName, 1), nullptr);
    EXPECT_TRUE(RegisterShader(kCtrPixelName, 1, m_pPixel));
    EXPECT_EQ(FindRegisteredShader(kCtrPixelName, 1), m_pPixel);
    // Name and kind together form the key, so an entry of kind 1 is not found under kind 0, and
    // the later entry of kind 0 leaves it in place.
    EXPECT_EQ(FindRegisteredShader(kCtrPixelName, 0), nullptr);
    EXPECT_TRUE(RegisterShader(kCtrPixelName, 0, m_pVertex));
    EXPECT_EQ(FindRegisteredShader(kCtrPixelName, 1), m_pPixel);
    // A name of forty characters is refused instead of being stored in part.
    EXPECT_FALSE(RegisterShader(std::string(40, 'x').c_str(), 1, m_pPixel));
    ClearShaderRegister();
    EXPECT_EQ(FindRegisteredShader(kCtrPixelName, 1), nullptr);
}

TEST_F(ShaderInfoTest, ShaderRegisterHoldsItsCapacity) {
    for (uint32_t i = 0; i < kShaderRegisterSize; ++i) {
        // One shader may stand under many names, so a single record is enough to fill the
        // register.
        EXPECT_TRUE(RegisterShader(("shader" + std::to_string(i)).c_str(), 1, m_pPixel)) << i;
    }
    EXPECT_FALSE(RegisterShader("one too many", 1, m_pPixel));
    // A different pointer is used for the replacement, so that the lookup can tell the new entry
    // from the old one.
    EXPECT_TRUE(RegisterShader("shader0", 1, m_pVertex)) << "a registered name is replaced, full or not";
    EXPECT_EQ(FindRegisteredShader("shader0", 1), m_pVertex);
    // The last name that fitted must still be there after the refused entry and the replacement.
    EXPECT_EQ(FindRegisteredShader(("shader" + std::to_string(kShaderRegisterSize - 1)).c_str(), 1), m_pPixel);
    ClearShaderRegister();
    EXPECT_TRUE(RegisterShader("one too many", 1, m_pPixel));
    ClearShaderRegister();
}

// A table whose lookups are recorded; each step answers a new handle unless
// its name is "Missing".
struct SRecorder {
    std::vector<std::string> steps;
    // Handles are numbered from 1 because 0 would read as the null handle. A number in a recorded
    // step therefore tells which earlier step produced the parent, and 0 marks the top level.
    uintptr_t uNext = 1;
};

SConstantLookup RecordingLookup(SRecorder& recorder) {
    SConstantLookup lookup;
    // The lambdas capture nothing, so that they convert to plain function pointers, and they reach
    // the recorder through this context. The recorder must outlive the lookup.
    lookup.pContext = &recorder;
    lookup.pfnByName = [](void* p, TConstantHandle hParent, const char* szName) -> TConstantHandle {
        auto& r = *static_cast<SRecorder*>(p);
        r.steps.push_back("name " + std::to_string(reinterpret_cast<uintptr_t>(hParent)) + " " + szName);
        return std::string(szName) == "Missing" ? nullptr : reinterpret_cast<TConstantHandle>(r.uNext++);
    };
    lookup.pfnElement = [](void* p, TConstantHandle hParent, uint32_t uIndex) -> TConstantHandle {
        auto& r = *static_cast<SRecorder*>(p);
        r.steps.push_back("element " + std::to_string(reinterpret_cast<uintptr_t>(hParent)) + " " +
                          std::to_string(uIndex));
        // An element needs a parent, so a path that starts with an index gets null from its first
        // step.
        return hParent == nullptr ? nullptr : reinterpret_cast<TConstantHandle>(r.uNext++);
    };
    return lookup;
}

TEST(ConstantPath, NamesElementsAndMembersInOrder) {
    struct SCase {
        std::string path;
        std::vector<std::string> steps;
        uintptr_t uHandle;
    };
    // For Lights[2].Colour the name gives handle 1, element 2 of it gives 2, and the member gives
    // 3, which is the result. After a null handle the walk ends, so Colour is not looked up below
    // Missing. A path of 255 characters is the longest accepted, and one more is refused without
    // any lookup.
    for (const SCase& c : {
             SCase{"Tint", {"name 0 Tint"}, 1},
             SCase{"Lights[2].Colour", {"name 0 Lights", "element 1 2", "name 2 Colour"}, 3},
             SCase{"Bones[12]", {"name 0 Bones", "element 1 12"}, 2},
             SCase{"Rig.Arm[1][3]", {"name 0 Rig", "name 1 Arm", "element 2 1", "element 3 3"}, 4},
             SCase{"Lights[0].Missing.Colour", {"name 0 Lights", "element 1 0", "name 2 Missing"}, 0},
             SCase{"[1]", {"element 0 1"}, 0},
             SCase{"", {}, 0},
             SCase{std::string(255, 'a'), {"name 0 " + std::string(255, 'a')}, 1},
             SCase{std::string(256, 'a'), {}, 0},
         }) {
        SCOPED_TRACE(c.path.substr(0, 40));
        SRecorder recorder;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(FindConstantByPath(RecordingLookup(recorder), c.path.c_str())),
                  c.uHandle);
        // Compares the whole list of steps, so a surplus lookup fails the test even when the final
        // handle is right.
        EXPECT_EQ(recorder.steps, c.steps);
    }
    EXPECT_EQ(GetConstantHandle(nullptr, "Tint"), nullptr);
}

}  // namespace
