-- The crypt's flying book's script, imported as the library "FlyingBook" by
-- the script component of the class "FlyingBook": it counts the books' deaths.
FlyingBook = FlyingBook or {}
FlyingBook.iDeaths = FlyingBook.iDeaths or 0

function FlyingBook.OnDead(sEntity, sAttacker)
    FlyingBook.iDeaths = FlyingBook.iDeaths + 1
    print("demo: " .. tostring(sEntity) .. " died")
end
