// Light-set files.
#include "graphics/res/LightSetResource.h"

#include "graphics/curves/KeyCurve.h"

namespace qvapi::res {

namespace {

// The curve referenced by the word at uRefAt, when there is one, lies inside the image.
bool CheckCurveAt(const CImageView& image, uint32_t uRefAt) {
    uint32_t uCurve = 0;
    if (!image.ReadWord(uRefAt, uCurve)) return false;
    if (uCurve == 0) return true;
    // The decoded curve is dropped; only whether it could be read counts here.
    TCurveChannel curve;
    return KeyCurve::ReadFileCurve(curve, 0, image.GetData(), image.GetSize(), uCurve);
}

}  // namespace

bool RebaseCurveSet3(const CImageView& image, uint32_t uSetAt);
bool RebaseCurveSet4(const CImageView& image, uint32_t uSetAt);

namespace {

// A set offset of zero means the light has no such curves and passes. Three selects the
// three-curve check, and other counts take the four-curve one.
bool CheckCurveSet(const CImageView& image, uint32_t uRefAt, uint32_t uCurves) {
    uint32_t uSet = 0;
    if (!image.ReadWord(uRefAt, uSet)) return false;
    if (uSet == 0) return true;
    return uCurves == 3 ? RebaseCurveSet3(image, uSet) : RebaseCurveSet4(image, uSet);
}

}  // namespace

// Testing the 12 bytes first also keeps uSetAt + 4 and uSetAt + 8 from wrapping around 32 bits.
bool RebaseCurveSet3(const CImageView& image, uint32_t uSetAt) {
    return image.Contains(uSetAt, 12) && CheckCurveAt(image, uSetAt) && CheckCurveAt(image, uSetAt + 4) &&
           CheckCurveAt(image, uSetAt + 8);
}

// The fourth reference lies beyond the 12 bytes tested for the first three; the word read in
// CheckCurveAt tests it.
bool RebaseCurveSet4(const CImageView& image, uint32_t uSetAt) {
    return RebaseCurveSet3(image, uSetAt) && CheckCurveAt(image, uSetAt + 12);
}

bool RebaseLightRecord(const CImageView& image, uint32_t uRecordAt) {
    // Offset 0 is the start of the file, so it cannot be a record. A record at 1000 needs an image
    // of at least 1156 bytes, and with that proved the field offsets below cannot wrap.
    if (uRecordAt == 0 || !image.Contains(uRecordAt, kLightRecordSize)) return false;
    uint32_t uName = 0;
    // A name offset of 0 passes, because Text answers it with an empty string and not null.
    if (!image.ReadWord(uRecordAt + kLightNameAt, uName) || image.Text(uName) == nullptr) return false;
    if (!CheckCurveAt(image, uRecordAt + kLightDistanceStartCurveAt) ||
        !CheckCurveAt(image, uRecordAt + kLightDistanceEndCurveAt)) {
        return false;
    }
    return CheckCurveSet(image, uRecordAt + kLightPositionCurvesAt, 3) &&
           CheckCurveSet(image, uRecordAt + kLightColour0CurvesAt, 4) &&
           CheckCurveSet(image, uRecordAt + kLightColour1CurvesAt, 4) &&
           CheckCurveSet(image, uRecordAt + kLightColour2CurvesAt, 4) &&
           CheckCurveSet(image, uRecordAt + kLightColour3CurvesAt, 4) &&
           CheckCurveSet(image, uRecordAt + kLightDirectionCurvesAt, 3);
}

bool RebaseLightSetData(const CImageView& image, uint32_t* pCount) {
    if (image.IsEmpty()) return false;
    uint32_t uCount = 0;
    // A refused record ends the walk, so uCount is filled only when the whole list has passed.
    const bool bWalked = image.WalkList(
        kLightSetListAt, [&](uint32_t uRecord, uint32_t) { return RebaseLightRecord(image, uRecord); }, &uCount);
    if (!bWalked) return false;
    if (pCount != nullptr) *pCount = uCount;
    return true;
}

bool LoadLightSetResource(CLightSetResource* pRecord) {
    if (pRecord == nullptr || pRecord->data.IsEmpty()) return false;
    // A repeated load keeps the earlier count and does not walk the list again.
    if (pRecord->bRebased) return true;
    uint32_t uCount = 0;
    if (!RebaseLightSetData(pRecord->data, &uCount)) return false;
    pRecord->uLightCount = uCount;
    pRecord->bRebased = 1;
    return true;
}

// The view and the owner stay in the record, so it can be loaded again.
void UnloadLightSetResource(CLightSetResource* pRecord) {
    if (pRecord == nullptr || !pRecord->bRebased) return;
    pRecord->uLightCount = 0;
    pRecord->bRebased = 0;
}

}  // namespace qvapi::res
