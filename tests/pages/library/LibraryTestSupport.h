// What the library's tests share: a command object whose page items reach the
// library as the device's do, Python's reading of a record, and typing into a
// number cell of the library grid.
// No include guard of its own: each part below is asked for by a macro and kept
// from a second definition by its own, so files that share a translation unit
// (unity builds) may each ask for their parts.
#include "pages/library/MultipleConfiguration.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#if defined(LIBRARY_TEST_SUPPORT_COMMAND_OBJECT) && !defined(LIBRARY_TEST_SUPPORT_COMMAND_OBJECT_DONE)
#define LIBRARY_TEST_SUPPORT_COMMAND_OBJECT_DONE
#include "PagesTestSupport.h"

class CLibraryObject : public CTestCommandObject {
public:
    bool IsLibraryManaged(const wxString& name) override { return library.IsLibraryManaged(name); }
    void ApplyLibraryChange(CCmdNameXmlInfo& item) override { library.ApplyLibraryChange(item); }
    CMultipleConfigurationMnt library;
};
#endif

#if defined(RECORD_STRUCT_SCRIPT) && !defined(LIBRARY_TEST_SUPPORT_RECORD_DONE)
#define LIBRARY_TEST_SUPPORT_RECORD_DONE
// The fields Python's struct module reads from a record (one line of text).
inline std::string RecordFieldsByPython(const std::string& record) {
    std::string command = "python3 ";
    command.append(RECORD_STRUCT_SCRIPT).append(" ").append(record);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 512> buffer{};
    while (pipe && fgets(buffer.data(), int(buffer.size()), pipe.get())) out += buffer.data();
    return out;
}
#endif

#if defined(LIBRARY_TEST_SUPPORT_GRID) && !defined(LIBRARY_TEST_SUPPORT_GRID_DONE)
#define LIBRARY_TEST_SUPPORT_GRID_DONE
#include "shell/widgets/RangeEdit.h"

#include <wx/grid.h>

// Opens the cell's editor, types the characters as the user would and ends the edit.
inline bool TypeIntoNumberCell(wxGrid* grid, int row, int column, const wxString& typed, wxString* shown = nullptr) {
    grid->SetGridCursor(row, column);
    grid->EnableCellEditControl();
    if (!grid->IsCellEditControlEnabled()) return false;
    wxGridCellEditor* editor = grid->GetCellEditor(row, column);  // a reference of our own
    auto* edit = dynamic_cast<CRangeEdit*>(editor->GetControl());
    editor->DecRef();
    if (!edit) return false;
    edit->ChangeValue(wxString());
    edit->Model().text.clear();
    for (wxChar c : typed) edit->TypeChar(c);
    if (shown) *shown = edit->GetValue();
    grid->SaveEditControlValue();
    grid->DisableCellEditControl();
    return true;
}
#endif
