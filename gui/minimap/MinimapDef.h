// CMinimapDef: a level's minimap definition, read from
// "gui/minimaps/<level>.bqvmd": its map sections with their scenarios (each
// scenario's grid read from "<base path>/<scenario>.bqvmsd", the base path
// being the file path before its one "."), and its named landmarks. Owns its
// sections and landmarks (tag 13).
//
// The file (little-endian): 8 header bytes, a section count, per section its
// name ("s") and a scenario count, per scenario "sii" (name, two integers)
// and four transition records "ssifbii" (Left, Right, Up, Down: target, a
// dropped text, exit direction, cost, flag, exit cell x and y; presets "",
// "", 2147483647, 1.0, 0, -1, -1), then a landmark count and per landmark
// "sssff" (name, section, scenario, cell x and y). A field the data cannot
// hold keeps its preset (counts 0, texts empty), and a count stops at the
// end of the data.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"

namespace base::file {
class CRntFile;
}
class CMinimapRecordReader;
class CMinimapScenarioDef;
class CMinimapSectionDef;

class CMinimapDef {
public:
    // A named cell of one scenario (tag 13).
    struct SLandmark {
        base::global::CRntString m_sName = "";
        base::global::CRntString m_sSection = "";
        base::global::CRntString m_sScenario = "";
        // The cell's column and row (row 0 at the bottom).
        float m_fX = 0.0f;
        float m_fY = 0.0f;
    };
    using TScenarioList = base::global::CRntList<CMinimapScenarioDef*>;

    CMinimapDef() = default;
    CMinimapDef(const CMinimapDef&) = delete;
    CMinimapDef& operator=(const CMinimapDef&) = delete;
    // Frees the sections (with their scenarios) and the landmarks.
    ~CMinimapDef();

    // Reads the level file at the path and the scenario files it names; false,
    // with a message, when the level file cannot be opened or does not start with
    // its "BQVMD001" header (the definition stays empty). A scenario whose file
    // does not load is left out; a level file that ends inside a record keeps
    // what was read, with a message.
    bool InitFromFile(const char* szPath);
    // Reads a level file's bytes from the start of the stream; its scenario files
    // are looked for under the base path. False when the data ends inside a record.
    bool InitFromData(base::file::CRntFile& file, const char* szBasePath, const char* szWhat);

    // The first landmark of that name (letter case ignored); null when none.
    const SLandmark* FindLandmark(const base::global::CRntString& sName) const;
    // The first scenario of that name, sections in order; null when none.
    CMinimapScenarioDef* FindScenario(const base::global::CRntString& sName) const;
    // Appends every scenario, sections in order.
    void CollectScenarios(TScenarioList& out) const;

    base::global::CRntList<CMinimapSectionDef*> m_Sections;
    base::global::CRntList<SLandmark*> m_Landmarks;

private:
    // Reads one section block with its scenarios.
    void ReadSection(CMinimapRecordReader& reader, const char* szBasePath);
    // Reads one scenario block and loads its scenario file into the section.
    void ReadScenario(CMinimapRecordReader& reader, const char* szBasePath, CMinimapSectionDef* pSection);
    // Frees every section and landmark.
    void Clear();
};
