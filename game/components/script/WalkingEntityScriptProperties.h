// The walking-entity script component's registered property rows, one table
// per kind of value. Its accesses try the component's own names first, then
// these rows in install order, then the script component's properties.
#pragma once

#include <cstddef>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/script/ScriptPropertyTable.h"

class CWalkingEntityScriptComponent;

using SWalkingEntityVectorPropertyRow = TScriptPropertyRow<CWalkingEntityScriptComponent, base::math::CVector3D>;
using SWalkingEntityFloatPropertyRow = TScriptPropertyRow<CWalkingEntityScriptComponent, float>;
using SWalkingEntityStringPropertyRow = TScriptPropertyRow<CWalkingEntityScriptComponent, base::global::CRntString>;
using SWalkingEntityBoolPropertyRow = TScriptPropertyRow<CWalkingEntityScriptComponent, bool>;

TScriptPropertyTable<CWalkingEntityScriptComponent, base::math::CVector3D>& GetWalkingEntityVectorPropertyTable();
TScriptPropertyTable<CWalkingEntityScriptComponent, float>& GetWalkingEntityFloatPropertyTable();
TScriptPropertyTable<CWalkingEntityScriptComponent, base::global::CRntString>& GetWalkingEntityStringPropertyTable();
TScriptPropertyTable<CWalkingEntityScriptComponent, bool>& GetWalkingEntityBoolPropertyTable();

// Adds a family's rows of one kind after the rows present; the rows must
// outlive their registration. False for no rows, rows already registered or a
// full table.
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityVectorPropertyRow* pRows, size_t uCount);
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityFloatPropertyRow* pRows, size_t uCount);
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityStringPropertyRow* pRows, size_t uCount);
bool RegisterWalkingEntityScriptPropertyRows(const SWalkingEntityBoolPropertyRow* pRows, size_t uCount);
template <class TValue, size_t N>
bool RegisterWalkingEntityScriptPropertyRows(
    const TScriptPropertyRow<CWalkingEntityScriptComponent, TValue> (&rows)[N]) {
    return RegisterWalkingEntityScriptPropertyRows(rows, N);
}
// Removes the block registered from pRows. False when it is not registered.
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityVectorPropertyRow* pRows);
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityFloatPropertyRow* pRows);
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityStringPropertyRow* pRows);
bool UnregisterWalkingEntityScriptPropertyRows(const SWalkingEntityBoolPropertyRow* pRows);
