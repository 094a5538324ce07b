// Weak references outliving their object, and lazily created singletons.
#include <gtest/gtest.h>

#include "base/global/ISingleton.h"
#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"
#include "base/mem/Memory.h"

namespace base::global {
namespace {

// A weak pointer test must release its last reference before it ends, since this count carries
// over and the tests compare it with exact numbers.
int g_iTargetsAlive = 0;

// A target that counts its instances, to see when the last reference frees it.
template <class T>
class CCountedTarget : public CWeakRefTarget<T> {
public:
    explicit CCountedTarget(T* p) : CWeakRefTarget<T>(p) { ++g_iTargetsAlive; }
    ~CCountedTarget() override { --g_iTargetsAlive; }
};

// An object that hands out weak references the way entities do.
class CThing {
public:
    ~CThing() {
        if (m_pTarget) {
            // Clearing comes before the drop: with no weak pointer left the drop frees the target,
            // and otherwise the surviving pointers must already read null.
            m_pTarget->ClearObject();
            m_pTarget->DropRef();
        }
    }
    // Builds the target on the first call and takes one reference for the thing itself, so the
    // count is 1 before any weak pointer joins. Later calls return the same target without raising
    // the count.
    CWeakRefTarget<CThing>* GetWeakRefTarget() {
        if (m_pTarget == nullptr) {
            m_pTarget = mem::New<CCountedTarget<CThing>>(mem::E_ALLOC_APP, this);
            m_pTarget->AddRef();
        }
        return m_pTarget;
    }

private:
    CWeakRefTarget<CThing>* m_pTarget = nullptr;
};

TEST(WeakPtr, ReadsNullAfterTheOwnerDies) {
    CWeakPtr<CThing> keep;
    {
        CThing* thing = mem::New<CThing>(mem::E_ALLOC_APP);
        CWeakPtr<CThing> a(thing->GetWeakRefTarget());
        keep = a;
        EXPECT_EQ(keep.Get(), thing);
        // Three references: the thing's own, a and keep. The copy in the list makes four.
        EXPECT_EQ(keep.GetTarget()->GetRefCount(), 3);
        CRntList<CWeakPtr<CThing>> list;
        list.PushBack(a);
        EXPECT_EQ(keep.GetTarget()->GetRefCount(), 4);
        mem::Delete(thing);
        EXPECT_EQ(a.Get(), nullptr);
        EXPECT_EQ(list.GetHead()->m_value.Get(), nullptr);
    }
    EXPECT_EQ(keep.Get(), nullptr);
    EXPECT_EQ(g_iTargetsAlive, 1) << "the target outlives its object";
    // The thing dropped its reference when it was deleted, and a and the list let go at the end of
    // the scope, which takes 4 down to 1.
    EXPECT_EQ(keep.GetTarget()->GetRefCount(), 1);
    keep.Assign(nullptr);  // the last pointer lets go
    EXPECT_EQ(g_iTargetsAlive, 0);
    EXPECT_EQ(keep.Get(), nullptr);
}

TEST(WeakPtr, AssignCopyAndMove) {
    CThing* x = mem::New<CThing>(mem::E_ALLOC_APP);
    CThing* y = mem::New<CThing>(mem::E_ALLOC_APP);
    CWeakPtr<CThing> p(x->GetWeakRefTarget());
    p.Assign(x->GetWeakRefTarget());  // the same target changes nothing
    EXPECT_EQ(x->GetWeakRefTarget()->GetRefCount(), 2);
    p = *&p;  // self-assignment
    EXPECT_EQ(x->GetWeakRefTarget()->GetRefCount(), 2);
    p.Assign(y->GetWeakRefTarget());
    EXPECT_EQ(x->GetWeakRefTarget()->GetRefCount(), 1);
    EXPECT_EQ(p.Get(), y);
    CWeakPtr<CThing> moved(std::move(p));
    EXPECT_EQ(p.Get(), nullptr);
    EXPECT_EQ(moved.Get(), y);
    // The move hands p's reference over, so the count stays at 2: y's own and the one in moved.
    EXPECT_EQ(y->GetWeakRefTarget()->GetRefCount(), 2);
    EXPECT_TRUE(moved == CWeakPtr<CThing>(y->GetWeakRefTarget()));
    mem::Delete(x);
    mem::Delete(y);
    // x's target had no other holder and went with x, while moved still keeps y's.
    EXPECT_EQ(g_iTargetsAlive, 1);
    moved.Reset();
    EXPECT_EQ(g_iTargetsAlive, 0);
    EXPECT_EQ(CWeakPtr<CThing>().Get(), nullptr);
}

int g_iManagersBuilt = 0;

class CManager : public ISingleton<CManager> {
    // The base creates and destroys the instance, and the constructor and destructor are private,
    // so it needs this access.
    friend class ISingleton<CManager>;

public:
    int m_iValue = 7;

private:
    CManager() { ++g_iManagersBuilt; }
    ~CManager() { --g_iManagersBuilt; }
};

TEST(ISingleton, CreatedOnFirstUseAndDestroyedExplicitly) {
    // Asking for the pointer does not build the instance; GetInstance does.
    EXPECT_EQ(CManager::GetInstancePtr(), nullptr);
    CManager* a = CManager::GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CManager::GetInstance(), a);
    EXPECT_EQ(g_iManagersBuilt, 1);
    EXPECT_EQ(a->m_iValue, 7);
    CManager::DestroyInstance();
    EXPECT_EQ(g_iManagersBuilt, 0);
    EXPECT_EQ(CManager::GetInstancePtr(), nullptr);
    CManager::DestroyInstance();  // nothing to destroy
    EXPECT_NE(CManager::GetInstance(), nullptr);
    EXPECT_EQ(g_iManagersBuilt, 1);
    CManager::DestroyInstance();
}

}  // namespace
}  // namespace base::global
