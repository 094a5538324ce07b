// The list of a dictionary's bucket slot: pointers to its elements, oldest
// first, with nodes from the dictionary's allocator.
#pragma once

#include "base/global/RntDList.h"
#include "base/global/RntDictionaryElement.h"

namespace base::global {

// The elements of one bucket slot, oldest first.
template <class K, class V>
class CRntDictionaryBucket : public CRntDList<CRntDictionaryElement<K, V>*> {
public:
    // An empty bucket list whose nodes come from pAllocator (null: global).
    explicit CRntDictionaryBucket(mem::IAllocator* pAllocator) : CRntDList<CRntDictionaryElement<K, V>*>(pAllocator) {}
};

}  // namespace base::global
