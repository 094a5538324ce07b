// Seeds of the property-block record: blocks saved by the record writer.
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

using base::global::CRntString;

namespace tools::fuzzseeds {

namespace {

// A block with one value of every letter, a long text and a custom value.
bool FillSampleProps(CProps& props, int iVariant) {
    // The last byte is the variant, so the blobs of the two filled blocks differ in one byte.
    uint8_t aCustom[6] = {1, 2, 3, 4, 5, uint8_t(iVariant)};
    SCustomData custom;
    custom.m_uSize = sizeof(aCustom);
    // The pointer refers to an array on this stack frame and is valid only until the function
    // returns.
    custom.m_pData = aCustom;
    // The chain stops at the first setter that fails. Variant 0 gives ID "Player" and 3 lives,
    // variant 1 "level01" and 4 lives.
    return props.SetString(CRntString("ID"), iVariant == 0 ? "Player" : "level01") &&
           props.SetBool(CRntString("alive"), true) && props.SetInt(CRntString("lives"), 3 + iVariant) &&
           props.SetFloat(CRntString("health"), 0.75f) && props.AddString(CRntString("short"), "abc") &&
           props.SetString(CRntString("long"), std::string(150, 'x').c_str()) &&
           PropsAddCustom(props, CRntString("blob"), custom);
}

// Saves the block into a fresh stream and adds a seed only if that worked.
bool SaveSeed(std::vector<SFuzzSeed>& out, const char* pszName, CProps& props) {
    base::file::CRntFile stream;
    if (!PropsSave(props, stream)) return false;
    AddSeed(out, pszName, stream.GetData(), stream.GetSize());
    return true;
}

bool BuildRecords(std::vector<SFuzzSeed>& out) {
    CProps empty;
    if (!SaveSeed(out, "empty", empty)) return false;
    CProps sample;
    if (!FillSampleProps(sample, 0) || !SaveSeed(out, "sample", sample)) return false;
    CProps other;
    // "Lives" differs only in case from the "lives" already set to 4, so the block tests how names
    // are matched.
    if (!FillSampleProps(other, 1) || !other.SetInt(CRntString("Lives"), -1) || !SaveSeed(out, "other", other))
        return false;
    return true;
}

CSeedRegistrar s_registrar("props_load", BuildRecords);

}  // namespace

}  // namespace tools::fuzzseeds
