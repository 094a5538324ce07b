// Reserve of ready-made pool page slots.
#include "base/mem/PageReserve.h"

#include "base/mem/Poison.h"

namespace base::mem {

void CPageReserve::Attach(uint8_t* base, uint32_t* flags, bool bZeroed) {
    m_pBase = base;
    // The mark is the lowest slot not yet handed out from zeroed memory. Starting it at kSlots
    // means Take never reports a zeroed slot.
    m_uFreshSlot = bZeroed ? 0 : kSlots;
    m_pFlags = flags;
    for (uint32_t i = 0; i < kSlots; ++i) flags[i] = 1;
    for (void*& owner : m_apOwner) owner = nullptr;
    m_uFreeBytes = kBytes;
    MEM_POISON(base, kBytes);
}

void CPageReserve::Detach() {
    // The owner gets the block back, so it must be reachable again before the pointer to it is
    // dropped.
    if (m_pBase) MEM_UNPOISON(m_pBase, kBytes);
    m_pBase = nullptr;
    m_pFlags = nullptr;
    m_uFreeBytes = 0;
    m_uFreshSlot = kSlots;
}

void* CPageReserve::Take(bool& bZeroed) {
    bZeroed = false;
    if (m_pBase == nullptr || m_uFreeBytes < kSlotBytes) return nullptr;
    for (uint32_t i = 0; i < kSlots; ++i) {
        if (m_pFlags[i] == 1) {
            m_pFlags[i] = 0;
            // Slots are taken lowest first, so the fresh ones are all above the mark.
            if (i >= m_uFreshSlot) {
                // On a zeroed block the first Take gives slot 0 and moves the mark to 1. If slot 0
                // comes back and is taken again, it lies below the mark and counts as dirty.
                bZeroed = true;
                m_uFreshSlot = i + 1;
            }
            m_uFreeBytes -= kSlotBytes;
            uint8_t* slot = m_pBase + kSlotBytes * i;
            MEM_UNPOISON(slot, kSlotBytes);
            return slot;
        }
    }
    return nullptr;
}

bool CPageReserve::Return(void* p) {
    if (!Contains(p)) return false;
    // An address inside a slot rounds down to that slot: offset 17,500 gives slot 2.
    size_t slot = (static_cast<uint8_t*>(p) - m_pBase) / kSlotBytes;
    if (slot >= kSlots) return false;
    m_apOwner[slot] = nullptr;
    // A slot that is already free adds no bytes, so a repeated return cannot inflate the free
    // count.
    if (m_pFlags[slot] == 0) {
        m_pFlags[slot] = 1;
        m_uFreeBytes += kSlotBytes;
    }
    MEM_POISON(m_pBase + kSlotBytes * slot, kSlotBytes);
    return true;
}

}  // namespace base::mem
