#pragma once
// The "JS" row: the script the reader runs, edited as text in one tall row. The
// syntax is checked while the user types; the script reaches the setting item
// only when the editor loses the focus and the check passes. Scripts are imported
// from and exported to .js files. The rules live in controls/model/JsScriptValue.h.
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/weakref.h>

#include <functional>

class CCancelButton;
class COKButton;
class CPngFileButton;
class wxStaticText;
class wxTextCtrl;

class CJsDlg : public CHalvorBasePage {
public:
    enum : int { kEditorId = 1659, kCheckId = 1660, kStatusId = 1661, kImportId = 1662, kExportId = 1663, kHelpId = 1506 };
    // Asks for a path to open (`save` false) or to write; false when the user cancels.
    using PathChooser = std::function<bool(wxWindow* parent, bool save, wxString& path)>;

    CJsDlg(wxWindow* parent, CCmdNameXmlInfo* item);
    void RecalcLayout() override;

    void ShowValue(int kind);
    void CheckAndCommit();
    void OnScriptChanged();
    void OnImport();
    void OnExport();
    void OnHelp();
    // What follows the user's choice of a file in the import and export dialogs.
    void ImportFile(const wxString& path);
    void ExportFile(const wxString& path);

    void SetPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }
    wxTextCtrl* Editor() const { return m_editor; }
    wxString Status() const;
    // The document the help button opens.
    static wxString HelpDocumentPath();

private:
    CCmdNameXmlInfo* m_item;
    PathChooser m_chooser;
    wxTextCtrl* m_editor;
    COKButton* m_check;
    wxStaticText* m_status;
    CCancelButton* m_import;
    CCancelButton* m_export;
    CPngFileButton* m_help;
};

class CJsControl : public CControlBase {
public:
    CJsControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;
    CJsDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CJsDlg> m_dialog;
};
