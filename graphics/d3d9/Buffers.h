// Index and vertex buffers of the device layer: fixed pools of records that
// serve as handles, pending data uploaded at the first bind, one stream per
// vertex attribute with a declaration built once per buffer, the indexed
// draw, the binding caches and the two release queues.
//
// Pending data is always the layer's own copy, made when it is recorded and
// freed once uploaded or drained, so an upload that had to wait for the
// device never reads memory the caller has freed since.
#pragma once

#include <cstdint>

#include "base/mem/StructPool.h"
#include "platform/d3d9/D3D9.h"

namespace qvapi::idx::windx9 {

// An index buffer.
struct TIdxBufferInfo {
    uint32_t uSize = 0;        // bytes
    uint32_t uUploadSize = 0;  // bytes the next upload copies
    uint32_t uFlags = 0;       // bit 1 (private copies) is cleared at creation
    uint32_t uPrimitiveCount = 0;
    uint32_t uLockOffset = 0;  // byte offset uploads lock at
    uint32_t uFormatCode = 0;  // high 16 bits primitive kind, low 16 bits index width
    uint8_t bUpdatable = 0;    // the owner sets it around an update
    void* pLock = nullptr;
    uint8_t* pPending = nullptr;  // the layer's copy of data not yet on the device
    d3d9::D3DPRIMITIVETYPE ePrimitiveType = d3d9::D3DPT_FORCE_DWORD;
    d3d9::IDirect3DIndexBuffer9* pBuffer = nullptr;
    uint8_t bLive = 0;  // the layer's own: the slot is in use
};

}  // namespace qvapi::idx::windx9

namespace qvapi::vtx::windx9 {

// One vertex attribute kept as its own stream of a vertex buffer.
struct TVtxStreamInfo {
    uint32_t uAttribute = 0;  // 0 to 8
    uint32_t uStride = 0;     // 0: the element size
    uint32_t uOffset = 0;     // byte offset of the attribute's data in the buffer
    uint32_t uFormat = 0;     // high 16 bits component count, low 16 bits component type
    TVtxStreamInfo* pNext = nullptr;
    uint32_t uDataSize = 0;
    uint8_t uReserved = 0;
    uint8_t uStreamNumber = 0;  // order of addition
    uint8_t* pPending = nullptr;
    uint8_t bLive = 0;
};

// A vertex buffer.
struct TVtxBufferInfo {
    uint32_t uSize = 0;
    uint32_t uFlags = 0;
    uint32_t uStreamCount = 0;
    TVtxStreamInfo* pFirstStream = nullptr;  // newest first
    uint32_t uAttributeMask = 0;
    uint8_t bUpdatable = 0;
    void* pLock = nullptr;
    uint32_t uVertexCount = 0;
    d3d9::IDirect3DVertexBuffer9* pBuffer = nullptr;
    d3d9::IDirect3DVertexDeclaration9* pDecl = nullptr;
    uint8_t* pPending = nullptr;
    uint8_t bDirty = 0;
    uint8_t bLive = 0;
};

}  // namespace qvapi::vtx::windx9

namespace qvapi::windx9 {

using idx::windx9::TIdxBufferInfo;
using vtx::windx9::TVtxBufferInfo;
using vtx::windx9::TVtxStreamInfo;

constexpr uint32_t kIdxBufferPoolSize = 8192;
constexpr uint32_t kVtxBufferPoolSize = 8192;
constexpr uint32_t kVtxStreamPoolSize = 32768;
constexpr uint32_t kReleaseQueueSize = 32768;
constexpr uint32_t kAttributeCount = 9;

// Index buffer: a pool record (no device object yet); null for size 0 or a full pool.
void AllocIndexBuffer(uint32_t uFlags, uint32_t uSize, const void* pData, TIdxBufferInfo** ppHandle);
// For an updatable buffer: the next upload's size, offset, format and data (an
// upload past the buffer's end is refused).
void UpdateIndexBuffer(TIdxBufferInfo* pHandle, uint32_t uIndexCount, uint32_t uUploadSize, uint32_t uLockOffset,
                       uint32_t uFormatCode, const void* pData);
// Creates the device buffer when needed, copies pending data and makes the buffer current.
void UploadIndexBuffer(TIdxBufferInfo* pHandle);
// Uploads and binds (SetIndices only when the buffer is not current).
void BindIndexBuffer(TIdxBufferInfo* pHandle);

// Vertex buffer: as for index buffers.
void AllocVertexBuffer(uint32_t uFlags, uint32_t uSize, const void* pData, TVtxBufferInfo** ppHandle);
// For an updatable buffer: finds or adds the attribute's stream and records
// its data; refused for an element format of size 0, an attribute above 8 or
// data past the buffer's end.
void SetVertexStream(uint32_t uAttribute, TVtxBufferInfo* pBuffer, uint32_t uOffset, uint32_t uStride, uint32_t uFormat,
                     const void* pData, uint32_t uDataSize);
// Creates the device buffer when needed and copies pending buffer and stream data.
void UploadVertexBuffer(TVtxBufferInfo* pHandle);
// Uploads, builds the declaration once and binds declaration and streams when
// the buffer changes; null clears the current buffer.
void BindVertexBuffer(TVtxBufferInfo* pHandle);
// Draws the current index buffer against the current vertex buffer.
void DrawIndexed();

// Appends a dropped buffer to its release queue (under the release-list lock);
// false when the queue is full.
bool QueueIndexBufferRelease(TIdxBufferInfo* pHandle);
bool QueueVertexBufferRelease(TVtxBufferInfo* pHandle);
// Releases the queued vertex buffers, then the queued index buffers.
void DrainReleaseQueues();

// Index format code helpers.
d3d9::D3DFORMAT IndexFormatOf(uint32_t uFormatCode);
d3d9::D3DPRIMITIVETYPE PrimitiveTypeOf(uint32_t uFormatCode);
uint32_t PrimitiveCountOf(uint32_t uFormatCode, uint32_t uIndexCount);
// Element format helpers: size in bytes (0: unknown) and declaration type.
uint32_t ElementSizeOf(uint32_t uFormat);
uint8_t DeclTypeOf(uint32_t uFormat);
// The declaration usage and usage index of an attribute id (false above 8).
bool AttributeUsageOf(uint32_t uAttribute, uint8_t& uUsage, uint8_t& uUsageIndex);

// The current bindings.
TIdxBufferInfo* GetCurrentIndexBuffer();
TVtxBufferInfo* GetCurrentVertexBuffer();
// Forgets the current index buffer, vertex buffer and declaration.
void ForgetBufferBindings();
// Free records of the pools (test control).
uint32_t GetFreeIndexBufferCount();
uint32_t GetFreeVertexBufferCount();
uint32_t GetFreeStreamCount();
// Queued handles (test control).
uint32_t GetQueuedIndexBufferCount();
uint32_t GetQueuedVertexBufferCount();

}  // namespace qvapi::windx9
