// A level's minimap definition and its reader.
#include "gui/minimap/MinimapDef.h"

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "gui/minimap/MinimapRecordReader.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/minimap/MinimapSectionDef.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// Builds a level's minimap definition by one forward pass over a binary stream. InitFromFile opens
// the file and checks its header, InitFromData walks the counts, and ReadSection and ReadScenario
// each consume one block through the same reader, so the order of the reads is the file format. A
// scenario block also leads to a second file holding its grid. The results sit in two lists of
// owned pointers, and the lookups lend pointers out of them, good only as long as the definition
// keeps its contents.
constexpr uint32_t kHeaderSize = 8;

// Names compare without regard to letter case (length and folded hash first).
bool SameName(const CRntString& a, const CRntString& b) {
    // Two different names can share a length and a hash, so the text comparison has the last word.
    return a.GetLength() == b.GetLength() && a.GetFoldedHash() == b.GetFoldedHash() &&
           CRntString::Compare(a.CStr(), b.CStr()) == 0;
}

}  // namespace

CMinimapDef::~CMinimapDef() { Clear(); }

void CMinimapDef::Clear() {
    // The lists hold bare pointers, so the objects go first and the list is emptied after; a
    // second call then finds nothing to free.
    for (CMinimapSectionDef* pSection : m_Sections) base::mem::Delete(pSection);
    m_Sections.Clear();
    for (SLandmark* pLandmark : m_Landmarks) base::mem::Delete(pLandmark);
    m_Landmarks.Clear();
}

bool CMinimapDef::InitFromFile(const char* szPath) {
    PROJECT_ASSERT(szPath != nullptr);
    // The scenario files lie in a folder named like the file without its extension;
    // a path of more or fewer than two parts at "." gives no folder.
    base::global::CRntList<CRntString> parts;
    CRntString::Split(szPath, ".", parts);
    // "gui/minimaps/town.bqvmd" gives "gui/minimaps/town"; "a.b.bqvmd" has three parts and gives
    // an empty base path.
    const CRntString sBasePath = parts.GetCount() == 2 ? parts.GetHead()->m_value : CRntString("");

    CRntFile file;
    if (!file.Open(base::file::CPath(szPath), CRntString("rb"))) {
        LOG_WARN("minimap", "no level map '%s': the minimap stays empty", szPath);
        return false;
    }
    if (!CMinimapRecordReader(file, szPath).HasHeader("BQVMD001")) {
        LOG_WARN("minimap", "'%s' is no level map (no \"BQVMD001\" header): the minimap stays empty", szPath);
        file.Close();
        return false;
    }
    // A cut file is no failure: the sections read so far stay usable, so the result is still true.
    if (!InitFromData(file, sBasePath.CStr(), szPath))
        LOG_WARN("minimap", "'%s' ends inside a record: the level map keeps what was read", szPath);
    file.Close();
    return true;
}

bool CMinimapDef::InitFromData(CRntFile& file, const char* szBasePath, const char* szWhat) {
    PROJECT_ASSERT(szBasePath != nullptr);
    CMinimapRecordReader reader(file, szWhat);
    // The position is set here, past the eight characters of "BQVMD001", so this does not depend
    // on how far the header check read.
    reader.SkipTo(kHeaderSize);
    int32_t iSections = 0;
    reader.Int(iSections);
    // The count comes from the file, so HasData bounds it: a count of 1000000 over short data
    // stops where the data ends, and a negative count gives no pass.
    for (int32_t i = 0; i < iSections && reader.HasData(); ++i) ReadSection(reader, szBasePath);

    int32_t iLandmarks = 0;
    reader.Int(iLandmarks);
    for (int32_t i = 0; i < iLandmarks && reader.HasData(); ++i) {
        SLandmark* pLandmark = base::mem::New<SLandmark>(base::mem::E_ALLOC_GUI);
        // The list owns the landmark before its fields are read, so a record cut short stays in
        // the list with presets in the missing fields.
        if (pLandmark == nullptr || m_Landmarks.PushBack(pLandmark) == nullptr) {
            LOG_WARN("minimap", "%s: no memory for a landmark", szWhat);
            if (pLandmark != nullptr) base::mem::Delete(pLandmark);
            // True, since running out of memory is not a cut file and has its own message.
            return true;
        }
        reader.Text(pLandmark->m_sName);
        reader.Text(pLandmark->m_sSection);
        reader.Text(pLandmark->m_sScenario);
        reader.Float(pLandmark->m_fX);
        reader.Float(pLandmark->m_fY);
    }
    return !reader.WasCut();
}

void CMinimapDef::ReadSection(CMinimapRecordReader& reader, const char* szBasePath) {
    CMinimapSectionDef* pSection = base::mem::New<CMinimapSectionDef>(base::mem::E_ALLOC_GUI);
    if (pSection == nullptr) {
        LOG_WARN("minimap", "no memory for a minimap section");
        // Blocks carry no length to step over, so the rest cannot be read in step; moving to the
        // end makes the HasData tests stop the loops.
        reader.SkipTo(UINT32_MAX);
        return;
    }
    reader.Text(pSection->m_sName);
    int32_t iScenarios = 0;
    reader.Int(iScenarios);
    for (int32_t i = 0; i < iScenarios && reader.HasData(); ++i) ReadScenario(reader, szBasePath, pSection);
    // Kept also when none of its scenarios loaded.
    if (m_Sections.PushBack(pSection) == nullptr) base::mem::Delete(pSection);
}

// Consumes the whole block before the scenario's own file is opened, so a scenario that fails to
// load leaves the reader at the next block.
void CMinimapDef::ReadScenario(CMinimapRecordReader& reader, const char* szBasePath, CMinimapSectionDef* pSection) {
    CRntString sName = "";
    int32_t aiValues[2] = {0, 0};
    reader.Text(sName);
    reader.Int(aiValues[0]);
    reader.Int(aiValues[1]);
    CMinimapScenarioDef* pScenario = base::mem::New<CMinimapScenarioDef>(base::mem::E_ALLOC_GUI, pSection, sName);
    if (pScenario == nullptr) {
        LOG_WARN("minimap", "no memory for the minimap scenario '%s'", sName.CStr());
        reader.SkipTo(UINT32_MAX);
        return;
    }
    pScenario->m_iFirstValue = aiValues[0];
    pScenario->m_iSecondValue = aiValues[1];
    for (SMinimapTransitionDef& transition : pScenario->m_aTransitions) {
        CRntString sTarget = "";
        // Not stored, but it must be read to keep the following fields in step.
        CRntString sDropped = "";
        int32_t iExitDirection = SMinimapTransitionDef::kOwnDirection;
        float fCost = 1.0f;
        uint8_t uFlag = 0;
        int32_t iExitCellX = -1, iExitCellY = -1;
        reader.Text(sTarget);
        reader.Text(sDropped);
        reader.Int(iExitDirection);
        reader.Float(fCost);
        reader.Byte(uFlag);
        reader.Int(iExitCellX);
        reader.Int(iExitCellY);
        transition.m_sTarget = sTarget;
        transition.m_iExitDirection = iExitDirection;
        transition.m_fCost = fCost;
        transition.m_uFlag = uFlag;
        transition.m_iExitCellX = iExitCellX;
        transition.m_iExitCellY = iExitCellY;
    }

    // Base path "gui/minimaps/town" and name "cellar" give "gui/minimaps/town/cellar.bqvmsd".
    CRntString sPath(szBasePath);
    sPath += "/";
    sPath += sName;
    sPath += ".bqvmsd";
    // The section owns the scenario only once PushBack succeeds; after either failure it is still
    // ours to free.
    if (!pScenario->InitFromFile(sPath.CStr()) || pSection->m_Scenarios.PushBack(pScenario) == nullptr) {
        base::mem::Delete(pScenario);
    }
}

const CMinimapDef::SLandmark* CMinimapDef::FindLandmark(const CRntString& sName) const {
    for (const SLandmark* pLandmark : m_Landmarks) {
        if (SameName(pLandmark->m_sName, sName)) return pLandmark;
    }
    return nullptr;
}

CMinimapScenarioDef* CMinimapDef::FindScenario(const CRntString& sName) const {
    for (const CMinimapSectionDef* pSection : m_Sections) {
        for (CMinimapScenarioDef* pScenario : pSection->m_Scenarios) {
            if (SameName(pScenario->m_sName, sName)) return pScenario;
        }
    }
    return nullptr;
}

void CMinimapDef::CollectScenarios(TScenarioList& out) const {
    for (const CMinimapSectionDef* pSection : m_Sections) {
        // The list given is not emptied first, and the scenarios in it still belong to their
        // sections.
        for (CMinimapScenarioDef* pScenario : pSection->m_Scenarios) out.PushBack(pScenario);
    }
}
