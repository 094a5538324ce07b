// Predicate objects that keep a CRntSortedDList in order.
#pragma once

namespace base::global {

template <class T>
class IBinaryPredicateFunctor {
public:
    virtual ~IBinaryPredicateFunctor() = default;
    // True when a stands before b (the walk of an insertion goes on past a).
    virtual bool operator()(const T& a, const T& b) const = 0;
    // The same test as the call operator.
    virtual bool Compare(const T& a, const T& b) const = 0;
};

// A predicate over one plain function shared by every instance of one element type.
template <class T>
class CBinaryPredicateFunctor_Static : public IBinaryPredicateFunctor<T> {
public:
    using PFN = bool (*)(const T& a, const T& b);

    // The shared function; false is answered while none is set.
    static inline PFN s_pfnPredicate = nullptr;

    // Calls the shared function with (a, b).
    bool operator()(const T& a, const T& b) const override { return s_pfnPredicate ? s_pfnPredicate(a, b) : false; }
    // Calls the shared function with (a, b).
    bool Compare(const T& a, const T& b) const override { return (*this)(a, b); }
};

}  // namespace base::global
