// CLayout: the object a container may own to place its children. Made by
// class name (the container's SetLayout), handed its parameters, and asked to
// arrange once when set, at each redraw of the owner and on the script's
// ApplyLayout. The owner deletes it.
#pragma once

#include "game/core/types/TypeRegistration.h"

class CProps;

namespace GUI {

class CDisplayObjectContainer;

class CLayout : public CTypedObject {
    DECLARE_TYPE(CLayout, CTypedObject)
public:
    CLayout() = default;
    ~CLayout() override = default;

    // Reads the known parameters present in the set; each marks the owner for redraw.
    virtual void ApplyParams(CProps& props) { (void)props; }
    // Places the owner's children.
    virtual void Arrange() {}
    // The owner arranges again at its next redraw.
    virtual void OnOwnerResized();

    // Set by the container before the first call.
    void SetOwner(CDisplayObjectContainer* pOwner) { m_pOwner = pOwner; }
    CDisplayObjectContainer* GetOwner() const { return m_pOwner; }

protected:
    // The owner's redraw flag.
    void MarkOwnerForRedraw();

    CDisplayObjectContainer* m_pOwner = nullptr;
};

}  // namespace GUI
