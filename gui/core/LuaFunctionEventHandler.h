// CLuaFunctionEventHandler: an event handler that calls a script function
// with the event's target, its name and its properties. A result of nil (or
// none) or a non-zero number stops the event; anything else, and a failed
// call, lets it go on.
#pragma once

#include "gui/core/EventHandler.h"

class ILuaFunction;

namespace GUI {

class CLuaFunctionEventHandler : public IEventHandler {
public:
    // Takes the handle (may be null: the handler then does nothing).
    explicit CLuaFunctionEventHandler(ILuaFunction* pFunction) : m_pFunction(pFunction) {}
    // Deletes the handle.
    ~CLuaFunctionEventHandler() override;

    // Calls the function (target, event name, properties table) under protection.
    void HandleEvent(SGUIEvent& event) override;

private:
    ILuaFunction* m_pFunction;
};

}  // namespace GUI
