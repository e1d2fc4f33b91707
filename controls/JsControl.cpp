#include "controls/JsControl.h"

#include "controls/RowOperations.h"
#include "controls/model/JsScriptValue.h"
#include "description/CmdNameXmlInfo.h"
#include "description/JsFunMnt.h"
#include "platform/CodePage.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/UiServices.h"
#include "shell/Utilities.h"
#include "shell/widgets/SaveFileDialog.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <new>

namespace {

bool ChooseScriptFile(wxWindow* parent, bool save, wxString& path) {
    const wxString filter = wxT("js (*.js)|*.js");
    if (save) {
        path = ChooseFileToSave(parent, filter, SaveFileType::Fixed);
        return !path.empty();
    }
    wxFileDialog dlg(parent, wxString(), wxString(), wxString(), filter, wxFD_OPEN);
    if (dlg.ShowModal() != wxID_OK) return false;
    path = dlg.GetPath();
    return true;
}

}  // namespace

CJsDlg::CJsDlg(wxWindow* parent, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, wxID_ANY), m_item(item), m_chooser(ChooseScriptFile) {
    m_check = new COKButton(this, kCheckId, TranslateText(wxT("ID_FRDTEXT_JS_CHECK"), wxString(L"检查")));
    m_status = new wxStaticText(this, kStatusId, wxString());
    m_help = new CPngFileButton(this, kHelpId);
    m_help->SetImages(wxT("help1.png"), wxT("help.png"));
    m_help->SetColours(wxColour(0xF0, 0xF0, 0xF0), wxColour(0xF0, 0xF0, 0xF0));
    m_editor = new wxTextCtrl(this, kEditorId, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxTE_RICH2);
    m_import = new CCancelButton(this, kImportId, TranslateText(wxT("ID_SCENES_IMPORT"), wxString(L"导入")));
    m_export = new CCancelButton(this, kExportId, TranslateText(wxT("ID_SCENES_EXPORT"), wxString(L"导出")));
    ApplyDefaultFont();

    // The checker learns the functions the device offers before the first check.
    RegisterScriptFunctions(CJsFunMnt::Instance().GetFunctionList());

    m_import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); });
    m_export->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); });
    m_help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); });
    m_editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        CheckAndCommit();
        e.Skip();
    });
    m_editor->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnScriptChanged(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    ShowValue(2);
}

void CJsDlg::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int bw = ScaleToScreen(80), bh = ScaleToScreen(24);
    const int r = client.x - 10;
    const int top = 6;
    m_check->SetSize(0, top, bw, bh);
    m_status->SetSize(bw + 10, top, std::max(r - 22 - (bw + 10), 0), bh);
    m_help->SetSize(r - 22, top, 22, bh);
    const int editorTop = top + bh + 6, editorBottom = client.y - 30;
    m_editor->SetSize(0, editorTop, std::max(r, 0), std::max(editorBottom - editorTop, 0));
    const int bottomRow = editorBottom + 6;
    m_import->SetSize(r - 22 - bw, bottomRow, bw, bh);
    m_export->SetSize(r - 22 - bw - 10 - bw, bottomRow, bw, bh);
}

wxString CJsDlg::Status() const { return m_status->GetLabel(); }

void CJsDlg::ShowValue(int kind) {
    if (!m_item) return;
    wxString text;
    // A value without a script leaves the editor's text as it is.
    if (!ScriptTextFromHex(ExtractScriptHex(m_item->GetValueByKind(kind)), text)) return;
    m_editor->SetValue(text);
    m_item->RefreshChangedMark();
}

void CJsDlg::OnScriptChanged() {
    const wxString text = m_editor->GetValue();
    if (text.empty()) return;
    wxString value;
    m_status->SetLabel(CheckScriptText(text, value) == ScriptCheck::Accepted ? wxT("OK") : wxT("ERROR"));
}

void CJsDlg::CheckAndCommit() {
    if (!m_item) return;
    const wxString text = m_editor->GetValue();
    wxString value;
    if (CheckScriptText(text, value) != ScriptCheck::Accepted) {
        m_status->SetLabel(wxT("ERROR"));
        return;
    }
    if (!text.empty()) m_status->SetLabel(wxT("OK"));
    if (value != m_item->m_currentValue) m_item->SetValue(value, value);
}

void CJsDlg::OnImport() {
    wxString path;
    if (m_chooser && m_chooser(this, false, path)) ImportFile(path);
}

void CJsDlg::ImportFile(const wxString& path) {
    m_editor->Clear();
    wxLogNull quiet;  // a file that cannot be read leaves the editor empty without a word
    wxFFile file(path, wxT("rb"));
    if (!file.IsOpened()) return;
    const wxFileOffset length = file.Length();
    if (length <= 0) return;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return;
    file.Close();
    m_editor->AppendText(DecodeScriptFile(bytes, platform::AnsiCodePage()));
    m_editor->ShowPosition(m_editor->GetLastPosition());
    CheckAndCommit();
}

void CJsDlg::OnExport() {
    if (m_editor->IsEmpty()) return;
    wxString path;
    if (m_chooser && m_chooser(this, true, path)) ExportFile(path);
}

void CJsDlg::ExportFile(const wxString& path) {
    bool lossy = false;
    const std::string bytes = EncodeScriptForExport(m_editor->GetValue(), platform::OemCodePage(), lossy);
    // The file's code page cannot hold every character; the setting keeps them.
    if (lossy && ShowMessageBox(TranslateText(wxT("ID_JS_EXPORT_LOSSY"),
                                              wxString(L"脚本中有字符无法保存到文件中，将写为\"?\"。仍要导出吗?")),
                                MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    wxLogNull quiet;  // a failure is reported below, naming the file
    wxFile out;
    const wxString temp = path + wxT(".part");
    bool ok = out.Create(temp, true) && out.Write(bytes.data(), bytes.size()) == bytes.size();
    out.Close();
    ok = ok && wxRenameFile(temp, path, true);
    if (!ok) {
        wxRemoveFile(temp);
        ShowMessageBox(wxString::Format(TranslateText(wxT("ID_JS_EXPORT_ERROR"), wxString(L"无法写入文件: %s")), path),
                       MB_OK);
    }
}

wxString CJsDlg::HelpDocumentPath() {
    const CLanguageXmlInfo* language = CLanguageXmlInfo::Active();
    const bool chinese = !language || language->m_languageCode == wxT("cn");
    return ProgramFolder() + wxT("doc") + wxFILE_SEP_PATH + (chinese ? wxT("js_cn.pdf") : wxT("js_en.pdf"));
}

void CJsDlg::OnHelp() {
    auto failed = [] {
        ShowMessageBox(TranslateText(wxT("ID_STRING_HELP_OPEN_ERROR"), wxString(L"打开帮助文件失败!")), MB_OK);
    };
    if (!OpenDocument(HelpDocumentPath(), failed)) failed();
}

// ---- the row

CJsControl::CJsControl() {
    SetRowHeight(ScaleToScreen(600));
    SetValueWidth(ScaleToScreen(360));
}

CControlBase* CJsControl::CreateInstance() { return new (std::nothrow) CJsControl; }

bool CJsControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    auto* dialog = new CJsDlg(GetPage(), GetItem());
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CJsControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->ShowValue(kind);
    SetChangedMark(false);
}

void CJsControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }
