// First-fit block heap.
#include "base/mem/FrameAllocator.h"

#include <atomic>

#include "base/mem/Poison.h"

namespace base::mem {

namespace {

// Shared by every heap, and each heap has its own lock, so the counter must be atomic.
std::atomic<uint32_t> s_uBlockSerial{0};

// The alignment a must be a power of two, since a - 1 serves as the mask: RoundUp(13, 8) is 20
// with its low three bits cleared, 16.
constexpr uintptr_t RoundUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

// The range starts as one free block. From then on the list covers it without gaps, in address
// order, and no two free blocks are neighbours. A range too small for the rounding becomes empty
// and gets no block, so every Allocate on it gives null.
CFrameAllocator::CFrameAllocator(void* start, void* end) {
    m_uStart = RoundUp(reinterpret_cast<uintptr_t>(start), 16);
    m_uEnd = reinterpret_cast<uintptr_t>(end) & ~uintptr_t(kGranule - 1);
    if (m_uEnd < m_uStart) m_uEnd = m_uStart;
    m_uFreeBytes = m_uEnd - m_uStart;
    m_uManagedBytes = m_uFreeBytes;
    m_uFootprint = m_uManagedBytes + sizeof(*this);
    m_uLowMark = m_uStart;
    m_uHighMark = m_uEnd;
    for (uint32_t& t : m_aTagStack) t = E_ALLOC_UNKNOW;
    if (m_uManagedBytes != 0) {
        TBlock* b = NewRecord();
        b->uStart = m_uStart;
        b->uSize = m_uManagedBytes;
        m_pFirst = m_pLast = m_pLowFree = b;
        MEM_POISON(reinterpret_cast<void*>(m_uStart), m_uManagedBytes);
    }
}

// The range belongs to the caller, who may use it again once the heap is gone, so the poison has
// to come off.
CFrameAllocator::~CFrameAllocator() { MEM_UNPOISON(reinterpret_cast<void*>(m_uStart), m_uManagedBytes); }

CFrameAllocator::TBlock* CFrameAllocator::NewRecord() {
    TBlock* b = m_records.Allocate();
    if (b == nullptr) return nullptr;
    *b = TBlock{};
    b->uSerial = ++s_uBlockSerial;
    b->eTag = E_ALLOC_BLOCK_FREE;
    return b;
}

// Call with the lock held. An E_ALLOC_CURRENT that was itself pushed on the stack resolves to
// E_ALLOC_UNKNOW, so no block ever stores the placeholder.
uint32_t CFrameAllocator::ResolveTag(uint32_t tag) const {
    if (tag != E_ALLOC_CURRENT) return tag;
    uint32_t top = m_aTagStack[m_uTagTop];
    return top == E_ALLOC_CURRENT ? static_cast<uint32_t>(E_ALLOC_UNKNOW) : top;
}

// Only sets the flag: Allocate then gives null and Free leaves blocks as they are, while the
// queries still answer from the last state.
void CFrameAllocator::Shutdown() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bShutdown = true;
}

void* CFrameAllocator::Allocate(size_t size, uint32_t alignment, uint32_t tag) {
    // The upper limit keeps the rounding and the added alignment below from overflowing.
    if (size == 0 || size > (SIZE_MAX >> 2)) return nullptr;
    if (alignment == 0) alignment = 4;
    if (!IsPowerOfTwo(alignment)) return nullptr;
    size_t need = RoundUp(size, kGranule);
    // Blocks start on a granule only, so the extra room lets the user address move up to its
    // alignment. 12 bytes at alignment 16 need 16 + 16 = 32; from a block at 0x1008 the user
    // address is 0x1010, with 24 bytes left behind it.
    if (alignment > kGranule) need += alignment;

    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_bShutdown) return nullptr;
    uint32_t eTag = ResolveTag(tag);
    // Texture and pack blocks are searched for and cut from the high end, all others from the low
    // end, which keeps the two groups apart.
    bool bTop = eTag == E_ALLOC_TEXTURE || eTag == E_ALLOC_PACK;

    TBlock* b = nullptr;
    if (bTop) {
        for (b = m_pLast; b != nullptr && (b->bUsed || b->uSize < need); b = b->pPrev) {
        }
    } else {
        // No free block lies below m_pLowFree, so starting there skips nothing that could fit.
        for (b = m_pLowFree; b != nullptr && (b->bUsed || b->uSize < need); b = b->pNext) {
        }
    }
    if (b == nullptr) return nullptr;

    if (b->uSize > need) {
        TBlock* part = NewRecord();
        // Nothing has been relinked yet, so running out of records leaves the heap unchanged.
        if (part == nullptr) return nullptr;
        part->uSize = need;
        if (!bTop) {
            part->uStart = b->uStart;
            part->pPrev = b->pPrev;
            part->pNext = b;
            if (b->pPrev) b->pPrev->pNext = part;
            else m_pFirst = part;
            // The free remainder keeps record b and its place in the list, so m_pLowFree stays
            // valid when it points at b.
            b->pPrev = part;
            b->uStart += need;
            b->uSize -= need;
        } else {
            b->uSize -= need;
            part->uStart = b->uStart + b->uSize;
            part->pNext = b->pNext;
            part->pPrev = b;
            if (b->pNext) b->pNext->pPrev = part;
            else m_pLast = part;
            b->pNext = part;
        }
        b = part;
    }

    if (b == m_pLowFree) {
        // An exact fit used up the lowest free block.
        while (m_pLowFree != nullptr && (m_pLowFree == b || m_pLowFree->bUsed)) m_pLowFree = m_pLowFree->pNext;
    }
    // Memory between the two marks has never been handed out.
    uintptr_t uBlockEnd = b->uStart + b->uSize;
    // Must come before the marks move, or the block would already lie outside them. Free never
    // moves a mark back, so reused memory is not reported as fresh.
    m_bLastFresh = m_bRangeZeroed && b->uStart >= m_uLowMark && uBlockEnd <= m_uHighMark;
    if (bTop) {
        if (b->uStart < m_uHighMark) m_uHighMark = b->uStart;
    } else if (uBlockEnd > m_uLowMark) {
        m_uLowMark = uBlockEnd;
    }
    b->bUsed = 1;
    b->eTag = eTag;
    // HashInsert uses this address as its key, so it has to be set first.
    b->uUser = alignment > kGranule ? RoundUp(b->uStart, alignment) : b->uStart;
    m_uFreeBytes -= b->uSize;
    if (++m_uBlocksInUse > m_uPeakBlocks) m_uPeakBlocks = m_uBlocksInUse;
    HashInsert(b);
    MEM_UNPOISON(reinterpret_cast<void*>(b->uStart), b->uSize);
    return reinterpret_cast<void*>(b->uUser);
}

void* CFrameAllocator::Allocate(size_t size, uint32_t alignment) { return Allocate(size, alignment, E_ALLOC_CURRENT); }

// The lock is held across both steps so that no other thread's Allocate can overwrite m_bLastFresh
// before it is read; this relies on the mutex being recursive. The flag is cleared first because a
// failing Allocate does not touch it.
void* CFrameAllocator::AllocateFresh(size_t size, uint32_t alignment, uint32_t tag, bool& bZeroed) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bLastFresh = false;
    void* p = Allocate(size, alignment, tag);
    bZeroed = p != nullptr && m_bLastFresh;
    return p;
}

// Linear probing that stops at a match or an empty slot, so the table must never fill up. Only the
// exact address handed out matches, not one inside a block.
CFrameAllocator::TBlock* CFrameAllocator::FindUsed(uintptr_t user) const {
    for (uint32_t i = HashSlot(user);; i = (i + 1) & (kHashSlots - 1)) {
        TBlock* b = m_aUsed[i];
        if (b == nullptr || b->uUser == user) return b;
    }
}

void CFrameAllocator::HashInsert(TBlock* b) {
    uint32_t i = HashSlot(b->uUser);
    while (m_aUsed[i] != nullptr) i = (i + 1) & (kHashSlots - 1);
    m_aUsed[i] = b;
}

// b must be in the table with uUser still intact, otherwise the search for its slot does not end.
void CFrameAllocator::HashRemove(TBlock* b) {
    uint32_t i = HashSlot(b->uUser);
    while (m_aUsed[i] != b) i = (i + 1) & (kHashSlots - 1);
    // Backward-shift deletion keeps every probe chain unbroken.
    for (uint32_t j = (i + 1) & (kHashSlots - 1);; j = (j + 1) & (kHashSlots - 1)) {
        TBlock* e = m_aUsed[j];
        if (e == nullptr) break;
        uint32_t home = HashSlot(e->uUser);
        // An entry may fill the hole only if its home slot does not lie after the hole, measured
        // cyclically. With the hole at 5 and an entry at 7, home 5 moves (2 >= 2), but home 6
        // stays (1 < 2), as a probe from 6 would never see slot 5.
        if (((j - home) & (kHashSlots - 1)) >= ((j - i) & (kHashSlots - 1))) {
            m_aUsed[i] = e;
            i = j;
        }
    }
    m_aUsed[i] = nullptr;
}

// A pointer that is not in the table, such as one already freed and not handed out again, is
// ignored. One merge on each side is enough, because free neighbours never stay separate.
void CFrameAllocator::Free(void* p) {
    if (p == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_bShutdown) return;
    TBlock* b = FindUsed(reinterpret_cast<uintptr_t>(p));
    if (b == nullptr) return;

    // Comes before uUser is cleared, as the removal looks the block up by it.
    HashRemove(b);
    b->bUsed = 0;
    b->uUser = 0;
    b->eTag = E_ALLOC_BLOCK_FREE;
    --m_uBlocksInUse;
    m_uFreeBytes += b->uSize;

    TBlock* prev = b->pPrev;
    // The freed block's record survives and absorbs the neighbour: 32 bytes at 0x1000 and 64 at
    // 0x1020 become 96 at 0x1000. m_pLowFree must leave the neighbour's record before that is
    // recycled.
    if (prev != nullptr && !prev->bUsed) {
        b->uStart = prev->uStart;
        b->uSize += prev->uSize;
        b->pPrev = prev->pPrev;
        if (prev->pPrev) prev->pPrev->pNext = b;
        else m_pFirst = b;
        if (m_pLowFree == prev) m_pLowFree = b;
        m_records.Free(prev);
    }
    TBlock* next = b->pNext;
    if (next != nullptr && !next->bUsed) {
        b->uSize += next->uSize;
        b->pNext = next->pNext;
        if (next->pNext) next->pNext->pPrev = b;
        else m_pLast = b;
        if (m_pLowFree == next) m_pLowFree = b;
        m_records.Free(next);
    }
    if (m_pLowFree == nullptr || b->uStart < m_pLowFree->uStart) m_pLowFree = b;
    MEM_POISON(reinterpret_cast<void*>(b->uStart), b->uSize);
}

// Gives the whole block, rounding and alignment room included, counted from the block's start,
// which can lie below p: 32 for 12 bytes at alignment 16.
size_t CFrameAllocator::GetBlockSize(void* p) {
    if (p == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TBlock* b = FindUsed(reinterpret_cast<uintptr_t>(p));
    return b ? b->uSize : 0;
}

bool CFrameAllocator::Owns(void* p) {
    if (p == nullptr) return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return FindUsed(reinterpret_cast<uintptr_t>(p)) != nullptr;
}

uint32_t CFrameAllocator::GetBlockTag(void* p) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TBlock* b = FindUsed(reinterpret_cast<uintptr_t>(p));
    return b ? b->eTag : static_cast<uint32_t>(E_ALLOC_BLOCK_FREE);
}

// A sum over all free blocks, so a single request of this size can still fail.
size_t CFrameAllocator::GetFreeBytes() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_uFreeBytes;
}

size_t CFrameAllocator::GetUsedBytes() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_uManagedBytes - m_uFreeBytes;
}

// Needs no lock, as the value is set in the constructor and not changed by the methods here.
size_t CFrameAllocator::GetFootprint() { return m_uFootprint; }

size_t CFrameAllocator::GetBlockCount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_uBlocksInUse;
}

void CFrameAllocator::Dump() { std::lock_guard<std::recursive_mutex> guard(m_lock); }

// A full stack has its top entry overwritten instead of growing past the array. Slot 0 keeps the
// constructor's tag as long as the depth is above one.
void CFrameAllocator::PushTag(uint32_t tag) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_uTagTop < kTagStackDepth - 1) ++m_uTagTop;
    m_aTagStack[m_uTagTop] = tag;
}

void CFrameAllocator::PopTag() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_uTagTop > 0) --m_uTagTop;
}

uint32_t CFrameAllocator::GetTopTag() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_aTagStack[m_uTagTop];
}

uint32_t CFrameAllocator::GetTagStackIndex() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_uTagTop;
}

// A tag outside the table reads as 0.
size_t CFrameAllocator::GetTagCount(uint32_t tag) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return tag < E_ALLOC_TAG_COUNT ? m_aTagStats[tag][0] : 0;
}

size_t CFrameAllocator::GetTagBytes(uint32_t tag) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return tag < E_ALLOC_TAG_COUNT ? m_aTagStats[tag][1] : 0;
}

void CFrameAllocator::ResetTagStats() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& pair : m_aTagStats) pair[0] = pair[1] = 0;
}

// Each split takes a record and each merge returns one. With none left, a request succeeds only if
// the first block that fits has exactly the needed size.
uint32_t CFrameAllocator::GetFreeRecordCount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_records.GetFreeCount();
}

uint32_t CFrameAllocator::GetPeakBlockCount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_uPeakBlocks;
}

}  // namespace base::mem
