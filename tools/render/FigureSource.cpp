// Reading figure sources.
#include "tools/render/FigureSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace tools::render {

namespace {

// Parses the text of a figure and builds a model source from it. The line loop of
// ParseFigureSource appends bones to the source at once but only collects the boxes; after the
// loop come the checks on the figure as a whole, then AppendBox makes the vertices and the last
// loop gives box i the index stream, mesh, material and draw numbered i. Those numbers count from
// zero, so the source must come in empty. After a false return it may already hold bones.
constexpr uint32_t kFloatType = 3;
constexpr uint32_t kTriangleList = 1;
constexpr uint32_t kIndex16 = 2;
constexpr uint32_t kOpaquePass = 1;
constexpr uint32_t kCullNone = 4;
// Depth test and write on, nearer-or-equal passes: figures overlap one another
// and the room in any order the draw lists give.
constexpr uint32_t kDepthTestByte = 2;
// An index into auBytes176: AddMaterialDefinition puts this byte at 179 of the record, right after
// the depth-test byte at 178.
constexpr uint32_t kDepthWriteByte = 3;
constexpr uint32_t kDepthLess = 4;
constexpr uint8_t kDrawLayer = 1;

struct SBox {
    // Index into the source's bones, not into its nodes.
    int32_t iBone = 0;
    std::string material;
    float afColour[3] = {};
    float afMin[3] = {};
    float afMax[3] = {};
};

// The whole word must be a number: pEnd has to reach the terminator, so "1.5x" fails, and errno
// catches a value out of range such as "1e99". It is cleared first because strtof does not reset
// it on success. The result is stored even when the call fails.
bool ParseFloat(const std::string& word, float& out) {
    errno = 0;
    char* pEnd = nullptr;
    out = std::strtof(word.c_str(), &pEnd);
    return errno == 0 && pEnd != word.c_str() && *pEnd == 0;
}

// Shifting the bits out low byte first gives little-endian data on any host; 1.0f (0x3F800000)
// becomes 00 00 80 3F.
void AppendFloat(std::vector<uint8_t>& out, float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    for (uint32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The six faces of a box: four corners each (counter-clockwise seen from
// outside) and the face's normal.
void AppendBox(const SBox& box, std::vector<uint8_t>& positions, std::vector<uint8_t>& normals) {
    const float* lo = box.afMin;
    const float* hi = box.afMax;
    struct SFace {
        int iAxis;
        bool bHigh;
    };
    static const SFace kFaces[6] = {{0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {2, true}};
    for (const SFace& face : kFaces) {
        const int a = face.iAxis;
        // The other two axes follow a cyclically. For the high y face a = 1, b = 2 and c = 0, so
        // corner k = 1 is (low x, high y, high z): bit 0 of k picks the side on b, bit 1 the side
        // on c.
        const int b = (a + 1) % 3;
        const int c = (a + 2) % 3;
        const float fPlane = face.bHigh ? hi[a] : lo[a];
        // Corners in (b, c): (lo, lo), (hi, lo), (lo, hi), (hi, hi).
        for (int k = 0; k < 4; ++k) {
            float v[3];
            v[a] = fPlane;
            v[b] = (k & 1) != 0 ? hi[b] : lo[b];
            v[c] = (k & 2) != 0 ? hi[c] : lo[c];
            for (float f : v) AppendFloat(positions, f);
            // The fourth component is 1 for a position and 0 for a normal. Both attributes thus
            // take 16 bytes per vertex, the stride set in ParseFigureSource.
            AppendFloat(positions, 1.0f);
            float n[3] = {0.0f, 0.0f, 0.0f};
            n[a] = face.bHigh ? 1.0f : -1.0f;
            for (float f : n) AppendFloat(normals, f);
            AppendFloat(normals, 0.0f);
        }
    }
}

}  // namespace

bool ParseFigureSource(std::string_view text, SModelSource& source, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::string line;
    uint32_t uLine = 0;
    bool bStarted = false;
    std::string program;
    float afBounds[3] = {400.0f, 400.0f, 400.0f};
    std::map<std::string, int32_t> bones;
    std::vector<SBox> boxes;
    // Returns false so that a caller can write "return fail(...)". It captures uLine by reference
    // and so names the line being read at the time of the call.
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(uLine) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++uLine;
        // Without a "#", find gives npos and substr keeps the whole line. Blank and comment lines
        // are skipped only after uLine has counted them, so messages match the text.
        line = line.substr(0, line.find('#'));
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) words.push_back(word);
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (!bStarted) {
            if (key != "figure" || words.size() != 1) {
                error = "the source does not start with 'figure'";
                return false;
            }
            bStarted = true;
            continue;
        }
        // Does not check how many words there are; each caller has to test words.size() before it
        // asks for uCount values from uFrom on.
        auto floats = [&](size_t uFrom, float* pOut, size_t uCount) {
            for (size_t i = 0; i < uCount; ++i) {
                if (!ParseFloat(words[uFrom + i], pOut[i])) return fail("bad float '" + words[uFrom + i] + "'");
            }
            return true;
        };
        if (key == "program") {
            if (words.size() != 2) return fail("'program' takes 1 value");
            program = words[1];
        } else if (key == "bounds") {
            if (words.size() != 4) return fail("'bounds' takes 3 values");
            if (!floats(1, afBounds, 3)) return false;
        } else if (key == "bone") {
            if (words.size() != 6 && words.size() != 9) return fail("'bone' takes NAME PARENT X Y Z [RX RY RZ]");
            if (bones.count(words[1]) != 0) return fail("bone '" + words[1] + "' twice");
            // A parent must already be known, which keeps parents ahead of their children in
            // source.bones and rules out cycles. "-" marks a bone without a parent.
            if (words[2] != "-" && bones.count(words[2]) == 0) return fail("no bone '" + words[2] + "' before it");
            SModelNodeSource node;
            if (!floats(3, node.afTranslation, 3)) return false;
            if (words.size() == 9 && !floats(6, node.afRotation, 3)) return false;
            SModelBoneSource bone;
            bone.name = words[1];
            if (words[2] != "-") bone.parent = words[2];
            // Both indices are taken before the push, when the size equals the place the new
            // element will get. The map keeps the bone's index, which the box lines look up later.
            bone.iNode = static_cast<int32_t>(source.nodes.size());
            source.nodes.push_back(node);
            bones[bone.name] = static_cast<int32_t>(source.bones.size());
            source.bones.push_back(bone);
            source.bSkeleton = true;
        } else if (key == "box") {
            if (words.size() != 12) return fail("'box' takes BONE MATERIAL R G B X0 Y0 Z0 X1 Y1 Z1");
            const auto found = bones.find(words[1]);
            if (found == bones.end()) return fail("no bone '" + words[1] + "'");
            SBox box;
            box.iBone = found->second;
            box.material = words[2];
            if (!floats(3, box.afColour, 3) || !floats(6, box.afMin, 3) || !floats(9, box.afMax, 3)) return false;
            for (int a = 0; a < 3; ++a) {
                // Equal coordinates are refused too, so every box has some thickness on each axis.
                if (box.afMin[a] >= box.afMax[a]) return fail("a box's first corner is below its second on every axis");
            }
            boxes.push_back(box);
        } else {
            return fail("unknown word '" + key + "'");
        }
    }
    if (!bStarted) {
        error = "the source does not start with 'figure'";
        return false;
    }
    if (boxes.empty()) {
        error = "a figure needs a box";
        return false;
    }
    if (program.empty()) {
        error = "a figure needs its 'program'";
        return false;
    }
    // Six faces of four corners make 24 vertices per box; corners are not shared between faces
    // because each face has its own normal. The limit allows 2730 boxes (65520 vertices), while
    // 2731 would need 65544.
    const uint32_t uVertices = static_cast<uint32_t>(boxes.size() * 24);
    if (uVertices > 0xFFFF) {
        error = "too many boxes for 16-bit indices";
        return false;
    }
    // One buffer: the positions, then the normals. A vertex buffer binds one
    // declaration, so both attributes are streams of the same buffer; the
    // normals' stream starts after the positions and brings its own data.
    std::vector<uint8_t> positions;
    std::vector<uint8_t> normals;
    for (const SBox& box : boxes) AppendBox(box, positions, normals);
    SModelBufferSource buffer;
    buffer.data = positions;
    buffer.data.insert(buffer.data.end(), normals.begin(), normals.end());
    source.vertexBuffers.push_back(buffer);
    for (uint32_t a = 0; a < 2; ++a) {
        SModelAttributeSource attribute;
        attribute.iBuffer = 0;
        attribute.uId = a;
        // The normals start where the positions end: with one box, 24 vertices of 16 bytes put
        // them at offset 384.
        attribute.uOffset = a == 0 ? 0 : static_cast<uint32_t>(positions.size());
        attribute.uStride = 16;
        attribute.uFormat = 4u << 16 | kFloatType;
        attribute.uVertexCount = uVertices;
        if (a == 1) attribute.data = normals;
        source.attributes.push_back(attribute);
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const SBox& box = boxes[i];
        SModelBufferSource indices;
        // All boxes share one vertex buffer, so the indices of box i start at 24 * i. Face 1 of
        // box 1 has q = 24 + 4 = 28 and gives the triangles 28, 29, 30 and 30, 29, 31. Six indices
        // for each of six faces make the 36 of uIndexCount.
        const uint32_t uFirst = static_cast<uint32_t>(i * 24);
        for (uint32_t f = 0; f < 6; ++f) {
            const uint32_t q = uFirst + 4 * f;
            for (uint32_t v : {q, q + 1, q + 2, q + 2, q + 1, q + 3}) {
                indices.data.push_back(static_cast<uint8_t>(v));
                indices.data.push_back(static_cast<uint8_t>(v >> 8));
            }
        }
        source.indexBuffers.push_back(indices);
        SModelIndexStreamSource stream;
        stream.iBuffer = static_cast<int32_t>(i);
        stream.uIndexCount = 36;
        stream.uFormat = kTriangleList << 16 | kIndex16;
        source.indexStreams.push_back(stream);

        SModelMeshSource mesh;
        std::memcpy(mesh.afBoxSize, afBounds, sizeof(afBounds));
        mesh.streams = {0, 1};
        SModelPartSource part;
        part.iIndexStream = static_cast<int32_t>(i);
        part.uSkinning = 0;
        part.uMatrixCount = 1;
        // One matrix moves the whole part, so the vertices carry no bone indices or weights.
        part.bones = {static_cast<uint32_t>(box.iBone)};
        mesh.parts.push_back(part);
        source.meshes.push_back(mesh);

        SMaterialSource material;
        material.name = box.material;
        material.program = program;
        const float afColour[4] = {box.afColour[0], box.afColour[1], box.afColour[2], 1.0f};
        // params holds 32-bit words, so the colour is copied as raw float bits; an assignment
        // would convert the values to integers. The source gives no alpha, which is fixed at 1.
        std::memcpy(material.params[2].data(), afColour, sizeof(afColour));
        material.uFlags = kOpaquePass;
        material.auWords8[1] = kCullNone;
        material.auBytes176[kDepthTestByte] = 1;
        material.auBytes176[kDepthWriteByte] = 1;
        material.uWord188 = kDepthLess;
        source.materials.push_back(material);

        SModelDrawSource draw;
        draw.iMesh = static_cast<int32_t>(i);
        draw.iMaterial = static_cast<int32_t>(i);
        draw.uByte = kDrawLayer;
        source.draws.push_back(draw);
    }
    return true;
}

}  // namespace tools::render
