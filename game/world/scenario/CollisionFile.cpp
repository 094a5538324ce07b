// The collision file and Wavefront readers.
#include "game/world/scenario/CollisionFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

using TPolyList = base::global::CRntList<CScenarioPoly*>;

// Turns two kinds of collision source, a binary record file and Wavefront text, into CScenarioPoly
// objects. The file functions open and close a stream, and the data functions parse it. New
// polygons gather in an SPendingPolygons and reach the caller's list only after the whole input
// has been read; an early return deletes them instead. The binary form holds vertices, polygons
// and segments in that order, each block behind its count, and the later blocks name earlier
// entries by index.
constexpr const char* kLogChannel = "world";
// Smallest stored sizes: a vertex, a polygon record (two empty texts), a segment record.
constexpr uint32_t kVertexSize = 12;
// Three 4-byte vertex indices, a NUL for each text and the enabled byte make 15. Real records can
// be longer, so a count that passes against this size does not prove that the records are
// complete; the loop still checks each field.
constexpr uint32_t kMinPolygonSize = 12 + 1 + 1 + 1;
// Six floats for two points and one polygon index: 6 * 4 + 4 = 28.
constexpr uint32_t kSegmentSize = 28;

// Polygons read so far, deleted unless handed over.
struct SPendingPolygons {
    TPolyList list;
    ~SPendingPolygons() {
        for (CScenarioPoly* pPolygon : list) base::mem::Delete(pPolygon);
    }
    // Appends the polygons to the target; this list is left empty.
    void HandOver(TPolyList& target) {
        for (CScenarioPoly* pPolygon : list) target.PushBack(pPolygon);
        // Without this the destructor would delete polygons that the target now holds.
        list.Clear();
    }
};

uint32_t Remaining(const CRntFile& file, uint32_t uSize) {
    // The comparison keeps the unsigned subtraction from wrapping to a huge value when the cursor
    // is past the end.
    return file.GetCursor() < uSize ? uSize - file.GetCursor() : 0;
}

bool ReadInt(CRntFile& file, int32_t& iValue) { return file.ReadFormat("i", &iValue) == 4; }

bool ReadFloats(CRntFile& file, float* pValues, int32_t iCount) {
    for (int32_t i = 0; i < iCount; ++i) {
        // Values read before the failing one stay in the array, so it must not be used after
        // false.
        if (file.ReadFormat("f", &pValues[i]) != 4) return false;
    }
    return true;
}

// One text field; false when the data ends before its NUL.
bool ReadText(CRntFile& file, char* pText) {
    const uint32_t uTaken = file.ReadString(pText);
    if (uTaken == CRntFile::kTextFieldSize) return true;  // 128 bytes: the text is cut there
    // A text of 3 characters has to take 4 bytes; 3 would mean that its NUL was never read.
    return uTaken > 0 && std::strlen(pText) + 1 == uTaken;
}

// A count that the rest of the data can hold at iMinSize bytes a record.
bool ReadCount(CRntFile& file, uint32_t uSize, uint32_t uMinSize, const char* szWhat, int32_t& iCount) {
    if (!ReadInt(file, iCount)) {
        LOG_DEBUG(kLogChannel, "collision data: no %s count", szWhat);
        return false;
    }
    // The product is formed in 64 bits because a damaged count could wrap 32: 400000000 * 12 is
    // 4800000000, which would become 505032704. Checking here also keeps such a count from sizing
    // the vertex array.
    if (iCount < 0 || uint64_t(iCount) * uMinSize > Remaining(file, uSize)) {
        LOG_DEBUG(kLogChannel, "collision data: %d %s do not fit in %u bytes", iCount, szWhat, Remaining(file, uSize));
        return false;
    }
    return true;
}

bool IsFinite(const CVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The player animation set joins the game manager's list.
void AddAnimSet(const char* szName) {
    // The name is dropped when there is no manager to take it.
    if (CGameManager* pManager = CGameManager::GetInstance()) pManager->AddAnimSetToLoad(CRntString(szName));
}

// Splits a line at blanks into at most iMax words (NUL-terminated in place); the number of words.
int32_t SplitWords(char* pLine, char** ppWords, int32_t iMax) {
    int32_t iCount = 0;
    char* p = pLine;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') *p++ = '\0';
        if (*p == '\0') break;
        if (iCount < iMax) ppWords[iCount] = p;
        // Words past iMax are counted but not stored, so the result can exceed iMax and a caller
        // must bound its own indexing. The full count is what tells a triangle from a face with
        // more corners.
        ++iCount;
        while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
    }
    return iCount;
}

// The decimal digits at the start of a word; 0 without any, -1 past the int range.
int64_t LeadingNumber(const char* szWord) {
    int64_t iValue = 0;
    // Stops at the first character that is not a digit: "12/5/7" gives 12 and "-1" gives 0. The
    // range test after each digit ends the loop long before 64 bits could overflow.
    for (const char* p = szWord; *p >= '0' && *p <= '9'; ++p) {
        iValue = iValue * 10 + (*p - '0');
        if (iValue > 0x7FFFFFFF) return -1;
    }
    return iValue;
}

}  // namespace

bool ReadCollisionData(CRntFile& file, TPolyList& target, CScenario* pScenario) {
    const uint32_t uSize = file.GetSize();
    // A stream of no more than the 8 header bytes counts as empty too: success, with nothing
    // added.
    if (uSize <= kCollisionFileHeaderSize || file.GetData() == nullptr) return true;  // an empty file reads as empty
    if (!file.Seek(int32_t(kCollisionFileHeaderSize), 0)) return false;

    int32_t iVertexCount = 0;
    if (!ReadCount(file, uSize, kVertexSize, "vertices", iVertexCount)) return false;
    base::global::CRntVector<CVector3D> vertices(uint32_t(iVertexCount), 10);
    for (int32_t i = 0; i < iVertexCount; ++i) {
        float af[3];
        if (!ReadFloats(file, af, 3)) return false;
        vertices.PushBack(CVector3D(af[0], af[1], af[2]));
    }

    int32_t iPolygonCount = 0;
    if (!ReadCount(file, uSize, kMinPolygonSize, "polygons", iPolygonCount)) return false;
    SPendingPolygons pending;
    TPolyList hangOff, magnetic;
    for (int32_t i = 0; i < iPolygonCount; ++i) {
        int32_t aiIndex[3];
        char acName[CRntFile::kTextFieldSize] = {};
        char acID[CRntFile::kTextFieldSize] = {};
        uint8_t uEnabled = 1;
        // The chain reads the fields in their stored order and stops at the first that fails, so
        // its terms must not be reordered.
        if (!ReadInt(file, aiIndex[0]) || !ReadInt(file, aiIndex[1]) || !ReadInt(file, aiIndex[2]) ||
            !ReadText(file, acName) || !ReadText(file, acID) || file.ReadFormat("b", &uEnabled) != 1) {
            LOG_DEBUG(kLogChannel, "collision data: polygon %d of %d cut off", i, iPolygonCount);
            return false;
        }
        bool bValid = true;
        // The whole record has been read by now, so skipping it leaves the cursor at the next one.
        // With 4 vertices, the indices 0 to 3 pass.
        for (int32_t iIndex : aiIndex) bValid = bValid && iIndex >= 0 && iIndex < iVertexCount;
        if (!bValid) {
            LOG_DEBUG(kLogChannel, "collision data: polygon %d names a vertex outside 0..%d; skipped", i,
                      iVertexCount - 1);
            continue;
        }
        // Needs the range check above, since it reads the vertices through these indices.
        for (int32_t iIndex : aiIndex) bValid = bValid && IsFinite(vertices.GetData()[iIndex]);
        if (!bValid) {
            LOG_DEBUG(kLogChannel, "collision data: polygon %d has a corner that is not a finite point; skipped", i);
            continue;
        }
        CScenarioPoly* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        if (pPolygon == nullptr) return false;  // no memory: the read fails
        pPolygon->InitTriangle(vertices.GetData()[aiIndex[0]], vertices.GetData()[aiIndex[1]],
                               vertices.GetData()[aiIndex[2]]);
        pPolygon->ApplyNameFlags(CRntString(acName));
        pPolygon->SetEnabled(uEnabled != 0);
        pPolygon->SetCollisionID(CRntString(acID));
        pending.list.PushBack(pPolygon);
        // 1 marks a hang-off polygon and 2 a magnetic one; any other result leaves it in the main
        // list alone. Both extra lists only borrow the pointer, as pending still owns the polygon.
        const int32_t iSpecial = pPolygon->ApplyNameKind();
        if (iSpecial == 1) hangOff.PushBack(pPolygon);
        else if (iSpecial == 2) magnetic.PushBack(pPolygon);
    }

    int32_t iSegmentCount = 0;
    if (!ReadCount(file, uSize, kSegmentSize, "segments", iSegmentCount)) return false;
    // Segments go to the target list as it will stand: what it held, then the new polygons.
    const int32_t iHeld = target.GetCount();
    for (int32_t i = 0; i < iSegmentCount; ++i) {
        float af[6];
        int32_t iIndex = 0;
        if (!ReadFloats(file, af, 6) || !ReadInt(file, iIndex)) return false;
        base::global::SRntListNode<CScenarioPoly*>* pNode = nullptr;
        // Indices run on from the held polygons into the new ones: with 10 held, 9 is the last
        // held polygon and 12 is entry 2 of the pending list. A negative index matches neither
        // branch and leaves the node null.
        if (iIndex >= 0 && iIndex < iHeld) pNode = target.GetNodeAt(iIndex);
        else if (iIndex >= iHeld) pNode = pending.list.GetNodeAt(iIndex - iHeld);
        if (pNode == nullptr) {
            LOG_DEBUG(kLogChannel, "collision data: segment %d names no polygon (%d); ignored", i, iIndex);
            continue;
        }
        pNode->m_value->SetSegment(CVector3D(af[0], af[1], af[2]), CVector3D(af[3], af[4], af[5]));
    }

    // Done after the last block has been read, so that no failing path above adds a polygon to the
    // target.
    pending.HandOver(target);
    if (pScenario != nullptr) {
        // These lists get the same pointers as the target, whose owner frees the polygons; freeing
        // them through here as well would delete them twice.
        for (CScenarioPoly* pPolygon : hangOff) pScenario->GetHangOffPolygons().PushBack(pPolygon);
        for (CScenarioPoly* pPolygon : magnetic) pScenario->GetMagneticPolygons().PushBack(pPolygon);
    }
    // Depends on what was read, not on pScenario, so the set is requested even when no scenario
    // was given.
    if (!hangOff.IsEmpty()) AddAnimSet("ROPE");
    if (!magnetic.IsEmpty()) AddAnimSet("MAGNETIC");
    return true;
}

bool ReadCollisionFile(const char* szFileName, TPolyList& target, CScenario* pScenario) {
    PROJECT_ASSERT(szFileName != nullptr);
    CRntFile file;
    if (!file.Open(base::file::CPath(szFileName), CRntString("rb"))) return false;
    // A file without the collision tag is damaged, however its records read.
    const bool bTagged = file.GetSize() >= 5 && std::memcmp(file.GetData(), "BQVCD", 5) == 0;
    // The short circuit keeps an untagged file from being parsed at all.
    const bool bRead = bTagged && ReadCollisionData(file, target, pScenario);
    if (!bRead) LOG_DEBUG(kLogChannel, "collision file '%s' is damaged; nothing read", szFileName);
    file.Close();
    return bRead;
}

bool ReadObjCollisionData(CRntFile& file, TPolyList& target) {
    if (file.GetData() == nullptr) return true;  // an empty file reads as empty
    // Makes the result independent of where the caller left the cursor.
    file.Seek(0, 0);
    base::global::CRntVector<CVector3D> vertices;
    SPendingPolygons pending;
    char acLine[CRntFile::kLineSize];
    constexpr int32_t kMaxWords = 8;
    char* apWords[kMaxWords];
    int32_t iLine = 0;
    while (file.ReadLine(acLine)) {
        // Blank lines count as well, so the number in a debug line matches the line in the text.
        ++iLine;
        const int32_t iWords = SplitWords(acLine, apWords, kMaxWords);
        if (iWords == 0) continue;
        if (CRntString::Compare(apWords[0], "v") == 0) {
            float af[3] = {0.0f, 0.0f, 0.0f};
            // Missing coordinates stay 0: "v 1 2" becomes (1, 2, 0). The short vertex is still
            // stored, because dropping it would shift the number of each vertex after it.
            for (int32_t i = 1; i < 4 && i < iWords; ++i) af[i - 1] = std::strtof(apWords[i], nullptr);
            if (iWords < 4)
                LOG_DEBUG(kLogChannel, "obj line %d: a vertex of %d numbers; the rest is 0", iLine, iWords - 1);
            if (!vertices.PushBack(CVector3D(af[0], af[1], af[2]))) return false;
        } else if (CRntString::Compare(apWords[0], "f") == 0) {
            // The "f" is itself a word, so a triangle has 4 words and a face of four corners has
            // 5.
            if (iWords != 4) continue;  // only triangles become polygons
            int64_t aiNumber[3];
            bool bValid = true;
            for (int32_t i = 0; i < 3; ++i) {
                aiNumber[i] = LeadingNumber(apWords[i + 1]);
                // Wavefront numbers start at 1, and only vertices read so far count, so a face has
                // to follow its vertices. After 8 vertices 1 to 8 pass, while the 0 and -1 that
                // LeadingNumber gives for unusable words fail.
                bValid = bValid && aiNumber[i] >= 1 && aiNumber[i] <= int64_t(vertices.GetCount());
            }
            if (!bValid) {
                LOG_DEBUG(kLogChannel, "obj line %d: a face names a vertex outside 1..%u; skipped", iLine,
                          vertices.GetCount());
                continue;
            }
            // Fetched again for each face, since vertices may still be added between faces.
            const CVector3D* pVertices = vertices.GetData();
            // The - 1 turns a file number into an array index: vertex 1 is element 0.
            for (int32_t i = 0; i < 3; ++i) bValid = bValid && IsFinite(pVertices[aiNumber[i] - 1]);
            if (!bValid) {
                LOG_DEBUG(kLogChannel, "obj line %d: a face has a corner that is not a finite point; skipped", iLine);
                continue;
            }
            CScenarioPoly* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
            if (pPolygon == nullptr) return false;  // no memory: the read fails
            pPolygon->SetCorners(pVertices[aiNumber[0] - 1], pVertices[aiNumber[1] - 1], pVertices[aiNumber[2] - 1]);
            pPolygon->SetKind(CScenarioPoly::E_KIND_DEFAULT);
            pPolygon->ApplyNameFlags(CRntString("SLOWFALL"));
            pending.list.PushBack(pPolygon);
        }
    }
    pending.HandOver(target);
    return true;
}

bool ReadObjCollisionFile(const char* szFileName, TPolyList& target) {
    PROJECT_ASSERT(szFileName != nullptr);
    CRntFile file;
    if (!file.Open(base::file::CPath(szFileName), CRntString("rb"))) return false;
    // Kept in a variable so that the stream is closed before the result is returned, whatever the
    // parse gave.
    const bool bRead = ReadObjCollisionData(file, target);
    file.Close();
    return bRead;
}
