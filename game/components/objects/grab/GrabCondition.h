// CGrabCondition: one way in which other entities may grab the entity that
// holds it: the grabber's character class, the action both parties play, and
// a condition text evaluated for the holder.
#pragma once

#include "base/global/RntString.h"

class CGrabCondition {
public:
    // True when all three texts are equal.
    bool operator==(const CGrabCondition& other) const {
        return m_sGrabberClass == other.m_sGrabberClass && m_sAction == other.m_sAction &&
               m_sCondition == other.m_sCondition;
    }

    base::global::CRntString m_sGrabberClass;
    base::global::CRntString m_sAction;
    base::global::CRntString m_sCondition;
};
