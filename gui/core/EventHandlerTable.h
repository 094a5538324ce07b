// CEventHandlerTable: a display object's handler connections, one list per
// event kind, keyed by the kind's number written as unsigned decimal text.
// Each CEventHandlerConnection owns its handler and its optional life tracker
// and runs only in the phases of its mask. The table owns everything in it;
// it allocates a list on the first connection of a kind.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"

namespace GUI {

class CDisplayObject;
class IEventHandler;
class ILifeTracker;
struct SGUIEvent;

class CEventHandlerConnection {
public:
    // Takes the handler and the tracker (may be null: the connection lives with its table).
    CEventHandlerConnection(IEventHandler* pHandler, int32_t iPhaseMask, ILifeTracker* pTracker)
        : m_pHandler(pHandler), m_iPhaseMask(iPhaseMask), m_pTracker(pTracker) {}
    // Deletes the handler and the tracker.
    ~CEventHandlerConnection();
    CEventHandlerConnection(const CEventHandlerConnection&) = delete;
    CEventHandlerConnection& operator=(const CEventHandlerConnection&) = delete;

    IEventHandler* m_pHandler;
    // SGUIEvent's phase bits.
    int32_t m_iPhaseMask;
    ILifeTracker* m_pTracker;
};

class CEventHandlerTable {
public:
    using TConnections = base::global::CRntList<CEventHandlerConnection*>;

    // Empty, 37 buckets.
    CEventHandlerTable() : m_lists(37) {}
    // Deletes every connection.
    ~CEventHandlerTable();
    CEventHandlerTable(const CEventHandlerTable&) = delete;
    CEventHandlerTable& operator=(const CEventHandlerTable&) = delete;

    // Puts a new connection at the front of the kind's list (the newest runs
    // first), taking the handler and the tracker; both are deleted when memory
    // runs out.
    void AddConnection(int32_t iEventType, IEventHandler* pHandler, ILifeTracker* pTracker, int32_t iPhaseMask);
    // Runs the connections of the event's kind, newest first, whose mask holds
    // the event's phase, until the event is stopped or its target dies; a
    // connection whose tracked object died goes when it is met. pHolder is the
    // object that owns the table: when a handler destroys it, the walk ends.
    void CallEventHandlers(SGUIEvent& event, CDisplayObject* pHolder);
    // The connections of a kind, newest first; null before its first one.
    const TConnections* FindConnections(int32_t iEventType) const;

private:
    base::global::CRntHash<TConnections> m_lists;
    // Walks in progress: handlers may send events to their own holder. Only
    // the outermost walk unlinks dead connections, so no walk loses its place.
    int32_t m_iWalks = 0;
};

}  // namespace GUI
