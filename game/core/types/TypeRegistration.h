// The one form in which a class joins the object model: a type query, a
// factory taking the allocation tag, a registration callback that names the
// member variables (with their type letters and defaults) and functions, and
// the startup step that puts the record on the global type list before main.
//
//   // LifeComponent.h
//   class CLifeComponent : public CComponent {
//       DECLARE_TYPE(CLifeComponent, CComponent)   // first in the class body
//   public:
//       void SetOnDamageCallback(const char* pName);
//       float m_fCurrentLife = 0.0f;
//       bool m_bCanAttackByAir = false;
//       int32_t m_fShakeIterations = 0;               // the letter, not the name, decides
//       base::global::CRntString m_sDefaultSpawnAction;
//       base::math::CVector3D m_vLocalDimensions;
//   };
//
//   // LifeComponent.cpp
//   DEFINE_TYPE(CLifeComponent) {                    // DEFINE_TYPE_NO_FACTORY: never created by name
//       TYPE_VAR(m_fCurrentLife, 'f', 1.0f);
//       TYPE_VAR(m_bCanAttackByAir, 'b', false);
//       TYPE_VAR(m_fShakeIterations, 'i', 3);
//       TYPE_VAR(m_sDefaultSpawnAction, 's', "relax");
//       TYPE_VAR(m_vLocalDimensions, 'v', 1.0f, 2.0f, 1.0f);
//       TYPE_FUNC(SetOnDamageCallback, "s");
//   }
//   DEFINE_TYPE(CEmptyComponent) {}                  // a class without registered members
//
// DECLARE_TYPE gives the class Self and Super, GetStaticType(), the GetType
// override, Create(tag) and RegisterMembers(target); it leaves the access at
// private, as at the top of a class. DEFINE_TYPE defines the constant record
// (named after the class), the factory, the startup registration and opens the
// registration callback, whose body follows. Use both in the class's own
// namespace. The class must derive from CTypedObject without a virtual base.
//
// The compiler checks each TYPE_VAR: the member's type must fit the letter
// (b bool, i a 4-byte integer or enum, f float, s CRntString, v CVector3D) and
// so must the default (b true/false, i an integer, f a number, s a text
// literal or constant char array, v three floats or a CVector3D); an s
// default is not copied, so it must live as long as the program.
//
// A record joins the list only when its object file is linked: a class that
// is created by name alone and lives in a static library needs that library
// linked whole (or some reference to the class) in the program. The game
// layer's library ("game", game/CMakeLists.txt) is always linked whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/types/TypeRegistry.h"
#include "game/core/types/TypedObject.h"

#define DECLARE_TYPE(ClassName, ParentName)                            \
public:                                                                \
    using Self = ClassName;                                            \
    using Super = ParentName;                                          \
    /* The record of this class. */                                    \
    static ::CType* GetStaticType() { return &ms_Type; }               \
    /* The record of this class. */                                    \
    ::CType* GetType() const override { return &ms_Type; }             \
    /* Allocates with the tag, constructs and applies the defaults. */ \
    static ::CTypedObject* Create(uint32_t uTag);                      \
    /* Adds this class's own members to the target's tables. */        \
    static void RegisterMembers(::CType* pTarget);                     \
    static ::CType ms_Type;                                            \
                                                                       \
private:

#define TYPE_DETAIL_CONCAT2(a, b) a##b
#define TYPE_DETAIL_CONCAT(a, b) TYPE_DETAIL_CONCAT2(a, b)

#define TYPE_DETAIL_DEFINE_WITH(ClassName, RegisteredName, Factory, Registration)                             \
    static_assert(std::is_base_of_v<::CTypedObject, ClassName>, #ClassName " must derive from CTypedObject"); \
    static_assert(std::is_same_v<ClassName::Self, ClassName>, #ClassName " lacks DECLARE_TYPE");              \
    constinit ::CType ClassName::ms_Type(RegisteredName, &ClassName::Super::ms_Type, Factory,                 \
                                         &ClassName::RegisterMembers);                                        \
    namespace {                                                                                               \
    [[maybe_unused]] const bool TYPE_DETAIL_CONCAT(s_bTypeRegistered_,                                        \
                                                   __COUNTER__) = Registration(&ClassName::ms_Type);          \
    }                                                                                                         \
    void ClassName::RegisterMembers([[maybe_unused]] ::CType* pTarget)

#define TYPE_DETAIL_DEFINE(ClassName, RegisteredName, Factory) \
    TYPE_DETAIL_DEFINE_WITH(ClassName, RegisteredName, Factory, ::RegisterTypeAtStartup)

// Defines the record, the factory and the startup registration; the
// registration callback's body follows in braces.
#define DEFINE_TYPE(ClassName)                                                                               \
    ::CTypedObject* ClassName::Create(uint32_t uTag) { return ::TypeDetail::CreateObject<ClassName>(uTag); } \
    TYPE_DETAIL_DEFINE(ClassName, #ClassName, &ClassName::Create)

// As DEFINE_TYPE for a class that is never created by name: its record has no
// factory (abstract bases, classes without a default constructor).
#define DEFINE_TYPE_NO_FACTORY(ClassName) TYPE_DETAIL_DEFINE(ClassName, #ClassName, nullptr)

// As DEFINE_TYPE, with the record under another name: for test doubles, whose
// own class names stay apart from the classes they stand in for. A double
// under the name of a class of the program replaces that class by name.
#define DEFINE_TYPE_AS(ClassName, RegisteredName)                                                            \
    ::CTypedObject* ClassName::Create(uint32_t uTag) { return ::TypeDetail::CreateObject<ClassName>(uTag); } \
    TYPE_DETAIL_DEFINE_WITH(ClassName, RegisteredName, &ClassName::Create, ::RegisterStandInAtStartup)

// Registers the member under its own name with the type letter and the default.
#define TYPE_VAR(member, letter, ...)                         \
    ::TypeDetail::AddVariable<letter, Self>(pTarget, #member, \
                                            static_cast<decltype(Self::member) Self::*>(&Self::member), __VA_ARGS__)

// Registers a member function under its own name with its argument letters.
#define TYPE_FUNC(function, format) pTarget->AddFunction(::SFunction::Create(#function, &Self::function, format))

namespace TypeDetail {

// Offset of a data member from the start of the CTypedObject part of class C.
// A data member pointer of this ABI holds the member's offset inside C.
template <class C, class M>
int32_t MemberOffset(M C::*pMember) {
    static_assert(sizeof(pMember) == sizeof(std::ptrdiff_t), "unexpected member pointer form");
    using TField = CTypedObject::TWeakRefTarget*;
    TField CTypedObject::*pRootField = CTypedObject::GetOffsetProbe();
    TField C::*pDerivedField = pRootField;
    // Where the CTypedObject part starts inside C (0 on a single-inheritance chain).
    const std::ptrdiff_t iBase =
        std::bit_cast<std::ptrdiff_t>(pDerivedField) - std::bit_cast<std::ptrdiff_t>(pRootField);
    return static_cast<int32_t>(std::bit_cast<std::ptrdiff_t>(pMember) - iBase);
}

// A text that lives as long as the program: a literal or another constant char array.
template <class T>
inline constexpr bool kIsText = std::is_array_v<std::remove_reference_t<T>>&&
    std::is_same_v<std::remove_extent_t<std::remove_reference_t<T>>, const char>;

// Builds the record of one member variable after checking member and default
// against the letter, and inserts it into the target (or drops it).
template <char L, class C, class M, class... D>
void AddVariable(CType* pTarget, const char* pName, M C::*pMember, D&&... defaults) {
    static_assert(L == 'b' || L == 'i' || L == 'f' || L == 's' || L == 'v', "type letter must be b, i, f, s or v");
    static_assert(L == 'v' || sizeof...(D) == 1, "one default value expected");
    using TDefault = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<D..., void>>>;
    PROJECT_ASSERT(pTarget != nullptr);
    const int32_t iOffset = MemberOffset(pMember);
    SVariable* pVariable = nullptr;
    if constexpr (L == 'b') {
        static_assert(std::is_same_v<M, bool>, "letter b needs a bool member");
        static_assert(std::is_same_v<TDefault, bool>, "letter b needs a true/false default");
        pVariable = SVariable::CreateBool(pName, iOffset, defaults...);
    } else if constexpr (L == 'i') {
        static_assert((std::is_integral_v<M> || std::is_enum_v<M>)&&sizeof(M) == 4 && !std::is_same_v<M, bool>,
                      "letter i needs a 4-byte integer or enum member");
        static_assert((std::is_integral_v<TDefault> || std::is_enum_v<TDefault>)&&!std::is_same_v<TDefault, bool>,
                      "letter i needs an integer default");
        pVariable = SVariable::CreateInt(pName, iOffset, static_cast<int32_t>(defaults)...);
    } else if constexpr (L == 'f') {
        static_assert(std::is_same_v<M, float>, "letter f needs a float member");
        static_assert(std::is_arithmetic_v<TDefault> && !std::is_same_v<TDefault, bool>,
                      "letter f needs a number default");
        pVariable = SVariable::CreateFloat(pName, iOffset, static_cast<float>(defaults)...);
    } else if constexpr (L == 's') {
        static_assert(std::is_base_of_v<base::global::CRntString, M>, "letter s needs a CRntString member");
        static_assert((kIsText<D> && ...), "letter s needs a text literal default");
        pVariable = SVariable::CreateString(pName, iOffset, defaults...);
    } else {
        static_assert(std::is_same_v<M, base::math::CVector3D>, "letter v needs a CVector3D member");
        static_assert(sizeof...(D) == 3 || (sizeof...(D) == 1 && std::is_same_v<TDefault, base::math::CVector3D>),
                      "letter v needs three floats or a CVector3D default");
        pVariable = SVariable::CreateVector(pName, iOffset, base::math::CVector3D(defaults...));
    }
    if (pVariable != nullptr) pTarget->AddVariable(pVariable);
}

// The factory of class T: allocate (alignment 4 unless T needs more), construct, apply defaults.
template <class T>
CTypedObject* CreateObject(uint32_t uTag) {
    T* pObject = base::mem::New<T>(uTag);
    if (pObject == nullptr) return nullptr;  // no memory
    pObject->ApplyDefaults();
    return pObject;
}

}  // namespace TypeDetail
