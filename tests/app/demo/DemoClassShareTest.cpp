// The share of the component classes that the demo's content names: every
// class file, level source and script under data/ is read for class names
// (comments left out), and the classes each family's folder declares are
// counted against those the type registry holds at start-up. Component classes
// are the ones content makes by name: entity components and the GUI's display
// objects. The records their code makes for itself (AI states, attack and
// enemy definitions, camera controllers) are counted apart, as a second share.
// Rooms added under data/levels are read as they come; the test prints the
// table it counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/global/RntString.h"
#include "game/core/types/Type.h"
#include "game/core/types/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;

// The families of the game's classes and the folders that declare them.
struct SFamily {
    const char* pszName;
    std::vector<const char*> folders;
    // A sub-folder of the folders above that is a family of its own.
    const char* pszExcluded = nullptr;
};

const std::vector<SFamily>& Families() {
    static const std::vector<SFamily> families = {
        {"movement", {"game/components/movement"}},
        {"camera", {"game/components/camera"}, "game/components/camera/triggers"},
        {"triggers", {"game/components/camera/triggers"}},
        {"life", {"game/components/life"}},
        {"combat", {"game/components/combat"}},
        {"AI", {"game/components/ai"}},
        {"enemies", {"game/components/enemies"}},
        {"objects", {"game/components/objects"}},
        {"script components", {"game/components/script"}},
        {"GUI widgets", {"gui/widgets", "gui/hud", "gui/core"}},
        {"minimap", {"gui/minimap"}},
    };
    return families;
}

// The share of the families' component classes the demo must name (the
// castle's rooms name 114 of 222 today).
constexpr double kTargetShare = 0.5;
// TODAY'S TRUTH: families no room of the demo names a class of yet. Every
// other family must be named at least once.
const std::set<std::string> kFamiliesNotYetInTheDemo = {};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The whole words of the text that look like class names: "C", a capital, then letters, digits or "_".
std::vector<std::string> ClassWords(const std::string& text) {
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsWordChar(text[end])) ++end;
        if (end - i >= 2 && text[i] == 'C' && std::isupper(static_cast<unsigned char>(text[i + 1])) != 0) {
            words.push_back(text.substr(i, end - i));
        }
        i = end;
    }
    return words;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The text of a data file without its comments: "--" to the line's end in
// scripts, lines starting with "#" in the other sources.
std::string WithoutComments(const fs::path& path) {
    const std::string text = ReadFile(path);
    const bool bScript = path.extension() == ".lua";
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line)) {
        if (bScript) {
            const auto at = line.find("--");
            if (at != std::string::npos) line.erase(at);
        } else {
            const auto first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] == '#') continue;
        }
        out += line;
        out += '\n';
    }
    return out;
}

// Every word of the demo's class files, level sources and scripts that looks like a class name.
std::set<std::string> NamesInDemoData(const fs::path& data, std::vector<std::string>* pRooms) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().string();
        const bool bClass = EndsWith(file, ".charclass.txt");
        const bool bLevel = file.find("/levels/") != std::string::npos && entry.path().extension() == ".txt";
        const bool bScript = entry.path().extension() == ".lua";
        if (!bClass && !bLevel && !bScript) continue;
        if (pRooms != nullptr && EndsWith(file, ".logic.txt")) {
            pRooms->push_back(fs::relative(entry.path().parent_path(), data / "levels").generic_string());
        }
        const std::string text = WithoutComments(entry.path());
        for (const std::string& word : ClassWords(text)) names.insert(word);
    }
    return names;
}

// The classes the family's source files declare with a type record.
std::set<std::string> DeclaredClasses(const fs::path& root, const SFamily& family) {
    std::set<std::string> names;
    for (const char* pszFolder : family.folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / pszFolder)) {
            if (!entry.is_regular_file()) continue;
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            if (family.pszExcluded != nullptr && relative.rfind(family.pszExcluded, 0) == 0) continue;
            const std::string text = ReadFile(entry.path());
            static const std::string kDeclare = "DECLARE_TYPE(";
            for (size_t at = text.find(kDeclare); at != std::string::npos; at = text.find(kDeclare, at + 1)) {
                size_t i = at + kDeclare.size();
                while (i < text.size() && text[i] == ' ') ++i;
                size_t end = i;
                while (end < text.size() && IsWordChar(text[end])) ++end;
                if (end > i) names.insert(text.substr(i, end - i));
            }
        }
    }
    return names;
}

class DemoClassShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetTypeRegistry();
        RegisterAllTypes();
    }
    void TearDown() override { ShutdownTypeRegistry(); }
};

TEST_F(DemoClassShareTest, TheDemoNamesAClassOfEveryFamilyAndItsShareOfAll) {
    const fs::path root(SOURCE_DIR);
    std::vector<std::string> rooms;
    const std::set<std::string> named = NamesInDemoData(root / "data", &rooms);
    std::sort(rooms.begin(), rooms.end());
    ASSERT_FALSE(rooms.empty()) << "no room under data/levels";

    std::printf("demo rooms:");
    for (const std::string& room : rooms) std::printf(" %s", room.c_str());
    std::printf("\n%-18s %5s %5s %5s %5s  classes named\n", "family", "comp", "of", "named", "all");
    const CType* pComponent = FindType(base::global::CRntString("CComponent"));
    const CType* pDisplayObject = FindType(base::global::CRntString("CDisplayObject"));
    ASSERT_NE(pComponent, nullptr);
    ASSERT_NE(pDisplayObject, nullptr);
    size_t uNamed = 0, uAll = 0, uNamedComponents = 0, uAllComponents = 0;
    std::map<std::string, size_t> namedPerFamily;
    for (const SFamily& family : Families()) {
        std::vector<std::string> used, unused;
        size_t uRegistered = 0, uComponents = 0, uUsedComponents = 0;
        for (const std::string& name : DeclaredClasses(root, family)) {
            const CType* pType = FindType(base::global::CRntString(name.c_str()));
            if (pType == nullptr) continue;  // not linked into the game
            const bool bComponent = pType->IsA(pComponent) || pType->IsA(pDisplayObject);
            ++uRegistered;
            if (bComponent) ++uComponents;
            if (named.count(name) == 0) {
                if (bComponent) unused.push_back(name);
                continue;
            }
            used.push_back(name);
            if (bComponent) ++uUsedComponents;
        }
        std::string list;
        for (const std::string& name : used) list += " " + name;
        std::printf("%-18s %5zu %5zu %5zu %5zu %s\n", family.pszName, uUsedComponents, uComponents, used.size(),
                    uRegistered, list.c_str());
        std::string missing;
        for (const std::string& name : unused) missing += " " + name;
        if (!missing.empty()) std::printf("%-18s not named:%s\n", "", missing.c_str());
        EXPECT_GT(uRegistered, 0u) << family.pszName << ": no registered class in its folders";
        namedPerFamily[family.pszName] = used.size();
        uNamed += used.size();
        uAll += uRegistered;
        uNamedComponents += uUsedComponents;
        uAllComponents += uComponents;
    }
    const double share = uAllComponents == 0 ? 0.0 : double(uNamedComponents) / double(uAllComponents);
    const double shareOfAll = uAll == 0 ? 0.0 : double(uNamed) / double(uAll);
    std::printf("the demo names %zu of %zu component classes: %.1f%% (required %.0f%%)\n", uNamedComponents,
                uAllComponents, share * 100.0, kTargetShare * 100.0);
    std::printf("and %zu of all %zu registered classes of the families: %.1f%%\n", uNamed, uAll, shareOfAll * 100.0);

    for (const SFamily& family : Families()) {
        if (kFamiliesNotYetInTheDemo.count(family.pszName) != 0) {
            if (namedPerFamily[family.pszName] > 0) {
                std::printf("%s is named now: take it out of kFamiliesNotYetInTheDemo\n", family.pszName);
            }
            continue;
        }
        EXPECT_GT(namedPerFamily[family.pszName], 0u) << "the demo names no class of the family " << family.pszName;
    }
    EXPECT_GE(share, kTargetShare);
}

// The counting itself: comments name nothing, and a word only counts as a whole word.
TEST(DemoClassShareCount, CommentsAndPartsOfWordsNameNoClass) {
    const fs::path dir = fs::temp_directory_path() / ("class_share_" + std::to_string(::getpid()));
    fs::create_directories(dir / "levels" / "L" / "R");
    fs::create_directories(dir / "actors" / "a" / "charclasses");
    {
        std::ofstream(dir / "actors" / "a" / "charclasses" / "a.charclass.txt")
            << "# CInComment\ncomponent LIFE CLifeOne 10 0\n  # CIndented\n";
        std::ofstream(dir / "levels" / "L" / "R" / "R.logic.txt") << "ss X CFromLevel\nxCNotAWord\n";
        std::ofstream(dir / "s.lua") << "f(\"CFromScript\") -- CAfterDashes\n";
        std::ofstream(dir / "notes.md") << "CInOtherFile\n";
    }
    std::vector<std::string> rooms;
    const std::set<std::string> named = NamesInDemoData(dir, &rooms);
    fs::remove_all(dir);
    EXPECT_EQ(named, (std::set<std::string>{"CFromLevel", "CFromScript", "CLifeOne"}));
    EXPECT_EQ(rooms, std::vector<std::string>{"L/R"});
}

}  // namespace
