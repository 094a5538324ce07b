// One group of a condition text.
#include "game/core/expression/Expression.h"

CExpression::CExpression() : m_sText(kTextCapacity) {}

CExpression::~CExpression() { m_Children.Clear(); }
