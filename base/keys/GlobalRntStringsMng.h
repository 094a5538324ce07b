// The key-string table: 2,014 prebuilt strings, one per text that the game uses as a key on hot
// paths (component keys, type names, property, action and message names, ...). Code passes the
// member itself, so a hash lookup or a compare starts from a cached length and hash and no string
// is built per call. Costs one small buffer per member, allocated once when the table is built.
// The members and their texts are listed once, in KeyStrings.inc; callers name the member.
#pragma once

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"

namespace base::global {

class CGlobalRntStringsMng : public ISingleton<CGlobalRntStringsMng> {
public:
    // Number of members.
    static constexpr int kNumStrings = 0
#define KEY_STRING(member, text) +1
#include "base/keys/KeyStrings.inc"
#undef KEY_STRING
        ;

    // Builds every member from its text, in declaration order.
    CGlobalRntStringsMng();
    CGlobalRntStringsMng(const CGlobalRntStringsMng&) = delete;
    CGlobalRntStringsMng& operator=(const CGlobalRntStringsMng&) = delete;
    // Destroys the members in reverse order, freeing their buffers.
    virtual ~CGlobalRntStringsMng();

#define KEY_STRING(member, text) const CRntString member;
#include "base/keys/KeyStrings.inc"
#undef KEY_STRING
};

}  // namespace base::global
