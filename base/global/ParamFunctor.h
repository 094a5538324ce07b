// IParamFunctor: a call on one value, for walks that hand each element of a
// container to the caller (a scene's ForEach, for one).
#pragma once

namespace base::global {

template <class T>
class IParamFunctor {
public:
    virtual ~IParamFunctor() = default;
    // Calls Call with the value.
    virtual void operator()(T value) { Call(value); }
    // The work done on one value.
    virtual void Call(T value) = 0;
};

}  // namespace base::global
