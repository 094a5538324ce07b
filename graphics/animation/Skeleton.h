// The skeleton of a model: its bones in the model file's order (a parent
// before its children) and a dictionary by name. UpdateSkeleton composes the
// world and skinning matrices once, until something clears the computed
// flag (a new pose does, through the model).
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"
#include "base/global/StrId.h"

namespace qvapi::res {
struct CModelResource;
}

namespace qvapi::geom {

class CBone;

struct TSkeleton {
    uint8_t bComputed = 0;
    uint32_t uBoneCount = 0;
    CBone** ppBones = nullptr;
    base::global::CRntDictionary<base::global::CStrId, CBone*> bones;
};

// Builds the bones from the loaded model's skeleton record (none: no bones):
// each bone's parent by name among the bones before it, its node matrix as
// local source, its skinning matrix and its bone data; then UpdateSkeleton.
// False when memory is exhausted (the bones made so far stay).
bool BuildSkeleton(TSkeleton& skeleton, const res::CModelResource& model);
// When the computed flag is clear: world (and skinning) matrices of every
// bone with a local source that is not frozen, in index order; then sets the flag.
void UpdateSkeleton(TSkeleton& skeleton);
// The bone of a name, or null.
CBone* FindBone(const TSkeleton& skeleton, const base::global::CStrId& name);
// Destroys every bone and the arrays.
void DestroySkeleton(TSkeleton& skeleton);

}  // namespace qvapi::geom
