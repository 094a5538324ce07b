// The life's script method and property rows.
#pragma once

// Registers the rows (StartLife does).
void RegisterLifeScriptRows();
// Unregisters them again.
void UnregisterLifeScriptRows();
