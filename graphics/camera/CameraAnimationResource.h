// Camera-animation files ("QCAN", ".bccam"): a list of camera records, each
// with its name, wrap mode, length, placement, aim point and lens values and
// the curves that animate them. Camera animations read the records in place;
// loading checks every reference and counts the cameras.
//
// Layout: 0 tag; 4 not read; 8 list of camera records. Camera record (100
// bytes): 0 name text; 4 wrap mode; 8 length; 12 position; 24 rotation
// (Euler); 36 scale; 48 aim point (three floats, required); 52 roll; 56
// vertical field of view; 60 aspect; 64 near; 68 far; 72 transform curves
// (three curve-triple references: translation, rotation, scale); 76 aim curve
// triple; 80 to 96 the roll, field-of-view, aspect, near and far curves. A
// triple is three curve references (0: none); a curve is a 24-byte file curve.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "graphics/res/ImageView.h"

namespace qvapi::res {

class CRenderRes;

namespace CameraLayout {
constexpr uint32_t kCameraList = 8;
constexpr uint32_t kName = 0;
constexpr uint32_t kWrapMode = 4;
constexpr uint32_t kLength = 8;
constexpr uint32_t kPosition = 12;
constexpr uint32_t kRotation = 24;
constexpr uint32_t kScale = 36;
constexpr uint32_t kAim = 48;
constexpr uint32_t kRoll = 52;
constexpr uint32_t kFieldOfView = 56;
constexpr uint32_t kAspect = 60;
constexpr uint32_t kNear = 64;
constexpr uint32_t kFar = 68;
constexpr uint32_t kTransformCurves = 72;
constexpr uint32_t kAimCurves = 76;
constexpr uint32_t kRollCurve = 80;
constexpr uint32_t kFieldOfViewCurve = 84;
constexpr uint32_t kAspectCurve = 88;
constexpr uint32_t kNearCurve = 92;
constexpr uint32_t kFarCurve = 96;
constexpr uint32_t kRecordSize = 100;
}  // namespace CameraLayout

struct CCameraAnimationResource {
    uint8_t bRebased = 0;
    uint32_t uCameraCount = 0;
    CImageView data;
    CRenderRes* pOwner = nullptr;
};

// The curve triple at uTripleAt: three curve references, each 0 or a curve
// inside the image with its keys.
bool RebaseCurveTriple(const CImageView& image, uint32_t uTripleAt);
// The transform curve record at uSetAt: three triple references, each 0 or a
// triple RebaseCurveTriple accepts.
bool RebaseCurveTripleSet(const CImageView& image, uint32_t uSetAt);
// One camera record: its name, its aim point (never 0), its transform and aim
// curves and its five single curves.
bool RebaseCameraRecord(const CImageView& image, uint32_t uRecordAt);
// The list of camera records and every record; false when the image is empty
// or any reference lies outside it. The camera count goes to pCount.
bool RebaseCameraAnimationData(const CImageView& image, uint32_t* pCount = nullptr);
// Checks the image and counts the cameras; false (nothing set) when it is damaged.
bool LoadCameraAnimationResource(CCameraAnimationResource* pRecord);
// Clears the count and the flag.
void UnloadCameraAnimationResource(CCameraAnimationResource* pRecord);

// The offset of the camera record at index i of a loaded file, or 0.
uint32_t FindCameraRecord(const CCameraAnimationResource& record, uint32_t uIndex);
// The name of the camera at index i of a loaded file; false (name unchanged)
// when the index is not below the camera count.
bool GetCameraName(const CCameraAnimationResource& record, uint32_t uIndex, base::global::CStrId& name);

// The camera-animation record of a loaded resource, or null.
CCameraAnimationResource* GetCameraAnimationResource(const CRenderRes* pResource);
// Installs the camera-animation loader into CRenderRes (idempotent).
void InstallCameraAnimationResourceLoader();

}  // namespace qvapi::res
