// IEntityScriptAccess: the five operations through which an entity's script
// component reads and writes the entity's script-visible properties by name and
// calls its methods by name. The script component implements it; the entity
// forwards its own operations of the same names to it unchanged.
#pragma once

#include "base/global/RntString.h"

struct SScriptCallArgs;
struct lua_State;

class IEntityScriptAccess {
public:
    virtual ~IEntityScriptAccess() = default;

    // Reads (bSet false) or writes a vector property; false for an unknown name or direction.
    virtual bool AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) = 0;
    // Reads or writes a float property; false for an unknown name or direction.
    virtual bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) = 0;
    // Reads or writes a text property; false for an unknown name or direction.
    virtual bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) = 0;
    // Reads or writes a bool property; false for an unknown name or direction.
    virtual bool AccessBoolProperty(const char* pName, bool& bValue, bool bSet) = 0;
    // Runs a method by name with the call's argument record; the number of results pushed.
    virtual int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) = 0;
};
