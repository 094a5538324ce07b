// The movers' tests' world: the movement tests' world (registry, scenario from
// collision source, classes from class source, stand-ins of missing classes)
// with entities whose "MOVEMENT" is a mover named by class, and a script state
// whose in-memory scripts record the calls the movers make.
#pragma once

#include <string>

#include "tests/game/components/movement/motion/MovementTestWorld.h"
#include "tests/game/core/script/ScriptTestSupport.h"

class CScriptComponent;

class MoversWorld : public MovementWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // An entity "szName" whose "MOVEMENT" is of the class szMover, with the parts.
    CTestEntity* MakeMover(const char* szName, const char* szMover, const SParts& parts);
    // A script component under "SCRIPT" for the namespace, whose file "scripts/<ns>.lua" is the source.
    CScriptComponent* AddScript(CEntity* pEntity, const char* szNamespace, const std::string& sSource);
    // Runs a Lua expression; tostring of its value, or "error: ...".
    std::string Eval(const std::string& sExpression);

    CMemoryScriptFiles m_Files;
};

// A floor at y 0 from x -1000 to 1000 (normal up).
inline const char* const kFlatFloor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";
