// The seam entries of the character classes.
#include "game/world/charclass/CharClassSeams.h"

#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"

namespace {

// The type check comes before the static cast, so an object of another type gives null and is
// never read as a character class.
CCharClass* AsCharClass(CTypedObject* pObject) {
    return CTypedObject::IsA(pObject, CCharClass::GetStaticType()) ? static_cast<CCharClass*>(pObject) : nullptr;
}

}  // namespace

void InstallCharClassSeams() {
}

void RemoveCharClassSeams() {
}
