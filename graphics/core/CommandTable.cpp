// The command handlers.
#include "graphics/core/CommandTable.h"

#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/shaders/ShaderInfo.h"

namespace qvapi::core {

namespace dx = qvapi::windx9;

namespace {

// Turns render command records into device calls. FillCommandTable stores one handler per kind in
// g_apHandlers, and GetCommandHandler returns it for a record's uKind. A handler reads the record
// as the type that belongs to its kind, then calls the device layer or the cache in
// g_pDispatchCache. Int, float and matrix constants go to that cache, and DrawIndexed uploads it
// before drawing, so they have to precede the draw in the list. Without a cache these constants
// are dropped, while the device calls still run.
FRenderCommandHandler g_apHandlers[RC_KIND_COUNT] = {};
// Not owned here. It is null until SetDispatchCache is called and again once the owning renderer
// is destroyed, so each handler tests it before use.
CConstantCache* g_pDispatchCache = nullptr;

// The cast is unchecked: uKind alone tells which record type p points to. A handler registered
// under the wrong kind would read fields the record does not have.
template <class T>
const T& As(const SRenderCommand* p) {
    return *static_cast<const T*>(p);
}
uint32_t Value(const SRenderCommand* p) { return As<SValueCommand>(p).uValue; }
const SStageValueCommand& Stage(const SRenderCommand* p) { return As<SStageValueCommand>(p); }
const SValuesCommand& Values(const SRenderCommand* p) { return As<SValuesCommand>(p); }

// Shared by the reset-only kinds, EndScene and ResetBindings.
void ResetCache() {
    if (g_pDispatchCache != nullptr) g_pDispatchCache->Reset();
}

// Gives kinds without work a handler, so that after the fill every kind from 1 to 62 has a
// non-null entry.
void Nothing(const SRenderCommand*) {}
void ResetCacheOnly(const SRenderCommand*) { ResetCache(); }

// The target receives the record itself, so it can read further payload that its own command type
// places after pObject.
void CallObject(const SRenderCommand* p) {
    IRenderCommandTarget* pObject = As<SCallObjectCommand>(p).pObject;
    if (pObject != nullptr) pObject->ExecuteCommand(p);
}

void Clear(const SRenderCommand* p) {
    const auto& c = As<SClearCommand>(p);
    // Any non-zero byte counts as set. The record carries no clear values; those come through the
    // separate ClearColor, ClearDepth and ClearStencil commands.
    dx::ClearTarget(c.bColor != 0, c.bDepth != 0, c.bStencil != 0);
}

void DrawIndexed(const SRenderCommand* p) {
    // The upload comes before the draw call, so the draw sees the constants stored by the commands
    // ahead of it.
    if (g_pDispatchCache != nullptr) g_pDispatchCache->Upload();
    dx::BindIndexBuffer(As<SDrawIndexedCommand>(p).pIndexBuffer);
    // The call takes no arguments and works on what is bound, so the index buffer above, the
    // vertex buffers and the program must be in place by now.
    dx::DrawIndexed();
}

void Present(const SRenderCommand*) { dx::PresentFrame(); }

void BeginScene(const SRenderCommand*) {
    if (d3d9::IDirect3DDevice9* pDevice = dx::GetDevice()) pDevice->BeginScene();
    // The flag is set even when there is no device, so it follows the commands and not the device.
    dx::SetInScene(true);
}

void EndScene(const SRenderCommand*) {
    if (d3d9::IDirect3DDevice9* pDevice = dx::GetDevice()) pDevice->EndScene();
    dx::SetInScene(false);
    // From here on the steps are those of ResetBindings: bindings, remembered program and cached
    // constants go together, so a later scene has to bind and set them again.
    dx::ResetBindings();
    dx::ForgetProgramBindings();
    ResetCache();
}

void BindRenderTarget(const SRenderCommand* p) { dx::BindRenderTarget(As<SRenderTargetCommand>(p).pTarget); }

// Does the same clean-up as EndScene but leaves the scene and its flag as they are.
void ResetBindings(const SRenderCommand*) {
    dx::ResetBindings();
    dx::ForgetProgramBindings();
    ResetCache();
}

void ClearColor(const SRenderCommand* p) { dx::SetClearColor(Value(p)); }
// The payload is a float, so it must not be read through Value, which would return its bit
// pattern: 1.0 would arrive as 0x3F800000.
void ClearDepth(const SRenderCommand* p) { dx::SetClearDepth(As<SFloatCommand>(p).fValue); }
void ClearStencil(const SRenderCommand* p) { dx::SetClearStencil(Value(p)); }

void BindVertexBuffers(const SRenderCommand* p) {
    const auto& c = As<SVertexBuffersCommand>(p);
    // A command without buffers binds nothing.
    if (c.ppBuffers == nullptr) return;
    // Buffers are bound in array order, and a count of 0 binds none.
    for (uint32_t i = 0; i < c.uCount; ++i) dx::BindVertexBuffer(c.ppBuffers[i]);
}

void BindVertexBuffer(const SRenderCommand* p) { dx::BindVertexBuffer(As<SVertexBufferCommand>(p).pBuffer); }

void SetProgramCommand(const SRenderCommand* p) {
    windx9::TProgramInfo* pProgram = As<SProgramCommand>(p).pProgram;
    dx::SetProgram(pProgram);
    // The cache is told of the same program the device layer just got, null included. Skipping
    // this would leave the cache working with the previous program.
    if (g_pDispatchCache != nullptr) g_pDispatchCache->TakeProgram(pProgram);
}

// Common path of the five cached constant kinds. The caller picks type, rows and flags, since
// those differ by kind; handle, data pointer and stage come straight from the record. The last
// argument is 0 here, where SetFloatConstants passes a byte size.
void StoreConstant(const SRenderCommand* p, uint32_t uType, uint32_t uCount, uint32_t uRows, uint32_t uFlags) {
    const auto& c = As<SConstantCommand>(p);
    if (g_pDispatchCache != nullptr)
        g_pDispatchCache->SetConstant(c.hConstant, c.pData, c.uStage, uType, uCount, uRows, uFlags, 0);
}

// The row count is fixed at 1, so uRowCount in the record is ignored.
void IntConstant(const SRenderCommand* p) {
    StoreConstant(p, CConstantCache::TYPE_INT, As<SConstantCommand>(p).uCount, 1, 0);
}
void MatrixConstant(const SRenderCommand* p) {
    const auto& c = As<SConstantCommand>(p);
    // Only the exact value 1 transposes; 2 or any other value sends the matrices as stored, unlike
    // the enable commands, where any non-zero value means on.
    StoreConstant(p, CConstantCache::TYPE_MATRIX, c.uCount, c.uRowCount,
                  c.uTranspose == 1 ? CConstantCache::kFlagTranspose : 0);
}
void FloatConstant(const SRenderCommand* p) {
    StoreConstant(p, CConstantCache::TYPE_FLOAT, As<SConstantCommand>(p).uCount, 1, 0);
}
// Takes the row count from the record: uCount 4 and uRowCount 3 reach the cache as 4 and 3, where
// IntConstant would pass 4 and 1.
void IntArrayConstant(const SRenderCommand* p) {
    const auto& c = As<SConstantCommand>(p);
    StoreConstant(p, CConstantCache::TYPE_INT_ARRAY, c.uCount, c.uRowCount, 0);
}
void FloatArrayConstant(const SRenderCommand* p) {
    const auto& c = As<SConstantCommand>(p);
    StoreConstant(p, CConstantCache::TYPE_FLOAT_ARRAY, c.uCount, c.uRowCount, 0);
}

// Bypasses the dispatch cache: the value goes to the table during this command and does not wait
// for a draw. The program is the one named in the record, which need not be the one bound last. If
// no table is found, the value is dropped.
void BoolConstant(const SRenderCommand* p) {
    const auto& c = As<SBoolConstantCommand>(p);
    IConstantTable* pTable = GetProgramConstantTable(c.pProgram, c.uStage);
    // SetBoolArray reads 32-bit signed ints through a pointer, so the unsigned value is copied
    // into a local of that type.
    const int32_t value = static_cast<int32_t>(c.uValue);
    if (pTable != nullptr) pTable->SetBoolArray(c.hConstant, &value, 1);
}

void BindTexture(const SRenderCommand* p) {
    const auto& c = As<STextureCommand>(p);
    dx::BindTexture(c.uStage, c.pTexture);
}
void TextureStageEnabled(const SRenderCommand* p) { dx::SetTextureStageEnabled(Stage(p).uStage, Stage(p).uValue != 0); }
// Uses two of the record's three values; the third is ignored.
void BlendFunc(const SRenderCommand* p) { dx::SetBlendFunc(Values(p).auValues[0], Values(p).auValues[1]); }
void BlendOperation(const SRenderCommand* p) { dx::SetBlendOperation(Value(p)); }
void AlphaTestEnable(const SRenderCommand* p) { dx::SetAlphaTestEnable(Value(p) != 0); }
void DepthTestEnable(const SRenderCommand* p) { dx::SetDepthTestEnable(Value(p) != 0); }
void ColorWriteEnable(const SRenderCommand* p) { dx::SetColorWriteEnable(Value(p) != 0); }
void BlendEnable(const SRenderCommand* p) { dx::SetBlendEnable(Value(p) != 0); }
void AlphaFunc(const SRenderCommand* p) { dx::SetAlphaFunc(Value(p)); }
void DepthFunc(const SRenderCommand* p) { dx::SetDepthFunc(Value(p)); }
void CullMode(const SRenderCommand* p) { dx::SetCullMode(Value(p)); }
// A float payload like that of ClearDepth, unlike the other alpha test commands, which carry a
// uint32_t.
void AlphaRef(const SRenderCommand* p) { dx::SetAlphaRef(As<SFloatCommand>(p).fValue); }
void DepthWriteEnable(const SRenderCommand* p) { dx::SetDepthWriteEnable(Value(p) != 0); }
void StencilEnable(const SRenderCommand* p) { dx::SetStencilEnable(Value(p) != 0); }
void StencilOps(const SRenderCommand* p) {
    dx::SetStencilOps(Values(p).auValues[0], Values(p).auValues[1], Values(p).auValues[2]);
}
void StencilFunc(const SRenderCommand* p) {
    dx::SetStencilFunc(Values(p).auValues[0], Values(p).auValues[1], Values(p).auValues[2]);
}
void StencilWriteMask(const SRenderCommand* p) { dx::SetStencilWriteMask(Value(p)); }
void AddressU(const SRenderCommand* p) { dx::SetAddressU(Stage(p).uStage, Stage(p).uValue); }
void AddressV(const SRenderCommand* p) { dx::SetAddressV(Stage(p).uStage, Stage(p).uValue); }
void MinFilter(const SRenderCommand* p) { dx::SetMinFilter(Stage(p).uStage, Stage(p).uValue); }
void MagFilter(const SRenderCommand* p) { dx::SetMagFilter(Stage(p).uStage, Stage(p).uValue); }
void BorderColor(const SRenderCommand* p) { dx::SetBorderColor(Stage(p).uStage, Stage(p).uValue); }
void MipLodBias(const SRenderCommand* p) { dx::SetMipLodBias(Stage(p).uStage, Stage(p).uValue); }
void MaxAnisotropy(const SRenderCommand* p) { dx::SetMaxAnisotropy(Stage(p).uStage, Stage(p).uValue); }
void MipFilter(const SRenderCommand* p) { dx::SetMipFilter(Stage(p).uStage, Stage(p).uValue); }
void MaxMipLevel(const SRenderCommand* p) { dx::SetMaxMipLevel(Stage(p).uStage, Stage(p).uValue); }

void PushViewport(const SRenderCommand* p) {
    const auto& c = As<SRectCommand>(p);
    dx::PushViewport(c.uX, c.uY, c.uWidth, c.uHeight, c.fMinZ, c.fMaxZ);
}
void PopViewport(const SRenderCommand*) { dx::PopViewport(); }
// Shares its record type with PushViewport but leaves the two depth fields unread.
void Scissor(const SRenderCommand* p) {
    const auto& c = As<SRectCommand>(p);
    dx::SetScissor(c.uX, c.uY, c.uWidth, c.uHeight);
}

}  // namespace

// Has to run before commands are dispatched, because an unfilled entry is null and its command
// would be skipped. Running it again writes the same entries, so each new renderer may call it. A
// new kind needs an enumerator below RC_KIND_COUNT, a handler and a line here.
void FillCommandTable() {
    FRenderCommandHandler* t = g_apHandlers;
    t[RC_CALL_OBJECT] = &CallObject;
    t[RC_CLEAR] = &Clear;
    t[RC_DRAW_INDEXED] = &DrawIndexed;
    t[RC_PRESENT] = &Present;
    t[RC_BEGIN_SCENE] = &BeginScene;
    t[RC_END_SCENE] = &EndScene;
    // These kinds touch no device state; they only drop what the dispatch cache holds.
    for (uint32_t k : {7u, 8u, 12u, 13u}) t[k] = &ResetCacheOnly;
    // These numbers have no enumerator in ERenderCommand; commands that carry them are accepted
    // and have no effect.
    for (uint32_t k : {9u, 10u, 14u, 16u, 17u, 18u, 19u, 33u, 56u}) t[k] = &Nothing;
    t[RC_BIND_RENDER_TARGET] = &BindRenderTarget;
    t[RC_RESET_BINDINGS] = &ResetBindings;
    t[RC_CLEAR_COLOR] = &ClearColor;
    t[RC_CLEAR_DEPTH] = &ClearDepth;
    t[RC_BIND_VERTEX_BUFFERS] = &BindVertexBuffers;
    t[RC_BIND_VERTEX_BUFFER] = &BindVertexBuffer;
    t[RC_SET_PROGRAM] = &SetProgramCommand;
    t[RC_INT_CONSTANT] = &IntConstant;
    t[RC_MATRIX_CONSTANT] = &MatrixConstant;
    t[RC_FLOAT_CONSTANT] = &FloatConstant;
    t[RC_INT_ARRAY_CONSTANT] = &IntArrayConstant;
    t[RC_FLOAT_ARRAY_CONSTANT] = &FloatArrayConstant;
    t[RC_BOOL_CONSTANT] = &BoolConstant;
    t[RC_BIND_TEXTURE] = &BindTexture;
    t[RC_TEXTURE_STAGE_ENABLED] = &TextureStageEnabled;
    t[RC_BLEND_FUNC] = &BlendFunc;
    t[RC_BLEND_OPERATION] = &BlendOperation;
    t[RC_ALPHA_TEST_ENABLE] = &AlphaTestEnable;
    t[RC_DEPTH_TEST_ENABLE] = &DepthTestEnable;
    t[RC_COLOR_WRITE_ENABLE] = &ColorWriteEnable;
    t[RC_BLEND_ENABLE] = &BlendEnable;
    t[RC_ALPHA_FUNC] = &AlphaFunc;
    t[RC_DEPTH_FUNC] = &DepthFunc;
    t[RC_CULL_MODE] = &CullMode;
    t[RC_ALPHA_REF] = &AlphaRef;
    t[RC_DEPTH_WRITE_ENABLE] = &DepthWriteEnable;
    t[RC_STENCIL_ENABLE] = &StencilEnable;
    t[RC_STENCIL_OPS] = &StencilOps;
    t[RC_STENCIL_FUNC] = &StencilFunc;
    t[RC_STENCIL_WRITE_MASK] = &StencilWriteMask;
    t[RC_ADDRESS_U] = &AddressU;
    t[RC_ADDRESS_V] = &AddressV;
    t[RC_MIN_FILTER] = &MinFilter;
    t[RC_MAG_FILTER] = &MagFilter;
    t[RC_BORDER_COLOR] = &BorderColor;
    t[RC_MIP_LOD_BIAS] = &MipLodBias;
    t[RC_MAX_ANISOTROPY] = &MaxAnisotropy;
    t[RC_MIP_FILTER] = &MipFilter;
    t[RC_MAX_MIP_LEVEL] = &MaxMipLevel;
    t[RC_PUSH_VIEWPORT] = &PushViewport;
    t[RC_POP_VIEWPORT] = &PopViewport;
    t[RC_SCISSOR] = &Scissor;
    t[RC_CLEAR_STENCIL] = &ClearStencil;
}

FRenderCommandHandler GetCommandHandler(uint32_t uKind) {
    // This bound check is what keeps a record's kind from indexing past the table: 62 is the last
    // valid index, and 63 gives null.
    return uKind < RC_KIND_COUNT ? g_apHandlers[uKind] : nullptr;
}

CConstantCache* GetDispatchCache() { return g_pDispatchCache; }
// Replaces the pointer without touching the old cache. The caller must keep the new cache alive
// until it is replaced or set to null.
void SetDispatchCache(CConstantCache* pCache) { g_pDispatchCache = pCache; }

}  // namespace qvapi::core
