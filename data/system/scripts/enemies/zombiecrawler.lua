-- The crypt's zombie crawlers' script, imported as the library "ZombieCrawler"
-- by the script component of the class "ZombieCrawler": it counts their deaths.
ZombieCrawler = ZombieCrawler or {}
ZombieCrawler.iDeaths = ZombieCrawler.iDeaths or 0

function ZombieCrawler.OnDead(sEntity, sAttacker)
    ZombieCrawler.iDeaths = ZombieCrawler.iDeaths + 1
    print("demo: " .. tostring(sEntity) .. " died")
end
