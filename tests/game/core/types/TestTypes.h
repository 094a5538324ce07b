// Small reflected classes shared by the object-model tests: a component-like
// base and a life-like class that overrides one of its variables, a class
// outside that hierarchy, and a class whose CTypedObject part is not first.
#pragma once

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/core/types/TypeRegistration.h"

// Stands in for the component base: one variable, a factory.
class CTestComponent : public CTypedObject {
    DECLARE_TYPE(CTestComponent, CTypedObject)
public:
    CTestComponent() { ++ms_iLive; }
    ~CTestComponent() override { --ms_iLive; }
    void OnVariableChanged(const SVariable* pVariable) override { m_changed.push_back(pVariable->m_sName.CStr()); }

    bool m_bEnabled = false;
    std::vector<std::string> m_changed;
    static int ms_iLive;
};

// Stands in for a life component: every letter, a function, and its own m_bEnabled.
class CTestLife : public CTestComponent {
    DECLARE_TYPE(CTestLife, CTestComponent)
public:
    CTestLife() : m_fCurrentLife(-7.0f) {}
    void SetOnDamageCallback(const char* pName) { m_sCallback = pName; }

    float m_fCurrentLife;
    int32_t m_iBurstNumRounds = 0;
    int32_t m_fShakeIterations = 0;
    base::global::CRntString m_sDefaultSpawnAction;
    base::math::CVector3D m_vLocalDimensions;
    bool m_bCanAttackByAir = false;
    base::global::CRntString m_sCallback;
};

// A base of no registered members and no factory.
class CTestAbstract : public CTestComponent {
    DECLARE_TYPE(CTestAbstract, CTestComponent)
public:
    virtual void Act() = 0;
};

// A reflected class outside the component hierarchy, counting its instances.
class CTestPlain : public CTypedObject {
    DECLARE_TYPE(CTestPlain, CTypedObject)
public:
    CTestPlain() { ++ms_iLive; }
    ~CTestPlain() override { --ms_iLive; }
    int32_t m_iValue = 0;
    static int ms_iLive;
};

// A polymorphic base that knows nothing of types.
struct STestOther {
    virtual ~STestOther() = default;
    double m_dPadding[3] = {1.0, 2.0, 3.0};
};

// The CTypedObject part lies after another base.
class CTestMixed : public STestOther, public CTypedObject {
    DECLARE_TYPE(CTestMixed, CTypedObject)
public:
    float m_fSpeed = 0.0f;
    base::global::CRntString m_sName;
};
