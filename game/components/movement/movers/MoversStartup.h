// The movers' installer: their classes linked for creation by name and the
// dummy movement's script rows ("LinkMoveTo", "UnlinkMove"). The movement's
// start-up (StartMovementComponent) runs it; its shut-down undoes it.
#pragma once

// Links the movers' classes and registers their script rows.
void StartMovers();
// Unregisters the rows.
void StopMovers();
