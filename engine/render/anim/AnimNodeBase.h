// CAnimNodeBase: a named node of a pose blend tree. Leaves produce a pose,
// inner nodes combine their children's; values are set and read by name.
// Every query and setter answers false here; each node class answers the
// names it knows. Instantiated for qvapi::anim::CSkeletalAnimPose.
#pragma once

#include "base/global/StrId.h"

namespace engine::render::anim {

template <class TPose>
class CAnimNodeBase {
public:
    explicit CAnimNodeBase(const base::global::CStrId& name) : m_name(name) {}
    virtual ~CAnimNodeBase() = default;
    CAnimNodeBase(const CAnimNodeBase&) = delete;
    CAnimNodeBase& operator=(const CAnimNodeBase&) = delete;

    virtual unsigned GetChildCount() const { return 0; }
    // The child at the index; null here.
    virtual CAnimNodeBase* GetChild(unsigned) { return nullptr; }
    virtual const CAnimNodeBase* GetChild(unsigned) const { return nullptr; }
    // Advances the node's own time.
    virtual void Update(float) {}
    // Writes the node's pose over the entries of out.
    virtual void Evaluate(TPose& out) = 0;
    // Object values: pDestination receives it (a pose is copied into a
    // TPose, an object pointer is written into a pointer).
    virtual bool GetObject(const base::global::CStrId&, void*) { return false; }
    virtual bool GetFloat(const base::global::CStrId&, float&) { return false; }
    virtual bool GetBool(const base::global::CStrId&, bool&) { return false; }
    // Object values: pValue is the object itself (a pose, an animation).
    virtual bool SetObject(const base::global::CStrId&, const void*) { return false; }
    virtual bool SetFloat(const base::global::CStrId&, const float*) { return false; }
    virtual bool SetBool(const base::global::CStrId&, const bool*) { return false; }
    virtual bool AddChild(CAnimNodeBase*) { return false; }
    virtual bool RemoveChild(CAnimNodeBase*) { return false; }

    const base::global::CStrId& GetName() const { return m_name; }
    CAnimNodeBase* GetParent() const { return m_pParent; }
    void SetParent(CAnimNodeBase* pParent) { m_pParent = pParent; }

private:
    base::global::CStrId m_name;
    CAnimNodeBase* m_pParent = nullptr;
};

}  // namespace engine::render::anim
