#include "shell/ui/TextMeasure.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/ui/UiGlobals.h"
#include "shell/ui/WxUiServices.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

TEST(TextMeasure, MeasuresOnTheMainContextInTheWindowFont) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("measure"));
    wxStaticText* label = new wxStaticText(frame, wxID_ANY, wxT("x"));
    EXPECT_EQ(MeasureWindowText(wxT("Vendrix"), label), wxSize(0, 0));  // no main context yet
    EXPECT_EQ(MeasureText(wxT("Vendrix"), nullptr), wxSize(0, 0));

    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    g_mainDc = &dc;
    label->SetFont(wxFont(wxFontInfo(10)));
    wxSize small = MeasureWindowText(wxT("Vendrix"), label);
    label->SetFont(wxFont(wxFontInfo(20)));
    wxSize large = MeasureWindowText(wxT("Vendrix"), label);
    EXPECT_GT(small.GetWidth(), 0);
    EXPECT_GT(large.GetWidth(), small.GetWidth());
    EXPECT_GT(large.GetHeight(), small.GetHeight());
    EXPECT_EQ(MeasureWindowText(wxT("Vendrix"), nullptr), wxSize(0, 0));
    g_mainDc = nullptr;
    frame->Destroy();
}

TEST(TextMeasure, PixelHeightFontsGetTheSizeWxWouldSearchFor) {
    struct Case {
        const wchar_t* face;
        int height;
        bool bold;
    } cases[] = {{L"Arial", 14, false},       {L"Arial", 16, false}, {L"Arial", 18, true},
                 {L"Arial", 22, true},        {L"Arial", 42, true},  {L"DejaVu Sans", 9, false},
                 {L"Noto Sans CJK SC", 18, false}, {L"Noto Sans CJK SC", 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format(wxT("%s %d %d"), c.face, c.height, int(c.bold)).utf8_string());
        const wxFont searched(wxFontInfo(wxSize(0, c.height)).FaceName(c.face).Bold(c.bold));
        // From a size below and one above the answer; the second call is answered from memory.
        for (int start : {6, 60}) {
            wxFont font(wxFontInfo(start).FaceName(c.face).Bold(c.bold));
            SetFontPixelHeight(font, c.height);
            EXPECT_EQ(font.GetPointSize(), searched.GetPointSize()) << start;
            EXPECT_EQ(font.GetFaceName(), searched.GetFaceName());
            EXPECT_EQ(font.GetWeight(), searched.GetWeight());
        }
    }
}

TEST(TextMeasure, ZeroPaddingAndComboItemData) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("pad"));
    wxTextCtrl* edit = new wxTextCtrl(frame, wxID_ANY, wxT("12"));
    EXPECT_EQ(GetZeroPaddedText(edit, wxT("ms"), 4), wxT("1200ms"));
    EXPECT_EQ(edit->GetValue(), wxT("1200"));  // written back
    EXPECT_EQ(GetZeroPaddedText(edit, wxT(""), 2), wxT("1200"));
    edit->ChangeValue(wxT("7"));
    EXPECT_EQ(GetZeroPaddedText(edit, wxT("x"), 0), wxT("7x"));
    EXPECT_EQ(edit->GetValue(), wxT("7"));

    wxChoice* combo = new wxChoice(frame, wxID_ANY);
    combo->Append(wxT("a"), reinterpret_cast<void*>(intptr_t(5)));
    combo->Append(wxT("b"), reinterpret_cast<void*>(intptr_t(-3)));
    EXPECT_EQ(GetComboItemDataText(combo, wxT("s")), wxT("-1s"));  // nothing selected
    combo->SetSelection(1);
    EXPECT_EQ(GetComboItemDataText(combo, wxT("s")), wxT("-3s"));
    frame->Destroy();
}

TEST(LayoutMetricsFromFonts, FontBasedValuesFollowTheDefaultFont) {
    const int controlHeight = g_controlHeight, rowHeight = g_rowHeight;
    g_defaultFont = wxFont();
    InitLayoutMetricsFromFonts();
    EXPECT_EQ(g_controlHeight, controlHeight);  // no font yet
    g_defaultFont = wxFont(wxFontInfo(wxSize(0, 18)));
    InitLayoutMetricsFromFonts();
    int height = g_defaultFont.GetPixelSize().GetHeight();
    ASSERT_GT(height, 0);
    EXPECT_EQ(g_controlHeight, height + 4);
    EXPECT_EQ(g_rowHeight, 2 * height - 4);
    g_defaultFont = wxFont();
    g_controlHeight = controlHeight;
    g_rowHeight = rowHeight;
}

TEST(RawImageStream, TheBmpDecodesWithTheRightPixels) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP)) wxInitAllImageHandlers();
    // 3 x 2 grey image, top row first as devices send it; flipped into a bottom-up DIB.
    std::vector<uint8_t> pixels = {10, 20, 30, 40, 50, 60};
    std::vector<uint8_t> stream;
    ASSERT_TRUE(RawImageToStream(stream, pixels.data(), pixels.size(), 3, 2, 8, true, true));
    wxMemoryInputStream in(stream.data(), stream.size());
    wxImage image(in, wxBITMAP_TYPE_BMP);
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetSize(), wxSize(3, 2));
    // The BMP is bottom-up, so the caller's first row (flipped) shows at the top.
    EXPECT_EQ(image.GetRed(0, 0), 10);
    EXPECT_EQ(image.GetGreen(2, 0), 30);
    EXPECT_EQ(image.GetBlue(1, 1), 50);
}

TEST(WxUiServices, MessageBoxStylesMapToWxButtonsWithTranslatedTexts) {
    CLanguageXmlInfo table;
    table.m_texts[wxT("IDYES")] = wxString::FromUTF8("是");
    table.m_texts[wxT("IDNO")] = wxString::FromUTF8("否");
    CLanguageXmlInfo::SetActive(&table);
    WxMessageBoxForm yesNo = MessageBoxFormFor(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(yesNo.wxStyle, long(wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION));
    EXPECT_EQ(yesNo.yesLabel, wxString::FromUTF8("是"));
    EXPECT_EQ(yesNo.noLabel, wxString::FromUTF8("否"));
    EXPECT_EQ(yesNo.okLabel, wxT("OK"));  // not in the table: its default
    EXPECT_EQ(MessageBoxAnswer(yesNo, wxID_YES), IDYES);
    EXPECT_EQ(MessageBoxAnswer(yesNo, wxID_NO), IDNO);
    CLanguageXmlInfo::SetActive(nullptr);

    struct Case { long style; long wxStyle; int wxResult; int answer; } cases[] = {
        {MB_OK, wxOK, wxID_OK, IDOK},
        {MB_OKCANCEL | MB_ICONERROR, wxOK | wxCANCEL | wxICON_ERROR, wxID_CANCEL, IDCANCEL},
        {MB_YESNOCANCEL, wxYES_NO | wxCANCEL, wxID_CANCEL, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONWARNING, wxOK | wxCANCEL | wxICON_WARNING, wxID_OK, IDRETRY},
        {MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL, wxID_NO, IDRETRY},
        {MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL, wxID_CANCEL, IDIGNORE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        WxMessageBoxForm form = MessageBoxFormFor(c.style);
        EXPECT_EQ(form.wxStyle, c.wxStyle);
        EXPECT_EQ(MessageBoxAnswer(form, c.wxResult), c.answer);
    }
}

TEST(WaitWithMessagePump, KeepsHandlingEventsWhileTheThreadRuns) {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    // The worker can only end once the user-interface thread has handled its event.
    platform::CEvent handled(true, false);
    CTaskThread worker([&] {
        wxTheApp->CallAfter([&] { handled.Set(); });
        handled.Wait(10000);
    });
    EXPECT_TRUE(WaitWithMessagePump(&worker, 10000));
    EXPECT_TRUE(handled.IsSet());
}
