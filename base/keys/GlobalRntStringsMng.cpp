// The key-string table's construction.
#include "base/keys/GlobalRntStringsMng.h"

namespace base::global {

// Expands the key list into one initializer per member; each expansion brings its own leading
// comma, so the list follows the base initializer directly.
CGlobalRntStringsMng::CGlobalRntStringsMng()
    : ISingleton<CGlobalRntStringsMng>()
#define KEY_STRING(member, text) , member(text)
#include "base/keys/KeyStrings.inc"
#undef KEY_STRING
{
}

CGlobalRntStringsMng::~CGlobalRntStringsMng() = default;

}  // namespace base::global
