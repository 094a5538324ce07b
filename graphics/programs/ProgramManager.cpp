// The program names.
#include "graphics/programs/ProgramManager.h"

#include "graphics/items/GfxItemManager.h"
#include "graphics/programs/Program.h"

namespace qvapi::core {

// Maps names to shader programs and tracks the current one. Adding and removing touch only the
// dictionary, while ReleaseProgram also has the graphics item manager destroy the program.
program::CProgram* CProgramManager::FindProgram(const base::global::CStrId& name) const {
    auto* pElement = m_programs.Find(name);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

void CProgramManager::AddProgram(const base::global::CStrId& name, program::CProgram* pProgram) {
    m_programs.Add(name, pProgram);
}

bool CProgramManager::RemoveProgram(const base::global::CStrId& name) { return m_programs.Remove(name); }

void CProgramManager::ReleaseProgram(const base::global::CStrId& name) {
    program::CProgram* pProgram = FindProgram(name);
    // An unknown name has nothing to release.
    if (pProgram == nullptr) return;
    // Cleared before the program is destroyed, so the current program does not point at a deleted
    // one.
    if (pProgram == m_pCurrent) m_pCurrent = nullptr;
    if (item::CGfxItemManager* pItems = item::CGfxItemManager::GetInstance()) pItems->Destroy(pProgram);
    // The name is forgotten even when there is no item manager to destroy the program.
    RemoveProgram(name);
}

void CProgramManager::Clear() { m_programs.Clear(); }

}  // namespace qvapi::core
