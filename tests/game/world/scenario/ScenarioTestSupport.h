// Helpers of the scenario tests: a scratch folder mounted as the default read
// device, collision files written by the level writer from source text, and
// polygons built in code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/math/Vector3D.h"
#include "tests/support/files/ScratchFiles.h"

class CScenario;
class CScenarioPoly;

namespace scenario_test {

// The scratch folder of the running case (mounted as "rom", the default read device).
using CScratchFiles = test_support::CScratchFiles;

// The collision file made from the source text (the test fails on a bad source).
std::vector<uint8_t> CollisionBytes(const std::string& source);

// The field-run file (navigation graph, entity list, logic or sound file) made
// from the source text (the test fails on a bad source).
std::vector<uint8_t> RecordBytes(const std::string& source);

// A polygon set up as the collision reader sets it up (kind from the name);
// appended to the scenario's lists when a scenario is given.
CScenarioPoly* AddPolygon(CScenario* pScenario, const base::math::CVector3D& c0, const base::math::CVector3D& c1,
                          const base::math::CVector3D& c2, const char* szName = "Ground");

}  // namespace scenario_test
