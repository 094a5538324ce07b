// Light-set files ("QLTG", ".bclgt"): a list of light records, each with its
// name, attenuation pairs, factor, position, four colours, direction, loop
// mode and length, and the curves that animate them. Lights read the records
// in place; loading checks every reference and counts the lights.
//
// Layout: 0 tag; 4 not read; 8 list of light records. Light record (156
// bytes): 0 name text; 4 kind (1 directional, 2 spot, 3 omni, 4 ambient);
// 8, 12 distance attenuation start, end; 16, 20 angle attenuation start, end;
// 24 factor; 28 position; 40, 56, 72, 88 colours 0 to 3 (RGBA); 104
// direction; 116 loop mode; 120 length; 124, 128 the distance-start and
// distance-end curves; 132 position curve set (3); 136, 140, 144, 148 colour
// 0 to 3 curve sets (4); 152 direction curve set (3). A curve set is three or
// four curve references (0: none); a curve is a 24-byte file curve.
#pragma once

#include <cstdint>

#include "graphics/res/ImageView.h"

namespace qvapi::res {

class CRenderRes;

// Offsets inside a light-set file and its light records.
constexpr uint32_t kLightSetListAt = 8;
constexpr uint32_t kLightRecordSize = 156;
constexpr uint32_t kLightNameAt = 0;
constexpr uint32_t kLightKindAt = 4;
constexpr uint32_t kLightDistanceStartAt = 8;
constexpr uint32_t kLightDistanceEndAt = 12;
constexpr uint32_t kLightAngleStartAt = 16;
constexpr uint32_t kLightAngleEndAt = 20;
constexpr uint32_t kLightFactorAt = 24;
constexpr uint32_t kLightPositionAt = 28;
constexpr uint32_t kLightColour0At = 40;
constexpr uint32_t kLightColour1At = 56;
constexpr uint32_t kLightColour2At = 72;
constexpr uint32_t kLightColour3At = 88;
constexpr uint32_t kLightDirectionAt = 104;
constexpr uint32_t kLightLoopModeAt = 116;
constexpr uint32_t kLightLengthAt = 120;
constexpr uint32_t kLightDistanceStartCurveAt = 124;
constexpr uint32_t kLightDistanceEndCurveAt = 128;
constexpr uint32_t kLightPositionCurvesAt = 132;
constexpr uint32_t kLightColour0CurvesAt = 136;
constexpr uint32_t kLightColour1CurvesAt = 140;
constexpr uint32_t kLightColour2CurvesAt = 144;
constexpr uint32_t kLightColour3CurvesAt = 148;
constexpr uint32_t kLightDirectionCurvesAt = 152;

struct CLightSetResource {
    CImageView data;
    uint8_t bRebased = 0;
    uint32_t uLightCount = 0;
    CRenderRes* pOwner = nullptr;
};

// Checks the curve set of three (four) curve references at uSetAt and each
// curve with its keys; false when any lies outside the image.
bool RebaseCurveSet3(const CImageView& image, uint32_t uSetAt);
bool RebaseCurveSet4(const CImageView& image, uint32_t uSetAt);
// Checks one light record at uRecordAt: the record, its name text, its two
// curves and its six curve sets.
bool RebaseLightRecord(const CImageView& image, uint32_t uRecordAt);
// Checks the list of light records and every record; false when the image is
// empty or any reference falls outside it. The light count goes to pCount.
bool RebaseLightSetData(const CImageView& image, uint32_t* pCount = nullptr);
// Checks the image and counts the lights; false (nothing set) when it is damaged.
bool LoadLightSetResource(CLightSetResource* pRecord);
// Clears the count and the flag.
void UnloadLightSetResource(CLightSetResource* pRecord);

}  // namespace qvapi::res
