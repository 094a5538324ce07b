// SSpawnRequest: what a spawn point is about to make, handed to the
// before-generate hooks of its group and of the point itself as a table
// ("SpawnGroup", "SpawnPoint", "Name", "CharClass", "Generate"). A hook may
// change the class or the name, or cancel the spawn. A plain record.
#pragma once

#include "base/global/RntString.h"

class CProps;

struct SSpawnRequest {
    base::global::CRntString m_sSpawnGroup;
    // The spawn point entity's name.
    base::global::CRntString m_sSpawnPoint;
    // The name the new entity will get.
    base::global::CRntString m_sName;
    base::global::CRntString m_sCharClass;
    bool m_bGenerate = true;

    // The table form of the request.
    void ToProps(CProps& table) const;
    // Reads a returned table back: the three texts and Generate when present, Name when
    // present, else SpawnPoint + "_" + CharClass. An empty table changes nothing.
    void ReadBack(CProps& table);
    // Calls the script function (dotted name) with the table and reads its answer back.
    void CallHook(const base::global::CRntString& sFunction);
};
