// Prime tests for the fixed bucket counts of hash tables and dictionaries.
#pragma once

#include <cstdint>

namespace base::global {

// True when n is prime (1 is not).
bool IsPrime(uint32_t n);
// The first prime at or above n, searched over odd values; NextPrime(2) is 3.
uint32_t NextPrime(uint32_t n);

}  // namespace base::global
