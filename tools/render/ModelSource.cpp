// Reading model sources.
#include "tools/render/ModelSource.h"

#include "tools/render/AnimationSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tools::render {

namespace {

// Turns the text form of a model into an SModelSource, one line at a time. ParseModelSource cuts
// each line into words and hands them to a CLineReader, which checks how many values there are,
// converts them and, on a failure, puts a message with the line number into the caller's error
// string. Some words append a new element to its list in the source, others fill the last element
// added, so the order of lines matters. References between elements stay plain indices here;
// WriteModel resolves them.
class CLineReader {
public:
    // words must hold at least the key: Key reads m_words[0] and Values subtracts one, which would
    // wrap around on an empty list. The error string is kept by reference and has to outlive the
    // reader.
    CLineReader(std::vector<std::string> words, uint32_t uLine, std::string& error)
        : m_words(std::move(words)), m_uLine(uLine), m_error(error) {}
    const std::string& Key() const { return m_words[0]; }
    size_t Values() const { return m_words.size() - 1; }
    // The result is false by design, so a failure can end a check in one expression, as in 'return
    // r.Fail(...)' or 'ok || Fail(...)'.
    bool Fail(const std::string& message) {
        m_error = "line " + std::to_string(m_uLine) + ": " + message;
        return false;
    }
    // Goes before the value readers in an && chain: they index m_words unchecked, and a failed
    // count stops the chain before a missing word is read. With two different limits the message
    // names only the lower one, so 'draw' with one value reports "takes 2 or more values".
    bool Count(size_t uMin, size_t uMax) {
        return (Values() >= uMin && Values() <= uMax) ||
               Fail("'" + Key() + "' takes " + std::to_string(uMin) + (uMax != uMin ? " or more" : "") +
                    (uMin == 1 && uMax == 1 ? " value" : " values"));
    }
    // Value i is word i, counted from 1 because word 0 is the key. Only a leading 0x selects base
    // 16, so 010 reads as ten and -0x10 is refused at the x. The whole word has to be used up, and
    // out keeps its old value on failure.
    bool Int(size_t i, int64_t iMin, int64_t iMax, int64_t& out) {
        const std::string& word = m_words[i];
        // strtoll sets errno on overflow but does not clear it on success, so an older error would
        // make a good number fail.
        errno = 0;
        char* pEnd = nullptr;
        const long long value = std::strtoll(word.c_str(), &pEnd, word.rfind("0x", 0) == 0 ? 16 : 10);
        if (errno != 0 || pEnd == word.c_str() || *pEnd != 0 || value < iMin || value > iMax) {
            return Fail("bad number '" + word + "'");
        }
        out = value;
        return true;
    }
    // The range has to fit T, since the cast would silently drop high bits; byte fields therefore
    // pass 0 to 255. The default range refuses negative numbers.
    template <class T>
    bool Get(size_t i, T& out, int64_t iMin = 0, int64_t iMax = 0xFFFFFFFFll) {
        int64_t value = 0;
        if (!Int(i, iMin, iMax, value)) return false;
        out = static_cast<T>(value);
        return true;
    }
    // Lets -1 through as "none". Whether the index names an element is checked only when the file
    // is written, so a line may refer to an element that is defined further down.
    bool Index(size_t i, int32_t& out) { return Get(i, out, -1, INT32_MAX); }
    // Unlike Int, this writes out even when the word is refused, so the result has to be checked
    // before the value is used. A number beyond the range of float, such as 1e39, sets errno and
    // fails.
    bool Float(size_t i, float& out) {
        const std::string& word = m_words[i];
        errno = 0;
        char* pEnd = nullptr;
        out = std::strtof(word.c_str(), &pEnd);
        return (errno == 0 && pEnd != word.c_str() && *pEnd == 0) || Fail("bad float '" + word + "'");
    }
    bool Floats(size_t uFrom, float* pOut, size_t uCount) {
        for (size_t i = 0; i < uCount; ++i) {
            if (!Float(uFrom + i, pOut[i])) return false;
        }
        return true;
    }
    const std::string& Text(size_t i) const { return m_words[i]; }
    const std::vector<std::string>& Words() const { return m_words; }

private:
    std::vector<std::string> m_words;
    uint32_t m_uLine;
    std::string& m_error;
};

// Stores the lowest byte first whatever the host's byte order: 1.0f has the bits 0x3F800000 and
// becomes 00 00 80 3F. uBytes may be at most 4, because shifting a 32-bit value by 32 or more is
// undefined.
void AppendWord(std::vector<uint8_t>& out, uint32_t u, uint32_t uBytes) {
    for (uint32_t i = 0; i < uBytes; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

// Appends to source without clearing it, so elements already there shift the indices of the new
// ones. Reading stops at the first bad line; source then still holds what was added up to that
// point.
bool ParseModelSource(std::string_view text, SModelSource& source, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::string line;
    uint32_t uLine = 0;
    bool bStarted = false;
    // The last buffer of either kind. A push can move a vector's elements, so the pointer is set
    // again after each one. Other elements leave it alone: 'floats' after a 'mesh' line still
    // reaches the last buffer.
    SModelBufferSource* pBuffer = nullptr;
    while (std::getline(lines, line)) {
        ++uLine;
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) words.push_back(word);
        if (words.empty()) continue;
        // words is moved from here; key refers to the reader's own copy and is valid until the end
        // of this pass.
        CLineReader r(std::move(words), uLine, error);
        const std::string& key = r.Key();
        if (!bStarted) {
            if (key != "model" || r.Values() != 0) {
                error = "the source does not start with 'model'";
                return false;
            }
            bStarted = true;
            continue;
        }
        // Fetched anew for each line, since adding a mesh can move the earlier ones.
        SModelMeshSource* pMesh = source.meshes.empty() ? nullptr : &source.meshes.back();
        bool bOk = true;
        if (key == "vbuffer" || key == "ibuffer") {
            auto& buffers = key == "vbuffer" ? source.vertexBuffers : source.indexBuffers;
            SModelBufferSource buffer;
            // Without a size, iSize stays -1 and the writer takes the length of the data.
            bOk = r.Count(1, 2) && r.Get(1, buffer.uFlags) && (r.Values() < 2 || r.Get(2, buffer.iSize));
            buffers.push_back(buffer);
            pBuffer = &buffers.back();
        } else if (key == "floats" || key == "shorts") {
            if (pBuffer == nullptr) return r.Fail("'" + key + "' before any buffer");
            for (size_t i = 1; bOk && i <= r.Values(); ++i) {
                if (key == "floats") {
                    float f = 0.0f;
                    uint32_t u = 0;
                    bOk = r.Float(i, f);
                    std::memcpy(&u, &f, 4);
                    AppendWord(pBuffer->data, u, 4);
                } else {
                    uint32_t u = 0;
                    bOk = r.Get(i, u, 0, 0xFFFF);
                    AppendWord(pBuffer->data, u, 2);
                }
            }
        } else if (key == "attribute") {
            SModelAttributeSource a;
            uint32_t uCount = 0, uType = 0;
            bOk = r.Count(7, 7) && r.Index(1, a.iBuffer) && r.Get(2, a.uId) && r.Get(3, a.uOffset) &&
                  r.Get(4, a.uStride) && r.Get(5, uCount, 0, 0xFFFF) && r.Get(6, uType, 0, 0xFFFF) &&
                  r.Get(7, a.uVertexCount);
            // Both halves were limited to 16 bits above, so neither can spill into the other:
            // count 3 and type 5 give 0x00030005.
            a.uFormat = uCount << 16 | uType;
            source.attributes.push_back(a);
        } else if (key == "indices") {
            SModelIndexStreamSource s;
            uint32_t uKind = 0, uWidth = 0;
            bOk = r.Count(5, 5) && r.Index(1, s.iBuffer) && r.Get(2, s.uIndexCount) && r.Get(3, s.uLockOffset) &&
                  r.Get(4, uKind, 0, 0xFFFF) && r.Get(5, uWidth, 0, 0xFFFF);
            s.uFormat = uKind << 16 | uWidth;
            source.indexStreams.push_back(s);
        } else if (key == "mesh") {
            bOk = r.Count(0, 0);
            source.meshes.emplace_back();
        } else if (key == "translate" || key == "box" || key == "vector" || key == "stream" || key == "part") {
            if (pMesh == nullptr) return r.Fail("'" + key + "' before any 'mesh'");
            if (key == "translate") {
                // Elements 3, 7 and 11 are the last column of a matrix stored row by row; the rest
                // keeps its identity default.
                bOk = r.Count(3, 3) && r.Float(1, pMesh->matrix[3]) && r.Float(2, pMesh->matrix[7]) &&
                      r.Float(3, pMesh->matrix[11]);
            } else if (key == "box" || key == "vector") {
                bOk = r.Count(3, 3) && r.Floats(1, key == "box" ? pMesh->afBoxSize : pMesh->afVector, 3);
            } else if (key == "stream") {
                int32_t i = 0;
                bOk = r.Count(1, 1) && r.Index(1, i);
                pMesh->streams.push_back(i);
            } else {
                SModelPartSource part;
                // Three fixed values leave room for up to 997 bone numbers. The matrix count is
                // stored as given and is not derived from them.
                bOk = r.Count(3, 1000) && r.Index(1, part.iIndexStream) && r.Get(2, part.uSkinning) &&
                      r.Get(3, part.uMatrixCount);
                for (size_t i = 4; bOk && i <= r.Values(); ++i) {
                    uint32_t u = 0;
                    bOk = r.Get(i, u);
                    part.bones.push_back(u);
                }
                pMesh->parts.push_back(part);
            }
        } else if (key == "material") {
            SMaterialSource material;
            bOk = r.Count(1, 2);
            // Text does not check its index, so the name is read only once the count is known to
            // be right.
            if (bOk) material.name = r.Text(1);
            if (bOk && r.Values() == 2) material.program = r.Text(2);
            source.materials.push_back(material);
        } else if (key == "flags" || key == "cull") {
            if (source.materials.empty()) return r.Fail("'" + key + "' before any 'material'");
            SMaterialSource& material = source.materials.back();
            bOk = r.Count(1, 1) && r.Get(1, key == "flags" ? material.uFlags : material.auWords8[1]);
        } else if (key == "switch" || key == "colour") {
            if (source.materials.empty()) return r.Fail("'" + key + "' before any 'material'");
            SMaterialSource& material = source.materials.back();
            if (key == "switch") {
                bOk = r.Count(1, 1);
                if (bOk) material.switchName = r.Text(1);
            } else {
                float afColour[4] = {};
                bOk = r.Count(4, 4) && r.Floats(1, afColour, 4);
                // params holds raw words, so the bits of the floats are copied, not converted: 1.0
                // is stored as 0x3F800000.
                if (bOk) std::memcpy(material.params[2].data(), afColour, sizeof(afColour));
            }
        } else if (key == "group") {
            SModelGroupSource group;
            bOk = r.Count(2, 2) && r.Get(2, group.uVisible, 0, 255);
            group.name = r.Text(1);
            source.groups.push_back(group);
        } else if (key == "draw") {
            SModelDrawSource draw;
            // Missing trailing values keep the defaults of SModelDrawSource: group -1 (none) and
            // layer 0.
            bOk = r.Count(2, 4) && r.Index(1, draw.iMesh) && r.Index(2, draw.iMaterial) &&
                  (r.Values() < 3 || r.Index(3, draw.iGroup)) && (r.Values() < 4 || r.Get(4, draw.uByte, 0, 255));
            source.draws.push_back(draw);
        } else if (key == "node") {
            SModelNodeSource node;
            bOk = r.Count(9, 9) && r.Floats(1, node.afTranslation, 3) && r.Floats(4, node.afRotation, 3) &&
                  r.Floats(7, node.afScale, 3);
            source.nodes.push_back(node);
        } else if (key == "bone") {
            SModelBoneSource bone;
            bOk = r.Count(4, 4) && r.Index(3, bone.iNode) && r.Get(4, bone.uSkinning, 0, 255);
            bone.name = r.Text(1);
            if (r.Text(2) != "-") bone.parent = r.Text(2);
            source.bones.push_back(bone);
            // A bone implies the skeleton; without the flag the writer would skip the bones.
            source.bSkeleton = true;
        } else if (key == "skeleton") {
            bOk = r.Count(0, 0);
            source.bSkeleton = true;
        } else if (key == "bonedata") {
            if (source.bones.empty()) return r.Fail("'bonedata' before any 'bone'");
            std::array<float, 12> values{};
            bOk = r.Count(12, 12) && r.Floats(1, values.data(), 12);
            source.bones.back().data.push_back(values);
        } else if (key == "matanim") {
            SModelMaterialAnimationSource animation;
            // The slot passes its own range because it is signed and the default one starts at 0.
            bOk = r.Count(6, 6) && r.Index(1, animation.iMaterial) && r.Get(3, animation.uKind) &&
                  r.Get(4, animation.uWrap) && r.Float(5, animation.fLength) &&
                  r.Get(6, animation.iSlot, INT32_MIN, INT32_MAX);
            animation.name = r.Text(2);
            source.materialAnimations.push_back(animation);
        } else if (key == "curve") {
            if (source.materialAnimations.empty()) return r.Fail("'curve' before any 'matanim'");
            SModelMaterialAnimationSource& animation = source.materialAnimations.back();
            SCurveSource curve;
            std::string message;
            if (r.Values() == 1 && r.Text(1) == "none") {
                // An absent curve sets its bit and still pushes an empty curve below, so later
                // curves keep their positions: 'none' as the third curve sets bit 2, value 4. The
                // size test keeps the shift below 32.
                if (animation.curves.size() < 32) animation.uAbsentCurves |= 1u << animation.curves.size();
            } else if (!ParseCurveWords(r.Words(), 1, curve, message)) {
                // Passed through Fail so that the message gets its line number.
                return r.Fail(message);
            }
            animation.curves.push_back(curve);
        } else if (key == "values") {
            SModelValueBlockSource block;
            bOk = r.Count(1, 100000);
            block.name = r.Text(1);
            for (size_t i = 2; bOk && i <= r.Values(); ++i) {
                uint32_t u = 0;
                bOk = r.Get(i, u);
                block.values.push_back(u);
            }
            source.valueBlocks.push_back(block);
        } else {
            bOk = r.Fail("unknown word '" + key + "'");
        }
        // The check that failed has already filled in error.
        if (!bOk) return false;
    }
    // Reached when the text is empty or holds nothing but blank lines and comments.
    if (!bStarted) {
        error = "the source does not start with 'model'";
        return false;
    }
    return true;
}

}  // namespace tools::render
