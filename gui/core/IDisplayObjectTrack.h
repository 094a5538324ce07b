// IDisplayObjectTrack: one keyframed property of a track set, evaluated at an
// integer frame into a property set under its name.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CProps;

namespace GUI {

class IDisplayObjectTrack {
public:
    virtual ~IDisplayObjectTrack() = default;
    virtual const base::global::CRntString& GetPropertyName() const = 0;
    // The frame of the last key plus one; 0 without keys.
    virtual int32_t GetLength() const = 0;
    // Writes the value at the frame into the set under the property name.
    virtual void Apply(int32_t iFrame, bool bLoop, CProps& values) const = 0;
    // Diagnostic description: nothing is written.
    virtual void Dump() const {}
};

}  // namespace GUI
