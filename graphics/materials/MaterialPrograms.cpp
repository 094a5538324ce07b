// Programs of materials through the program manager.
#include "graphics/materials/MaterialPrograms.h"

#include "base/global/StrId.h"
#include "graphics/programs/ProgramManager.h"

namespace qvapi {

// Turns the name into a string id and looks that up in the program manager; a null or empty name,
// or no manager, gives null.
program::CProgram* FindMaterialProgram(const char* szName) {
    if (szName == nullptr || szName[0] == 0) return nullptr;
    core::CProgramManager* pManager = core::CProgramManager::GetInstance();
    return pManager != nullptr ? pManager->FindProgram(base::global::CStrId(szName)) : nullptr;
}

}  // namespace qvapi
