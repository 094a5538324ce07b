-- A start-up script that fails while it loads.
Init = Init or {}
error("RoomA could not be set up")
