// Light-set files.
#include "tools/render/LightSetWriter.h"

namespace tools::render {

namespace {

// Turns light descriptions into the bytes of a light-set file. WriteLightSet has AddLight write
// one record per light and puts the reference of the record list into word 8. AddLight adds the
// name and curves first, then fills a record with their offsets. AddCurveSet writes the small
// arrays of curve references that stand between a record and its curves; uCurves must not exceed
// 4, the size of its arrays.
uint32_t AddCurveSet(CRenderFileWriter& writer, const SLightCurveSetSource& set, uint32_t uCurves) {
    if (!set.bPresent) return 0;
    uint32_t auCurves[4] = {};
    for (uint32_t i = 0; i < uCurves; ++i) {
        if (set.curves[i]) auCurves[i] = writer.AddCurve(*set.curves[i]);
    }
    const uint32_t uAt = writer.Reserve(4 * uCurves);
    for (uint32_t i = 0; i < uCurves; ++i) writer.PutWord(uAt + 4 * i, auCurves[i]);
    return uAt;
}

uint32_t AddLight(CRenderFileWriter& writer, const SLightSource& light) {
    const uint32_t uName = light.name.empty() ? 0 : writer.AddText(light.name);
    const uint32_t uDistanceStart = light.distanceStartCurve ? writer.AddCurve(*light.distanceStartCurve) : 0;
    const uint32_t uDistanceEnd = light.distanceEndCurve ? writer.AddCurve(*light.distanceEndCurve) : 0;
    const uint32_t uPosition = AddCurveSet(writer, light.positionCurves, 3);
    uint32_t auColours[4] = {};
    // A colour has four curves, one per RGBA channel; position and direction pass 3, so a fourth
    // curve in their sets is ignored.
    for (uint32_t i = 0; i < 4; ++i) auColours[i] = AddCurveSet(writer, light.colourCurves[i], 4);
    const uint32_t uDirection = AddCurveSet(writer, light.directionCurves, 3);

    // The offsets below must stay within kLightRecordBytes: the last word, the direction curves,
    // goes in at 152 and ends at 156.
    const uint32_t uAt = writer.Reserve(kLightRecordBytes);
    writer.PutWord(uAt, uName);
    writer.PutWord(uAt + 4, static_cast<uint32_t>(light.iKind));
    writer.PutFloat(uAt + 8, light.fDistanceStart);
    writer.PutFloat(uAt + 12, light.fDistanceEnd);
    writer.PutFloat(uAt + 16, light.fAngleStart);
    writer.PutFloat(uAt + 20, light.fAngleEnd);
    writer.PutFloat(uAt + 24, light.fFactor);
    for (uint32_t i = 0; i < 3; ++i) writer.PutFloat(uAt + 28 + 4 * i, light.afPosition[i]);
    for (uint32_t c = 0; c < 4; ++c) {
        // Colours lie 16 bytes apart: the alpha of colour 3 goes to 40 + 48 + 12 = 100, just
        // before the direction at 104.
        for (uint32_t i = 0; i < 4; ++i) writer.PutFloat(uAt + 40 + 16 * c + 4 * i, light.aafColours[c][i]);
    }
    for (uint32_t i = 0; i < 3; ++i) writer.PutFloat(uAt + 104 + 4 * i, light.afDirection[i]);
    writer.PutWord(uAt + 116, static_cast<uint32_t>(light.iLoopMode));
    writer.PutFloat(uAt + 120, light.fLength);
    writer.PutWord(uAt + 124, uDistanceStart);
    writer.PutWord(uAt + 128, uDistanceEnd);
    writer.PutWord(uAt + 132, uPosition);
    for (uint32_t c = 0; c < 4; ++c) writer.PutWord(uAt + 136 + 4 * c, auColours[c]);
    writer.PutWord(uAt + 152, uDirection);
    return uAt;
}

}  // namespace

std::vector<uint8_t> WriteLightSet(const SLightSetSource& source) {
    CRenderFileWriter writer("QLTG", 4);
    std::vector<uint32_t> records;
    records.reserve(source.lights.size());
    for (const SLightSource& light : source.lights) records.push_back(AddLight(writer, light));
    writer.PutWord(8, writer.AddList(records));
    return writer.GetBytes();
}

}  // namespace tools::render
