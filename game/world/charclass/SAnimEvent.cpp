// An animation event and its reader.
#include "game/world/charclass/SAnimEvent.h"

#include "base/mem/Memory.h"
#include "game/world/charclass/ClassFileFields.h"

using namespace charclass_file;

namespace {
const base::global::CRntString& FrameNumberName() {
    static const base::global::CRntString s_sName("Frame Number");
    return s_sName;
}
}  // namespace

SAnimEvent::~SAnimEvent() { base::mem::Delete(m_pValues); }

bool SAnimEvent::Read(base::file::CRntFile& file) {
    if (!ReadInt(file, m_iFrame) || !ReadText(file, m_sName)) return false;
    m_pValues = ReadProps(file);
    if (m_pValues == nullptr) return false;  // damaged: the read fails
    // An event authored with its own frame number keeps it.
    if (!m_pValues->HasValue(FrameNumberName())) return m_pValues->AddInt(FrameNumberName(), m_iFrame);
    return true;
}
