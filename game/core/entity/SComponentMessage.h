// SComponentMessage: one named message to a component of an entity (or to all
// of them), with a direction and a parameter stream. A command carries its
// parameters in the stream; a query gets its answer written into the stream by
// the handler and reads it back from the start. Costs the two texts and the
// stream's block, allocated on first write.
#pragma once

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"

// Results of a component's message handler.
enum EComponentMessageResult : int32_t {
    E_MESSAGE_FAILED = 0,       // understood but not carried out (a parameter was missing)
    E_MESSAGE_HANDLED = 1,      // carried out
    E_MESSAGE_NOT_HANDLED = 2,  // a name the component does not know
};

// Directions of a message.
enum EComponentMessageDirection : uint8_t {
    E_MESSAGE_QUERY = 0,  // the handler writes its answer into the stream
    E_MESSAGE_SET = 1,    // set or command: the handler reads the stream
};

struct SComponentMessage {
    // Copies both texts (no text stays no text) and makes an empty stream.
    SComponentMessage(const base::global::CRntString& sTargetKey, const base::global::CRntString& sName,
                      uint8_t uDirection);
    // Releases the stream's data, then the name and the key.
    ~SComponentMessage();

    // True when the message goes to every component (an empty key or none).
    bool IsBroadcast() const { return m_sTargetKey.IsEmpty(); }

    base::global::CRntString m_sTargetKey;  // key of the one receiver; empty: every component
    base::global::CRntString m_sName;       // the message name, compared with its letter case
    base::file::CRntFile m_Parameters;      // parameters of a command, or the answer of a query
    uint8_t m_uDirection;                   // E_MESSAGE_QUERY or E_MESSAGE_SET
};
