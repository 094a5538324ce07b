// IDisplayObjectFX: a small animator that a display object owns in its
// effects hash and updates every frame while it is globally enabled. Each
// object keeps at most one effect of a kind, made on first use and kept
// until the object is released.
#pragma once

namespace GUI {

class IDisplayObjectFX {
public:
    virtual ~IDisplayObjectFX() = default;
    // Advances the effect by the seconds.
    virtual void Update(float fDt) = 0;
    // The colour effects answer true while running; the others true while idle.
    virtual bool IsActive() const = 0;
};

}  // namespace GUI
