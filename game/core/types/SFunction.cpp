// A registered member function record.
#include "game/core/types/SFunction.h"

#include "base/mem/Memory.h"

// Builds function records, each holding a name, a type-erased handler and a format text.
SFunction::SFunction(const char* pName, THandler pfnHandler, const char* pFormat)
    : m_sName(pName), m_sFormat(pFormat), m_pfnHandler(pfnHandler) {}

SFunction::~SFunction() = default;

SFunction* SFunction::CreateErased(const char* pName, THandler pfnHandler, const char* pFormat) {
    // Create has already erased the handler's type, so this one body serves every signature.
    return base::mem::New<SFunction>(base::mem::E_ALLOC_AI, pName, pfnHandler, pFormat);
}
