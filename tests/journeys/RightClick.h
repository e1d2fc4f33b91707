#pragma once
// Which of the program's windows answer the right mouse button, read from the
// program's sources (not from the crawl's idea of them): every class whose code
// binds a right-button or context-menu event. A handler that does nothing keeps
// the toolkit's menu away (an edit without a context menu); any other offers the
// class's own menu. The crawl right-clicks every window of an offering class it
// meets, so that a class given a menu later is not passed over.
#include <wx/window.h>

#include <set>
#include <string>
#include <vector>

namespace journey {

struct RightClickClass {
    std::string name;         // the class, as written in the sources
    bool offersMenu = false;  // false: its handler only swallows the click
    std::string where;        // file:line of the binding
};

// Read once from the program's folders below the source folder.
const std::vector<RightClickClass>& RightClickClasses();

// The names of a window's class and of every class it derives from (RTTI).
std::vector<std::string> ClassChain(wxWindow* window);

// The class of `window` (or one it derives from) that offers a right-click menu,
// or empty.
std::string OfferingClass(wxWindow* window);

}  // namespace journey
