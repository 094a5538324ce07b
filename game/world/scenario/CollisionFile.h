// Readers of a scenario's collision: the binary collision file (".bqvcd")
// and the Wavefront fallback (".obj"). Both append new polygons (owned by the
// target list's owner) to the target list; a file that cannot be opened
// leaves the list unchanged without a report. A damaged file (a count or a
// record past the end of the data, a negative count) adds nothing, logs a
// line and answers false; a polygon record or a face naming a vertex that
// does not exist is skipped, and so is a segment record naming no polygon.
#pragma once

#include "base/global/RntList.h"

namespace base::file {
class CRntFile;
}

class CScenario;
class CScenarioPoly;

// Size of the collision file's header, which is never read.
constexpr unsigned kCollisionFileHeaderSize = 8;

// Reads a collision file. Hang-off and magnetic polygons also go to the end
// of the scenario's lists (none when it is null); when any was read, "ROPE" or
// "MAGNETIC" joins the game manager's player animation sets to load.
bool ReadCollisionFile(const char* szFileName, base::global::CRntList<CScenarioPoly*>& target, CScenario* pScenario);
// ReadCollisionFile over the bytes of an open stream, from its start.
bool ReadCollisionData(base::file::CRntFile& file, base::global::CRntList<CScenarioPoly*>& target,
                       CScenario* pScenario);

// Reads a Wavefront file: every face of exactly three vertices becomes a polygon
// of kind 1 named "SLOWFALL".
bool ReadObjCollisionFile(const char* szFileName, base::global::CRntList<CScenarioPoly*>& target);
// ReadObjCollisionFile over the lines of an open stream, from its start.
bool ReadObjCollisionData(base::file::CRntFile& file, base::global::CRntList<CScenarioPoly*>& target);
