// The program manager as materials use it: programs found by name.
#pragma once

namespace qvapi::program {
class CProgram;
}

namespace qvapi {

// The program registered under the name, or null (also for "").
program::CProgram* FindMaterialProgram(const char* szName);

}  // namespace qvapi
