// CScriptComponent: the component (key "SCRIPT") that ties an entity to its
// script. The script file defines one global table, the entity's namespace;
// the file is imported once per namespace name, so every entity of that
// namespace shares the table. The component raises the entity's events as
// functions of the table (the entity's name first), runs the callbacks named
// by animation events, and answers the entity script type: property reads
// and writes by name and method calls by name (IEntityScriptAccess).
//
// Configured only by its parameter record: two texts, the script path and the
// namespace name (at most 127 characters each). Holds weak references to the
// owner's "MODELUPDATER", "FX", "LIFE", "ANIMATION" and "MOVEMENT" components;
// it calls the movement, model updater and life directly.
// Main thread only; no work per frame.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/IEntityScriptAccess.h"
#include "game/core/script/LuaLetters.h"

class CScriptComponent : public CComponent, public IEntityScriptAccess {
    DECLARE_TYPE(CScriptComponent, CComponent)

public:
    // Longest parameter text kept (the rest is cut).
    static constexpr size_t kMaxParamLength = 127;
    // Longest joined "<namespace>.<function>" name that is called.
    static constexpr size_t kMaxFunctionNameLength = 255;

    // Both texts empty, every reference empty.
    CScriptComponent();
    // Releases the references (movement, animation, life, effects, model updater), then the texts.
    ~CScriptComponent() override;

    // Refills each missing or dead sibling reference from the owner by key. Always true.
    bool BindSiblings() override;
    // Runs Load.
    void SetParams(base::file::CRntFile& params) override;
    // PreBeginPlay in the namespace with the entity's name.
    void PreBeginPlay() override;
    // BeginPlay in the namespace with the entity's name.
    void BeginPlay() override;
    // Query and set of "LuaFilePath", set "PreBeginPlay"; the rest to the base handler.
    int32_t OnMessage(SComponentMessage& message) override;
    // Animation callbacks 1, 12 and 13: the callback named by "CallbackName".
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Reads the path and the namespace (each while data remains) and, when both
    // are set, imports the file as the namespace's library (once per name).
    void Load(base::file::CRntFile& params);

    bool AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) override;
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    bool AccessBoolProperty(const char* pName, bool& bValue, bool bSet) override;
    // The method dispatch; answers 0 (no method) in this class.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // Calls "<namespace>.<name>" with the arguments (letters b, i, f, d, s, t, v).
    // No space removal; an empty namespace, a null name or a joined name over
    // 255 characters calls nothing. Protected; the script stack is left as found.
    template <class... Args>
    void CallNamespaceFunction(const char* pName, TLuaPushLetters<Args...> letters, Args&&... values) {
        CallNamespaceFunctionUnchecked(pName, nullptr, letters.Get(), LuaPass(std::forward<Args>(values))...);
    }
    // As CallNamespaceFunction, merging a table result into pResult (may be null).
    template <class... Args>
    void CallNamespaceFunctionWithResults(const char* pName, CProps* pResult, TLuaPushLetters<Args...> letters,
                                          Args&&... values) {
        CallNamespaceFunctionUnchecked(pName, pResult, letters.Get(), LuaPass(std::forward<Args>(values))...);
    }
    // The call behind both, for letters made at run time: nothing checks the values.
    // True when the function was found and ran without a script error.
    bool CallNamespaceFunctionUnchecked(const char* pName, CProps* pResult, const char* pFormat, ...);
    // CallNamespaceFunctionUnchecked over a list of values.
    bool CallNamespaceFunctionV(const char* pName, CProps* pResult, const char* pFormat, va_list args);

    // Path of the entity's script file.
    const base::global::CRntString& GetLuaFilePath() const { return m_sLuaFilePath; }
    // Name of the global table the script file defines.
    const base::global::CRntString& GetLuaNamespace() const { return m_sLuaNamespace; }

    // The sibling references, null when missing or dead.
    CComponent* GetModelUpdater() const;
    CComponent* GetEffects() const;
    CComponent* GetLife() const;
    CComponent* GetAnimation() const;
    CComponent* GetMovement() const;

    // Water notification: the movement's under-water mode on or off (nothing without a movement).
    void SetUnderwaterMode(bool bUnderwater);

protected:
    // The owner's name, or the empty text without an owner.
    const char* GetOwnerName() const;

    base::global::CRntString m_sLuaFilePath;
    base::global::CRntString m_sLuaNamespace;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Effects;
    base::global::CWeakPtr<CTypedObject> m_Life;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_Movement;
};
