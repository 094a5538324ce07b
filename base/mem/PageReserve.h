// 1,300 ready-made page slots of 8,704 bytes in one block, handed to the
// general pools before they ask their heap; returned pages go back here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base::mem {

class CPageReserve {
public:
    static constexpr uint32_t kSlots = 1300;
    static constexpr size_t kSlotBytes = 8704;
    static constexpr size_t kBytes = kSlots * kSlotBytes;  // 11,315,200

    // Takes over a block of kBytes and a table of kSlots flags; every slot is
    // free. bZeroed: the block is known to be zero-filled.
    void Attach(uint8_t* base, uint32_t* flags, bool bZeroed = false);
    // Forgets the block and the flags (the owner frees them).
    void Detach();
    // The lowest free slot, or null when none is free; bZeroed tells whether
    // the slot was never handed out from a zero-filled block.
    void* Take(bool& bZeroed);
    void* Take() {
        bool bZeroed = false;
        return Take(bZeroed);
    }
    // Gives a slot back when p is one; false for any other page.
    bool Return(void* p);
    // True when p lies in the reserve block.
    bool Contains(const void* p) const {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return m_pBase != nullptr && b >= m_pBase && b < m_pBase + kBytes;
    }
    // Bytes in free slots.
    size_t GetFreeBytes() const { return m_uFreeBytes; }
    // The page slot holding p when that slot is handed out, else null.
    void* TakenSlotAt(const void* p) const {
        size_t offset = size_t(static_cast<const uint8_t*>(p) - m_pBase);
        if (m_pBase == nullptr || static_cast<const uint8_t*>(p) < m_pBase || offset >= kBytes) return nullptr;
        size_t slot = offset / kSlotBytes;
        return m_pFlags[slot] == 0 ? m_pBase + slot * kSlotBytes : nullptr;
    }
    // The pool that holds the taken slot of p (set by the pool), else null; a
    // live element's slot keeps its owner, so this needs no lock for one.
    void* OwnerAt(const void* p) const {
        const size_t offset = size_t(static_cast<const uint8_t*>(p) - m_pBase);
        if (m_pBase == nullptr || static_cast<const uint8_t*>(p) < m_pBase || offset >= kBytes) return nullptr;
        return m_apOwner[offset / kSlotBytes];
    }
    // The slot holding p, or kSlots when p lies outside the block.
    size_t SlotAt(const void* p) const {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_pBase);
        return m_pBase != nullptr && offset < kBytes ? offset / kSlotBytes : kSlots;
    }
    // The pool recorded for a slot below kSlots (see OwnerAt).
    void* OwnerOfSlot(size_t slot) const { return m_apOwner[slot]; }
    // Records the pool of a taken slot.
    void SetOwner(const void* slot, void* owner) {
        const size_t offset = size_t(static_cast<const uint8_t*>(slot) - m_pBase);
        if (m_pBase != nullptr && static_cast<const uint8_t*>(slot) >= m_pBase && offset < kBytes)
            m_apOwner[offset / kSlotBytes] = owner;
    }
    // Start of the block (null when none is attached).
    uint8_t* GetBase() const { return m_pBase; }
    // Flag table (null when none is attached).
    uint32_t* GetFlags() const { return m_pFlags; }

private:
    uint8_t* m_pBase = nullptr;
    uint32_t* m_pFlags = nullptr;
    size_t m_uFreeBytes = 0;
    uint32_t m_uFreshSlot = kSlots;
    void* m_apOwner[kSlots] = {};  // slots from here on were never handed out (kSlots: none known zero)
};

}  // namespace base::mem
