// Text helpers of the condition evaluator: the run time's numeric reads and
// the character removals its rules use.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

namespace expression_text {

// atoi: leading white space skipped, reading stops at the first non-digit; no
// digits give 0, a number beyond 32 bits the nearest 32-bit value.
int32_t ToInt(const char* pText);
// atof: leading white space skipped, reading stops where the number does.
double ToDouble(const char* pText);
// The nearest float; beyond the float range an infinity.
float ToFloat(double dValue);
// A copy of the text with every c removed.
base::global::CRntString Without(const base::global::CRntString& sText, char c);
// True when the text holds c.
bool Contains(const base::global::CRntString& sText, char c);

}  // namespace expression_text
