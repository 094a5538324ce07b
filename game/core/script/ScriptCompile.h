// Script file names and the rebuilding of precompiled chunks: the ".lc" name
// of a script path, its library name, the compile-if-newer step on the
// "sources" device and the precompile run over whole folders.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"

// Script files found by a precompile folder scan; empty outside a precompile run.
extern base::global::CRntList<base::global::CRntString> g_lstPrecompileFiles;

// The precompiled name of a script path (up to its last ".", A-Z lower-cased,
// then ".lc"); the empty text when the file name has no ".".
base::global::CRntString GetPrecompiledName(const base::global::CRntString& sPath);
// The library name of a script path (after the last "/", up to the last ".");
// the empty text when the file name has no ".".
base::global::CRntString GetLibraryName(const base::global::CRntString& sPath);

// The path's chunk can be read (a source beside it is compiled by an import first).
bool IsScriptInData(const base::global::CRntString& sPath);

// Rebuilds the path's chunk on the "sources" device when its source there is
// newer; true when nothing was needed or the chunk was written.
bool CompileScriptIfNeeded(const base::global::CRntString& sPath);
// Collects the scripts of the blank-separated folders (depth first) and
// rebuilds what is needed of each.
void PrecompileScriptFolders(const base::global::CRntString& sFolderList);
