// A real character class whose listed bool properties are true, read from
// class source (links test_support_charclass).
#pragma once

#include <string>
#include <vector>

#include "tests/support/charclass/ClassFromSource.h"

class CCharClass;

// The caller deletes the class.
inline CCharClass* NewClassWithTrueBools(const std::vector<std::string>& trueBools) {
    std::string source = "class TestClass\n";
    for (const std::string& sName : trueBools) source += "prop \"" + sName + "\" b 1\n";
    return test_support::LoadClassSource(source);
}
