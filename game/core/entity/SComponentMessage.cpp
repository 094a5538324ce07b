// Component message record.
#include "game/core/entity/SComponentMessage.h"

#include "base/mem/AllocTag.h"

SComponentMessage::SComponentMessage(const base::global::CRntString& sTargetKey, const base::global::CRntString& sName,
                                     uint8_t uDirection)
    : m_sTargetKey(sTargetKey), m_sName(sName), m_Parameters(base::mem::E_ALLOC_APP), m_uDirection(uDirection) {}

// Members go in reverse order: the stream, then the name, then the key.
SComponentMessage::~SComponentMessage() = default;
