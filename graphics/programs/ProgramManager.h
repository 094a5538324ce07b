// CProgramManager: the named shader programs of the engine and the program
// the render system draws with now. The dictionary only names programs:
// they belong to the graphics item manager.
#pragma once

#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/StrId.h"

namespace qvapi::program {
class CProgram;
}

namespace qvapi::core {

class CProgramManager : public base::global::ISingleton<CProgramManager> {
public:
    // No programs.
    CProgramManager() = default;
    CProgramManager(const CProgramManager&) = delete;
    CProgramManager& operator=(const CProgramManager&) = delete;
    // Forgets the names (the programs are not destroyed).
    virtual ~CProgramManager() = default;

    // The program added under the name, or null.
    program::CProgram* FindProgram(const base::global::CStrId& name) const;
    // Names a program (a name added twice finds the first program).
    void AddProgram(const base::global::CStrId& name, program::CProgram* pProgram);
    // Forgets a name; false when it was not added.
    bool RemoveProgram(const base::global::CStrId& name);
    // Destroys the named program through the graphics item manager and forgets the name.
    void ReleaseProgram(const base::global::CStrId& name);
    // Forgets every name; the programs are not destroyed.
    void Clear();

    program::CProgram* GetCurrentProgram() const { return m_pCurrent; }
    void SetCurrentProgram(program::CProgram* pProgram) { m_pCurrent = pProgram; }
    int32_t GetProgramCount() const { return m_programs.GetCount(); }

private:
    program::CProgram* m_pCurrent = nullptr;
    base::global::CRntDictionary<base::global::CStrId, program::CProgram*> m_programs;
};

}  // namespace qvapi::core
