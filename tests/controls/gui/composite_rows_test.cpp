// The rows that edit structured values, on a page read from the scanner
// simulator: symbology and function orders, the code tables, the region of
// interest written to the device in a wait dialog on a worker that serves the
// command object, and the output fields.
#include "RowPageSupport.h"

#include "common/RecordingUiServices.h"
#include "controls/CodeTableControls.h"
#include "controls/ImgroiControl.h"
#include "controls/MultipleRegionsDlg.h"
#include "controls/OrderedListControls.h"
#include "controls/OutputSortControl.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/ComboBoxes.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/RangeEdit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>

namespace {

using rowpage::PageRow;
using rowpage::Row;

const char* const kRoiRange = "0-1264X0-956Y16-1280W4-960H";

class CompositeRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        const std::vector<PageRow> rows = {
            {Row("SDCATR", "8F2F", "1F", "1-4|8"), "SDCATRCONTROL", ""},
            {Row("MDCFUN", "1", "0", "0-5"), "MDCFUNCONTROL", ""},
            {Row("MLTCOD", "2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK7ZL", "0ZH", "1-10ZH1ZI0-99ZJ1|5-7ZL"), "MULTICODESET", ""},
            {Row("MLTTYP", "2N1P5C20L4M2P7C10L1M", "0N", "1-3"), "CODEMULTI", ""},
            {Row("IMGROI", "0X0Y1280W960H", "0X0Y1280W960H", kRoiRange), "AREA", ""},
            {Row("OUTSRT", "ACE", "A", "ABCDEFGHIJ"), "BARCODEOUTPUTSORT", ""},
        };
        // One page per row: each editor is seen whole on its own page.
        std::string more;
        for (size_t i = 1; i < rows.size(); ++i) {
            sim_.Engine().SetCommand(rows[i].command);
            more += "<Page><Value>" + rows[i].command.name + "</Value><GroupName><Value>G</Value><Command><CommandName>" +
                    rows[i].command.name + "</CommandName><ControlType>" + rows[i].type + "</ControlType><FriendlyText>" +
                    rows[i].command.name + "</FriendlyText></Command></GroupName></Page>";
        }
        rowpage::WritePage(sim_, "composite_rows.xml", rows[0].command.name, {rows[0]}, more);
        sim_.Engine().SetCommand(Row("INTERF", "0", "0", "0-3"));
        ReadDevice("composite_rows.xml");
        frame_->SetSize(900, 700);
        frame_->Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
            if (e.GetMessage() == kRegionDisplayMessage) frames_.emplace_back(int(e.GetWParam()), int(e.GetLParam()));
        });
        StartWorker();
        sim_.ClearReceived();
    }
    size_t UndoCount() { return cfg_->UndoList().GetCount(); }
    template <class Row>
    Row* Open(const char* name) {
        page_ = OpenPage(wxString::FromUTF8(name));
        sim_.ClearReceived();
        return RowOf<Row>(wxString::FromUTF8(name));
    }
    static wxString Texts(wxListBox* list) {
        wxString out;
        for (unsigned i = 0; i < list->GetCount(); ++i) out += list->GetString(i) + wxT(",");
        return out;
    }

    CRecordingUiServices ui_;
    CPageDlg* page_ = nullptr;
    std::vector<std::pair<int, int>> frames_;
};

}  // namespace

TEST_F(CompositeRows, SymbologyOrderMovesAndShowsOtherValues) {
    auto* row = Open<CSdcatrControl>("SDCATR");
    ASSERT_NE(row, nullptr);
    CAllmscDlg* dlg = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("SDCATR"));
    EXPECT_EQ(dlg->Order().PermittedCount(), 5);
    EXPECT_EQ(Texts(dlg->Chosen()), wxT("EAN-8,GS1-128,"));
    EXPECT_EQ(Texts(dlg->Available()), wxT("Code 128,Code 39,Code 93,"));
    EXPECT_EQ(UndoCount(), 0u);

    dlg->Chosen()->SetSelection(1);
    dlg->RefreshButtons();
    EXPECT_TRUE(dlg->Button(2)->IsEnabled());
    EXPECT_FALSE(dlg->Button(3)->IsEnabled());
    dlg->OnUp();
    EXPECT_EQ(item->m_currentValue, wxT("2F8F"));
    EXPECT_EQ(dlg->Chosen()->GetSelection(), 0);
    EXPECT_EQ(queue_.Texts().back(), wxT("#SDCATR2F8F"));

    dlg->Available()->SetSelection(1);
    dlg->OnAdd();
    EXPECT_EQ(item->m_currentValue, wxT("2F8F3F"));
    dlg->OnRemove();  // the last one: the one before is selected
    EXPECT_EQ(dlg->Chosen()->GetSelection(), 1);
    EXPECT_EQ(item->m_currentValue, wxT("2F8F"));

    // The default value re-marks every entry.
    row->ShowValue(1);
    EXPECT_EQ(Texts(dlg->Chosen()), wxT("Code 128,"));
    EXPECT_EQ(Texts(dlg->Available()), wxT("GS1-128,Code 39,Code 93,EAN-8,"));
    dlg->OnClear();
    EXPECT_EQ(item->m_currentValue, wxT(""));
    EXPECT_FALSE(dlg->Button(4)->IsEnabled());
}

TEST_F(CompositeRows, FunctionOrderFollowsItsTableFile) {
    auto* row = Open<CAllmspControl>("MDCFUN");
    ASSERT_NE(row, nullptr);
    CAllmspDlg* dlg = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("MDCFUN"));
    ASSERT_EQ(item->m_maximum, 5);
    EXPECT_EQ(dlg->Table().types.size(), 3u);  // allmsp.xml
    const wxString one = TranslateText(wxT("ID_ALLMSP_TYPE_1"), wxString()),
                   two = TranslateText(wxT("ID_ALLMSP_TYPE_2"), wxString()),
                   three = TranslateText(wxT("ID_ALLMSP_TYPE_3"), wxString());
    EXPECT_EQ(Texts(dlg->List()), one + wxT(",") + three + wxT(",") + two + wxT(","));
    EXPECT_FALSE(dlg->UpButton()->IsEnabled());
    dlg->OnDown();
    EXPECT_EQ(item->m_currentValue, wxT("4"));  // 3,1,2
    EXPECT_TRUE(dlg->UpButton()->IsEnabled());

    item->m_maximum = 6;
    auto* wide = new CAllmspDlg(page_, wxID_ANY, item);
    EXPECT_EQ(wide->Table().types.size(), 4u);  // allmsp5.xml
    wide->Destroy();
}

TEST_F(CompositeRows, MultiCodeTableAddsDeletesAndChecksItsCharacter) {
    auto* row = Open<CMultiBarCodeSettingsControl>("MLTCOD");
    ASSERT_NE(row, nullptr);
    CMultiBarCodeSettingsControlDlg* table = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("MLTCOD"));
    ASSERT_EQ(table->Rows().size(), 2u);
    EXPECT_EQ(UndoCount(), 0u);  // the shown value rebuilds to itself
    EXPECT_EQ(table->Rows()[0]->TextEdit()->GetValue(), wxT("A"));
    EXPECT_EQ(table->Rows()[1]->TypeList()->GetStringSelection(), wxT("EAN-13"));
    EXPECT_EQ(table->Rows()[0]->TypeList()->GetCount(), 4u);  // the allowed 1, 5, 6 and 7

    table->OnAdd();
    ASSERT_EQ(table->Rows().size(), 3u);
    EXPECT_EQ(item->m_currentValue, wxT("3ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK7ZL3ZI0ZJ0ZK1ZL"));
    table->DeleteRow(1);
    EXPECT_EQ(item->m_currentValue, wxT("2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK1ZL"));
    table->MoveRow(0, -1);  // the first row up: nothing
    table->MoveRow(1, 1);   // the last row down: nothing
    EXPECT_EQ(item->m_currentValue, wxT("2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ0ZK1ZL"));

    wxTextCtrl* text = table->Rows()[1]->TextEdit();
    for (const wxChar* refused : {wxT("AB"), wxT("\x01")}) {
        text->SetValue(refused);
        EXPECT_EQ(text->GetValue(), wxT("")) << refused;
    }
    text->SetValue(wxT("~"));
    table->BuildValue();
    EXPECT_EQ(item->m_currentValue, wxT("2ZH1ZI10ZJ41ZK5ZL2ZI0ZJ7EZK1ZL"));

    // The wheel over a type list changes nothing.
    ComboBoxUnSupportedWheel* types = table->Rows()[0]->TypeList();
    const int before = types->GetSelection();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.SetEventObject(types);
    types->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(types->GetSelection(), before);

    for (int i = 0; i < 20; ++i) table->OnAdd();
    EXPECT_EQ(table->Rows().size(), 10u);
}

TEST_F(CompositeRows, CodeTypeListKeepsOneBlankRow) {
    auto* row = Open<CCodeMultiControl>("MLTTYP");
    ASSERT_NE(row, nullptr);
    CCodeMultiControlDlg* table = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("MLTTYP"));
    ASSERT_EQ(table->Model().MaxRows(), 3);
    ASSERT_EQ(table->Rows().size(), 3u);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(table->Rows()[1]->MaxEdit()->GetValue(), wxT("10"));

    // Typing both lengths fills the table (three rows at most: no new blank row).
    table->Rows()[2]->MaxEdit()->SetValue(wxT("8"));
    table->Rows()[2]->MinEdit()->SetValue(wxT("9"));
    EXPECT_EQ(table->Rows().size(), 3u);
    table->OnLengthLeft(2);
    EXPECT_EQ(table->Rows()[2]->MinEdit()->GetValue(), wxT("8"));
    EXPECT_EQ(item->m_currentValue, wxT("3N1P5C20L4M2P7C10L1M3P1C8L8M"));

    // A cleared row of the full table becomes the blank row at the end.
    table->Rows()[0]->MaxEdit()->SetValue(wxT(""));
    table->OnLengthLeft(0);
    ASSERT_EQ(table->Rows().size(), 3u);
    EXPECT_EQ(item->m_currentValue, wxT("2N1P7C10L1M2P1C8L8M"));
    EXPECT_EQ(table->Rows()[2]->MaxEdit()->GetValue(), wxT(""));

    // With a blank row at the end a cleared row leaves; typing into the blank row adds one.
    table->Rows()[0]->MinEdit()->SetValue(wxT(""));
    table->OnLengthLeft(0);
    ASSERT_EQ(table->Rows().size(), 2u);
    EXPECT_EQ(item->m_currentValue, wxT("1N1P1C8L8M"));
    table->Rows()[1]->MaxEdit()->SetValue(wxT("0"));
    table->Rows()[1]->MinEdit()->SetValue(wxT("4"));
    EXPECT_EQ(table->Rows().size(), 3u);
    table->OnLengthLeft(1);
    EXPECT_EQ(item->m_currentValue, wxT("2N1P1C8L8M2P1C1L1M"));
}

TEST_F(CompositeRows, OutputFieldsJoinAndLeaveTheOrder) {
    auto* row = Open<CBarcodeOutputSortControl>("OUTSRT");
    ASSERT_NE(row, nullptr);
    CBarcodeOutputSortDlg* dlg = row->GetDialog();
    CCmdNameXmlInfo* item = Item(wxT("OUTSRT"));
    EXPECT_EQ(row->GetRowHeight(), 10 + 9 * (ScaleToScreen(26) + 10) + 2 * ScaleToScreen(26) + 10);
    if (ScaleToScreen(26) == 26) {
        EXPECT_EQ(row->GetRowHeight(), 396);
    }
    EXPECT_EQ(dlg->Preview()->GetLabel().Freq(wxT('\n')), 3);

    auto click = [&](wxChar letter, bool checked) {
        dlg->Box(letter)->SetValue(checked);
        dlg->ToggleOutputField(letter);
    };
    click(wxT('C'), false);
    click(wxT('B'), true);
    EXPECT_EQ(item->m_currentValue, wxT("AEB"));
    click(wxT('A'), false);
    click(wxT('E'), false);
    click(wxT('B'), false);  // the only one: stays checked
    EXPECT_TRUE(dlg->Box(wxT('B'))->GetValue());
    EXPECT_EQ(item->m_currentValue, wxT("B"));

    item->m_currentValue = wxT("XAA");
    dlg->ShowOutputOrder(2);
    EXPECT_EQ(item->m_currentValue, wxT("A"));
    item->SetValue(wxT("AE"));
    dlg->ShowOutputOrder(2);
    const wxString a = TranslateText(wxT("ID_FRDTEXT_SORT_A"), wxString(L"条码数据")),
                   e = TranslateText(wxT("ID_IMAGE_OPT_BARCODE_PPM"), wxString(L"PPM"));
    EXPECT_EQ(dlg->Preview()->GetLabel(), wxT(" [") + a + wxT("] \r\n [") + e + wxT("] \r\n"));
}

TEST_F(CompositeRows, SavingSendsTheBuiltValues) {
    auto* order = Open<CSdcatrControl>("SDCATR");
    ASSERT_NE(order, nullptr);
    order->GetDialog()->Chosen()->SetSelection(1);
    order->GetDialog()->OnUp();
    auto* codes = Open<CMultiBarCodeSettingsControl>("MLTCOD");
    codes->GetDialog()->DeleteRow(0);
    sim_.ClearReceived();
    ASSERT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@SDCATR2F8F;MLTCOD1ZH1ZI0ZJ0ZK7ZL;"}));
    EXPECT_EQ(sim_.Engine().Current("MLTCOD"), "1ZH1ZI0ZJ0ZK7ZL");
}

namespace {

class RegionRow : public CompositeRows {
protected:
    void SetUp() override {
        CompositeRows::SetUp();
        if (HasFatalFailure()) return;
        row_ = Open<CImgroiControl>("IMGROI");
        ASSERT_NE(row_, nullptr);
        dlg_ = row_->GetDialog();
        item_ = Item(wxT("IMGROI"));
        // A clock that moves only when the write sleeps.
        dlg_->SetWaitClock({[this] { return now_.load(); },
                            [this](int ms) {
                                sleeps_.push_back(ms);
                                now_ += ms;
                            }});
        cfg_->SetReadTimeout(300);  // a silent device costs little
    }
    void Type(int field, const wxChar* text) {
        dlg_->Field(field)->ChangeValue(text);
        dlg_->Field(field)->Model().text = text;
    }
    std::vector<wxString> Fields() const {
        std::vector<wxString> out;
        for (int i = 0; i < 4; ++i) out.push_back(dlg_->Field(i)->GetValue());
        return out;
    }
    CImgroiControl* row_ = nullptr;
    CImgroiDlg* dlg_ = nullptr;
    CCmdNameXmlInfo* item_ = nullptr;
    std::atomic<int64_t> now_{0};
    std::vector<int> sleeps_;
};

}  // namespace

TEST_F(RegionRow, EditedRegionIsNormalisedAndWrittenWhileTheDeviceRestarts) {
    EXPECT_EQ(Fields(), (std::vector<wxString>{wxT("0"), wxT("0"), wxT("1280"), wxT("960")}));
    EXPECT_EQ(dlg_->Caption(0)->GetLabel().Find(wxT("X [0-1264]:")) != wxNOT_FOUND, true);
    dlg_->OnApply();  // equal to the device value: nothing is sent
    EXPECT_TRUE(Sent().empty());

    Type(0, wxT("500"));
    Type(2, wxT("1000"));
    Type(3, wxT("601"));
    dlg_->OnFieldLeft();
    EXPECT_EQ(Fields(), (std::vector<wxString>{wxT("272"), wxT("0"), wxT("1008"), wxT("604")}));
    EXPECT_EQ(item_->m_currentValue, wxT("272X0Y1008W604H"));
    EXPECT_EQ(UndoCount(), 0u);  // no recorded change; leaving the page asks

    sim_.Engine().SilenceAfterWrite("IMGROI", "INTERF", 3);
    dlg_->OnApply();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"@IMGROI272X0Y1008W604H;", "@INTERF*;", "@INTERF*;", "@INTERF*;",
                                                "@INTERF*;"}));
    EXPECT_EQ(sleeps_, (std::vector<int>{1000, 1000, 1000}));
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(item_->m_deviceValue, wxT("272X0Y1008W604H"));
    EXPECT_EQ(item_->m_savedValue, item_->m_deviceValue);
    EXPECT_EQ(sim_.Engine().Current("IMGROI"), "272X0Y1008W604H");
}

TEST_F(RegionRow, DeviceSilentForTenSecondsStillCountsAsWritten) {
    sim_.Engine().SilenceAfterWrite("IMGROI", "INTERF", 100);
    dlg_->OnDefault();  // the whole area, not rounded
    EXPECT_EQ(Fields(), (std::vector<wxString>{wxT("0"), wxT("0"), wxT("1280"), wxT("960")}));
    EXPECT_TRUE(Sent().empty());  // already the device value
    Type(2, wxT("640"));
    dlg_->OnApply();
    EXPECT_EQ(sleeps_.size(), 11u);  // tries at 0, 1000, ..., 11000 ms of the clock
    EXPECT_EQ(item_->m_deviceValue, wxT("0X0Y640W960H"));
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(RegionRow, RefusedRegionStaysPendingAndLeavingThePageAsks) {
    sim_.Engine().SetCommand(Row("IMGROI", "0X0Y1280W960H", "0X0Y1280W960H", kRoiRange, sim::SimCommand::ReadOnly));
    Type(2, wxT("640"));
    dlg_->OnApply();
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败!")));
    EXPECT_EQ(item_->m_currentValue, wxT("0X0Y640W960H"));
    EXPECT_EQ(item_->m_deviceValue, wxT("0X0Y1280W960H"));

    // Leaving asks; Cancel puts the device value back into the fields.
    ui_.answers.push_back(IDCANCEL);
    page_->OnPageLeave();
    ASSERT_EQ(ui_.Messages().size(), 2u);
    EXPECT_EQ(ui_.Messages()[1].style & 0xF, MB_OKCANCEL);
    EXPECT_EQ(item_->m_currentValue, item_->m_deviceValue);
    EXPECT_EQ(Fields()[2], wxT("1280"));

    // OK writes it.
    sim_.Engine().SetCommand(Row("IMGROI", "0X0Y1280W960H", "0X0Y1280W960H", kRoiRange));
    Type(3, wxT("480"));
    dlg_->OnFieldLeft();
    sim_.ClearReceived();
    ui_.answers.push_back(IDOK);
    page_->OnPageLeave();
    EXPECT_EQ(Sent().front(), "@IMGROI0X0Y1280W480H;");
    EXPECT_EQ(item_->m_deviceValue, wxT("0X0Y1280W480H"));
    page_->OnPageLeave();  // nothing pending: no question
    EXPECT_EQ(ui_.Messages().size(), 3u);
}

TEST_F(RegionRow, EnteringAndLeavingSwitchTheRegionFrame) {
    frames_.clear();
    page_->OnPageEnter();
    dlg_->OnBoxSelection();
    page_->OnPageLeave();
    EXPECT_EQ(frames_, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {0, 0}}));
}

TEST_F(CompositeRows, Screenshots) {
    for (const char* name : {"SDCATR", "MDCFUN", "MLTCOD", "MLTTYP", "IMGROI", "OUTSRT"}) {
        CPageDlg* page = OpenPage(wxString::FromUTF8(name));
        widgettest::Pump(50);
        const wxImage shot = pagetest::SaveScreenshot(page, wxString::FromUTF8(name) + wxT("_row.png"));
        EXPECT_TRUE(shot.IsOk()) << name;
        page->Destroy();
    }
}

namespace {

// The image view of the multi-region list, as the grid dialog reaches it.
class CGridView : public IRegionView {
public:
    void DeselectRegions() override { shapes.clear(); }
    void* AddRegionOverlay(const RegionRect& rect) override {
        shapes.push_back(rect);
        return &shapes;  // any handle
    }
    void Repaint() override {}
    std::vector<RegionRect> shapes;
};

}  // namespace

TEST_F(CompositeRows, GridDialogGeneratesRegionsAndKeepsItsNumbers) {
    CCadmriMnt& model = CCadmriMnt::Instance();
    CGridView view;
    model.SetView(&view);
    model.ParseRanges(wxT("1-4S0-1279L0-959T0-1279R0-959B"));
    RegionGridSettings kept{2, 2, 0, 0};
    auto* dlg = new CMultipleRegionsDlg(frame_, kept);
    EXPECT_EQ(dlg->Field(0)->GetValue(), wxT("2"));
    EXPECT_TRUE(dlg->Info()->GetLabel().EndsWith(wxT(" 4\r\n") +
                                                 TranslateText(wxT("ID_MULTIPLE_IMAGE_RESOLUTION"), wxString(L"图像分辨率")) +
                                                 wxT(" 1280X960")))
        << dlg->Info()->GetLabel();

    dlg->OnApply();
    EXPECT_EQ(view.shapes.size(), 4u);
    EXPECT_EQ(model.Slots()[3].rect, (RegionRect{639, 479, 1278, 958}));
    EXPECT_TRUE(ui_.Messages().empty());

    dlg->Field(0)->ChangeValue(wxT("3"));
    dlg->Field(1)->ChangeValue(wxT("3"));
    dlg->OnApply();  // nine regions in four slots: refused, nothing kept
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, TranslateText(wxT("ID_MULTIPLE_ERROR"), wxString(L"生成多区域失败!")));
    EXPECT_EQ(kept.columns, 2);
    EXPECT_EQ(model.CountRegions(), 4);

    dlg->Field(0)->ChangeValue(wxT("1"));
    dlg->Field(1)->ChangeValue(wxT("0"));
    dlg->OnApply();  // no rows: nothing at all
    EXPECT_EQ(ui_.Messages().size(), 1u);
    dlg->Field(1)->ChangeValue(wxT("1"));
    dlg->Field(2)->ChangeValue(wxT("5"));
    dlg->OnApply();
    EXPECT_EQ(kept.columns, 1);
    EXPECT_EQ(kept.xSpacing, 5);
    EXPECT_EQ(model.CountRegions(), 1);
    dlg->Show();
    widgettest::Pump(50);
    pagetest::SaveScreenshot(dlg, wxT("grid_dialog.png"));
    dlg->Destroy();
    model.SetView(nullptr);
}
