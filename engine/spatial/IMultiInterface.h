// IMultiInterface: finds an object's implementation by class-name text, so
// one layer reaches another interface of an object without casting a stored
// pointer. Every scene object and render item derives from it virtually: one
// object has one interface table, whatever view it is seen through.
#pragma once

namespace engine::utils {

class IMultiInterface {
public:
    // Frees the table.
    virtual ~IMultiInterface() = default;
    // The pointer registered under the name, or null.
    virtual void* GetInterface(const char* pName) = 0;
    // Registers a pointer under a name; false when the name is taken or refused.
    virtual bool AddInterface(const char* pName, void* pPointer) = 0;
};

}  // namespace engine::utils
