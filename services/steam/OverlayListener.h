// What the Steam manager calls when the overlay opens or closes; the game
// manager installs one that pauses and resumes the streams.
#pragma once

namespace base::sys::win::steamworks {

class IOverlayListener {
public:
    virtual ~IOverlayListener() = default;
    // Called with true when the overlay opens, false when it closes.
    virtual void Call(bool bActive) = 0;
};

}  // namespace base::sys::win::steamworks
