// How game code reaches the pad-observer registry of the shell above it: the
// registry installs itself when it is created and removes itself when it is
// destroyed. Without one, adding an observer does nothing.
#pragma once

struct SPadObserverData;

class IPadObserverRegistry {
public:
    virtual ~IPadObserverRegistry() = default;

    // Registers an observer for the next frame's events; a null or already
    // registered observer changes nothing.
    virtual void AddObserver(SPadObserverData* pObserver) = 0;
    // Removes every registration of the observer.
    virtual void RemoveObserver(SPadObserverData* pObserver) = 0;
};

// The installed registry, or null.
IPadObserverRegistry* GetPadObserverRegistry();
// Installs the registry (null removes it).
void SetPadObserverRegistry(IPadObserverRegistry* pRegistry);
