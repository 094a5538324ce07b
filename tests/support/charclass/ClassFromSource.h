// Character classes for tests: the class file the class writer makes from
// source text, and a class read from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCharClass;

namespace test_support {

// The class file made from the source text (the test fails on a bad source).
std::vector<uint8_t> ClassBytes(const std::string& source);
// A class read from the bytes with CCharClass::Load (not registered); null when the load fails.
CCharClass* LoadClassBytes(const std::vector<uint8_t>& bytes);
// LoadClassBytes of ClassBytes.
CCharClass* LoadClassSource(const std::string& source);

}  // namespace test_support
