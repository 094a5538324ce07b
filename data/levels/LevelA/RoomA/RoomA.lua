-- The level script of the demo room, imported as the library "RoomA" when the
-- room loads; the scenario library runs its OnInit once the room is ready.
RoomA = RoomA or {}

function RoomA.OnInit(sLevel, sStartPoint, bReloading)
    print("demo: RoomA init")
end

function RoomA.OnExit()
    print("demo: RoomA exit")
end
