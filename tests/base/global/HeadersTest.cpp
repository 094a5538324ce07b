// Every public header compiles, and every member of the containers instantiates
// (a compile-time check: this file holds no test cases).
#include "base/global/BinaryPredicateFunctor.h"
#include "base/global/ContainerMem.h"
#include "base/global/Crc32.h"
#include "base/global/DictionaryKey.h"
#include "base/global/ElementLinks.h"
#include "base/global/FormatLetters.h"
#include "base/global/ISingleton.h"
#include "base/global/Prime.h"
#include "base/global/RefCounter.h"
#include "base/global/RntDList.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntDictionaryBucket.h"
#include "base/global/RntDictionaryElement.h"
#include "base/global/RntFixedString.h"
#include "base/global/RntHash.h"
#include "base/global/RntHashElement.h"
#include "base/global/RntList.h"
#include "base/global/RntPooledDictionary.h"
#include "base/global/RntPooledDictionaryElement.h"
#include "base/global/RntSortedDList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/StrId.h"
#include "base/global/StrIdTable.h"
#include "base/global/StringAllocCountPause.h"
#include "base/global/StringAllocStats.h"
#include "base/global/TStrData.h"
#include "base/global/WeakPtr.h"
#include "base/global/WeakRefTarget.h"

namespace base::global {

// Makes the compiler generate the members of each container template, and of the weak pointer, for
// element types that differ in kind. A member of a class template is otherwise compiled only where
// it is used, so an error in one that no test calls would stay hidden. A new member has to compile
// for the types named here too.
template class CRntVector<int>;
template class CRntVector<CStrId>;
template class CRntVector<CRntString>;
template class CRntList<CRntString>;
template class CRntList<CStrId>;
template class CRntDList<CRntString>;
template class CRntDList<int*>;
// CRntSortedDList derives from CRntDList, and an explicit instantiation leaves out the members of
// a base class, so CRntDList needs lines of its own.
template class CRntSortedDList<float>;
template class CRntHash<int>;
template class CRntHash<CRntList<CRntString>>;
template class CRntVectoredHash<float>;
template class CRntDictionary<CStrId, int>;
template class CRntDictionary<int32_t, void*>;
template class CRntPooledDictionary<uint32_t, void*>;
// Class types as both key and value, next to the plain integer and pointer above.
template class CRntPooledDictionary<CStrId, CRntString>;
template class CWeakPtr<int>;

}  // namespace base::global
