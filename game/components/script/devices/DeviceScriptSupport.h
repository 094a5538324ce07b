// Shared steps of the script components of triggers, spawners and level
// devices: exact name tests, the rounding of script counts, the binding of a
// sibling by key and class, and one-value messages to a sibling by key.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptNumbers.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

namespace device_script {

using TText = char[base::file::CRntFile::kTextFieldSize];

// Script names compare exactly, letter case included.
inline bool Is(const char* pName, const char* pWanted) { return std::strcmp(pName, pWanted) == 0; }

// A script count: the number + 0.5, truncated.
inline int32_t RoundScriptCount(float fValue) { return TruncateScriptNumber(fValue + 0.5f); }

// Binds the reference to the owner's component under the key when it is empty
// or dead and the component is of the type.
inline void Rebind(base::global::CWeakPtr<CTypedObject>& reference, CEntity& owner, const char* pKey,
                   const CType* pType) {
    if (reference.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    reference.Assign(CTypedObject::IsA(pFound, pType) ? pFound->GetWeakRefTarget() : nullptr);
}

// Commands with one value to the owner's component under the key; nothing
// happens when no component answers.
inline void SendText(CEntity& owner, const char* pKey, const char* pName, const char* pText) {
    SComponentMessage message(base::global::CRntString(pKey), base::global::CRntString(pName), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("s", pText);
    owner.SendMessage(message);
}
inline void SendInt(CEntity& owner, const char* pKey, const char* pName, int32_t iValue) {
    SComponentMessage message(base::global::CRntString(pKey), base::global::CRntString(pName), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("i", iValue);
    owner.SendMessage(message);
}
inline void SendBool(CEntity& owner, const char* pKey, const char* pName, bool bValue) {
    SComponentMessage message(base::global::CRntString(pKey), base::global::CRntString(pName), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("b", bValue ? 1 : 0);
    owner.SendMessage(message);
}

// Queries; the value changes only when an answer came back, and then they answer true.
inline bool QueryInt(CEntity& owner, const char* pKey, const char* pName, int32_t& iValue) {
    SComponentMessage message(base::global::CRntString(pKey), base::global::CRntString(pName), E_MESSAGE_QUERY);
    owner.SendMessage(message);
    int32_t iAnswer = 0;
    if (message.m_Parameters.ReadFormatFromStart("i", &iAnswer) != sizeof(int32_t)) return false;
    iValue = iAnswer;
    return true;
}
inline bool QueryBool(CEntity& owner, const char* pKey, const char* pName, bool& bValue) {
    SComponentMessage message(base::global::CRntString(pKey), base::global::CRntString(pName), E_MESSAGE_QUERY);
    owner.SendMessage(message);
    uint8_t uAnswer = 0;
    if (message.m_Parameters.ReadFormatFromStart("b", &uAnswer) != 1) return false;
    bValue = uAnswer != 0;
    return true;
}

// A count behind a float property: a read asks "i" and gives it as a float, a
// write sends the value rounded as "i".
inline void AccessCountMessage(CEntity& owner, const char* pKey, const char* pName, float& fValue, bool bSet) {
    if (bSet) {
        SendInt(owner, pKey, pName, RoundScriptCount(fValue));
        return;
    }
    int32_t iCount = 0;
    if (QueryInt(owner, pKey, pName, iCount)) fValue = static_cast<float>(iCount);
}

}  // namespace device_script
