// The setting-code window under Xvfb, for a command object with changed settings.
#include "settingcodes/gui/SettingCodeDlgs.h"

#include "BmpImage.h"
#include "DocumentReadBack.h"
#include "WidgetTestSupport.h"
#include "common/RecordingUiServices.h"
#include "save_cfg_fixture.h"
#include "shell/Globals.h"
#include "symbols/ReadBack.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/slider.h>

#include <algorithm>
#include <memory>

using widgettest::Pump;
using widgettest::WaitUntil;

namespace {

// Turns a picture into the row-by-row dark map the barcode reader takes. A pixel is dark when its
// three channels add up to less than 384, an average below 128: grey 127 gives 381 and is dark,
// grey 128 gives 384 and is light.
bmptest::Pixels PixelsOf(const wxImage& image) {
    bmptest::Pixels p;
    p.width = image.GetWidth();
    p.height = image.GetHeight();
    p.dark.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.dark[static_cast<size_t>(y) * p.width + x] =
                image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 384 ? 1 : 0;
    return p;
}

// What ZXing reads from each picture of the sheet, in sheet order.
std::vector<std::string> ReadSheet(const CImageBarCodeDlg* sheet, ZXing::BarcodeFormat format) {
    // One entry for each code picture, so comparing the list checks the number and order of the
    // codes as well as their texts. Frame pictures and captions are not part of it.
    std::vector<std::string> texts;
    for (const wxBitmap& b : sheet->CodeBitmaps())
        texts.push_back(readback::ReadWithZxing(PixelsOf(b.ConvertToImage()), format, 20).bytes);
    return texts;
}

// Left and right edge of the dark pixels of one row of a picture; -1 when none.
std::pair<int, int> DarkExtent(const wxImage& image, int y) {
    // Both edges are inclusive, so the width of the dark part is right - left + 1.
    int left = -1, right = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 384) {
            if (left < 0) left = x;
            right = x;
        }
    return {left, right};
}

// The event goes to the given window, not to the button. Command events climb but do not descend,
// so callers must pass the window that handles the id: the dialog for the tabs, the page for its
// own buttons.
void Click(wxWindow* window, int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(window->FindWindow(id));
    window->GetEventHandler()->ProcessEvent(e);
}

// SetValue on a check box sends no event, so the event is sent by hand with the new state. A
// failed ASSERT ends just this helper.
void Toggle(wxWindow* page, int id, bool on) {
    auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(id));
    ASSERT_NE(box, nullptr);
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    page->GetEventHandler()->ProcessEvent(e);
}

// As with the check box, moving the slider from code sends no event. The position travels both in
// the control and in the event.
void Slide(wxWindow* page, int id, int position) {
    auto* slider = dynamic_cast<wxSlider*>(page->FindWindow(id));
    ASSERT_NE(slider, nullptr);
    slider->SetValue(position);
    wxCommandEvent e(wxEVT_SLIDER, id);
    e.SetEventObject(slider);
    e.SetInt(position);
    page->GetEventHandler()->ProcessEvent(e);
}

// Fixture with an offline command object whose two changed settings are the source of the sheets.
// Tests may alter the object further before they call Open().
class SettingCodeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        // The program directory is a global, so the old value is kept and put back at the end of
        // each test.
        m_savedProgramDir = g_programDir;
        g_programDir = wxString::FromUTF8(testenv::ProgramDir());
        // Narrow, short codes, so that five-fold codes still fit the screen.
        platform::WriteFileAtomically(testenv::ProgramDir() + "/Config/barcode.xml",
                                      "<setting><D1><D1Width>1</D1Width><D1Height>80</D1Height>"
                                      "<FontHeight>20</FontHeight><FontWidth>8</FontWidth></D1></setting>");
        // Three editable settings and one entry of the command centre kind, which the chooser is
        // expected to leave out.
        m_object = std::make_unique<savecfg_test::OfflineObject>(std::vector<std::string>{
            savecfg_test::Command("BEPVOL", "EDIT"), savecfg_test::Command("SCNTMO", "EDIT"),
            savecfg_test::Command("PREFIX", "EDIT"), savecfg_test::Command("CMDCTR", "COMMANDCENTER")});
        // The recorded values are the starting state and must be there before Load(). What is set
        // afterwards counts as a change.
        m_object->Record(wxT("BEPVOL"), wxT("2"));
        m_object->Record(wxT("SCNTMO"), wxT("5000"));
        m_object->Record(wxT("PREFIX"), wxT(""));
        m_object->Record(wxT("CMDCTR"), wxT(""));
        ASSERT_TRUE(m_object->Load());
        // The order of the changes is the order in the codes: BEPVOL first, then SCNTMO. PREFIX
        // keeps its recorded value and so does not appear.
        m_object->Item(wxT("BEPVOL"))->SetValue(wxT("1"));
        m_object->Item(wxT("SCNTMO"))->SetValue(wxT("3000"));
        // The window builds its codes from this list, so a wrong count here would make the later
        // expectations meaningless.
        ASSERT_EQ(m_object->cfg.UndoList().GetCount(), 2u);
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("owner"));
    }
    // The chooser runner is global and may refer to locals of the finished test, so it is removed
    // first. The dialog goes before the frame that would otherwise delete it as a child, and the
    // path is restored once the windows are gone.
    void TearDown() override {
        SetCommandChooserRunner(nullptr);
        m_dlg.reset();
        m_frame->Destroy();
        Pump(20);
        g_programDir = m_savedProgramDir;
    }
    // The fixture keeps ownership and the caller gets a plain pointer, valid until TearDown.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    CBarCodeDlg* Open() {
        m_dlg = std::make_unique<CBarCodeDlg>(m_frame, &m_object->cfg);
        m_dlg->Show();
        EXPECT_TRUE(WaitUntil([this] { return m_dlg->IsShownOnScreen(); }));
        return m_dlg.get();
    }

    CRecordingUiServices m_ui;
    wxString m_savedProgramDir;
    // The dialog holds a pointer into this object's configuration, so the object is declared ahead
    // of m_dlg and outlives it.
    std::unique_ptr<savecfg_test::OfflineObject> m_object;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CBarCodeDlg> m_dlg;
};

}  // namespace

TEST_F(SettingCodeWindow, OpensOnTheTwoDimensionalPageWithTheChanges) {
    CBarCodeDlg* dlg = Open();
    CBarCode2DDlg* page = dlg->Page2D();
    EXPECT_EQ(dlg->CurrentPage(), page);
    EXPECT_TRUE(page->IsShown());
    EXPECT_FALSE(dlg->Page1D()->IsShown());
    // One code carries every change: a single "@" in front, then each command with its value and a
    // semicolon.
    EXPECT_EQ(page->CodeText(), wxT("@BEPVOL1;SCNTMO3000;"));
    EXPECT_TRUE(page->FromChanges());
    CImageBarCodeDlg* sheet = page->Sheet();
    ASSERT_EQ(sheet->CodeBitmaps().size(), 1u);
    EXPECT_FALSE(sheet->m_frameCodes);  // the square Data Matrix needs no frame
    EXPECT_EQ(ReadSheet(sheet, ZXing::BarcodeFormat::DataMatrix),
              std::vector<std::string>{"@BEPVOL1;SCNTMO3000;"});
    const wxImage shown = widgettest::Capture(sheet);
    ASSERT_TRUE(shown.IsOk());
    // On screen at magnification 4 (slider position 3): 32 x 4 pixels wide.
    EXPECT_EQ(sheet->m_hScale, 4);
    int widest = 0;
    // The widest of the symbol's rows is taken, because a row may end in light modules. The solid
    // bottom row of a Data Matrix spans the full width of 32 x 4 = 128.
    for (int y = 8; y < 8 + 128; ++y) {
        const auto [l, r] = DarkExtent(shown, y);
        if (l >= 0) widest = std::max(widest, r - l + 1);
    }
    EXPECT_EQ(widest, 128);
    widgettest::Save(widgettest::Capture(dlg), wxT("setting_codes_2d.png"));

    // The QR Code entry frames the code with the mode and batch pictures.
    page->Symbologies()->SetSelection(1);
    page->OnSymbology();
    EXPECT_TRUE(sheet->m_frameCodes);
    EXPECT_TRUE(sheet->HasFramePictures());
    // The frame pictures are not among the code bitmaps: there is still one code, with the same
    // text as before.
    EXPECT_EQ(ReadSheet(sheet, ZXing::BarcodeFormat::QRCode), std::vector<std::string>{"@BEPVOL1;SCNTMO3000;"});
    widgettest::Save(widgettest::Capture(dlg), wxT("setting_codes_2d_qr.png"));
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(SettingCodeWindow, OneDimensionalPageTabsCreateScalesAndCaptions) {
    CBarCodeDlg* dlg = Open();
    Click(dlg, CBarCodeDlg::kTab1DId);
    CBarCode1DDlg* page = dlg->Page1D();
    ASSERT_EQ(dlg->CurrentPage(), page);
    EXPECT_TRUE(page->IsShown());
    CImageBarCodeDlg* sheet = page->Sheet();
    // Unlike the two-dimensional page, each change has a code of its own, set between the mode-on
    // and mode-off codes: 1 + 2 + 1 = 4.
    EXPECT_EQ(ReadSheet(sheet, ZXing::BarcodeFormat::Code128),
              (std::vector<std::string>{"@SETUPE1", "@BEPVOL1", "@SCNTMO3000", "@SETUPE0"}));
    EXPECT_EQ(sheet->Captions().size(), 4u);

    // Captions: box 1558 rebuilds with captions and enables 1560.
    wxWindow* above = page->FindWindow(CBarCode1DDlg::kCaptionsAboveId);
    // The position of the captions has no meaning without captions, so its box stays disabled
    // until they are turned on.
    EXPECT_FALSE(above->IsEnabled());
    Toggle(page, CBarCode1DDlg::kShowCaptionsId, true);
    EXPECT_TRUE(above->IsEnabled());
    EXPECT_TRUE(sheet->m_showCaptions);
    Toggle(page, CBarCode1DDlg::kCaptionsAboveId, true);
    EXPECT_TRUE(sheet->m_captionsAbove);
    widgettest::Save(widgettest::Capture(dlg), wxT("setting_codes_1d_captions.png"));

    // Track-bar position 9 draws the codes five times as wide as position 1 (the
    // drawing operation, on a picture wider than any code) ...
    Toggle(page, CBarCode1DDlg::kShowCaptionsId, false);
    // Draws into a bitmap of the given width. At 20000 pixels the codes are not squeezed to fit,
    // so their true scale can be measured.
    auto drawn = [sheet](int width) {
        wxBitmap bitmap(width, sheet->m_itemHeight * sheet->m_vScale + 16, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        sheet->DrawCodes(dc, 0, 0, width, 0, 1);
        // The bitmap is released from the DC before it is converted, since the DC still exists at
        // that point.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    const int row = sheet->m_itemHeight * sheet->m_vScale / 3;  // inside the bars of the first code
    Slide(page, CBarCode1DDlg::kHScaleId, 1);
    // The scale is the track-bar position plus one: 1 gives 2 here, 9 gives 10 below, and 3 gave 4
    // on the two-dimensional page.
    EXPECT_EQ(sheet->m_hScale, 2);
    const auto [l1, r1] = DarkExtent(drawn(20000), row);
    Slide(page, CBarCode1DDlg::kHScaleId, 9);
    EXPECT_EQ(sheet->m_hScale, 10);
    const auto [l9, r9] = DarkExtent(drawn(20000), row);
    ASSERT_GE(l1, 0);
    ASSERT_GE(l9, 0);
    // 10 / 2 = 5. The tolerance leaves room for the rounding of the edges to whole pixels.
    EXPECT_NEAR(double(r9 - l9 + 1) / double(r1 - l1 + 1), 5.0, 0.05);
    // ... and on screen never wider than the sheet: the whole picture is stretched
    // into the client width.
    ASSERT_GT(sheet->m_itemWidth * 10, sheet->GetClientSize().x);
    // Lets the repaint after the scale change happen before the capture.
    Pump(50);
    const wxImage wide = widgettest::Capture(sheet);
    // The sheet on screen starts 8 pixels down, which the bitmap drawn above did not.
    const auto [lw, rw] = DarkExtent(wide, 8 + row);
    EXPECT_GE(lw, 0);
    EXPECT_LT(rw, wide.GetWidth());
    // Together with the right edge this tells a picture fitted to the width from one that was cut
    // off or shrunk to a strip.
    EXPECT_GT(rw - lw + 1, wide.GetWidth() / 2);
    widgettest::Save(wide, wxT("setting_codes_1d_wide.png"));

    // Create with a typed command: mode codes around it, no captions.
    page->CodeBox()->SetValue(wxT("QRYPDN"));
    Click(page, CBarCode1DDlg::kCreateId);
    EXPECT_FALSE(page->FromChanges());
    EXPECT_FALSE(sheet->m_showCaptions);
    EXPECT_EQ(ReadSheet(sheet, ZXing::BarcodeFormat::Code128),
              (std::vector<std::string>{"@SETUPE1", "@QRYPDN", "@SETUPE0"}));
    page->CodeBox()->SetValue(wxT("#BEPVOL1"));
    Click(page, CBarCode1DDlg::kCreateId);
    EXPECT_EQ(ReadSheet(sheet, ZXing::BarcodeFormat::Code128),
              (std::vector<std::string>{"@SETUPE1", "#BEPVOL1", "@SETUPE0"}));
    page->CodeBox()->SetValue(wxString());
    Click(page, CBarCode1DDlg::kCreateId);
    // Still the three codes of the "#BEPVOL1" sheet before it.
    EXPECT_EQ(sheet->CodeBitmaps().size(), 3u);  // an empty text changes nothing

    // Back to the two-dimensional tab: rebuilt from the changes.
    Click(dlg, CBarCodeDlg::kTab2DId);
    EXPECT_EQ(dlg->CurrentPage(), dlg->Page2D());
    // Entering the page builds its text anew from the undo list, so nothing typed on the other
    // page carries over.
    EXPECT_EQ(dlg->Page2D()->CodeText(), wxT("@BEPVOL1;SCNTMO3000;"));
    EXPECT_TRUE(m_ui.messages.empty());
}

// For typed text a failure is reported, because the user asked for just this code. Sheets built
// from changes stay silent instead.
TEST_F(SettingCodeWindow, TypedCodesThatCannotBeMadeAreNamed) {
    CBarCodeDlg* dlg = Open();
    CBarCode2DDlg* two = dlg->Page2D();
    two->CodeBox()->SetValue(wxT("PREFIX\u0E01"));  // Thai: not in the OEM code page
    Click(two, CBarCode2DDlg::kCreateId);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    // The message shows the code with the "@" that was added, not the text as typed.
    EXPECT_TRUE(m_ui.messages[0].text.Contains(wxT("@PREFIX\u0E01")));
    // The sheet made on opening is gone too, so no old code stands beside the message.
    EXPECT_TRUE(two->Sheet()->CodeBitmaps().empty());
    two->CodeBox()->SetValue(wxString(wxT('A'), 3200));  // beyond the largest square symbol
    Click(two, CBarCode2DDlg::kCreateId);
    ASSERT_EQ(m_ui.messages.size(), 2u);
    // The start of the text is enough to tell which code is meant, so the check does not ask for
    // all 3200 letters.
    EXPECT_TRUE(m_ui.messages[1].text.Contains(wxT("@AAAA")));

    Click(dlg, CBarCodeDlg::kTab1DId);
    CBarCode1DDlg* one = dlg->Page1D();
    one->CodeBox()->SetValue(wxT("PREFIX\u0E01"));
    Click(one, CBarCode1DDlg::kCreateId);
    // The messages add up over both pages: two from the two-dimensional page and now the third.
    ASSERT_EQ(m_ui.messages.size(), 3u);
    EXPECT_TRUE(m_ui.messages[2].text.Contains(wxT("@PREFIX\u0E01")));
}

// Sheets built from the changed settings or from chosen commands leave a code that
// cannot be made out without a message: the page is rebuilt on every entry and
// every option box, and a box each time would stand in the way.
TEST_F(SettingCodeWindow, RebuildsLeaveCodesThatCannotBeMadeOutSilently) {
    CCmdNameXmlInfo* prefix = m_object->Item(wxT("PREFIX"));
    prefix->SetValue(wxT("\u0E01"));  // Thai: not in the OEM code page
    // The third change is the one that cannot be encoded. The other two stay valid and show what
    // is left out and what is kept.
    ASSERT_EQ(m_object->cfg.UndoList().GetCount(), 3u);
    CBarCodeDlg* dlg = Open();
    // The two-dimensional code holds every change: it cannot be made, the sheet stays empty.
    EXPECT_TRUE(dlg->Page2D()->Sheet()->CodeBitmaps().empty());

    // The one-dimensional page: entered, then rebuilt by its three option boxes and
    // by commands picked in the chooser.
    Click(dlg, CBarCodeDlg::kTab1DId);
    CBarCode1DDlg* one = dlg->Page1D();
    // On this page every change is a separate code, so just the PREFIX code drops out and the rest
    // of the sheet is the same as without it.
    const std::vector<std::string> changes = {"@SETUPE1", "@BEPVOL1", "@SCNTMO3000", "@SETUPE0"};
    EXPECT_EQ(ReadSheet(one->Sheet(), ZXing::BarcodeFormat::Code128), changes);
    Toggle(one, CBarCode1DDlg::kShowTextId, false);
    Toggle(one, CBarCode1DDlg::kShowCaptionsId, true);
    Toggle(one, CBarCode1DDlg::kCaptionsAboveId, true);
    EXPECT_EQ(ReadSheet(one->Sheet(), ZXing::BarcodeFormat::Code128), changes);
    // One caption for each of the four codes made. The dropped one leaves no caption behind, which
    // would shift the others.
    EXPECT_EQ(one->Sheet()->Captions().size(), 4u);
    const CCmdNameXmlInfo* volume = m_object->Item(wxT("BEPVOL"));
    // Stands in for the chooser window: it fills in the chosen commands and returns true, as after
    // OK.
    SetCommandChooserRunner([&](wxWindow*, CSaveCfg*, std::vector<const CCmdNameXmlInfo*>& chosen) {
        chosen = {volume, prefix};
        return true;
    });
    Click(one, CBarCode1DDlg::kSelectId);
    // Two commands were chosen and one can be made, so one code stands between the mode codes.
    EXPECT_EQ(ReadSheet(one->Sheet(), ZXing::BarcodeFormat::Code128),
              (std::vector<std::string>{"@SETUPE1", "@BEPVOL1", "@SETUPE0"}));

    // The two-dimensional page entered a second time, and its chooser.
    Click(dlg, CBarCodeDlg::kTab2DId);
    CBarCode2DDlg* two = dlg->Page2D();
    EXPECT_TRUE(two->Sheet()->CodeBitmaps().empty());
    // The same runner is still in place. Both commands go into one code, so the bad PREFIX value
    // spoils the whole code.
    Click(two, CBarCode2DDlg::kSelectId);
    EXPECT_TRUE(two->Sheet()->CodeBitmaps().empty());
    // The streamed text is evaluated only when the check fails, so front() is not called on the
    // empty list.
    EXPECT_TRUE(m_ui.messages.empty()) << m_ui.messages.front().text;

    // OK with nothing ticked empties the sheet.
    SetCommandChooserRunner([](wxWindow*, CSaveCfg*, std::vector<const CCmdNameXmlInfo*>& chosen) {
        chosen.clear();
        return true;
    });
    Click(dlg, CBarCodeDlg::kTab1DId);
    Click(one, CBarCode1DDlg::kSelectId);
    // Even the mode-on and mode-off codes are gone: without a setting between them they are not
    // drawn.
    EXPECT_TRUE(one->Sheet()->CodeBitmaps().empty());
}

TEST_F(SettingCodeWindow, ChooserOffersSettingsAndRefusesTooLongAChoice) {
    CBarCodeViewDlg chooser(m_frame, &m_object->cfg);
    wxListCtrl* list = chooser.List();
    std::vector<wxString> rows;
    for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i));
    // The rows are in alphabetical order, not in the order of the object, where SCNTMO comes
    // before PREFIX. CMDCTR is missing because it is not a setting.
    EXPECT_EQ(rows, (std::vector<wxString>{wxT("(BEPVOL)"), wxT("(PREFIX)"), wxT("(SCNTMO)")}));
    int result = 0;
    // Queued before ShowModal(), which blocks: the modal loop runs it and OnOk() then ends the
    // loop.
    chooser.CallAfter([&] {
        auto* all = dynamic_cast<wxCheckBox*>(chooser.FindWindow(CBarCodeViewDlg::kSelectAllId));
        // The box is ticked from code, which sends no event, so OnSelectAll() is called by hand.
        all->SetValue(true);
        chooser.OnSelectAll();
        // 1024 characters in all are accepted... ("BEPVOL1;" + "PREFIX" + value + ";" + "SCNTMO3000;")
        m_object->Item(wxT("PREFIX"))->m_currentValue = wxString(wxT('x'), 1024 - 8 - 7 - 11);
        chooser.OnOk();
    });
    result = chooser.ShowModal();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(chooser.ChosenItems().size(), 3u);
    EXPECT_TRUE(m_ui.messages.empty());

    // ...1025 are refused and the chooser stays open.
    chooser.CallAfter([&] {
        // One letter more makes 1025. The ticks from the first run are still set, so the choice
        // itself is the same.
        m_object->Item(wxT("PREFIX"))->m_currentValue += wxT("x");
        chooser.OnOk();
        EXPECT_EQ(m_ui.messages.size(), 1u);
        EXPECT_TRUE(chooser.IsModal());
        widgettest::Save(widgettest::Capture(&chooser), wxT("setting_codes_chooser.png"));
        // The refused OK has left the modal loop running, so it must be ended here or ShowModal()
        // would not return.
        chooser.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(chooser.ShowModal(), wxID_CANCEL);
}

TEST_F(SettingCodeWindow, DeviceWithItsOwnModeCommand) {
    // Set before the window opens, so that the first sheets already use this command. The sheets
    // add 1 to it for mode on and 0 for mode off.
    m_object->cfg.SetSetupCommand(wxT("SETUPN"));
    CBarCodeDlg* dlg = Open();
    CBarCode2DDlg* two = dlg->Page2D();
    two->Symbologies()->SetSelection(0);  // PDF417, framed
    two->OnSymbology();
    ASSERT_TRUE(two->Sheet()->m_frameCodes);
    const wxImage shown = widgettest::Capture(two->Sheet());
    // The mode-on picture on top reads "@SETUPN1".
    const wxImage top = shown.GetSubImage(wxRect(0, 0, shown.GetWidth(), 8 + 86 + 4));
    EXPECT_EQ(readback::ReadWithZxing(PixelsOf(top), ZXing::BarcodeFormat::Code128, 10).bytes, "@SETUPN1");
    // The mode pictures around the code come from the frame, so the list of codes still has one
    // entry.
    EXPECT_EQ(ReadSheet(two->Sheet(), ZXing::BarcodeFormat::PDF417), std::vector<std::string>{"@BEPVOL1;SCNTMO3000;"});
    widgettest::Save(widgettest::Capture(dlg), wxT("setting_codes_2d_pdf417.png"));

    Click(dlg, CBarCodeDlg::kTab1DId);
    CBarCode1DDlg* one = dlg->Page1D();
    one->CodeBox()->SetValue(wxT("QRYPDN"));
    Click(one, CBarCode1DDlg::kCreateId);
    EXPECT_EQ(ReadSheet(one->Sheet(), ZXing::BarcodeFormat::Code128),
              (std::vector<std::string>{"@SETUPN1", "@QRYPDN", "@SETUPN0"}));
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(SettingCodeWindow, PagesSaveTheirSheetAsPdfAndWord) {
    CBarCodeDlg* dlg = Open();
    const std::string dir = testenv::MakeTempDir("pagesave");
    // The two-dimensional page's one code, then the one-dimensional page's four.
    struct Case {
        CSettingCodePage* page;
        size_t pictures;
    } cases[] = {{dlg->Page2D(), 1}, {nullptr, 4}};
    // The second case gets its page inside the loop, after a click on the tab, because entering
    // the page is what fills its sheet with the four codes.
    for (Case& c : cases) {
        if (!c.page) {
            Click(dlg, CBarCodeDlg::kTab1DId);
            c.page = dlg->Page1D();
        }
        SCOPED_TRACE(c.pictures);
        for (int id : {CSettingCodePage::kPrintId, CSettingCodePage::kWordId, CSettingCodePage::kPdfId})
            EXPECT_TRUE(c.page->FindWindow(id)->IsEnabled());
        const std::string pdf = dir + "/sheet" + std::to_string(c.pictures) + ".pdf";
        const std::string docx = dir + "/sheet" + std::to_string(c.pictures) + ".docx";
        ASSERT_TRUE(c.page->SavePdf(wxString::FromUTF8(pdf.c_str())));
        ASSERT_TRUE(c.page->SaveWord(wxString::FromUTF8(docx.c_str())));
        platform::SpawnOptions quiet;
        quiet.quiet = true;
        // Independent programs judge the files: qpdf checks the structure of the PDF, and unzip
        // tests the archive that a docx file is.
        EXPECT_EQ(platform::RunProcess("qpdf", {"--check", pdf}, 60000, quiet), 0);
        EXPECT_EQ(platform::RunProcess("unzip", {"-t", docx}, 60000, quiet), 0);
        platform::SpawnOptions list;
        list.stdoutPath = dir + "/list.txt";
        ASSERT_EQ(platform::RunProcess("pdfimages", {"-list", pdf}, 60000, list), 0);
        std::string text;
        platform::ReadWholeFile(dir + "/list.txt", text);
        // pdfimages prints two heading lines and then one line for each image, so 3 lines mean one
        // picture and 6 lines mean four.
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) - 2, c.pictures) << text;
    }
    EXPECT_TRUE(m_ui.messages.empty());
    // A folder that does not exist: a message naming the file, nothing written.
    const std::string bad = dir + "/missing/sheet.pdf";
    // A failed save returns false and also raises the message, so both are checked.
    EXPECT_FALSE(dlg->Page1D()->SavePdf(wxString::FromUTF8(bad.c_str())));
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_NE(m_ui.messages[0].text.Find(wxT("sheet.pdf")), wxNOT_FOUND);
    // Saving does not create the missing folder.
    EXPECT_FALSE(wxFileName::DirExists(wxString::FromUTF8((dir + "/missing").c_str())));
}

// An offline configuration window has no device record: the product line names the
// model the window configures.
TEST_F(SettingCodeWindow, OfflineWindowSheetsNameTheModel) {
    CDeviceInfo model;
    model.m_name = model.m_key = wxT("ZEPH-HS100");
    m_object->cfg.SetOnline(0);
    // The configuration keeps a pointer to this local, so it is taken back at the end of the test,
    // while the fixture's object lives on.
    m_object->cfg.SetOfflineModel(&model);
    // Without this the product line could come from a device record, and the test would say
    // nothing about the offline model.
    ASSERT_EQ(m_object->cfg.GetDeviceRecord(), nullptr);
    CBarCodeDlg* dlg = Open();
    // Entering the tab fills the one-dimensional sheet. The two-dimensional page was filled on
    // opening and can be saved while hidden.
    Click(dlg, CBarCodeDlg::kTab1DId);
    const std::string dir = testenv::MakeTempDir("offlinesheet");
    const std::string script = dir + "/paragraphs.py";
    // Prints each paragraph of a Word file on a line of its own, so that the document can be
    // searched as plain text.
    platform::WriteFileAtomically(script, "import sys, docx\n"
                                          "for p in docx.Document(sys.argv[1]).paragraphs:\n"
                                          "    print(p.text)\n");
    for (CSettingCodePage* page : {static_cast<CSettingCodePage*>(dlg->Page2D()),
                                   static_cast<CSettingCodePage*>(dlg->Page1D())}) {
        const std::string name = dir + (page == dlg->Page1D() ? "/one" : "/two");
        SCOPED_TRACE(name);
        ASSERT_TRUE(page->SavePdf(wxString::FromUTF8((name + ".pdf").c_str())));
        ASSERT_TRUE(page->SaveWord(wxString::FromUTF8((name + ".docx").c_str())));
        EXPECT_NE(docread::PdfPageText(name + ".pdf", 1, dir).find("Product: ZEPH-HS100"), std::string::npos);
        const std::string word = docread::Capture("/usr/bin/python3", {script, name + ".docx"}, dir + "/p.txt").out;
        // The line break after the name shows that the paragraph ends there and nothing follows
        // the model.
        EXPECT_NE(word.find("Product: ZEPH-HS100\n"), std::string::npos) << word;
    }
    EXPECT_TRUE(m_ui.messages.empty());
    m_object->cfg.SetOfflineModel(nullptr);
}
