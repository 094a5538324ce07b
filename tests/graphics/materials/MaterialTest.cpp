// Materials built from definitions in an image: the checking walk, the values
// read, private block copies, and the custom-material overlay.
#include "graphics/materials/Material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/materials/CustomMaterial.h"

using namespace qvapi;
namespace L = qvapi::MaterialLayout;

namespace {

// An image with one material definition at offset 8 and room for what it references.
struct SImage {
    // Eight zero bytes come before the definition, because offset 0 is refused as a definition.
    // Zeroed fields count as absent: a name reads as an empty string and a slot has no mapping.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8 + L::kSize, 0);
    // Must stay equal to the 8 in the initial size of bytes, or the field helpers write beside the
    // definition.
    static constexpr uint32_t kDef = 8;

    // Takes an offset from the start of the image. Copying with memcpy matters because offsets
    // need not be aligned: "Skin" takes five bytes, so what is added after it starts at an odd
    // address. The offset is not checked, so four bytes must exist there.
    void Put32(uint32_t uOffset, uint32_t u) { std::memcpy(&bytes[uOffset], &u, 4); }
    void PutFloat(uint32_t uOffset, float f) { std::memcpy(&bytes[uOffset], &f, 4); }
    // Takes an offset within the definition and adds kDef, unlike Put32. References stored this
    // way are still offsets from the start of the image.
    void Def32(uint32_t uField, uint32_t u) { Put32(kDef + uField, u); }
    void DefFloat(uint32_t uField, float f) { PutFloat(kDef + uField, f); }
    void DefByte(uint32_t uField, uint8_t u) { bytes[kDef + uField] = u; }
    // Appends zeroed bytes and returns where they start. The resize may move the vector's memory,
    // so offsets stay good but pointers from bytes.data() do not; the image must be complete
    // before RebaseDefinition is given its address.
    uint32_t Add(uint32_t uBytes) {
        const uint32_t u = uint32_t(bytes.size());
        bytes.resize(bytes.size() + uBytes, 0);
        return u;
    }
    // One byte more than the text is added and left at zero as the terminator: "Skin" copies four
    // bytes into five.
    uint32_t AddText(const std::string& text) {
        const uint32_t u = Add(uint32_t(text.size() + 1));
        std::memcpy(&bytes[u], text.c_str(), text.size());
        return u;
    }
    uint32_t Size() const { return uint32_t(bytes.size()); }
};

// Fills the fields with values that mostly differ from one another, many of them the field's own
// offset, such as 172 at kWord172. A getter that reads a neighbouring field then returns a number
// the tests notice.
SImage FullImage() {
    SImage image;
    image.Def32(L::kName, image.AddText("Skin"));
    image.Def32(L::kProgramName, image.AddText("RoomA/basic"));
    image.Def32(L::kWord8, 8);
    image.Def32(L::kWord12, 12);
    for (uint32_t i = 0; i < 3; ++i) image.DefFloat(L::kBlockA + 4 * i, 1.0f + float(i));
    image.DefFloat(L::kBlockE, 5.5f);
    image.Def32(L::kTextureNames[0], image.AddText("RoomA/wall"));
    // Slot 0 alone gets a mapping record. The other slots keep offset 0, which the tests expect to
    // bind as null.
    image.Def32(L::kTextureSlots[0], image.Add(L::kMappingSize));
    image.Def32(L::kWord172, 172);
    // Bytes 176, 177, 178 and 180 hold their offset less 100, so 176 reads back as 76. Byte 179 is
    // 1, the value the overlay tests vary.
    image.DefByte(L::kByte176, 176 - 100);
    image.DefByte(L::kByte177, 177 - 100);
    image.DefByte(L::kByte178, 178 - 100);
    image.DefByte(L::kByte179, 1);
    image.DefByte(L::kByte180, 180 - 100);
    image.Def32(L::kWord184, 184);
    image.Def32(L::kWord188, 7);
    image.DefFloat(L::kFloat192, 0.192f);
    image.Def32(L::kFlags, 0x196);
    image.Def32(L::kWord200, 200);
    image.Def32(L::kWord228, 228);
    for (uint32_t i = 0; i < 6; ++i) image.DefFloat(L::kFloats232 + 4 * i, float(i) * 0.5f);
    image.Def32(L::kWord260, 260);
    // Two shader parameters chained.
    const uint32_t uItemA = image.Add(L::kShaderParamSize), uItemB = image.Add(L::kShaderParamSize);
    // A node is two offsets: its item, then the next node. Node A refers to item A and node B;
    // node B refers to item B and keeps 0 as its next, which ends the chain.
    const uint32_t uNodeA = image.Add(8), uNodeB = image.Add(8);
    image.Put32(uNodeA, uItemA);
    image.Put32(uNodeA + 4, uNodeB);
    image.Put32(uNodeB, uItemB);
    image.Def32(L::kShaderParams, uNodeA);
    return image;
}

TEST(MaterialDefinitionTest, AWellFormedDefinitionBindsWithoutChangingTheImage) {
    SImage image = FullImage();
    // The copy is compared after binding to show that pointers are kept in the definition and the
    // offsets in the image are not overwritten.
    const std::vector<uint8_t> before = image.bytes;
    TMaterialDefinition definition;
    ASSERT_TRUE(CMaterial::RebaseDefinition(definition, image.bytes.data(), image.Size(), SImage::kDef));
    EXPECT_EQ(image.bytes, before);
    EXPECT_STREQ(definition.ReadText(L::kName), "Skin");
    // The field is 0, and an absent text reads as an empty string, not as null.
    EXPECT_STREQ(definition.ReadText(L::kTextureNames[1]), "");
    EXPECT_NE(definition.aSlots[0].pMapping, nullptr);
    EXPECT_EQ(definition.aSlots[1].pMapping, nullptr);
}

TEST(MaterialDefinitionTest, ReferencesOutsideTheImageAreRefused) {
    struct Case {
        const char* szWhat;
        void (*mend)(SImage&);
        uint32_t uOffset;
    };
    const Case cases[] = {
        {"definition past the end", [](SImage& i) { i.bytes.resize(SImage::kDef + L::kSize - 4); }, SImage::kDef},
        {"definition offset past the end", [](SImage&) {}, 0xFFFFFFF0u},
        {"offset 0", [](SImage&) {}, 0},
        {"name past the end", [](SImage& i) { i.Def32(L::kName, i.Size()); }, SImage::kDef},
        {"text without its end",
         [](SImage& i) {
             i.bytes.back() = 'x';
             i.Def32(L::kName, i.Size() - 1);
         },
         SImage::kDef},
        {"slot record cut", [](SImage& i) { i.Def32(L::kTextureSlots[2], i.Size() - 8); }, SImage::kDef},
        {"reference at 256", [](SImage& i) { i.Def32(L::kRef256, 0xFFFFFFF0u); }, SImage::kDef},
        {"chain node outside", [](SImage& i) { i.Def32(L::kShaderParams, i.Size() - 4); }, SImage::kDef},
        {"chain item outside",
         [](SImage& i) {
             // The new node ends the image, so Size() - 4 is its own second half. That leaves four
             // bytes for the item record, while the node itself is inside and its next offset is
             // 0, so the item is what fails.
             const uint32_t n = i.Add(8);
             i.Put32(n, i.Size() - 4);
             i.Def32(L::kShaderParams, n);
         },
         SImage::kDef},
        {"chain loop",
         [](SImage& i) {
             // Item and node both lie inside the image, so bounds checks alone would pass. The
             // node names itself as next, and a walk that did not detect this would never end.
             const uint32_t item = i.Add(16), n = i.Add(8);
             i.Put32(n, item);
             i.Put32(n + 4, n);
             i.Def32(L::kShaderParams, n);
         },
         SImage::kDef},
    };
    for (const Case& c : cases) {
        // A fresh image for each case keeps one edit from affecting the next. The edit runs before
        // data() and Size() are read, because it may resize the vector.
        SImage image = FullImage();
        c.mend(image);
        TMaterialDefinition definition;
        EXPECT_FALSE(CMaterial::RebaseDefinition(definition, image.bytes.data(), image.Size(), c.uOffset)) << c.szWhat;
        // A refused definition stays unbound even where the bad reference lies deep in the chain
        // and earlier fields were already accepted.
        EXPECT_EQ(definition.pImage, nullptr) << c.szWhat;
    }
}

TEST(MaterialTest, ValuesComeFromTheirFields) {
    SImage image = FullImage();
    TMaterialDefinition definition;
    ASSERT_TRUE(CMaterial::RebaseDefinition(definition, image.bytes.data(), image.Size(), SImage::kDef));
    CMaterial material(&definition);
    EXPECT_EQ(material.GetProgram(), nullptr);  // no program of that name
    EXPECT_EQ(material.GetWord8(), 8u);
    EXPECT_EQ(material.GetWord12(), 12u);
    EXPECT_FLOAT_EQ(material.GetBlock(CMaterial::BLOCK_A)[2], 3.0f);
    EXPECT_FLOAT_EQ(material.GetBlock(CMaterial::BLOCK_E)[0], 5.5f);
    // The block is returned as an address inside the image, 120 bytes into the definition, not as
    // a copy. The image must therefore outlive the material and must not be resized meanwhile.
    EXPECT_EQ(material.GetParameterBlock(4), image.bytes.data() + SImage::kDef + 120);
    EXPECT_EQ(material.GetTextureSlot(0), &definition.aSlots[0]);
    // Slot 1 has no mapping record, and the getter reports that as null where it could have
    // returned the address of the empty slot in the definition.
    EXPECT_EQ(material.GetTextureSlot(1), nullptr);
    EXPECT_EQ(material.GetWord172(), 172u);
    EXPECT_EQ(material.GetByte176(), 76u);
    EXPECT_EQ(material.GetByte177(), 77u);
    EXPECT_EQ(material.GetByte178(), 78u);
    EXPECT_EQ(material.GetByte179(), 1u);
    EXPECT_EQ(material.GetByte180(), 80u);
    EXPECT_EQ(material.GetWord184(), 184u);
    EXPECT_EQ(material.GetWord188(), 7u);
    EXPECT_FLOAT_EQ(material.GetFloat192(), 0.192f);
    EXPECT_EQ(material.GetFlags(), 0x196u);
    EXPECT_EQ(material.GetWord200(), 200u);
    EXPECT_EQ(material.GetWord228(), 228u);
    // The six floats were written as index times 0.5, so index 5 gives 2.5.
    EXPECT_FLOAT_EQ(material.GetFloats232()[5], 2.5f);
    EXPECT_EQ(material.GetWord260(), 260u);
    // The capacity is 50 although two parameters are chained, so it must not be taken for the
    // number of parameters present.
    EXPECT_EQ(material.GetShaderParams().GetCapacity(), 50u);
}

TEST(MaterialTest, InitFromDefinitionDropsPrivateBlockCopies) {
    SImage image = FullImage();
    TMaterialDefinition definition;
    ASSERT_TRUE(CMaterial::RebaseDefinition(definition, image.bytes.data(), image.Size(), SImage::kDef));
    CMaterial material(&definition);
    const float mine[3] = {9, 9, 9};
    ASSERT_TRUE(material.SetBlockCopy(CMaterial::BLOCK_A, mine));
    // A second block is copied so that the reset below is checked on more than one block.
    ASSERT_TRUE(material.SetBlockCopy(CMaterial::BLOCK_D, mine));
    EXPECT_FALSE(material.IsBlockFromDefinition(CMaterial::BLOCK_A));
    EXPECT_FLOAT_EQ(material.GetBlock(CMaterial::BLOCK_A)[0], 9.0f);
    material.InitFromDefinition();  // AddressSanitizer reports the copy if it leaked or was freed twice
    EXPECT_TRUE(material.IsBlockFromDefinition(CMaterial::BLOCK_A));
    EXPECT_TRUE(material.IsBlockFromDefinition(CMaterial::BLOCK_D));
    // Back to 1.0, the first value FullImage wrote for this block, which shows that the copy of
    // nines never reached the image.
    EXPECT_FLOAT_EQ(material.GetBlock(CMaterial::BLOCK_A)[0], 1.0f);
    ASSERT_TRUE(material.SetBlockCopy(CMaterial::BLOCK_B, mine));  // freed by the destructor
}

// A model of the given materials.
class CModelStub : public IMaterialModel {
public:
    // The pointers are borrowed; the materials belong to the test and must outlive their use
    // through the model.
    std::vector<CMaterial*> materials;
    uint32_t GetMaterialCount() const override { return uint32_t(materials.size()); }
    CMaterial* GetMaterial(uint32_t i) const override { return i < materials.size() ? materials[i] : nullptr; }
    // The stub does nothing of its own here. That a destroyed model leaves the custom material's
    // list, as a test below expects, is therefore the work of the base class.
    ~CModelStub() override = default;
};

// Keeps a material together with the image and definition it reads. Members are destroyed in
// reverse order, so the material goes before the definition and the definition before the image.
// The material keeps the address of definition, so an object must stay where it was built.
struct SMaterialOf {
    SImage image = FullImage();
    TMaterialDefinition definition;
    std::unique_ptr<CMaterial> material;
    explicit SMaterialOf(uint8_t uByte179, uint32_t uWord188 = 7) {
        // The two fields are changed before the definition is bound and the material built, so the
        // material starts out with these values.
        image.DefByte(L::kByte179, uByte179);
        image.Def32(L::kWord188, uWord188);
        EXPECT_TRUE(CMaterial::RebaseDefinition(definition, image.bytes.data(), image.Size(), SImage::kDef));
        material = std::make_unique<CMaterial>(&definition);
    }
};

TEST(CustomMaterialTest, AnOverlayWithByte179ChangesTheModelsMaterialsUntilRemoved) {
    // The covered materials start with different words, 7 and 9, so the checks after removal show
    // that each gets its own value back and not a shared one.
    SMaterialOf own(1), first(1, 7), second(1, 9);
    CModelStub model;
    model.materials = {first.material.get(), second.material.get()};
    CCustomMaterial custom;
    custom.SetMaterial(own.material.get());
    custom.AddModel(&model);
    EXPECT_EQ(custom.GetModelCount(), 1u);
    for (CMaterial* m : model.materials) {
        // The own material has 1 and 7 in these fields, yet the covered ones read 0 and 2. The
        // overlay sets fixed values and does not copy those of the own material.
        EXPECT_EQ(m->GetByte179(), 0u);
        EXPECT_EQ(m->GetWord188(), 2u);
    }
    custom.RemoveModel(&model);
    EXPECT_EQ(custom.GetModelCount(), 0u);
    EXPECT_EQ(first.material->GetByte179(), 1u);
    EXPECT_EQ(first.material->GetWord188(), 7u);
    EXPECT_EQ(second.material->GetWord188(), 9u);
}

TEST(CustomMaterialTest, WithoutByte179OrOwnMaterialNothingChanges) {
    SMaterialOf unset(0), covered(1, 7);
    CModelStub model;
    model.materials = {covered.material.get()};
    // The cast gives both list entries the type CMaterial*; a bare nullptr would keep the list's
    // type from being deduced.
    for (CMaterial* pOwn : {unset.material.get(), static_cast<CMaterial*>(nullptr)}) {
        CCustomMaterial custom;
        custom.SetMaterial(pOwn);
        custom.AddModel(&model);
        EXPECT_EQ(covered.material->GetByte179(), 1u);
        EXPECT_EQ(covered.material->GetWord188(), 7u);
        covered.material->SetWord188(5);  // removing must not restore either
        custom.RemoveModel(&model);
        EXPECT_EQ(covered.material->GetWord188(), 5u);
        // Puts the starting value back so that the second pass, with no own material, begins like
        // the first.
        covered.material->SetWord188(7);
        EXPECT_EQ(custom.GetModelCount(), 0u);
    }
}

TEST(CustomMaterialTest, DestroyedModelsAreNotKept) {
    SMaterialOf own(0);
    CCustomMaterial custom;
    custom.SetMaterial(own.material.get());
    CModelStub kept;
    auto gone = std::make_unique<CModelStub>();
    custom.AddModel(gone.get());
    custom.AddModel(&kept);
    custom.SetValue(0.75f);
    // The model is destroyed without RemoveModel. Its entry, which was the first, must vanish, so
    // the kept model moves from index 1 to index 0.
    gone.reset();
    EXPECT_EQ(custom.GetModelCount(), 1u);
    EXPECT_EQ(custom.GetModel(0), &kept);
    EXPECT_FLOAT_EQ(custom.GetValue(), 0.75f);
}

}  // namespace

namespace {

// Reads parameter block 2, which the tests below treat as colour 0, as floats. The result is the
// block's own address, so comparing it tells which storage the material draws from.
const float* ColourBlock(const CMaterial& material) {
    return reinterpret_cast<const float*>(material.GetParameterBlock(2));
}

}  // namespace

// The own material switched onto the record draws the definition's colour 0
// with the value as its alpha, and gets its own colour back on restore, on a
// new own material and not a second time.
TEST(CustomMaterialTest, TheRecordTakesTheColourAndTheValueUntilRestored) {
    SMaterialOf own(0), next(0);
    const float afColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (SMaterialOf* p : {&own, &next}) {
        // The colour is written after the material was built. This works because the block is read
        // from the image in place, and writing to existing bytes does not move the vector.
        for (uint32_t i = 0; i < 4; ++i) p->image.DefFloat(L::kParams[2] + 4 * i, afColour[i]);
    }
    CCustomMaterial custom;
    EXPECT_FALSE(custom.UseRecord()) << "no own material";
    custom.SetMaterial(own.material.get());
    ASSERT_TRUE(custom.UseRecord());
    EXPECT_TRUE(custom.IsRecordInUse());
    // Comparing addresses shows that the material draws from the record itself. That is why the
    // SetValue call below is seen through the material at once, changing alpha from 1 to 0.4.
    EXPECT_EQ(ColourBlock(*own.material), custom.GetRecord());
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(custom.GetRecord()[i], afColour[i]) << i;
    custom.SetValue(0.4f);
    EXPECT_FLOAT_EQ(ColourBlock(*own.material)[3], 0.4f);
    EXPECT_FALSE(custom.UseRecord()) << "already switched";

    // A new own material: the old one draws its own colour again.
    custom.SetMaterial(next.material.get());
    // SetMaterial restores the outgoing material by itself; no call to RestoreMaterial is needed
    // before the switch.
    EXPECT_TRUE(own.material->IsParameterBlockFromDefinition(2));
    EXPECT_FALSE(custom.IsRecordInUse());
    ASSERT_TRUE(custom.UseRecord());
    custom.RestoreMaterial();
    EXPECT_TRUE(next.material->IsParameterBlockFromDefinition(2));
    // Nothing is switched any more, so a second restore must leave the material as it is.
    custom.RestoreMaterial();
    EXPECT_TRUE(next.material->IsParameterBlockFromDefinition(2));

    // A material already drawing another colour is not switched, and a colour
    // set after the switch is left in place by the restore.
    const float afOther[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    next.material->SetParameterBlock(2, reinterpret_cast<const uint8_t*>(afOther));
    EXPECT_FALSE(custom.UseRecord());
    // The material keeps the pointer it was given and copies nothing, so afOther has to live as
    // long as it is in use.
    EXPECT_EQ(ColourBlock(*next.material), afOther);
    // Null puts the definition's own block back, and with that UseRecord is accepted again.
    next.material->SetParameterBlock(2, nullptr);
    ASSERT_TRUE(custom.UseRecord());
    next.material->SetParameterBlock(2, reinterpret_cast<const uint8_t*>(afOther));
    // Clearing the own material runs the restore. The block no longer points at the record, so the
    // restore must leave the other colour alone.
    custom.SetMaterial(nullptr);
    EXPECT_EQ(ColourBlock(*next.material), afOther);
}
