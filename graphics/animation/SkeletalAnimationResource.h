// Skeletal-animation files ("QANM", ".bcskla"): per bone name nine key
// curves (translation, rotation and scale in x, y and z). Animations read the
// tracks in place; loading checks every reference.
//
// Layout: 0 tag; 4 not read; 8 wrap mode; 12 length (key time unit); 16 list
// of bone tracks; 20 list of every curve of the file. Bone track (16 bytes):
// 0 name text; 4, 8, 12 the translation, rotation (Euler) and scale triples,
// each three curve references (x, y, z). Triples and curves may be 0.
#pragma once

#include <cstdint>

#include "graphics/res/ImageView.h"

namespace qvapi::res {

class CRenderRes;

namespace SkeletalAnimationLayout {
constexpr uint32_t kWrapMode = 8;
constexpr uint32_t kLength = 12;
constexpr uint32_t kTracks = 16;
constexpr uint32_t kCurves = 20;
constexpr uint32_t kRootEnd = 24;
constexpr uint32_t kTrackName = 0;
constexpr uint32_t kTrackTriples = 4;  // translation; rotation at 8, scale at 12
constexpr uint32_t kTrackSize = 16;
}  // namespace SkeletalAnimationLayout

struct CSkeletalAnimationResource {
    uint8_t bRebased = 0;
    CImageView data;
    CRenderRes* pOwner = nullptr;
};

// Checks the track list (each track, its name, triples and their curves) and
// the curve list (each element a curve with its keys); false when the image
// is too short or any reference lies outside it.
bool RebaseSkeletalAnimationData(const CImageView& image);
// Checks the image; false (nothing set) when it is damaged.
bool LoadSkeletalAnimationResource(CSkeletalAnimationResource* pRecord);
// Clears the flag.
void UnloadSkeletalAnimationResource(CSkeletalAnimationResource* pRecord);

// The skeletal-animation record of a loaded resource, or null.
CSkeletalAnimationResource* GetSkeletalAnimationResource(const CRenderRes* pResource);
// Installs the skeletal-animation loader into CRenderRes (idempotent).
void InstallSkeletalAnimationResourceLoader();

}  // namespace qvapi::res
