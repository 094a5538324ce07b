// The constant table reader.
#include "platform/d3d9/ConstantTableReader.h"

#include <cstring>

namespace d3d9 {

namespace {

// Sizes of the records as they lie in the block, not of the C++ structs. A type record is six
// 16-bit values and one 32-bit offset, 16 bytes; a member record is two 32-bit offsets, 8 bytes.
constexpr size_t kHeaderBytes = 28;
constexpr size_t kConstantBytes = 20;
constexpr size_t kTypeBytes = 16;
constexpr size_t kMemberBytes = 8;
// A constant's own type has depth 0 and a member's type one more than its struct, so depths 0 to 8
// pass. The limit ends the recursion for a type record that leads back to itself.
constexpr int kMaxDepth = 8;

// A view of the caller's bytes that owns nothing. U16 and U32 do not check their position, so a
// successful Has must come before them; String checks for itself.
class CBlock {
public:
    CBlock(const uint8_t* pData, size_t uBytes) : m_pData(pData), m_uBytes(uBytes) {}

    // Compared by subtraction, as a sum could wrap around. In a block of 100 bytes, 20 bytes at 90
    // fail because only 10 are left.
    bool Has(size_t uOffset, size_t uBytes) const { return uOffset <= m_uBytes && uBytes <= m_uBytes - uOffset; }
    uint16_t U16(size_t uAt) const { return static_cast<uint16_t>(m_pData[uAt] | (m_pData[uAt + 1] << 8)); }
    uint32_t U32(size_t uAt) const {
        uint32_t uValue = 0;
        // Copied rather than read through a cast pointer, since an offset from the table need not
        // be aligned.
        std::memcpy(&uValue, m_pData + uAt, 4);
        return uValue;
    }
    // A name ending inside the block.
    bool String(uint32_t uOffset, std::string& out) const {
        if (uOffset >= m_uBytes) return false;
        const void* pEnd = std::memchr(m_pData + uOffset, 0, m_uBytes - uOffset);
        if (pEnd == nullptr) return false;
        out.assign(reinterpret_cast<const char*>(m_pData + uOffset),
                   static_cast<size_t>(static_cast<const uint8_t*>(pEnd) - (m_pData + uOffset)));
        return true;
    }

    // Fills the type and, through recursion, its members. uNodes counts on across all constants of
    // one Read: a struct shared by several members is expanded again at each use, so depth alone
    // would not bound the work.
    bool Type(uint32_t uOffset, int iDepth, size_t& uNodes, SCtabType& type, std::string& error) const {
        if (++uNodes > CConstantTableReader::kMaxTypeNodes || iDepth > kMaxDepth) {
            error = "type records nest too deep";
            return false;
        }
        if (!Has(uOffset, kTypeBytes)) {
            error = "type record outside the table";
            return false;
        }
        type.uClass = U16(uOffset);
        type.uType = U16(uOffset + 2);
        type.uRows = U16(uOffset + 4);
        type.uColumns = U16(uOffset + 6);
        type.uElements = U16(uOffset + 8);
        const uint16_t uMembers = U16(uOffset + 10);
        const uint32_t uMemberInfo = U32(uOffset + 12);
        if (uMembers == 0) return true;
        // Tested before the resize, so the count can ask for no more members than the block has
        // records for.
        if (!Has(uMemberInfo, static_cast<size_t>(uMembers) * kMemberBytes)) {
            error = "struct members outside the table";
            return false;
        }
        type.members.resize(uMembers);
        for (uint16_t i = 0; i < uMembers; ++i) {
            const size_t uAt = uMemberInfo + static_cast<size_t>(i) * kMemberBytes;
            SCtabMember& member = type.members[i];
            if (!String(U32(uAt), member.sName)) {
                error = "member name outside the table";
                return false;
            }
            if (!Type(U32(uAt + 4), iDepth + 1, uNodes, member.type, error)) return false;
        }
        return true;
    }

private:
    const uint8_t* m_pData;
    size_t m_uBytes;
};

}  // namespace

// The table is emptied first and filled as the reading goes on, so after a failure it may hold a
// part of the constants; only a true result makes it usable.
bool CConstantTableReader::Read(const uint8_t* pData, size_t uBytes, SConstantTableData& table, std::string& error) {
    table = SConstantTableData();
    const CBlock block(pData, uBytes);
    if (pData == nullptr || !block.Has(0, kHeaderBytes) || block.U32(0) < kHeaderBytes) {
        error = "constant table header outside the block";
        return false;
    }
    table.uVersion = block.U32(8);
    const uint32_t uCount = block.U32(12);
    const uint32_t uInfo = block.U32(16);
    // This also bounds the resize below: 10 constants need 200 bytes at uInfo.
    if (!block.Has(uInfo, static_cast<size_t>(uCount) * kConstantBytes)) {
        error = "constant records outside the table";
        return false;
    }
    // Creator and target names are optional (offset 0 is the header itself).
    if (block.U32(4) != 0 && !block.String(block.U32(4), table.sCreator)) {
        error = "creator name outside the table";
        return false;
    }
    if (block.U32(24) != 0 && !block.String(block.U32(24), table.sTarget)) {
        error = "target name outside the table";
        return false;
    }
    table.constants.resize(uCount);
    size_t uNodes = 0;
    for (uint32_t i = 0; i < uCount; ++i) {
        const size_t uAt = uInfo + static_cast<size_t>(i) * kConstantBytes;
        SCtabConstant& constant = table.constants[i];
        if (!block.String(block.U32(uAt), constant.sName) || constant.sName.empty()) {
            error = "constant name outside the table";
            return false;
        }
        constant.uRegisterSet = block.U16(uAt + 4);
        constant.uRegisterIndex = block.U16(uAt + 6);
        constant.uRegisterCount = block.U16(uAt + 8);
        if (constant.uRegisterSet > 3) {
            error = "constant \"" + constant.sName + "\" has an unknown register set";
            return false;
        }
        if (!block.Type(block.U32(uAt + 12), 0, uNodes, constant.type, error)) {
            // The reason from Type gets the constant's name in front, as in: constant "c": type
            // record outside the table.
            error = "constant \"" + constant.sName + "\": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace d3d9
