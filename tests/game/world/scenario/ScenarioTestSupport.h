// Helpers of the scenario tests: a scratch folder mounted as the default read
// device, collision files written by the level writer from source text, and
// polygons built in code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/math/Vector3D.h"

class CScenario;
class CScenarioPoly;

namespace scenario_test {

// A scratch folder named after the running case, mounted as "rom" and made
// the default read device; removed again when the object goes.
class CScratchFiles {
public:
    CScratchFiles();
    ~CScratchFiles();
    // Writes a file into the folder.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void Put(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_dir;
};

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
