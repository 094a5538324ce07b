// The property-block record: loaded over an empty block in both modes, read
// back through every value, and saved again, which must give one fixed point.
#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// A stream holding the bytes, cursor at the start.
void Fill(CRntFile& stream, const uint8_t* pData, size_t size) {
    if (size == 0) return;
    FUZZ_CHECK(stream.Allocate(static_cast<uint32_t>(size)));
    std::memcpy(stream.GetData(), pData, size);
}

// Reads every value of the block back as text and through the text pointer.
void ReadBack(CProps& props) {
    base::global::CRntList<CRntString> names;
    PropsCollectNames(props, names);
    FUZZ_CHECK(names.GetCount() == props.GetCount());
    for (auto* pNode = names.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        CRntString sText;
        FUZZ_CHECK(PropsGetValueText(props, pNode->m_value, sText));
        const char* pszText = nullptr;
        if (props.GetStringPtr(pNode->m_value, pszText, false)) {
            const uint8_t* pBegin = props.GetStream().GetData();
            FUZZ_CHECK(pszText >= reinterpret_cast<const char*>(pBegin));
            size_t uLeft = props.GetStreamSize() - size_t(reinterpret_cast<const uint8_t*>(pszText) - pBegin);
            FUZZ_CHECK(std::memchr(pszText, 0, uLeft) != nullptr);
        }
        SCustomData data;
        if (PropsGetCustom(props, pNode->m_value, data)) {
            const uint8_t* pBegin = props.GetStream().GetData();
            FUZZ_CHECK(data.m_uSize == 0 ||
                       (data.m_pData >= pBegin && data.m_pData + data.m_uSize <= pBegin + props.GetStreamSize()));
        }
    }
}

// The block's record as a stream.
void Save(CProps& props, CRntFile& out) { FUZZ_CHECK(PropsSave(props, out)); }

bool SameBytes(CRntFile& a, CRntFile& b) {
    return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 20) return 0;
    for (int iMode = 0; iMode < 2; ++iMode) {
        bool bOverwrite = iMode == 0;
        CRntFile input;
        Fill(input, pData, size);
        CProps props;
        bool bLoaded = PropsLoad(props, input, bOverwrite);
        FUZZ_CHECK(input.GetCursor() <= input.GetSize());
        ReadBack(props);
        if (!bLoaded) continue;

        CRntFile first;
        Save(props, first);
        // The saved record loads into an empty block and saves to the same bytes.
        first.Seek(0, 0);
        CProps again;
        FUZZ_CHECK(PropsLoad(again, first, true));
        FUZZ_CHECK(again.GetCount() == props.GetCount());
        CRntFile second;
        Save(again, second);
        FUZZ_CHECK(SameBytes(first, second));
        // Adding the same names again adds nothing.
        first.Seek(0, 0);
        uint32_t uStreamSize = props.GetStreamSize();
        FUZZ_CHECK(PropsLoad(props, first, false));
        FUZZ_CHECK(props.GetStreamSize() == uStreamSize);
        CRntFile third;
        Save(props, third);
        FUZZ_CHECK(SameBytes(first, third));
        // A copy of the block saves as the block.
        CProps copy;
        FUZZ_CHECK(PropsCopy(copy, props));
        CRntFile fourth;
        Save(copy, fourth);
        FUZZ_CHECK(SameBytes(first, fourth));
    }
    return 0;
}
