// Index and vertex buffers, streams, declarations, release queues.
#include "graphics/d3d9/Buffers.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RecordPool.h"

namespace qvapi::windx9 {

using namespace d3d9;

// Device-layer answers, as the device API gives them: before the device exists
// (and in runs without one), or without an out handle, a call makes nothing and
// answers null, false or 0; callers check the handle they get back.

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Keeps index and vertex buffers as pool records that serve as handles, and puts device work off
// until an upload or bind. The allocation, update and stream calls only copy data into records
// under the resource lock; the upload calls create the managed device buffer and flush those
// copies, and a bind also makes the buffer current for DrawIndexed. Dropped handles wait in two
// queues under a separate lock until DrainReleaseQueues releases them. The cached current pointers
// mirror the device's bindings, so they have to be forgotten when a reset drops those.
CRecordPool<TIdxBufferInfo, kIdxBufferPoolSize> g_IdxBuffers;
CRecordPool<TVtxBufferInfo, kVtxBufferPoolSize> g_VtxBuffers;
CRecordPool<TVtxStreamInfo, kVtxStreamPoolSize> g_VtxStreams;

// DrawIndexed reads the two buffers, and the bind paths skip device calls when the wanted object
// is already cached here. Releasing an object clears its entry, so a new one at the same address
// is not taken for the bound one.
TIdxBufferInfo* g_pCurrentIndexBuffer = nullptr;
TVtxBufferInfo* g_pCurrentVertexBuffer = nullptr;
IDirect3DVertexDeclaration9* g_pCurrentDecl = nullptr;

// The queues hold plain handles and do not look for duplicates; the drain tests each handle before
// releasing it. Entries and counts change only under the release-list lock.
TIdxBufferInfo* g_apIdxReleaseQueue[kReleaseQueueSize];
uint32_t g_uIdxReleaseCount = 0;
TVtxBufferInfo* g_apVtxReleaseQueue[kReleaseQueueSize];
uint32_t g_uVtxReleaseCount = 0;

// The layer's own copy of pending data; null for no data.
uint8_t* CopyPending(const void* pData, uint32_t uSize) {
    // Null means no data, size 0 or a failed allocation; the upload code treats them alike, as
    // nothing to copy.
    if (pData == nullptr || uSize == 0) return nullptr;
    auto* pCopy = static_cast<uint8_t*>(base::mem::MemAlloc(uSize, 16, base::mem::E_ALLOC_GRX));
    if (pCopy != nullptr) std::memcpy(pCopy, pData, uSize);
    return pCopy;
}

// Nulls the caller's pointer, so a second call does nothing and the upload code sees no data left.
void FreePending(uint8_t*& pPending) {
    if (pPending != nullptr) base::mem::MemFree(pPending);
    pPending = nullptr;
}

// Expects the resource lock to be held, as DrainReleaseQueues does. The record goes back to the
// pool last because the steps before it still read its fields.
void ReleaseIndexBuffer(TIdxBufferInfo* pBuffer) {
    FreePending(pBuffer->pPending);
    if (pBuffer->pBuffer != nullptr) pBuffer->pBuffer->Release();
    pBuffer->pBuffer = nullptr;
    if (g_pCurrentIndexBuffer == pBuffer) g_pCurrentIndexBuffer = nullptr;
    g_IdxBuffers.Free(pBuffer);
}

// Takes down the buffer with its whole stream chain, again under the caller's resource lock.
void ReleaseVertexBuffer(TVtxBufferInfo* pBuffer) {
    if (g_pCurrentVertexBuffer == pBuffer) g_pCurrentVertexBuffer = nullptr;
    pBuffer->bDirty = 0;
    FreePending(pBuffer->pPending);
    for (TVtxStreamInfo* pStream = pBuffer->pFirstStream; pStream != nullptr;) {
        // The link is read before the record returns to the pool, after which its fields no longer
        // belong to this chain.
        TVtxStreamInfo* pNext = pStream->pNext;
        FreePending(pStream->pPending);
        g_VtxStreams.Free(pStream);
        pStream = pNext;
    }
    if (pBuffer->pDecl != nullptr) {
        // A new declaration may get the address of a released one; a stale entry would then make
        // BindVertexBuffer skip both the declaration and the stream sources.
        if (g_pCurrentDecl == pBuffer->pDecl) g_pCurrentDecl = nullptr;
        pBuffer->pDecl->Release();
    }
    if (pBuffer->pBuffer != nullptr) pBuffer->pBuffer->Release();
    g_VtxBuffers.Free(pBuffer);
}

// Writes one element for each attribute present, in attribute order, not in the newest-first order
// of the list. The offset stays 0 because SetStreamSource gets the byte offset instead. If the
// normal (1) is added first and the position (0) second, the elements are position on stream 1,
// then normal on stream 0.
void BuildDeclaration(TVtxBufferInfo* pBuffer) {
    // One slot more than there are attributes, for the terminator.
    D3DVERTEXELEMENT9 aElements[kAttributeCount + 1];
    uint32_t uCount = 0;
    for (uint32_t uAttribute = 0; uAttribute < kAttributeCount; ++uAttribute) {
        for (TVtxStreamInfo* pStream = pBuffer->pFirstStream; pStream != nullptr; pStream = pStream->pNext) {
            if (pStream->uAttribute != uAttribute) continue;
            D3DVERTEXELEMENT9& element = aElements[uCount++];
            element.Stream = pStream->uStreamNumber;
            element.Offset = 0;
            element.Type = DeclTypeOf(pStream->uFormat);
            element.Method = D3DDECLMETHOD_DEFAULT;
            AttributeUsageOf(uAttribute, element.Usage, element.UsageIndex);
            break;
        }
    }
    aElements[uCount] = D3DDECL_END();
    IDirect3DDevice9* pDevice = GetDevice();
    if (pDevice == nullptr || FAILED(pDevice->CreateVertexDeclaration(aElements, &pBuffer->pDecl)))
        pBuffer->pDecl = nullptr;
}

}  // namespace

// Looks at the low half only: 0x00010003 gives 32-bit indices, 0x00010001 gives 16-bit ones.
D3DFORMAT IndexFormatOf(uint32_t uFormatCode) { return (uFormatCode & 0xFFFFu) == 3 ? D3DFMT_INDEX32 : D3DFMT_INDEX16; }

// The high half picks the kind, so 0x00020003 is a strip. A kind outside 1 to 3 gets the
// placeholder type, and PrimitiveCountOf gives 0 for it.
D3DPRIMITIVETYPE PrimitiveTypeOf(uint32_t uFormatCode) {
    switch (uFormatCode >> 16) {
        case 1: return D3DPT_TRIANGLELIST;
        case 2: return D3DPT_TRIANGLESTRIP;
        case 3: return D3DPT_TRIANGLEFAN;
        default: return D3DPT_FORCE_DWORD;
    }
}

// Nine indices make 9 / 3 = 3 triangles as a list, but 9 - 2 = 7 as a strip or fan. Below two
// indices the unsigned subtraction would wrap, hence the test.
uint32_t PrimitiveCountOf(uint32_t uFormatCode, uint32_t uIndexCount) {
    switch (uFormatCode >> 16) {
        case 1: return uIndexCount / 3;
        case 2:
        case 3: return uIndexCount >= 2 ? uIndexCount - 2 : 0;
        default: return 0;
    }
}

// Component count times component size: 0x00030003 is three components of 4 bytes, 12 in all, and
// 0x00020001 is two of 2 bytes, 4 in all.
uint32_t ElementSizeOf(uint32_t uFormat) {
    const uint32_t uCount = uFormat >> 16;
    switch (uFormat & 0xFFFFu) {
        case 1: return uCount * 2;
        case 2:
        case 3: return uCount * 4;
        default: return 0;
    }
}

uint8_t DeclTypeOf(uint32_t uFormat) {
    const uint32_t uCount = uFormat >> 16;
    switch (uFormat & 0xFFFFu) {
        case 1:
            if (uCount == 2) return D3DDECLTYPE_SHORT2;
            if (uCount == 4) return D3DDECLTYPE_SHORT4;
            return D3DDECLTYPE_UNUSED;
        // A packed color counts as one component of 4 bytes, so other counts have no declaration
        // type.
        case 2: return uCount == 1 ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UNUSED;
        case 3:
            // The float types have consecutive values: a count of 3 gives FLOAT1 + 2, which is
            // FLOAT3.
            if (uCount >= 1 && uCount <= 4) return static_cast<uint8_t>(D3DDECLTYPE_FLOAT1 + (uCount - 1));
            return D3DDECLTYPE_UNUSED;
        default: return D3DDECLTYPE_UNUSED;
    }
}

// The attribute id is the row of the table. Ids 2 to 4 share the texture coordinate usage and
// differ in the usage index. On false both outputs keep their old values.
bool AttributeUsageOf(uint32_t uAttribute, uint8_t& uUsage, uint8_t& uUsageIndex) {
    static const uint8_t aUsage[kAttributeCount][2] = {
        {D3DDECLUSAGE_POSITION, 0},     {D3DDECLUSAGE_NORMAL, 0},      {D3DDECLUSAGE_TEXCOORD, 0},
        {D3DDECLUSAGE_TEXCOORD, 1},     {D3DDECLUSAGE_TEXCOORD, 2},    {D3DDECLUSAGE_COLOR, 0},
        {D3DDECLUSAGE_BLENDINDICES, 0}, {D3DDECLUSAGE_BLENDWEIGHT, 0}, {D3DDECLUSAGE_TANGENT, 0},
    };
    if (uAttribute >= kAttributeCount) return false;
    uUsage = aUsage[uAttribute][0];
    uUsageIndex = aUsage[uAttribute][1];
    return true;
}

void AllocIndexBuffer(uint32_t uFlags, uint32_t uSize, const void* pData, TIdxBufferInfo** ppHandle) {
    if (ppHandle == nullptr) return;
    *ppHandle = nullptr;
    // The out handle is null by now, so size 0 leaves the caller without a buffer and uses up no
    // record.
    if (uSize == 0) return;
    Guard guard(GetResourceLock());
    TIdxBufferInfo* pBuffer = g_IdxBuffers.Allocate();
    PROJECT_GUARD(pBuffer != nullptr, "graphics");  // the record pool is full
    pBuffer->bLive = 1;
    pBuffer->uSize = uSize;
    pBuffer->uFlags = uFlags & ~2u;
    // The real primitive type arrives with the format code in UpdateIndexBuffer.
    pBuffer->ePrimitiveType = D3DPT_FORCE_DWORD;
    pBuffer->pPending = CopyPending(pData, uSize);
    // The upload copies uUploadSize bytes out of the pending copy, so the size is set only once
    // that copy exists.
    if (pBuffer->pPending != nullptr) pBuffer->uUploadSize = uSize;
    *ppHandle = pBuffer;
}

// Records one upload for later. The new copy replaces one still pending, so of two updates with no
// upload between them the first never reaches the device.
void UpdateIndexBuffer(TIdxBufferInfo* pHandle, uint32_t uIndexCount, uint32_t uUploadSize, uint32_t uLockOffset,
                       uint32_t uFormatCode, const void* pData) {
    Guard guard(GetResourceLock());
    if (!g_IdxBuffers.IsLive(pHandle) || pHandle->bUpdatable == 0) return;
    // Subtracting from the buffer size avoids an overflow that adding offset and size could cause,
    // and needs the offset test first. With 100 bytes and offset 80, at most 20 bytes are
    // accepted.
    if (uLockOffset > pHandle->uSize || uUploadSize > pHandle->uSize - uLockOffset) return;
    pHandle->uUploadSize = uUploadSize;
    pHandle->uLockOffset = uLockOffset;
    pHandle->uFormatCode = uFormatCode;
    pHandle->ePrimitiveType = PrimitiveTypeOf(uFormatCode);
    pHandle->uPrimitiveCount = PrimitiveCountOf(uFormatCode, uIndexCount);
    FreePending(pHandle->pPending);
    pHandle->pPending = CopyPending(pData, uUploadSize);
}

void UploadIndexBuffer(TIdxBufferInfo* pHandle) {
    // The wait can sleep or reset the device, so it comes before this function takes the lock. A
    // reset also clears the cached bindings, which are compared further down.
    if (!WaitForDevice()) return;
    Guard guard(GetResourceLock());
    IDirect3DDevice9* pDevice = GetDevice();
    if (!g_IdxBuffers.IsLive(pHandle) || pDevice == nullptr) return;
    if (pHandle->pPending != nullptr) {
        // Creation waits for the first upload because the index width comes from the recorded
        // format code.
        if (pHandle->pBuffer == nullptr &&
            FAILED(pDevice->CreateIndexBuffer(pHandle->uSize, 0, IndexFormatOf(pHandle->uFormatCode), D3DPOOL_MANAGED,
                                              &pHandle->pBuffer, nullptr)))
            pHandle->pBuffer = nullptr;
        void* pLocked = nullptr;
        // The pending copy is freed only after it has been written; if creation or the lock fails,
        // it stays for the next upload to try again.
        if (pHandle->pBuffer != nullptr &&
            SUCCEEDED(
                pHandle->pBuffer->Lock(pHandle->uLockOffset, pHandle->uSize - pHandle->uLockOffset, &pLocked, 0))) {
            std::memcpy(pLocked, pHandle->pPending, pHandle->uUploadSize);
            pHandle->pBuffer->Unlock();
            FreePending(pHandle->pPending);
        }
    }
    // New contents leave the device binding in place, so only a change of buffer calls SetIndices.
    if (pHandle != g_pCurrentIndexBuffer) {
        g_pCurrentIndexBuffer = pHandle;
        if (pHandle->pBuffer != nullptr) pDevice->SetIndices(pHandle->pBuffer);
    }
}

// The upload already makes the buffer current, unlike on the vertex side, where BindVertexBuffer
// does that itself.
void BindIndexBuffer(TIdxBufferInfo* pHandle) { UploadIndexBuffer(pHandle); }

void AllocVertexBuffer(uint32_t uFlags, uint32_t uSize, const void* pData, TVtxBufferInfo** ppHandle) {
    if (ppHandle == nullptr) return;
    *ppHandle = nullptr;
    if (uSize == 0) return;
    Guard guard(GetResourceLock());
    TVtxBufferInfo* pBuffer = g_VtxBuffers.Allocate();
    PROJECT_GUARD(pBuffer != nullptr, "graphics");  // the record pool is full
    pBuffer->bLive = 1;
    pBuffer->uSize = uSize;
    pBuffer->uFlags = uFlags & ~2u;
    // This copy spans the whole buffer, which UploadVertexBuffer relies on when it copies uSize
    // bytes.
    pBuffer->pPending = CopyPending(pData, uSize);
    *ppHandle = pBuffer;
}

// Keeps one stream per attribute: a second call for the same attribute rewrites its record but
// keeps its stream number.
void SetVertexStream(uint32_t uAttribute, TVtxBufferInfo* pBuffer, uint32_t uOffset, uint32_t uStride, uint32_t uFormat,
                     const void* pData, uint32_t uDataSize) {
    Guard guard(GetResourceLock());
    if (!g_VtxBuffers.IsLive(pBuffer) || pBuffer->bUpdatable == 0) return;
    // An element of size 0 would make the vertex count a division by zero.
    const uint32_t uElementSize = ElementSizeOf(uFormat);
    // The attribute limit also keeps the mask shift and the usage table lookup in range.
    if (uElementSize == 0 || uAttribute >= kAttributeCount) return;
    if (uOffset > pBuffer->uSize || uDataSize > pBuffer->uSize - uOffset) return;
    TVtxStreamInfo* pStream = pBuffer->pFirstStream;
    while (pStream != nullptr && pStream->uAttribute != uAttribute) pStream = pStream->pNext;
    if (pStream == nullptr) {
        pStream = g_VtxStreams.Allocate();
        PROJECT_GUARD(pStream != nullptr, "graphics");  // the record pool is full
        pStream->bLive = 1;
        // Numbers count up from 0 in order of addition and stay with the stream, since the
        // declaration and SetStreamSource must agree on them.
        pStream->uStreamNumber = static_cast<uint8_t>(pBuffer->uStreamCount++);
        pStream->pNext = pBuffer->pFirstStream;
        pBuffer->pFirstStream = pStream;
        pBuffer->uAttributeMask |= 1u << uAttribute;
    }
    pStream->uAttribute = uAttribute;
    pStream->uStride = uStride;
    pStream->uOffset = uOffset;
    pStream->uFormat = uFormat;
    pStream->uDataSize = uDataSize;
    if (pData != nullptr && uDataSize != 0) {
        FreePending(pStream->pPending);
        pStream->pPending = CopyPending(pData, uDataSize);
        pBuffer->bDirty = 1;
    }
    // The first nonzero count stays: 120 bytes of 12-byte elements make 10 vertices, and later
    // streams do not change that.
    if (pBuffer->uVertexCount == 0) pBuffer->uVertexCount = uDataSize / uElementSize;
}

void UploadVertexBuffer(TVtxBufferInfo* pHandle) {
    if (!WaitForDevice()) return;
    Guard guard(GetResourceLock());
    IDirect3DDevice9* pDevice = GetDevice();
    if (!g_VtxBuffers.IsLive(pHandle) || pDevice == nullptr) return;
    if (pHandle->pBuffer == nullptr &&
        FAILED(pDevice->CreateVertexBuffer(pHandle->uSize, 0, 0, D3DPOOL_MANAGED, &pHandle->pBuffer, nullptr))) {
        pHandle->pBuffer = nullptr;
        return;
    }
    void* pLocked = nullptr;
    // Whole-buffer data goes in before stream data, so where both are pending, the streams
    // overwrite their own ranges.
    if (pHandle->pPending != nullptr && SUCCEEDED(pHandle->pBuffer->Lock(0, pHandle->uSize, &pLocked, 0))) {
        std::memcpy(pLocked, pHandle->pPending, pHandle->uSize);
        pHandle->pBuffer->Unlock();
        FreePending(pHandle->pPending);
    }
    // One lock covers all streams, and those with nothing new are passed over. If the lock fails,
    // the dirty mark and the copies stay for the next upload.
    if (pHandle->bDirty != 0 && SUCCEEDED(pHandle->pBuffer->Lock(0, pHandle->uSize, &pLocked, 0))) {
        for (TVtxStreamInfo* pStream = pHandle->pFirstStream; pStream != nullptr; pStream = pStream->pNext) {
            if (pStream->pPending == nullptr) continue;
            std::memcpy(static_cast<uint8_t*>(pLocked) + pStream->uOffset, pStream->pPending, pStream->uDataSize);
            FreePending(pStream->pPending);
        }
        pHandle->pBuffer->Unlock();
        pHandle->bDirty = 0;
    }
}

void BindVertexBuffer(TVtxBufferInfo* pHandle) {
    Guard guard(GetResourceLock());
    IDirect3DDevice9* pDevice = GetDevice();
    // Null gets past this test, skips the upload and the binding, and ends up clearing the current
    // buffer on the last line.
    if (pHandle != nullptr && !g_VtxBuffers.IsLive(pHandle)) return;
    // Runs even for the buffer already current, so that fresh stream data reaches the device. The
    // lock is recursive, so the upload can take it again on this thread.
    if (pHandle != nullptr) UploadVertexBuffer(pHandle);
    if (pHandle != g_pCurrentVertexBuffer && pHandle != nullptr && pDevice != nullptr) {
        if (pHandle->pDecl == nullptr) BuildDeclaration(pHandle);
        bool bDeclSet = false;
        // A null bind leaves the cached declaration alone, so binding the same buffer again
        // afterwards finds it current and sets nothing anew.
        if (pHandle->pDecl != g_pCurrentDecl) {
            pDevice->SetVertexDeclaration(pHandle->pDecl);
            g_pCurrentDecl = pHandle->pDecl;
            bDeclSet = true;
        }
        if (bDeclSet) {
            for (TVtxStreamInfo* pStream = pHandle->pFirstStream; pStream != nullptr; pStream = pStream->pNext) {
                // Stride 0 stands for tightly packed elements: three floats advance by 12 bytes
                // per vertex.
                const uint32_t uStride = pStream->uStride != 0 ? pStream->uStride : ElementSizeOf(pStream->uFormat);
                pDevice->SetStreamSource(pStream->uStreamNumber, pHandle->pBuffer, pStream->uOffset, uStride);
            }
        }
    }
    g_pCurrentVertexBuffer = pHandle;
}

void DrawIndexed() {
    IDirect3DDevice9* pDevice = GetDevice();
    TIdxBufferInfo* pIndices = g_pCurrentIndexBuffer;
    TVtxBufferInfo* pVertices = g_pCurrentVertexBuffer;
    if (pDevice == nullptr || pIndices == nullptr || pVertices == nullptr) return;
    // The first draw opens the scene and sets the flag; later draws go straight to the device
    // until the flag is cleared.
    if (!IsInScene()) {
        pDevice->BeginScene();
        SetInScene(true);
    }
    pDevice->DrawIndexedPrimitive(pIndices->ePrimitiveType, 0, 0, pVertices->uVertexCount, 0,
                                  pIndices->uPrimitiveCount);
}

// Frees nothing itself; the device object and record live on until the drain. On false the handle
// was not queued and is still the caller's to release.
bool QueueIndexBufferRelease(TIdxBufferInfo* pHandle) {
    Guard guard(GetReleaseListLock());
    if (g_uIdxReleaseCount >= kReleaseQueueSize) return false;
    g_apIdxReleaseQueue[g_uIdxReleaseCount++] = pHandle;
    return true;
}

bool QueueVertexBufferRelease(TVtxBufferInfo* pHandle) {
    Guard guard(GetReleaseListLock());
    if (g_uVtxReleaseCount >= kReleaseQueueSize) return false;
    g_apVtxReleaseQueue[g_uVtxReleaseCount++] = pHandle;
    return true;
}

// Takes the release-list lock first and the resource lock second. Code that needs both has to keep
// this order, or two threads could block each other.
void DrainReleaseQueues() {
    Guard guard(GetReleaseListLock());
    Guard resources(GetResourceLock());
    for (uint32_t i = 0; i < g_uVtxReleaseCount; ++i) {
        // A handle queued twice is released once, as its record is no longer live at the second
        // entry.
        if (g_VtxBuffers.IsLive(g_apVtxReleaseQueue[i])) ReleaseVertexBuffer(g_apVtxReleaseQueue[i]);
    }
    g_uVtxReleaseCount = 0;
    for (uint32_t i = 0; i < g_uIdxReleaseCount; ++i) {
        if (g_IdxBuffers.IsLive(g_apIdxReleaseQueue[i])) ReleaseIndexBuffer(g_apIdxReleaseQueue[i]);
    }
    g_uIdxReleaseCount = 0;
}

TIdxBufferInfo* GetCurrentIndexBuffer() { return g_pCurrentIndexBuffer; }
TVtxBufferInfo* GetCurrentVertexBuffer() { return g_pCurrentVertexBuffer; }

// Clears only the caches, not the records or device objects, so the next bind issues its device
// calls again.
void ForgetBufferBindings() {
    Guard guard(GetResourceLock());
    g_pCurrentIndexBuffer = nullptr;
    g_pCurrentVertexBuffer = nullptr;
    g_pCurrentDecl = nullptr;
}

uint32_t GetFreeIndexBufferCount() { return g_IdxBuffers.GetFreeCount(); }
uint32_t GetFreeVertexBufferCount() { return g_VtxBuffers.GetFreeCount(); }
uint32_t GetFreeStreamCount() { return g_VtxStreams.GetFreeCount(); }
uint32_t GetQueuedIndexBufferCount() { return g_uIdxReleaseCount; }
uint32_t GetQueuedVertexBufferCount() { return g_uVtxReleaseCount; }

}  // namespace qvapi::windx9
