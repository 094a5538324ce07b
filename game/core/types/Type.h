// CType: the run-time type record of one reflected class. One static record
// per class, constant-initialised (name, parent, factory, registration
// callback), linked into the global type list before main. Its tables of
// named member variables and functions are built once, on first Initialise,
// and hold the class's own members followed by every ancestor's.
//
// Records are torn down twice without harm: the shut-down sequence calls
// Clear on every registered record, and the destructor that runs at program
// exit calls Clear again, which then finds nothing to free.
//
// Declare and define records with the macros of "game/core/types/TypeRegistration.h".
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"

class CTypedObject;
struct SVariable;
struct SFunction;

class CType {
public:
    // The factory of a class: allocates with the tag, constructs, applies the defaults.
    using TFactory = CTypedObject* (*)(uint32_t uTag);
    // The registration callback of a class: adds its own members to the target's tables.
    using TRegisterMembers = void (*)(CType* pTarget);
    using TVariableTable = base::global::CRntHash<SVariable*>;
    using TFunctionTable = base::global::CRntHash<SFunction*>;

    // Bucket count of both member tables.
    static constexpr uint32_t kTableBuckets = 19;

    // A record of constant data; its tables start as none and it is on no list.
    constexpr CType(const char* pName, const CType* pParent, TFactory pfnFactory, TRegisterMembers pfnRegister)
        : m_pName(pName), m_pParent(pParent), m_pfnFactory(pfnFactory), m_pfnRegister(pfnRegister) {}
    CType(const CType&) = delete;
    CType& operator=(const CType&) = delete;
    // Frees the tables (Clear); harmless after an earlier Clear.
    virtual ~CType();

    // Builds the tables once: this record's callback, then each ancestor's, all
    // into this record. Does nothing when a table already exists.
    void Initialise();
    // Deletes every variable and function record and frees both tables; a second call does nothing.
    void Clear();
    // True when pOther is this record or one of its ancestors.
    bool IsA(const CType* pOther) const;

    // Inserts the record unless the variable table is missing or already has
    // its name; otherwise deletes it. True when inserted.
    bool AddVariable(SVariable* pVariable);
    // Inserts the record unless the function table is missing or already has
    // its name; otherwise deletes it. True when inserted.
    bool AddFunction(SFunction* pFunction);
    // The variable registered under the full name ("m_fCurrentLife"), or null.
    SVariable* FindVariable(const char* pFullName) const;

    // The class name ("CLifeComponent").
    const char* GetName() const { return m_pName; }
    // The base class's record; null for the root.
    const CType* GetParent() const { return m_pParent; }
    // The factory; null for classes never created by name.
    TFactory GetFactory() const { return m_pfnFactory; }
    // The registration callback; may be null.
    TRegisterMembers GetRegisterMembers() const { return m_pfnRegister; }
    // The variables in registration order (own first, then each ancestor's); null before Initialise.
    TVariableTable* GetVariables() const { return m_pVariables; }
    // The functions in registration order; null before Initialise.
    TFunctionTable* GetFunctions() const { return m_pFunctions; }
    // The following record of the global type list.
    CType* GetNext() const { return m_pNext; }

private:
    friend bool RegisterTypeAtStartup(CType* pType);

    const char* m_pName;
    const CType* m_pParent;
    TFactory m_pfnFactory;
    TRegisterMembers m_pfnRegister;
    TVariableTable* m_pVariables = nullptr;
    TFunctionTable* m_pFunctions = nullptr;
    CType* m_pNext = nullptr;
};
