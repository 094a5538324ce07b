// Release of a custom-data record.
#include "game/core/blackboard/SCustomData.h"

#include "base/mem/Memory.h"

void SCustomData::Release() {
    if (m_bOwned && m_pData != nullptr) base::mem::MemFree(m_pData);
    m_uSize = 0;
    m_pData = nullptr;
    m_bOwned = false;
}
