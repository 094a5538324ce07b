// The scenario's logic file (".bqvld"): four header values, landmarks, logic
// paths, logic cameras and sixteen sections of placed entities, each made
// from its character class and registered with the scenario.
//
// Layout after an 8-byte header that is never read: "ffff"; landmarks ("i"
// count, "sffffff" each, rotations in degrees); paths ("i" count, then "si"
// and per sub-path an "i" node count and that many "fff"); cameras ("i"
// count, "sfffffffbfffffbffffsffb" each); sixteen times an "i" count and that
// many placed-entity records ("ss", "ffffff", then "i" messages of "ssi" and
// their parameters, each an "i" type code and its value).
#pragma once

#include <cstdint>

namespace base::file {
class CRntFile;
}

class CEntity;
class CScenario;

// Number of placed-entity sections.
constexpr int32_t kLogicEntitySections = 16;

// Reads the file into the game manager's current scenario (none: nothing) and
// creates its entities. A file that cannot be opened is read as empty (false).
// A damaged file (a count the data cannot hold, a record cut off) keeps what
// was read before the damage and answers false; a camera record cut off is
// kept with the values it has. Reading stops when the game manager's load
// abort flag is set (true: nothing was damaged).
bool ReadLogicFile(const char* szFileName);
// ReadLogicFile over the bytes of an open stream, from its start, into the scenario.
bool ReadLogicData(base::file::CRntFile& file, CScenario& scenario);
// Reads one placed-entity record at the stream's cursor and creates, places,
// registers and configures its entity; null when the class gives no entity
// (the record is still read). bComplete is false when the record was cut off.
CEntity* ReadLogicEntity(base::file::CRntFile& file, CScenario& scenario, bool& bComplete);
