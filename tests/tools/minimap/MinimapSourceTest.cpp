// The minimap writer's exact bytes and its source errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/minimap/MinimapSource.h"

namespace {

// Builds expected bytes field by field.
struct SBytes {
    // Each method returns the object itself, so a run of fields can be written as one chain in
    // file order.
    std::vector<uint8_t> v;
    SBytes& Raw(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    SBytes& Text(const std::string& s) {
        Raw(s);
        v.push_back(0);
        return *this;
    }
    SBytes& Int(int32_t i) {
        // The cast to unsigned makes the shifts well defined for negative values; -2 gives FE FF
        // FF FF.
        for (int k = 0; k < 4; ++k) v.push_back(uint8_t(uint32_t(i) >> (8 * k)));
        return *this;
    }
    SBytes& Float(float f) {
        // Carries the float's bits, not its rounded value, through the integer method.
        int32_t i = 0;
        std::memcpy(&i, &f, 4);
        return Int(i);
    }
    SBytes& Byte(uint8_t b) {
        v.push_back(b);
        return *this;
    }
};

// A way not listed, as written.
void NoWay(SBytes& b) { b.Text("").Text("").Int(2147483647).Float(1.0f).Byte(0).Int(-1).Int(-1); }

TEST(MinimapSource, ALevelsBytes) {
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(
        tools::minimap::WriteLevelMinimap("header HEADER01\n"
                                          "section S\n"
                                          "scenario R 1 -2\n"
                                          "transition Up T cost 0.5 exit Down cell 2 3 flag 7 text X\n"
                                          "landmark L S R 1.5 2\n",
                                          &out, &error))
        << error;
    SBytes b;
    // One section "S" holding one scenario "R" at 1, -2; each list has its count in front.
    b.Raw("HEADER01").Int(1).Text("S").Int(1).Text("R").Int(1).Int(-2);
    // A scenario has four ways in a fixed order, listed or not. "Up" is the third, so two unlisted
    // ways come before it and one after.
    NoWay(b);
    NoWay(b);
    // The file order differs from the order of the options: target, text, exit, cost, flag, then
    // the cell. The exit "Down" is written as 3.
    b.Text("T").Text("X").Int(3).Float(0.5f).Byte(7).Int(2).Int(3);
    NoWay(b);
    b.Int(1).Text("L").Text("S").Text("R").Float(1.5f).Float(2.0f);
    EXPECT_EQ(out, b.v);
}

TEST(MinimapSource, AScenariosBytes) {
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(
        tools::minimap::WriteScenarioMap("name R\n origin 1 2\n extra 3 4 5 6\n cellsize 7 8\n grid 4 2\n"
                                         "cell 1 0 3 auto\n entity E coffer 1 2 3 value 5\n property p v\n"
                                         "cell 2 0 4 -1\n",
                                         &out, &error))
        << error;
    SBytes b;
    b.Raw("BQVMSD01").Text("R");
    // Origin, extra and cell size follow one another as eight floats.
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}) b.Float(f);
    // The grid size, 4 by 2, and then the number of cells given, which is 2 and not the 8 the grid
    // could hold.
    b.Int(4).Int(2).Int(2);
    // Position 1, 0 and walls 3, then fields the source leaves at zero. "auto" is written as 255
    // here, and the final 1 counts the cell's entities.
    b.Int(1).Int(0).Int(3).Byte(0).Byte(0).Float(0.0f).Int(255).Int(1);
    // The value 5 comes before the position, although the source gives it last. The property count
    // and its name and value pair close the entity.
    b.Text("E").Text("coffer").Int(5).Float(1.0f).Float(2.0f).Float(3.0f).Int(1).Text("p").Text("v");
    // An entity belongs to the cell line above it, so the second cell has none. Its -1 is written
    // as given.
    b.Int(2).Int(0).Int(4).Byte(0).Byte(0).Float(0.0f).Int(-1).Int(0);
    EXPECT_EQ(out, b.v);
}

TEST(MinimapSource, ErrorsNameTheirLine) {
    struct SCase {
        bool bLevel;
        const char* szSource;
        const char* szError;
    } const cases[] = {
        {true, "scenario R\n", "line 1: a scenario before any section"},
        {true, "section S\nscenario R\ntransition North T\n", "line 3: 'North' is no direction"},
        {true, "section S\nscenario R\ntransition Left T cost\n", "line 3: option 'cost' lacks its value"},
        {true, "section S\nscenario R\ntransition Left T speed 2\n", "line 3: unknown transition option 'speed'"},
        {true, "header SHORT\n", "line 1: header takes one word of 8 characters"},
        {false, "name R\nentity E c 0 0 0\n", "line 2: an entity before any cell"},
        {false, "name R\ncell 0 0 3 walls\n", "line 2: 'walls' are no walls"},
        {false, "grid 1 1\n", "the source names no scenario"},
        {false, "name R\nrow 1\n", "line 2: unknown keyword 'row'"},
    };
    // Order matters to the parser: a scenario needs a section before it and an entity needs a
    // cell. A missing scenario name concerns the whole source, so that message carries no line
    // number.
    for (const SCase& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        const bool bWritten = c.bLevel ? tools::minimap::WriteLevelMinimap(c.szSource, &out, &error)
                                       : tools::minimap::WriteScenarioMap(c.szSource, &out, &error);
        EXPECT_FALSE(bWritten) << c.szSource;
        EXPECT_NE(error.find(c.szError), std::string::npos) << error;
    }
}

}  // namespace
