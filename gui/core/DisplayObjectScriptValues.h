// IDisplayObjectScriptValues: how the GUI hands display objects to scripts and
// reads them back from a call's result. The display objects' script value type
// belongs to the script API, which installs its own at start-up; until then
// the null answer pushes nil for an object and reads no object from a result.
#pragma once

#include <lua.hpp>

namespace GUI {

class CDisplayObject;

class IDisplayObjectScriptValues {
public:
    virtual ~IDisplayObjectScriptValues() = default;
    // Pushes a script value of the object; the number of values pushed (1).
    virtual int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) = 0;
    // Calls the function below the iArgs values, protected, with one result.
    // True when the result is a display-object value: pOut is its object (null
    // once it died). False for any other result, and after a script error,
    // whose text goes to pszError (at most 255 characters; may be null). The
    // result is popped in every case.
    virtual bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) = 0;
};

// The installed one; the null answer when none is.
IDisplayObjectScriptValues& GetDisplayObjectScriptValues();
// Installs the script API's (null: the null answer again).
void SetDisplayObjectScriptValues(IDisplayObjectScriptValues* pValues);

}  // namespace GUI
