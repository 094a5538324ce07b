// SFunction: one registered member function of a reflected class: its name,
// its argument format (a text of argument letters) and its handler. The table
// of functions is only listed (CTypedObject::PrintVariables); nothing calls
// through it, so the handler is kept type-erased. A caller that knows the
// real signature converts it back with GetHandlerAs.
#pragma once

#include "base/global/RntString.h"

class CTypedObject;

struct SFunction {
    // A member operation of some reflected class, stored in one common form.
    using THandler = void (CTypedObject::*)();

    // A record of the given name, handler and argument letters.
    SFunction(const char* pName, THandler pfnHandler, const char* pFormat);
    virtual ~SFunction();

    // A new record (allocation tag E_ALLOC_AI) for a member function of class C; null when exhausted.
    // The cast is undone by GetHandlerAs before any call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
    template <class C, class F>
    static SFunction* Create(const char* pName, F C::*pfnHandler, const char* pFormat) {
        return CreateErased(pName, reinterpret_cast<THandler>(pfnHandler), pFormat);
    }
    // The handler as the member-function type it was registered with.
    template <class F>
    F GetHandlerAs() const {
        return reinterpret_cast<F>(m_pfnHandler);
    }
#pragma GCC diagnostic pop

    base::global::CRntString m_sName;
    base::global::CRntString m_sFormat;
    THandler m_pfnHandler;

private:
    static SFunction* CreateErased(const char* pName, THandler pfnHandler, const char* pFormat);
};
