// Camera animations: QCAN files are checked and counted at load, one camera
// is built from its record, looks at its aim point (fixed or animated) from
// its animated position, rolls about its view axis and projects with its
// lens values; a file of two cameras stays unbuilt but names both. And the
// render side's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../animation/HeldRes.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/CameraAnimation.h"
#include "graphics/camera/CameraAnimationResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tools/render/CameraAnimationWriter.h"

using namespace qvapi;
using animtest::BuildFile;
using animtest::CHeldRes;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// Takes camera sources through the writer, the installed loader and SetResource into
// CCameraAnimation, whose Update computes position, aim point and lens values for a time. The
// resulting matrices are compared with ones made directly by SetLookAt and SetPerspective. Later
// tests cover degenerate views, files with more than one camera, and files that are overwritten,
// cut or flipped bit by bit. The last test needs neither file nor loader and checks the projection
// of CCamera.
const char* const kStill = R"(cameras
camera Overview
wrap 1
length 30
position 0 5 10
rotation 0.3 0.2 0.1       # only carries the position
scale 2 2 2
aim 1 2 3
lens 0 0.8 1.5 0.5 200
)";

// Allows a small tolerance, since the two matrices are computed along different paths and need not
// agree to the last bit.
void ExpectMatrix(const CMatrix4x4& actual, const CMatrix4x4& wanted, const char* szWhat) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m_af[i], wanted.m_af[i], 1e-5f) << szWhat << " element " << i;
}

// The expected view for an eye and an aim point, with y as the up direction. The line from eye to
// aim must not be parallel to y, as a look-at has no sideways axis then.
CMatrix4x4 LookAt(const CVector3D& eye, const CVector3D& aim) {
    CMatrix4x4 m;
    m.SetLookAt(eye, aim, CVector3D(0.0f, 1.0f, 0.0f));
    return m;
}

class CameraAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { res::InstallCameraAnimationResourceLoader(); }
    // Leaves an empty loader for this kind, so later tests do not depend on this fixture having
    // run.
    void TearDown() override { res::SetRenderResKindLoader(res::RRT_CAMERA, {}); }
};

TEST_F(CameraAnimationTest, ACameraWithoutCurvesLooksFromItsPositionAtItsAimPoint) {
    CHeldRes file(BuildFile(kStill));
    ASSERT_TRUE(file->Load());
    anim::CCameraAnimation camera;
    camera.SetResource(file.Get());
    ASSERT_TRUE(camera.IsBuilt());
    EXPECT_FALSE(camera.HasTransformSampler());
    EXPECT_FALSE(camera.HasAimCurves());
    EXPECT_EQ(camera.GetWrapMode(), 1u);
    EXPECT_FLOAT_EQ(camera.GetLength(), 30.0f);

    CMatrix4x4 projection;
    projection.SetPerspective(0.8f, 1.5f, 0.5f, 200.0f);
    // Without curves the time has no effect, not even 100, which lies past the length of 30.
    for (float fTime : {0.0f, 3.5f, 100.0f}) {
        camera.Update(fTime);
        // The eye is the record's position as written: its rotation and its scale of 2 must not
        // shift it.
        ExpectMatrix(camera.GetCameraMatrix(), LookAt(CVector3D(0, 5, 10), CVector3D(1, 2, 3)), "camera");
        ExpectMatrix(camera.GetProjectionMatrix(), projection, "projection");
        EXPECT_FLOAT_EQ(camera.GetPosition().y, 5.0f);
    }
    // The aim point lies straight ahead, on the view's -z axis.
    const CVector3D ahead = camera.GetCameraMatrix().TransformPoint(CVector3D(1, 2, 3));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    // Points in front of the camera have a negative z in view space.
    EXPECT_LT(ahead.z, 0.0f);
}

TEST_F(CameraAnimationTest, TranslationCurvesMoveTheCameraThatKeepsLookingAtTheFixedAimPoint) {
    CHeldRes file(BuildFile(R"(cameras
camera Dolly
position 0 0 10
aim 0 0 0
lens 0 1 1 1 100
curve translate.x 0 0   0 0   2 4      # x from 0 to 4 over two seconds
)"));
    ASSERT_TRUE(file->Load());
    anim::CCameraAnimation camera;
    camera.SetResource(file.Get());
    ASSERT_TRUE(camera.HasTransformSampler());
    for (float fTime : {0.0f, 1.0f, 2.0f}) {
        camera.Update(fTime);
        // The curve is linear, so x is 2 at one second. Comparing floats with == works because
        // fTime holds exactly the literals listed above.
        const float fX = fTime == 0.0f ? 0.0f : fTime == 1.0f ? 2.0f : 4.0f;
        EXPECT_NEAR(camera.GetPosition().x, fX, 1e-5f) << fTime;
        // A skeletal track differs here: its channels without curves give 0, while a camera falls
        // back to the position in its record.
        EXPECT_NEAR(camera.GetPosition().z, 10.0f, 1e-5f) << "untouched channels keep the record's value";
        ExpectMatrix(camera.GetCameraMatrix(), LookAt(CVector3D(fX, 0, 10), CVector3D(0, 0, 0)), "camera");
    }
}

TEST_F(CameraAnimationTest, AimAndLensCurvesDriveTheAimPointAndTheProjection) {
    CHeldRes file(BuildFile(R"(cameras
camera Pan
position 0 0 10
aim 0 0 0
lens 0 1 1 1 100
curve aim.y 0 0   0 0   1 3
curve fov 0 1   0 1   1 0.5
curve far 0 100 0 100 1 50
)"));
    ASSERT_TRUE(file->Load());
    anim::CCameraAnimation camera;
    camera.SetResource(file.Get());
    ASSERT_TRUE(camera.HasAimCurves());
    // Time 1 is the last key of all three curves, giving aim.y 3, field of view 0.5 and far 50.
    // Aspect and near have no curves and keep the record's 1, as the expected projection shows.
    camera.Update(1.0f);
    EXPECT_NEAR(camera.GetAimPoint().y, 3.0f, 1e-5f);
    EXPECT_NEAR(camera.GetFieldOfView(), 0.5f, 1e-6f);
    EXPECT_NEAR(camera.GetFar(), 50.0f, 1e-5f);
    ExpectMatrix(camera.GetCameraMatrix(), LookAt(CVector3D(0, 0, 10), CVector3D(0, 3, 0)), "camera");
    CMatrix4x4 projection;
    projection.SetPerspective(0.5f, 1.0f, 1.0f, 50.0f);
    ExpectMatrix(camera.GetProjectionMatrix(), projection, "projection");
}

TEST_F(CameraAnimationTest, RollTurnsTheImageAboutTheViewAxis) {
    // A quarter turn of roll carries the point from the right of the image to its top, from (1, 0,
    // 0) to (0, 1, 0).
    struct SCase {
        float fRoll;
        CVector3D wanted;  // the view-space image of the point one unit to the right
    } aCases[] = {{0.0f, CVector3D(1, 0, 0)}, {1.5707964f, CVector3D(0, 1, 0)}};
    for (const SCase& c : aCases) {
        tools::render::SCameraAnimationSource source;
        source.cameras.resize(1);
        source.cameras[0].name = "Tilt";
        source.cameras[0].afAim[2] = -10.0f;  // from the origin down -z
        source.cameras[0].fRoll = c.fRoll;
        CHeldRes file(tools::render::WriteCameraAnimation(source));
        ASSERT_TRUE(file->Load());
        anim::CCameraAnimation camera;
        camera.SetResource(file.Get());
        camera.Update(0.0f);
        const CVector3D image = camera.GetCameraMatrix().TransformPoint(CVector3D(1, 0, 0));
        EXPECT_NEAR(image.x, c.wanted.x, 1e-5f) << c.fRoll;
        EXPECT_NEAR(image.y, c.wanted.y, 1e-5f) << c.fRoll;
        // The aim point stays straight ahead whatever the roll.
        const CVector3D ahead = camera.GetCameraMatrix().TransformPoint(CVector3D(0, 0, -10));
        EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
        EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    }
}

TEST_F(CameraAnimationTest, LookingFromTheAimPointOrWithFlatLensValuesKeepsTheLastMatrices) {
    // The camera passes through its aim point at t = 1 while the aspect falls to 0.
    CHeldRes file(BuildFile(R"(cameras
camera Through
position 0 0 10
aim 0 0 0
lens 0 1 1 1 100
curve translate.z 0 10   0 10   1 0
curve aspect 0 1   0 1   1 0
)"));
    ASSERT_TRUE(file->Load());
    anim::CCameraAnimation camera;
    camera.SetResource(file.Get());
    camera.Update(0.0f);
    // Kept as copies, because the next Update may write to the camera's own matrices.
    const CMatrix4x4 view = camera.GetCameraMatrix();
    const CMatrix4x4 projection = camera.GetProjectionMatrix();
    // Now the eye lies on the aim point, which leaves no view direction, and the perspective would
    // divide by an aspect of 0.
    camera.Update(1.0f);
    // Position and aspect do follow their curves to 0; only the two matrices stay as they were.
    EXPECT_NEAR(camera.GetPosition().z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isfinite(camera.GetCameraMatrix().m_af[i]));
        EXPECT_TRUE(std::isfinite(camera.GetProjectionMatrix().m_af[i]));
    }
    ExpectMatrix(camera.GetCameraMatrix(), view, "camera");
    ExpectMatrix(camera.GetProjectionMatrix(), projection, "projection");
}

TEST_F(CameraAnimationTest, AFileOfTwoCamerasStaysUnbuiltAndNamesBoth) {
    // The raw string ends in a line break, so the second camera starts on a line of its own.
    CHeldRes file(BuildFile(std::string(kStill) + "camera Closeup\naim 0 0 -1\n"));
    ASSERT_TRUE(file->Load());
    const res::CCameraAnimationResource* pRecord = res::GetCameraAnimationResource(file.Get());
    ASSERT_NE(pRecord, nullptr);
    // Two cameras do not make the file bad: it loads and is counted, and only the automatic build
    // is held back.
    EXPECT_EQ(pRecord->uCameraCount, 2u);

    anim::CCameraAnimation camera;
    camera.SetResource(file.Get());
    EXPECT_FALSE(camera.IsBuilt());
    // Update on an unbuilt camera does nothing visible: both matrices stay identity and the lens
    // values 0.
    camera.Update(1.0f);
    ExpectMatrix(camera.GetCameraMatrix(), CMatrix4x4(), "unbuilt camera");
    ExpectMatrix(camera.GetProjectionMatrix(), CMatrix4x4(), "unbuilt projection");
    EXPECT_EQ(camera.GetFieldOfView(), 0.0f);

    base::global::CStrId name;
    ASSERT_TRUE(res::GetCameraName(*pRecord, 0, name));
    EXPECT_STREQ(name.CStr(), "Overview");
    ASSERT_TRUE(res::GetCameraName(*pRecord, 1, name));
    EXPECT_STREQ(name.CStr(), "Closeup");
    EXPECT_FALSE(res::GetCameraName(*pRecord, 2, name));
    // A failed lookup leaves the name untouched, so it still holds the one from index 1.
    EXPECT_STREQ(name.CStr(), "Closeup");

    // The i-th camera can still be built by hand, once.
    anim::CCameraAnimation second;
    EXPECT_TRUE(second.Build(*pRecord, 1));
    // Index 0 is valid; this is refused because the object has already been built.
    EXPECT_FALSE(second.Build(*pRecord, 0));
    // Read without an Update, so Build itself sets the aim point. The refused second call did not
    // change it either, as camera 0 would give 3.
    EXPECT_FLOAT_EQ(second.GetAimPoint().z, -1.0f);
    // A fresh object, so here the index alone, one past the last camera, causes the refusal.
    EXPECT_FALSE(anim::CCameraAnimation().Build(*pRecord, 2));
}

TEST_F(CameraAnimationTest, DamagedFilesAreRefused) {
    tools::render::SCameraAnimationSource source;
    source.cameras.resize(1);
    source.cameras[0].name = "Broken";
    // Gives the file a transform record, so that the reference to it can be damaged below.
    source.cameras[0].bTransform = true;
    source.cameras[0].transform[0].bPresent = true;
    source.cameras[0].transform[0].curves[1] = tools::render::SCurveSource{0, 0, 0.0f, {{0, 0}, {1, 1}}};
    const std::vector<uint8_t> good = tools::render::WriteCameraAnimation(source);
    {
        CHeldRes file(good);
        EXPECT_TRUE(file->Load());
    }
    // Each case damages one reference of the record (the element of the list's first node).
    uint32_t uNode = 0, uRecord = 0;
    // Byte 8 holds the offset of the first list node, and the node's first word is the offset of
    // its camera record.
    std::memcpy(&uNode, &good[8], 4);
    std::memcpy(&uRecord, &good[uNode], 4);
    // The writer puts the node directly behind the record. If that layout changes, the test stops
    // here instead of damaging the wrong bytes.
    ASSERT_EQ(uRecord + tools::render::kCameraRecordBytes, uNode);
    struct SCase {
        const char* szWhat;
        uint32_t uAt;
        uint32_t uValue;
    } aCases[] = {
        {"aim point 0", uRecord + 48, 0},
        {"aim point past the end", uRecord + 48, static_cast<uint32_t>(good.size()) - 8},
        {"name outside", uRecord + 0, 0x7FFFFFF0u},
        {"transform record outside", uRecord + 72, static_cast<uint32_t>(good.size())},
        {"roll curve outside", uRecord + 80, static_cast<uint32_t>(good.size()) - 4},
        {"list node outside", 8, 0xFFFFFFF0u},
    };
    // Size - 8 leaves too little room for the three floats of an aim point, and size - 4 leaves
    // only four bytes for a curve. 0xFFFFFFF0 also tests the bounds arithmetic: adding 16 to it in
    // 32 bits wraps round to 0.
    for (const SCase& c : aCases) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[c.uAt], &c.uValue, 4);
        CHeldRes file(bytes);
        EXPECT_FALSE(file->Load()) << c.szWhat;
        // After a refusal the resource must not expose a record that callers could use.
        EXPECT_EQ(file->GetRecord(), nullptr) << c.szWhat;
    }
    // Truncated anywhere: refused or (cut after the whole list) still whole, never read past.
    for (size_t uSize = 0; uSize < good.size(); ++uSize) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(uSize));
        CHeldRes file(cut);
        EXPECT_FALSE(file->Load()) << uSize;
    }
}

TEST_F(CameraAnimationTest, EveryBitFlipLoadsWholeOrIsRefusedAndNeverReadsOutside) {
    // The three curves have keys of three, two and four numbers, so the flips reach each of these
    // key layouts.
    const std::vector<uint8_t> good = BuildFile(R"(cameras
camera Flip
position 0 0 10
aim 0 0 0
lens 0.2 1 1 1 100
curve translate.x 1 0   0 0 0   2 1 4
curve aim.y 0 0   0 0   1 3
curve roll 2 0   0 1 1 0   1 -1 -1 2
)");
    uint32_t uLoaded = 0;
    for (size_t uByte = 0; uByte < good.size(); ++uByte) {
        for (int iBit = 0; iBit < 8; ++iBit) {
            std::vector<uint8_t> bytes = good;
            bytes[uByte] ^= static_cast<uint8_t>(1u << iBit);
            CHeldRes file(bytes);
            // A refusal is a valid outcome. Files that still load go through SetResource and
            // Update, where a damaged reference that slipped past the load check would be
            // followed.
            if (!file->Load()) continue;
            ++uLoaded;
            anim::CCameraAnimation camera;
            camera.SetResource(file.Get());
            // These times lie on the first key, between keys, past the last key and before the
            // first.
            for (float fTime : {0.0f, 0.7f, 3.0f, -1.0f}) camera.Update(fTime);
        }
    }
    // Flipped values (not references) still load.
    EXPECT_GT(uLoaded, 0u);
}

TEST(CameraTest, PerspectiveFromTheRecordAndBadValuesKeepTheLast) {
    camera::CCamera camera(1.6666666f);
    EXPECT_FLOAT_EQ(camera.m_fAspect, 1.6666666f);
    // The constructor stores the aspect but computes no projection; that stays identity until
    // SetPerspective is called.
    ExpectMatrix(camera.m_projection, CMatrix4x4(), "new camera");
    camera::TPerspectiveParams params;
    // The default parameters amount to field of view 1, aspect 1, near 1 and far 100.
    camera.SetPerspective(params);
    CMatrix4x4 wanted;
    wanted.SetPerspective(1.0f, 1.0f, 1.0f, 100.0f);
    ExpectMatrix(camera.m_projection, wanted, "default perspective");
    // An aspect of 0, equal near and far planes and a field of view of 0 each make the perspective
    // formula divide by zero.
    for (camera::TPerspectiveParams bad :
         {camera::TPerspectiveParams{1.0f, 0.0f, 1.0f, 100.0f}, camera::TPerspectiveParams{1.0f, 1.0f, 5.0f, 5.0f},
          camera::TPerspectiveParams{0.0f, 1.0f, 1.0f, 100.0f}}) {
        camera.SetPerspective(bad);
        // Still the default perspective after each refused call, so the bad values never reach the
        // matrix.
        ExpectMatrix(camera.m_projection, wanted, "refused perspective");
    }
}

}  // namespace
