// IEventHandler: what a display object's handler connection calls for an
// event; CMemberEventHandler<T>: a handler that calls a member function of an
// object it does not own.
#pragma once

namespace GUI {

struct SGUIEvent;

class IEventHandler {
public:
    IEventHandler() = default;
    IEventHandler(const IEventHandler&) = delete;
    IEventHandler& operator=(const IEventHandler&) = delete;
    virtual ~IEventHandler() = default;
    // Reacts to the event; may stop it.
    virtual void HandleEvent(SGUIEvent& event) = 0;
};

template <class T>
class CMemberEventHandler : public IEventHandler {
public:
    using TMember = void (T::*)(SGUIEvent& event);

    // The owner is not owned: it outlives the connection (it holds the object that holds it).
    CMemberEventHandler(TMember pfnMember, T* pOwner) : m_pfnMember(pfnMember), m_pOwner(pOwner) {}

    // Calls the member function on the owner.
    void HandleEvent(SGUIEvent& event) override { (m_pOwner->*m_pfnMember)(event); }
    // True: the handler is a member function.
    virtual bool IsMemberHandler() const { return true; }

private:
    TMember m_pfnMember;
    T* m_pOwner;
};

}  // namespace GUI
