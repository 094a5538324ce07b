// IGfxItem: base of every object of the graphics layer built from a render
// resource (programs, models, lights, animations...). It holds its resource
// and is told once when the resource is attached; CGfxItemManager keeps the
// live items and destroys them at a safe point of the frame.
#pragma once

#include "base/global/StrId.h"

namespace base::res {
class CRes;
}

namespace qvapi::res {
class CRenderRes;
}

namespace qvapi::item {

class IGfxItem {
public:
    // No resource, empty name.
    IGfxItem() = default;
    IGfxItem(const IGfxItem&) = delete;
    IGfxItem& operator=(const IGfxItem&) = delete;

    // Whether the item can be used; true.
    virtual bool IsValid() const { return true; }
    // Releases the name (the resource is released by the manager's flush).
    virtual ~IGfxItem() = default;
    // Runs right after construction.
    virtual void OnCreated() {}
    // Runs right before destruction.
    virtual void OnDestroying() {}
    // Runs when the resource is attached; each item kind binds its data here.
    virtual void OnResourceAttached() {}

    // Attaches the resource (its render resource when it is one; null stays
    // null) and runs OnResourceAttached.
    void SetResource(base::res::CRes* pResource);

    base::res::CRes* GetResource() const { return m_pResource; }
    res::CRenderRes* GetRenderRes() const { return m_pRenderRes; }
    const base::global::CStrId& GetName() const { return m_name; }
    void SetName(const base::global::CStrId& name) { m_name = name; }

protected:
    base::res::CRes* m_pResource = nullptr;
    res::CRenderRes* m_pRenderRes = nullptr;
    base::global::CStrId m_name;
};

}  // namespace qvapi::item
