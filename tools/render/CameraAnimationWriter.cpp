// Camera-animation files.
#include "tools/render/CameraAnimationWriter.h"

namespace tools::render {

namespace {

// Turns camera descriptions into the bytes of a camera-animation file. WriteCameraAnimation runs
// AddCamera on each camera and ends with a list of the returned record offsets, whose reference
// goes into word 8. AddCamera first adds what a record points at (name, aim point, curves) and
// then the record, so every reference is known by the time its fields are put. Parts that are not
// present keep the reference 0.
uint32_t AddTriple(CRenderFileWriter& writer, const SCurveTripleSource& triple) {
    if (!triple.bPresent) return 0;
    uint32_t auCurves[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        if (triple.curves[i]) auCurves[i] = writer.AddCurve(*triple.curves[i]);
    }
    const uint32_t uAt = writer.Reserve(12);
    for (uint32_t i = 0; i < 3; ++i) writer.PutWord(uAt + 4 * i, auCurves[i]);
    return uAt;
}

void PutFloats(CRenderFileWriter& writer, uint32_t uAt, const float* pValues, uint32_t uCount) {
    for (uint32_t i = 0; i < uCount; ++i) writer.PutFloat(uAt + 4 * i, pValues[i]);
}

uint32_t AddCamera(CRenderFileWriter& writer, const SCameraSource& camera) {
    const uint32_t uName = writer.AddText(camera.name);
    uint32_t uAim = 0;
    if (camera.bAim) {
        uAim = writer.Reserve(12);
        PutFloats(writer, uAim, camera.afAim, 3);
    }
    // Two levels lie between the camera and these curves: the transform record holds three triple
    // references, and each triple holds three curve references. With no rotation triple, the word
    // at uTransform + 4 stays 0.
    uint32_t uTransform = 0;
    if (camera.bTransform) {
        uint32_t auTriples[3] = {};
        for (uint32_t i = 0; i < 3; ++i) auTriples[i] = AddTriple(writer, camera.transform[i]);
        uTransform = writer.Reserve(12);
        for (uint32_t i = 0; i < 3; ++i) writer.PutWord(uTransform + 4 * i, auTriples[i]);
    }
    const uint32_t uAimCurves = AddTriple(writer, camera.aimCurves);
    uint32_t auLens[5] = {};
    for (uint32_t i = 0; i < 5; ++i) {
        if (camera.lensCurves[i]) auLens[i] = writer.AddCurve(*camera.lensCurves[i]);
    }

    const uint32_t uAt = writer.Reserve(kCameraRecordBytes);
    writer.PutWord(uAt, uName);
    writer.PutWord(uAt + 4, camera.uWrap);
    writer.PutFloat(uAt + 8, camera.fLength);
    PutFloats(writer, uAt + 12, camera.afPosition, 3);
    PutFloats(writer, uAt + 24, camera.afRotation, 3);
    PutFloats(writer, uAt + 36, camera.afScale, 3);
    writer.PutWord(uAt + 48, uAim);
    // Same order as lensCurves, so value i at 52 + 4 * i pairs with the curve reference at 80 + 4
    // * i: the field of view is at 56, its curve at 84.
    const float afLens[5] = {camera.fRoll, camera.fFieldOfView, camera.fAspect, camera.fNear, camera.fFar};
    PutFloats(writer, uAt + 52, afLens, 5);
    writer.PutWord(uAt + 72, uTransform);
    writer.PutWord(uAt + 76, uAimCurves);
    for (uint32_t i = 0; i < 5; ++i) writer.PutWord(uAt + 80 + 4 * i, auLens[i]);
    return uAt;
}

}  // namespace

std::vector<uint8_t> WriteCameraAnimation(const SCameraAnimationSource& source) {
    CRenderFileWriter writer("QCAN", 4);
    std::vector<uint32_t> records;
    for (const SCameraSource& camera : source.cameras) records.push_back(AddCamera(writer, camera));
    writer.PutWord(8, writer.AddList(records));
    return writer.GetBytes();
}

}  // namespace tools::render
