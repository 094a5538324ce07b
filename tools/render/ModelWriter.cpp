// Writing model files.
#include "tools/render/ModelWriter.h"

namespace tools::render {

namespace {

// Root list heads, from the start of the file.
constexpr uint32_t kRootSize = 48;

// Lays out a model file in memory: elements become records appended through m_writer, and
// references between them are stored as file offsets. Build adds the elements others refer to by
// index first, keeps their offsets in list order, and lets Index turn a source index into such an
// offset, or into 0 for none. The twelve root words are filled in last, when the lists they point
// to exist, and only then are the bytes handed out. WriteModel uses one builder per file.
class CModelBuilder {
public:
    CModelBuilder(std::vector<uint8_t>& out, std::string& error) : m_out(out), m_error(error) {}

    // Runs once per builder and needs empty offsets: m_writer keeps all that was appended, and the
    // position in an offset list is the element's index. The order of the loops is a rule: buffers
    // before attributes and index streams, these before meshes; meshes, materials and groups
    // before draws; nodes before bones; materials before their animations. An element moved ahead
    // of its targets would find their list empty and fail.
    bool Build(const SModelSource& source, SModelOffsets& offsets) {
        for (const SModelBufferSource& buffer : source.vertexBuffers) offsets.vertexBuffers.push_back(Buffer(buffer));
        for (const SModelBufferSource& buffer : source.indexBuffers) offsets.indexBuffers.push_back(Buffer(buffer));
        for (const SModelAttributeSource& attribute : source.attributes) {
            uint32_t uBuffer = 0;
            if (!Index(attribute.iBuffer, offsets.vertexBuffers, "vertex buffer", uBuffer)) return false;
            // Records are addressed by offset, not by pointer, so the Data call below can grow the
            // file while this record is being filled. The word at 20 is not written and keeps what
            // Reserve left there.
            const uint32_t uAt = m_writer.Reserve(32);
            m_writer.PutWord(uAt, uBuffer);
            m_writer.PutWord(uAt + 4, attribute.uId);
            m_writer.PutWord(uAt + 8, attribute.uOffset);
            m_writer.PutWord(uAt + 12, attribute.uStride);
            m_writer.PutWord(uAt + 16, attribute.uFormat);
            m_writer.PutWord(uAt + 24, attribute.uVertexCount);
            m_writer.PutWord(uAt + 28, Data(attribute.data));
            offsets.attributes.push_back(uAt);
        }
        for (const SModelIndexStreamSource& stream : source.indexStreams) {
            uint32_t uBuffer = 0;
            if (!Index(stream.iBuffer, offsets.indexBuffers, "index buffer", uBuffer)) return false;
            // As with attributes, one word is skipped, here the one at 16.
            const uint32_t uAt = m_writer.Reserve(24);
            m_writer.PutWord(uAt, uBuffer);
            m_writer.PutWord(uAt + 4, stream.uIndexCount);
            m_writer.PutWord(uAt + 8, stream.uLockOffset);
            m_writer.PutWord(uAt + 12, stream.uFormat);
            m_writer.PutWord(uAt + 20, Data(stream.data));
            offsets.indexStreams.push_back(uAt);
        }
        for (const SModelMeshSource& mesh : source.meshes) {
            uint32_t uMesh = 0;
            if (!Mesh(mesh, offsets, uMesh)) return false;
            offsets.meshes.push_back(uMesh);
        }
        for (const SMaterialSource& material : source.materials) {
            offsets.materials.push_back(AddMaterialDefinition(m_writer, material));
        }
        // Groups, draws, value blocks and animations have no list in SModelOffsets, so their
        // offsets live only in this method.
        std::vector<uint32_t> groups;
        for (const SModelGroupSource& group : source.groups) {
            const uint32_t uAt = m_writer.Reserve(8);
            m_writer.PutWord(uAt, m_writer.AddText(group.name));
            m_writer.PutWord(uAt + 4, group.uVisible);
            groups.push_back(uAt);
        }
        std::vector<uint32_t> draws;
        for (const SModelDrawSource& draw : source.draws) {
            uint32_t uMesh = 0, uMaterial = 0, uGroup = 0;
            // A group of -1, the default, passes and is stored as reference 0; so would be a mesh
            // or material of -1.
            if (!Index(draw.iMesh, offsets.meshes, "mesh", uMesh) ||
                !Index(draw.iMaterial, offsets.materials, "material", uMaterial) ||
                !Index(draw.iGroup, groups, "mesh group", uGroup)) {
                return false;
            }
            const uint32_t uAt = m_writer.Reserve(20);
            m_writer.PutWord(uAt, uMesh);
            m_writer.PutWord(uAt + 4, uMaterial);
            m_writer.PutWord(uAt + 8, uGroup);
            m_writer.PutWord(uAt + 12, draw.uByte);
            m_writer.PutWord(uAt + 16, draw.uWord);
            draws.push_back(uAt);
        }
        for (const SModelNodeSource& node : source.nodes) {
            // Nine floats fill the first 36 of the 100 bytes; the other 64 are reserved but not
            // written.
            const uint32_t uAt = m_writer.Reserve(100);
            PutFloats(uAt, node.afTranslation, 3);
            PutFloats(uAt + 12, node.afRotation, 3);
            PutFloats(uAt + 24, node.afScale, 3);
            offsets.nodes.push_back(uAt);
        }
        // Stays 0 without bSkeleton, and any bones in the source are then left out. With the flag
        // set and no bones there is still a skeleton record for the root to point to.
        uint32_t uSkeleton = 0;
        if (source.bSkeleton) {
            std::vector<uint32_t> bones;
            for (const SModelBoneSource& bone : source.bones) {
                uint32_t uNode = 0;
                if (!Index(bone.iNode, offsets.nodes, "node", uNode)) return false;
                std::vector<uint32_t> data;
                for (const auto& values : bone.data) {
                    // One word and twelve floats: 4 + 12 * 4 = 52 bytes. The leading word is not
                    // written here, so the floats start at 4.
                    const uint32_t uData = m_writer.Reserve(52);
                    PutFloats(uData + 4, values.data(), 12);
                    data.push_back(uData);
                }
                const uint32_t uAt = m_writer.Reserve(20);
                m_writer.PutWord(uAt, uNode);
                m_writer.PutWord(uAt + 4, m_writer.AddText(bone.name));
                // The parent is stored as a text, not as the offset of a bone, and is not looked
                // up, so it may be listed after its child.
                m_writer.PutWord(uAt + 8, bone.parent.empty() ? 0 : m_writer.AddText(bone.parent));
                m_writer.PutWord(uAt + 12, bone.uSkinning);
                m_writer.PutWord(uAt + 16, m_writer.AddList(data));
                bones.push_back(uAt);
            }
            uSkeleton = m_writer.Reserve(4);
            m_writer.PutWord(uSkeleton, m_writer.AddList(bones));
        }
        std::vector<uint32_t> blocks;
        for (const SModelValueBlockSource& block : source.valueBlocks) {
            // The name reference is followed directly by the values, with no count: three values
            // make 4 + 4 * 3 = 16 bytes.
            const uint32_t uAt = m_writer.Reserve(4 + 4 * static_cast<uint32_t>(block.values.size()));
            m_writer.PutWord(uAt, m_writer.AddText(block.name));
            for (size_t i = 0; i < block.values.size(); ++i) {
                m_writer.PutWord(uAt + 4 + 4 * static_cast<uint32_t>(i), block.values[i]);
            }
            blocks.push_back(uAt);
        }
        std::vector<uint32_t> animations;
        for (const SModelMaterialAnimationSource& animation : source.materialAnimations) {
            uint32_t uAt = 0;
            if (!Animation(animation, offsets.materials, uAt)) return false;
            animations.push_back(uAt);
        }
        // The position in this array decides which root word a list gets, so the order is part of
        // the file format. A braced list is evaluated from left to right, which also fixes the
        // order in which the lists are appended.
        const uint32_t aHeads[12] = {m_writer.AddList(offsets.vertexBuffers),
                                     m_writer.AddList(offsets.indexBuffers),
                                     m_writer.AddList(offsets.attributes),
                                     m_writer.AddList(offsets.indexStreams),
                                     m_writer.AddList(offsets.meshes),
                                     m_writer.AddList(offsets.materials),
                                     m_writer.AddList(draws),
                                     m_writer.AddList(groups),
                                     m_writer.AddList(offsets.nodes),
                                     uSkeleton,
                                     m_writer.AddList(blocks),
                                     m_writer.AddList(animations)};
        // The twelve words go to offsets 8, 12 and so on up to 52.
        for (uint32_t i = 0; i < 12; ++i) m_writer.PutWord(8 + 4 * i, aHeads[i]);
        // The caller's buffer is replaced only here, so a failed build leaves it as it was.
        m_out = m_writer.GetBytes();
        return true;
    }

private:
    // Turns a source index into the offset stored at that position. -1 succeeds with 0, the value
    // for "no reference"; other negative numbers and indices past the end fail. With three meshes,
    // 2 is the last good index and 3 gives "no mesh 3". The sign is tested before the cast to
    // size_t, and uOut is left alone on failure.
    bool Index(int32_t i, const std::vector<uint32_t>& offsets, const char* szWhat, uint32_t& uOut) {
        if (i == -1) {
            uOut = 0;
            return true;
        }
        if (i < 0 || static_cast<size_t>(i) >= offsets.size()) {
            m_error = std::string("no ") + szWhat + " " + std::to_string(i);
            return false;
        }
        uOut = offsets[static_cast<size_t>(i)];
        return true;
    }
    // Has no case of its own for empty data: the rule that this gives reference 0 rests on what
    // AddBytes returns for a length of 0.
    uint32_t Data(const std::vector<uint8_t>& data) {
        return m_writer.AddBytes(data.data(), static_cast<uint32_t>(data.size()));
    }
    // The data goes in ahead of its 16-byte record. The record's first word is not written here.
    uint32_t Buffer(const SModelBufferSource& buffer) {
        const uint32_t uData = Data(buffer.data);
        const uint32_t uAt = m_writer.Reserve(16);
        m_writer.PutWord(uAt + 4, buffer.uFlags);
        // A size given in the source wins even if it differs from the data, so a buffer can state
        // 64 bytes and carry none. Only a negative iSize falls back to the data's length.
        m_writer.PutWord(uAt + 8, buffer.iSize >= 0 ? static_cast<uint32_t>(buffer.iSize)
                                                    : static_cast<uint32_t>(buffer.data.size()));
        m_writer.PutWord(uAt + 12, uData);
        return uAt;
    }
    void PutFloats(uint32_t uAt, const float* pValues, uint32_t uCount) {
        for (uint32_t i = 0; i < uCount; ++i) m_writer.PutFloat(uAt + 4 * i, pValues[i]);
    }
    // Resolves the attributes and index streams, so both offset lists have to be complete. uOut is
    // set only after all indices have passed.
    bool Mesh(const SModelMeshSource& mesh, const SModelOffsets& offsets, uint32_t& uOut) {
        std::vector<uint32_t> streams;
        for (int32_t iStream : mesh.streams) {
            uint32_t uAttribute = 0;
            if (!Index(iStream, offsets.attributes, "vertex attribute", uAttribute)) return false;
            streams.push_back(uAttribute);
        }
        std::vector<uint32_t> parts;
        for (const SModelPartSource& part : mesh.parts) {
            uint32_t uStream = 0;
            if (!Index(part.iIndexStream, offsets.indexStreams, "index stream", uStream)) return false;
            // A part does not point to its index stream directly but to a 4-byte cell that holds
            // the stream's offset. The cell exists even for stream -1 and then holds 0.
            const uint32_t uCell = m_writer.Reserve(4);
            m_writer.PutWord(uCell, uStream);
            uint32_t uBones = 0;
            // Without bones no table is reserved and the reference stays 0. The table carries no
            // length of its own; the matrix count in the entry comes from the source as given.
            if (!part.bones.empty()) {
                uBones = m_writer.Reserve(4 * static_cast<uint32_t>(part.bones.size()));
                for (size_t i = 0; i < part.bones.size(); ++i) {
                    m_writer.PutWord(uBones + 4 * static_cast<uint32_t>(i), part.bones[i]);
                }
            }
            const uint32_t uEntry = m_writer.Reserve(16);
            m_writer.PutWord(uEntry, uCell);
            m_writer.PutWord(uEntry + 4, part.uSkinning);
            m_writer.PutWord(uEntry + 8, part.uMatrixCount);
            m_writer.PutWord(uEntry + 12, uBones);
            parts.push_back(uEntry);
        }
        const uint32_t uStreams = m_writer.AddList(streams);
        const uint32_t uParts = m_writer.AddList(parts);
        // The matrix takes bytes 0 to 63, the box 64 to 75 and the vector 92 to 103, which ends
        // the record. The words at 76 and 84 are not written.
        uOut = m_writer.Reserve(104);
        PutFloats(uOut, mesh.matrix.data(), 16);
        PutFloats(uOut + 64, mesh.afBoxSize, 3);
        m_writer.PutWord(uOut + 80, uStreams);
        m_writer.PutWord(uOut + 88, uParts);
        PutFloats(uOut + 92, mesh.afVector, 3);
        return true;
    }
    bool Animation(const SModelMaterialAnimationSource& animation, const std::vector<uint32_t>& materials,
                   uint32_t& uOut) {
        uint32_t uMaterial = 0;
        if (!Index(animation.iMaterial, materials, "material", uMaterial)) return false;
        // Kinds other than 0 and 1 accept no curves at all; they are written with three references
        // of 0.
        const size_t uWanted = animation.uKind == 0 ? 5 : animation.uKind == 1 ? 4 : 0;
        // This check has to come before the code below, which reads curves at fixed positions up
        // to 4 and shifts uAbsentCurves by the curve's index.
        if (animation.curves.size() != uWanted) {
            m_error = "material animation '" + animation.name + "' needs " + std::to_string(uWanted) + " curves";
            return false;
        }
        std::vector<uint32_t> curves;
        for (size_t i = 0; i < animation.curves.size(); ++i) {
            // An absent curve becomes 0 and its placeholder is not written to the file, while the
            // positions of the others stay the same.
            curves.push_back((animation.uAbsentCurves >> i & 1u) != 0 ? 0 : m_writer.AddCurve(animation.curves[i]));
        }
        // Writes uCount curve references side by side and returns their offset, or 0 without
        // reserving anything if all of them are absent. In a set with at least one curve, the
        // absent ones are stored as 0.
        auto set = [&](size_t uFrom, size_t uCount) -> uint32_t {
            bool bAny = false;
            for (size_t i = 0; i < uCount; ++i) bAny = bAny || curves[uFrom + i] != 0;
            if (!bAny) return 0;
            const uint32_t uSet = m_writer.Reserve(4 * static_cast<uint32_t>(uCount));
            for (size_t i = 0; i < uCount; ++i)
                m_writer.PutWord(uSet + 4 * static_cast<uint32_t>(i), curves[uFrom + i]);
            return uSet;
        };
        uint32_t auRefs[3] = {};
        // Curves 0 and 1 form the first pair, 2 stands alone and 3 and 4 form the second pair. If
        // 0, 1 and 4 are absent, the references are 0, the offset of curve 2, and a set of 8 bytes
        // holding curve 3 and 0.
        if (animation.uKind == 0) {
            auRefs[0] = set(0, 2);
            auRefs[1] = curves[2];
            auRefs[2] = set(3, 2);
        } else if (animation.uKind == 1) {
            auRefs[0] = set(0, 4);
        }
        uOut = m_writer.Reserve(36);
        m_writer.PutWord(uOut, uMaterial);
        m_writer.PutWord(uOut + 4, m_writer.AddText(animation.name));
        m_writer.PutWord(uOut + 8, animation.uKind);
        m_writer.PutWord(uOut + 12, animation.uWrap);
        m_writer.PutFloat(uOut + 16, animation.fLength);
        // A negative slot keeps its two's complement bits: -1 is stored as 0xFFFFFFFF.
        m_writer.PutWord(uOut + 20, static_cast<uint32_t>(animation.iSlot));
        for (uint32_t i = 0; i < 3; ++i) m_writer.PutWord(uOut + 24 + 4 * i, auRefs[i]);
        return true;
    }

    // Holds the whole file while it is being built; what a failed build appended is dropped
    // together with the builder.
    CRenderFileWriter m_writer{"QMDL", kRootSize};
    std::vector<uint8_t>& m_out;
    // Belongs to the caller, like m_out. It is written only on a failure and not cleared on
    // success, so the result of Build decides, not the text.
    std::string& m_error;
};

}  // namespace

// The offsets are gathered in a local object and moved out only on success, so pOffsets keeps its
// old content after a failure and is replaced, not extended, otherwise.
bool WriteModel(const SModelSource& source, std::vector<uint8_t>& out, std::string& error, SModelOffsets* pOffsets) {
    SModelOffsets offsets;
    CModelBuilder builder(out, error);
    if (!builder.Build(source, offsets)) return false;
    if (pOffsets != nullptr) *pOffsets = std::move(offsets);
    return true;
}

}  // namespace tools::render
