/*
 * Turns the device's current settings into a sheet of Data Matrix codes and saves or prints it.
 * Commands are first packed into texts, each text becomes a code image, the image sizes determine
 * the layout, and the finished picture is drawn into a bitmap. Saving and printing share that path
 * and differ in what they do with the bitmap. An invalid bitmap means there is no sheet: with a
 * failure text the user is told why, without one the action ends silently.
 */
#include "devicewindow/SettingCodeSheet.h"

#include "connection/ConfigurationLibrary.h"
#include "connection/OutSaveCmdMnt.h"
#include "devicewindow/DeviceMainDlg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "connection/DeviceInfo.h"
#include "connection/SaveCfg.h"
#include "settingcodes/CodeImages.h"
#include "settingcodes/SettingCodeText.h"
#include "settingcodes/gui/PreviewPrintDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/widgets/SaveFileDialog.h"

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>

std::vector<wxString> SettingCodeSheetTexts(const std::map<wxString, CCmdNameXmlInfo*>& commands,
                                            const std::function<bool(const wxString&)>& excluded,
                                            const IConfigurationLibrary* library) {
    std::vector<wxString> texts;
    wxString text = wxT("@");
    // A text holding nothing but its "@" is dropped, so closing twice in a row or with no commands
    // at all adds no empty code.
    auto close = [&] {
        if (text.length() > 1) texts.push_back(text);
        text = wxT("@");
    };
    const CCmdNameXmlInfo* interf = nullptr;
    const CCmdNameXmlInfo* dataFormat = nullptr;
    for (const auto& [name, item] : commands) {
        // An empty `excluded` function excludes nothing; it is tested first because calling an
        // empty std::function throws.
        if (!item || !item->IsStoredSetting() || (excluded && excluded(name))) continue;
        if (!interf && name.CmpNoCase(wxT("INTERF")) == 0) {
            interf = item;
            continue;
        }
        if (!dataFormat && (name.CmpNoCase(wxT("DFMSET")) == 0 || name.CmpNoCase(wxT("DFMADD")) == 0)) {
            dataFormat = item;
            continue;
        }
        text << item->m_commandName << item->GetValueByKind(2) << wxT(";");
        // The length is checked after the whole command is added. A text of 395 characters that
        // takes a 12-character command closes at 407, while one of exactly 400 stays open.
        if (text.length() > kSheetTextLimit) close();
    }
    if (dataFormat) {
        // The sheet may be read in any order, so DFMCAL (which clears the rules)
        // and the rules that follow it travel in one code.
        wxString block = wxT("DFMCAL;");
        for (const wxString& rule : DataFormatRules(dataFormat->GetValueByKind(2)))
            block << dataFormat->m_commandName << rule << wxT(";");
        // The open text is closed first if the block would not fit behind it: 390 + 700 exceeds
        // 1024, so the block starts a new text, while 390 + 300 shares the open one.
        if (text.length() > 1 && text.length() + block.length() > kSheetDataFormatLimit) close();
        text << block;
    }
    // Joins whatever text is still open, without a length check, before the last close.
    if (interf) text << interf->m_commandName << interf->GetValueByKind(2) << wxT(";");
    close();
    if (library)
        for (int i = 0; i < library->GetCount(); ++i) texts.push_back(wxT("@MPCADD") + library->EncodeCurrent(i));
    return texts;
}

// For three codes of 200 x 200 and a text height of 20, the header is 140 high and the sheet 700 x
// 840. The codes are drawn 100 x 100 at (100, 240), (350, 240) and (100, 440). No codes give an
// empty layout of size zero.
SettingCodeSheetLayout LayOutSettingCodeSheet(const std::vector<wxSize>& codeSizes, int textHeight) {
    SettingCodeSheetLayout layout;
    if (codeSizes.empty()) return layout;
    int w = 0, h = 0;
    for (const wxSize& s : codeSizes) {
        w = std::max(w, s.x);
        h = std::max(h, s.y);
    }
    layout.headerHeight = 3 * textHeight + 80;
    // Rounds up, so an odd last code gets a row of its own.
    const int rows = static_cast<int>((codeSizes.size() + 1) / 2);
    layout.width = 2 * w + 300;
    layout.height = layout.headerHeight + (h + 100) * rows + 100;
    for (size_t i = 0; i < codeSizes.size(); ++i) {
        const int x = (w + 50) * static_cast<int>(i % 2) + 100;
        const int y = (h / 2 + 100) * static_cast<int>(i / 2) + layout.headerHeight + 100;
        layout.codes.emplace_back(x, y, codeSizes[i].x / 2, codeSizes[i].y / 2);
    }
    return layout;
}

// wxDateTime counts months from 0, hence the + 1. March appears as " 3", while the day and the
// time are padded with zeros.
wxString SheetDateLine(const wxDateTime& when) {
    return wxString::Format(wxT("Date Built: %04d-%2d-%02d %02d:%02d:%02d"), when.GetYear(),
                            static_cast<int>(when.GetMonth()) + 1, when.GetDay(), when.GetHour(), when.GetMinute(),
                            when.GetSecond());
}

// ----------------------------------------------------------------------------- the window's part

bool CDeviceMainDlg::BuildSettingCodeTexts(std::vector<wxString>& texts) {
    // Cleared first, so a false return also leaves the list empty. True can still come with an
    // empty list, for instance when every command is excluded and there is no library, so callers
    // test both.
    texts.clear();
    CPageMntXmlInfo* pages = m_cmd->GetPageDescription();
    if (!pages || pages->GetAllCommands().empty()) return false;
    COutSaveCmdMnt& out = COutSaveCmdMnt::Instance();
    texts = SettingCodeSheetTexts(
        pages->GetAllCommands(), [&out](const wxString& name) { return out.IsExcluded(name); },
        m_cmd->GetConfigurationLibrary());
    return true;
}

wxBitmap CDeviceMainDlg::RenderSettingCodeSheet(wxString* failure) {
    std::vector<wxString> texts;
    if (!BuildSettingCodeTexts(texts) || texts.empty()) return wxBitmap();
    std::vector<wxImage> codes;
    wxString missing;
    for (const wxString& text : texts) {
        std::string narrow;
        std::vector<uint8_t> bmp;
        wxImage image;
        // The limit applies to the converted bytes, not to the characters of the text. A failed
        // conversion or an oversized text leaves `bmp` empty and ends up among the missing ones
        // below.
        if (ToOemText(text, narrow) && narrow.size() <= 4096) bmp = MakeDataMatrixBmp(narrow);
        if (!bmp.empty()) {
            wxLogNull quiet;
            wxMemoryInputStream in(bmp.data(), bmp.size());
            image.LoadFile(in, wxBITMAP_TYPE_BMP);
        }
        // A code that cannot be made is never printed empty: no sheet at all.
        if (!image.IsOk()) missing << wxT("\n") << text;
        // Invalid images are added too, but the check after the loop returns before any of them is
        // measured or drawn. The loop goes on so that the message can name all failing texts at
        // once.
        codes.push_back(image);
    }
    if (!missing.empty()) {
        if (failure)
            *failure = TranslateText(wxT("ID_ERROR_SETTING_SHEET"),
                                     wxT("以下设置无法生成设置码,没有生成设置码图:")) + missing;
        return wxBitmap();
    }
    // The bitmap's size depends on the text height, so the text is measured on the window before
    // the bitmap exists. The memory DC then takes the same font, which keeps the header lines
    // within the measured room.
    wxClientDC windowDc(this);
    const wxString product = wxT("Product: ") + (m_model ? m_model->m_key : wxString());
    const wxString date = SheetDateLine(wxDateTime::Now());
    const int th = windowDc.GetTextExtent(date).y;
    std::vector<wxSize> sizes;
    for (const wxImage& code : codes) sizes.push_back(code.GetSize());
    const SettingCodeSheetLayout layout = LayOutSettingCodeSheet(sizes, th);
    const int width = layout.width;
    wxBitmap sheet(width, layout.height, 24);
    wxMemoryDC dc(sheet);
    dc.SetFont(windowDc.GetFont());
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(date, 50, 50);
    dc.DrawText(product, 50, th + 60);
    dc.DrawText(TranslateText(wxT("ID_BARCODE_SEQ"), wxT("设置码不区分先后顺序")), 50, 2 * th + 70);
    dc.SetPen(*wxBLACK_PEN);
    // With a text height of 20 the date is at 50, the product at 80, this line at 102 and the note
    // below it at 110, all inside a header of 140.
    dc.DrawLine(50, 2 * th + 62, width - 100, 2 * th + 62);
    for (size_t i = 0; i < codes.size(); ++i) {
        const wxRect& at = layout.codes[i];
        // Halving a side of one pixel gives 0, and wxImage cannot scale to an empty size.
        if (at.width <= 0 || at.height <= 0) continue;
        // Nearest-pixel scaling keeps the codes' own colours; smoothing would blur the edges of
        // the modules with grey.
        dc.DrawBitmap(wxBitmap(codes[i].Scale(at.width, at.height, wxIMAGE_QUALITY_NEAREST)), at.x, at.y);
    }
    // The bitmap has to be released from the DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return sheet;
}

// A path given by the caller skips the dialog and with it the overwrite question; an existing file
// is then replaced.
bool CDeviceMainDlg::SaveSettingCodeSheet(const wxString& chosen) {
    wxString path = chosen;
    if (path.empty()) {
        wxFileDialog dialog(this, wxString(), wxString(), wxString(), wxT("Image File (*.bmp)|*.bmp"),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        // The picture's format follows the extension typed (a BMP without one).
        path = ShowSaveDialog(dialog, SaveFileType::ByExtension);
        if (path.empty()) return false;
    }
    wxString failure;
    const wxBitmap sheet = RenderSettingCodeSheet(&failure);
    if (!sheet.IsOk()) {
        if (!failure.empty()) ShowMessageBox(failure);
        return false;
    }
    // The picture goes to a temporary file first, so that a failure leaves an old file whole.
    wxBitmapType type = wxBITMAP_TYPE_BMP;
    const wxString ext = wxFileName(path).GetExt().Lower();
    // The format is passed explicitly because the temporary name ends in ".part" and no longer
    // reveals it. Other extensions are written as BMP.
    if (ext == wxT("png")) type = wxBITMAP_TYPE_PNG;
    else if (ext == wxT("jpg") || ext == wxT("jpeg")) type = wxBITMAP_TYPE_JPEG;
    const wxString part = path + wxT(".part");
    bool saved = false;
    {
        // The rename runs only after a complete write and replaces an existing file. The block
        // ends the log suppression before the error message below is shown.
        wxLogNull quiet;
        saved = sheet.ConvertToImage().SaveFile(part, type) && wxRenameFile(part, path, true);
    }
    if (!saved) {
        wxRemoveFile(part);
        ShowMessageBox(TranslateText(wxT("ID_ERROR_SAVE_FILE"), wxT("保存文件失败:")) + wxT("\n") + path);
    }
    return saved;
}

void CDeviceMainDlg::PrintSettingCodeSheet() {
    wxString failure;
    const wxBitmap sheet = RenderSettingCodeSheet(&failure);
    if (!sheet.IsOk()) {
        if (!failure.empty()) ShowMessageBox(failure);
        return;
    }
    CPreviewPrintDlg preview(this);
    preview.m_product = m_model ? m_model->m_key : wxString();
    preview.m_title = preview.m_product;
    preview.m_contentWidth = sheet.GetWidth();
    preview.m_contentHeight = sheet.GetHeight();
    // The preview receives a pointer to the local bitmap. That holds because ShowModal() returns
    // before `sheet` is destroyed; a modeless preview would need its own copy.
    preview.m_image = &sheet;
    preview.ShowModal();
}
