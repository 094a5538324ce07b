// Poses: capacity limits AddMatrix, copies and assignments carry the
// matrices and entries (in order, pointing into their own array), and the
// array only grows.
#include <gtest/gtest.h>

#include "graphics/animation/SkeletalAnimPose.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using qvapi::anim::CSkeletalAnimPose;

namespace {

// Checks CSkeletalAnimPose with matrices that differ only in their x translation, so one whole
// number identifies each entry. Describe walks a pose through BeginIteration and Next and flattens
// it to a string, which lets a single comparison cover names, values, order and whose array the
// matrices lie in. The first test fills a pose to its limit; the second copies and assigns between
// poses of different capacities and then fills the targets.
CMatrix4x4 Moved(float x) {
    CMatrix4x4 m;
    m.SetTranslation(x, 0.0f, 0.0f);
    return m;
}

// Entry names and translations in iteration order, and that each points into the pose's own array.
std::string Describe(CSkeletalAnimPose& pose) {
    std::string out;
    CStrId name;
    const CMatrix4x4* pMatrix = nullptr;
    pose.BeginIteration();
    while (pose.Next(name, pMatrix)) {
        bool bOwn = false;
        for (uint32_t i = 0; i < pose.GetCapacity(); ++i) bOwn = bOwn || pMatrix == pose.GetMatrix(i);
        // Element 3 is the x translation that Moved sets, so Moved(2) prints as 2. A pointer that
        // matches no slot of this pose is printed as "Arm=2! " and fails the comparison.
        out += std::string(name.CStr()) + "=" + std::to_string(int(pMatrix->m_af[3])) + (bOwn ? " " : "! ");
    }
    return out;
}

TEST(PoseTest, AddMatrixStopsAtTheCapacity) {
    CSkeletalAnimPose pose(2);
    EXPECT_EQ(pose.GetMatrix(1)->m_af[0], 1.0f) << "made with identity matrices";
    EXPECT_TRUE(pose.AddMatrix(CStrId("Hip"), Moved(1)));
    EXPECT_TRUE(pose.AddMatrix(CStrId("Arm"), Moved(2)));
    EXPECT_FALSE(pose.AddMatrix(CStrId("Leg"), Moved(3)));
    EXPECT_EQ(pose.GetCount(), 2u);
    EXPECT_EQ(pose.Find(CStrId("Leg")), nullptr);
    ASSERT_NE(pose.Find(CStrId("Arm")), nullptr);
    EXPECT_EQ(pose.Find(CStrId("Arm"))->m_af[3], 2.0f);
    EXPECT_EQ(Describe(pose), "Hip=1 Arm=2 ");
    // With a capacity of 0 even the first entry is refused.
    EXPECT_FALSE(CSkeletalAnimPose(0).AddMatrix(CStrId("Hip"), Moved(1)));
}

TEST(PoseTest, CopiesAndAssignmentsKeepEntriesInOrderOverTheirOwnArray) {
    CSkeletalAnimPose small(4);
    small.AddMatrix(CStrId("Hip"), Moved(1));
    small.AddMatrix(CStrId("Arm"), Moved(2));
    CSkeletalAnimPose large(8);
    for (int i = 0; i < 5; ++i) large.AddMatrix(CStrId(("Bone" + std::to_string(i)).c_str()), Moved(float(10 + i)));

    const CSkeletalAnimPose copy(small);
    EXPECT_EQ(copy.GetCapacity(), 4u);
    EXPECT_EQ(copy.GetCount(), 2u);
    // Arm was added second, so it must lie in slot 1 of the copy's own array, not in that of
    // small.
    EXPECT_EQ(copy.Find(CStrId("Arm")), copy.GetMatrix(1));

    struct SCase {
        const char* szWhat;
        uint32_t uTo;
        bool bFromLarge;
        uint32_t uCapacity;
        std::string entries;
    } aCases[] = {
        {"8 into 4 grows", 4, true, 8, "Bone0=10 Bone1=11 Bone2=12 Bone3=13 Bone4=14 "},
        {"4 into 8 keeps the array", 8, false, 4, "Hip=1 Arm=2 "},
    };
    for (const SCase& c : aCases) {
        CSkeletalAnimPose target(c.uTo);
        // An entry from before the assignment; it must be gone afterwards.
        target.AddMatrix(CStrId("Old"), Moved(99));
        target.Assign(c.bFromLarge ? large : small);
        EXPECT_EQ(target.GetCapacity(), c.uCapacity) << c.szWhat;
        EXPECT_EQ(Describe(target), c.entries) << c.szWhat;
        EXPECT_EQ(target.Find(CStrId("Old")), nullptr) << c.szWhat;
        // Different addresses for the same bone show that the matrix was copied and is not shared
        // with the source.
        EXPECT_NE(target.Find(CStrId(c.bFromLarge ? "Bone4" : "Arm")),
                  (c.bFromLarge ? large : small).Find(CStrId(c.bFromLarge ? "Bone4" : "Arm")))
            << c.szWhat;
        // Full at the reported capacity, even over a larger array.
        while (target.GetCount() < target.GetCapacity()) target.AddMatrix(CStrId("More"), Moved(0));
        // In the second case the loop adds two entries to get from 2 to 4. It ends only because a
        // repeated name still takes a new slot.
        EXPECT_FALSE(target.AddMatrix(CStrId("Extra"), Moved(0))) << c.szWhat;
    }
    CSkeletalAnimPose self(2);
    self.AddMatrix(CStrId("Hip"), Moved(1));
    // Self-assignment must not drop the entries before they are read.
    self.Assign(self);
    EXPECT_EQ(Describe(self), "Hip=1 ");
}

}  // namespace
