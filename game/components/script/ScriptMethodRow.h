// TScriptMethodRow: one row of a script method table: the method name (exact,
// case-sensitive), the exact argument letters or null for no check, and the
// handler. A handler reads its values from the start of the record's stream,
// acts, pushes its results and answers the number the script receives
// (usually results.GetCount()). It answers kScriptMethodDeclined to leave the
// call to the later rows of the table, as a row does whose component class is
// served by a row registered later.
#pragma once

struct SScriptCallArgs;
class CScriptMethodResults;
class CScriptComponent;
class CWalkingEntityScriptComponent;

// A handler's answer that lets the dispatch go on with the next row.
inline constexpr int kScriptMethodDeclined = -1;

template <class TComponent>
struct TScriptMethodRow {
    using Handler = int (*)(TComponent& component, SScriptCallArgs& args, CScriptMethodResults& results);

    const char* m_pName;
    const char* m_pFormat;
    Handler m_pHandler;
};

// Rows of the script component's table.
using SScriptMethodRow = TScriptMethodRow<CScriptComponent>;
// Rows of the walking-entity script component's table (tried before the script component's).
using SWalkingEntityScriptMethodRow = TScriptMethodRow<CWalkingEntityScriptComponent>;
