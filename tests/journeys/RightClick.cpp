/*
 * Scans the program's C++ sources as text, line by line, for right-button bindings and matches the
 * class names found there against a live window's run-time type. Read builds the list, and
 * RightClickClasses keeps it for the life of the process. OfferingClass gets the window's names
 * from ClassChain and looks each listed class up among them. The two sides meet only by bare class
 * name, so Demangled strips namespaces to match what the patterns capture.
 */
#include "RightClick.h"

#include "common/TestEnvironment.h"

#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <typeinfo>

namespace fs = std::filesystem;

namespace journey {
namespace {

// The folders of the program's code (the tests, tools and data are none of it).
bool ProgramFolder(const std::string& name) {
    static const std::set<std::string> others = {"tests", "bench", "scripts", "help", "packaging", "cmake", "Config",
                                                 "Images", "Testing", "build", "ftp"};
    // rfind with position 0 is a prefix test: "build-debug" is left out, "rebuild" is kept.
    return !name.empty() && name[0] != '.' && !others.count(name) && name.rfind("build", 0) != 0;
}

std::vector<RightClickClass> Read() {
    std::vector<RightClickClass> out;
    // The events of the right button and of a context menu, bound or in an event table.
    static const std::regex event(
        R"(wxEVT_(RIGHT_DOWN|RIGHT_UP|CONTEXT_MENU|LIST_ITEM_RIGHT_CLICK|TREE_ITEM_RIGHT_CLICK|TREE_ITEM_MENU|)"
        R"(GRID_CELL_RIGHT_CLICK|GRID_LABEL_RIGHT_CLICK|DATAVIEW_ITEM_CONTEXT_MENU|TREELIST_ITEM_CONTEXT_MENU)\b|)"
        R"(\bEVT_(RIGHT_DOWN|RIGHT_UP|CONTEXT_MENU)\s*\()");
    // A handler that does nothing: an empty lambda.
    static const std::regex swallowed(R"(\[\]\s*\(\s*wx\w+&\s*\w*\s*\)\s*\{\s*\})");
    // The definition of a member function at the start of a line: its class.
    static const std::regex member(R"(^(?:[\w:<>,\*&]+\s+)*(\w+)::~?\w+\s*\()");
    static const std::regex table(R"(BEGIN_EVENT_TABLE\s*\(\s*(\w+)|wxBEGIN_EVENT_TABLE\s*\(\s*(\w+))");
    const fs::path root(testenv::SourceDir());
    std::error_code ec;
    // With the error code passed, a root that can't be opened yields no folders and so an empty
    // list.
    for (const fs::directory_entry& top : fs::directory_iterator(root, ec)) {
        if (!top.is_directory() || !ProgramFolder(top.path().filename().string())) continue;
        for (fs::recursive_directory_iterator it(top.path(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(it->path());
            std::string cls, line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                // The class found here holds for the lines below until another is named, so a
                // binding inside a function body is credited to that function's class. A line with
                // a semicolon is passed over, so a statement such as "Foo::Bar();" doesn't change
                // it.
                if (std::regex_search(line, m, member) && line.find(';') == std::string::npos) cls = m[1];
                // The plain macro fills the first group, the wx-prefixed one the second.
                if (std::regex_search(line, m, table)) cls = m[1].matched ? m[1] : m[2];
                if (line.find("RIGHT") == std::string::npos && line.find("CONTEXT_MENU") == std::string::npos)
                    continue;
                if (!std::regex_search(line, event) || cls.empty()) continue;
                // The empty lambda must stand on the same line as the event to count as
                // swallowing.
                RightClickClass c{cls, !std::regex_search(line, swallowed),
                                  fs::relative(it->path(), root).string() + ":" + std::to_string(number)};
                bool known = false;
                for (RightClickClass& k : out)
                    if (k.name == c.name) {
                        // One entry per class: a single binding that offers a menu outweighs
                        // others that swallow, and "where" stays at the first binding found.
                        k.offersMenu = k.offersMenu || c.offersMenu;
                        known = true;
                    }
                if (!known) out.push_back(c);
            }
        }
    }
    return out;
}

std::string Demangled(const char* name) {
    int status = 0;
    // Given no buffer, __cxa_demangle allocates the result with malloc, so it is freed here once
    // copied. On failure the mangled name is used.
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    // The class's own name, without its namespaces.
    const auto colons = out.rfind("::");
    return colons == std::string::npos ? out : out.substr(colons + 2);
}

// Depth first, the class before its bases. A class without bases matches neither cast, which ends
// the recursion.
void Chain(const std::type_info& type, std::vector<std::string>& out) {
    out.push_back(Demangled(type.name()));
    if (auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
        Chain(*single->__base_type, out);
    } else if (auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i) Chain(*multiple->__base_info[i].__base_type, out);
    }
}

}  // namespace

const std::vector<RightClickClass>& RightClickClasses() {
    static const std::vector<RightClickClass> classes = Read();
    return classes;
}

std::vector<std::string> ClassChain(wxWindow* window) {
    std::vector<std::string> out;
    if (window) Chain(typeid(*window), out);
    return out;
}

std::string OfferingClass(wxWindow* window) {
    // Must come before typeid, which throws on a dereferenced null pointer.
    if (!window) return std::string();
    // By type: the windows of a class share the answer.
    static std::map<const std::type_info*, std::string> known;
    const std::type_info* type = &typeid(*window);
    if (const auto found = known.find(type); found != known.end()) return found->second;
    const std::vector<std::string> chain = ClassChain(window);
    std::string offering;
    // There is no early exit: if several classes of the chain offer a menu, the last in the list's
    // order is returned.
    for (const RightClickClass& c : RightClickClasses())
        if (c.offersMenu && std::find(chain.begin(), chain.end(), c.name) != chain.end()) offering = c.name;
    // An empty answer is stored too, so a type without a menu is also searched just once.
    known.emplace(type, offering);
    return offering;
}

}  // namespace journey
