// Skeletal-animation files.
#include "tools/render/SkeletalAnimationWriter.h"

namespace tools::render {

// Works from the inside out: a triple's curves are added first, then the triple's record, then the
// track's, so each reference exists before it is stored. An absent curve or triple leaves 0 in its
// place. Curves are also collected across all tracks for the file-wide list.
std::vector<uint8_t> WriteSkeletalAnimation(const SSkeletalAnimationSource& source) {
    CRenderFileWriter writer("QANM", 16);
    writer.PutWord(8, source.uWrap);
    writer.PutFloat(12, source.fLength);
    std::vector<uint32_t> tracks;
    std::vector<uint32_t> curves;
    for (const SBoneTrackSource& track : source.tracks) {
        uint32_t auTriples[3] = {};
        for (uint32_t t = 0; t < 3; ++t) {
            if (!track.triples[t].bPresent) continue;
            uint32_t auCurves[3] = {};
            for (uint32_t a = 0; a < 3; ++a) {
                if (!track.triples[t].curves[a]) continue;
                auCurves[a] = writer.AddCurve(*track.triples[t].curves[a]);
                // Only curves that exist are listed, so this list has no zero entries, unlike the
                // triples.
                curves.push_back(auCurves[a]);
            }
            // A triple marked present gets its record even when all three of its curves are
            // absent.
            auTriples[t] = writer.Reserve(12);
            for (uint32_t a = 0; a < 3; ++a) writer.PutWord(auTriples[t] + 4 * a, auCurves[a]);
        }
        const uint32_t uAt = writer.Reserve(16);
        writer.PutWord(uAt, writer.AddText(track.name));
        for (uint32_t t = 0; t < 3; ++t) writer.PutWord(uAt + 4 + 4 * t, auTriples[t]);
        tracks.push_back(uAt);
    }
    writer.PutWord(16, writer.AddList(tracks));
    writer.PutWord(20, writer.AddList(curves));
    return writer.GetBytes();
}

}  // namespace tools::render
