// The OCR settings rows of an OCR reader on the scanner simulator: each row's
// button opens its editor on the item's current value; a confirmed editor writes
// the composed value, which the page's save sends; a cancelled one writes nothing.
#include "PageWindowTestSupport.h"
#include "RowPageSupport.h"

#include "common/RecordingUiServices.h"
#include "controls/OcrControls.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "sim/CommandEngine.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Process.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Runs `act` on the modal dialog of type D once its loop runs.
template <class D>
void WhenOcrModal(std::function<void(D*)> act) {
    wxTheApp->CallAfter([act] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<D*>(w); d && d->IsModal()) return act(d);
        WhenOcrModal<D>(act);  // not open yet
    });
}

// Types a text into an edit the way the keyboard would end: the text changes and
// the change event follows.
void Type(wxTextCtrl* edit, const wxString& text) { edit->SetValue(text); }

std::vector<wxString> Column(wxListCtrl* list, int column) {
    std::vector<wxString> texts;
    for (long i = 0; i < list->GetItemCount(); ++i) texts.push_back(list->GetItemText(i, column));
    return texts;
}

void Select(wxListCtrl* list, long row) {
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

const wxString kCompareValue = wxT("3BZA4F4BZB4E47ZC3ZD0ZE0YA1ZE0YB4ZE4142YE");
const wxString kCharsetValue = wxT("4ZA2AZBZC41ZB414243ZC39ZB303132ZC61ZB616263ZC");
const wxString kRulesValue = wxT("0ZA1ZB414139ZC1ZA2ZB414243ZC");

class OcrRows : public pagetest::DevicePages {
protected:
    void SetUp() override {
        sim::CommandTable table;
        std::string error;
        ASSERT_TRUE(table.LoadDevice("ocr/ocr.tbl", &error)) << error;
        sim_.Engine().ReplaceTable(std::move(table));
        pagetest::DevicePages::SetUp();
        if (HasFatalFailure()) return;
        frame_->SetSize(wxSize(760, 600));
    }
    void TearDown() override {
        if (page_) page_->DestroyPage();
        pagetest::DevicePages::TearDown();
    }
    void Open(const std::string& file = "pageinfo.xml", const wxString& page = wxT("OCR")) {
        ASSERT_NO_FATAL_FAILURE(ReadDevice(file));
        page_ = OpenPage(page);
        ASSERT_NE(page_, nullptr);
    }
    // Opens the row's editor with a click on its button; `act` runs in the editor.
    template <class Row, class Editor>
    void Edit(const wxString& name, std::function<void(Editor*)> act) {
        auto* row = RowOf<Row>(name);
        ASSERT_NE(row, nullptr);
        WhenOcrModal<Editor>(act);
        row->GetButton()->Click(wxPoint(2, 2));
    }
    // The save of the configuration window; the bodies of what it wrote.
    std::vector<std::string> Save() {
        sim_.ClearReceived();
        EXPECT_TRUE(cfg_->WriteSettingsToDevice(false, false, false));
        return Sent();
    }
    static bool Holds(const std::vector<std::string>& bodies, const std::string& text) {
        for (const std::string& b : bodies)
            if (b.find(text) != std::string::npos) return true;
        return false;
    }

    CRecordingUiServices ui_;
    CPageDlg* page_ = nullptr;
};

}  // namespace

TEST_F(OcrRows, ThreeRowsOfLabelAndButton) {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const wxString name : {wxT("INCCMP"), wxT("INCOCH"), wxT("INCORU")}) {
        SCOPED_TRACE(name.utf8_string());
        auto* row = dynamic_cast<COcrButtonControl*>(Item(name)->m_control);
        ASSERT_NE(row, nullptr);
        CCancelButton* button = row->GetButton();
        EXPECT_EQ(button->GetLabel(), wxString(L"设置"));
        EXPECT_GE(row->GetButtonWidth(), ScaleToScreen(75));
        const wxRect l = pagetest::PageRect(page_, row->GetLabel()), b = pagetest::PageRect(page_, button);
        // The button ends the value column, 10 pixels on, centred in the row.
        EXPECT_EQ(b.x, l.x + row->GetLabelWidth() + row->GetValueWidth() - row->GetButtonWidth() + 10);
        EXPECT_EQ(b.width, row->GetButtonWidth());
        EXPECT_EQ(b.height, g_rowHeight);
        EXPECT_EQ(b.y, l.y + (row->GetRowHeight() - g_rowHeight) / 2);
        EXPECT_EQ(l.height, row->GetRowHeight());
        row->SetChangedMark(true);
        row->ShowValue(2);
        EXPECT_FALSE(row->HasChangedMark());
    }
    pagetest::SaveScreenshot(frame_, wxT("ocr_rows.png"));
}

TEST_F(OcrRows, ComparisonOutputEditedConfirmedAndSaved) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Edit<CINCCMPControl, CINCCMPControlDlg>(wxT("INCCMP"), [this](CINCCMPControlDlg* dlg) {
        wxListCtrl* list = dlg->List();
        EXPECT_EQ(Column(list, 1), (std::vector<wxString>{L"比对结果", L"条码结果", wxT("AB")}));
        EXPECT_EQ(Column(list, 2), (std::vector<wxString>{wxT(";"), wxT(";"), wxT("")}));
        // The comparison and barcode results are in use: only the others are offered.
        EXPECT_EQ(dlg->KindEntries(), (std::vector<int>{2, 3, 4}));
        // The last row is selected; the range keeps the first two rows.
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
        EXPECT_TRUE(dlg->DeleteButton()->IsEnabled());
        EXPECT_TRUE(dlg->UpButton()->IsEnabled());
        EXPECT_FALSE(dlg->DownButton()->IsEnabled());
        Select(list, 1);
        EXPECT_FALSE(dlg->DeleteButton()->IsEnabled());
        EXPECT_TRUE(dlg->DownButton()->IsEnabled());

        // An empty custom text is refused with a message.
        ASSERT_TRUE(dlg->ChooseKind(4));
        EXPECT_TRUE(dlg->CustomEdit()->IsShown());
        dlg->OnAdd();
        ASSERT_EQ(ui_.Messages().size(), 1u);
        EXPECT_EQ(ui_.Messages()[0].text, wxString(L"自定义数据不能为空!"));
        EXPECT_EQ(list->GetItemCount(), 3);
        // A CJK character typed into the custom text goes; the rest is added.
        Type(dlg->CustomEdit(), wxString(L"X中Y"));
        EXPECT_EQ(dlg->CustomEdit()->GetValue(), wxT("XY"));
        dlg->OnAdd();
        // The OCR result, once: it leaves the drop-down list.
        ASSERT_TRUE(dlg->ChooseKind(2));
        EXPECT_FALSE(dlg->CustomEdit()->IsShown());
        dlg->OnAdd();
        EXPECT_EQ(dlg->KindEntries(), (std::vector<int>{3, 4}));
        EXPECT_EQ(Column(list, 0), (std::vector<wxString>{wxT("1"), wxT("2"), wxT("3"), wxT("4"), wxT("5")}));
        EXPECT_EQ(Column(list, 2), (std::vector<wxString>{wxT(";"), wxT(";"), wxT(";"), wxT(";"), wxT("")}));
        // Up on the new last row.
        dlg->OnUp();
        EXPECT_EQ(Column(list, 1), (std::vector<wxString>{L"比对结果", L"条码结果", wxT("AB"), L"OCR结果", wxT("XY")}));
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 3);

        // A CJK separator empties the edit; a new one takes its place everywhere.
        Type(dlg->SeparatorEdit(), wxString(L"中"));
        EXPECT_EQ(dlg->SeparatorEdit()->GetValue(), wxT(""));
        EXPECT_EQ(Column(list, 2)[0], wxT(""));
        Type(dlg->SeparatorEdit(), wxT(","));
        Type(dlg->OkEdit(), wxT("PASS"));
        // The NG text left empty comes back as "NG".
        Type(dlg->NgEdit(), wxString());
        dlg->OnNgTextLeft();
        EXPECT_EQ(dlg->NgEdit()->GetValue(), wxT("NG"));
        EXPECT_EQ(dlg->Preview()->GetLabel(),
                  wxString(L"成功    PASS,条码结果,AB,OCR结果,XY\r\n失败    NG,条码结果,AB,OCR结果,XY"));

        // Deleting the OCR result offers it again.
        dlg->OnDelete();
        EXPECT_EQ(dlg->KindEntries(), (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 3);
        pagetest::SaveScreenshot(dlg, wxT("ocr_comparison_editor.png"));
        dlg->OnOK();
    });
    const wxString expected = wxT("2CZA50415353ZB4E47ZC4ZD0ZE0YA1ZE0YB4ZE4142YE4ZE5859YE");
    EXPECT_EQ(Item(wxT("INCCMP"))->m_currentValue, expected);
    EXPECT_TRUE(Holds(Save(), "INCCMP" + expected.utf8_string()));
    EXPECT_EQ(sim_.Engine().Current("INCCMP"), expected.utf8_string());

    // Reopened on the confirmed value; the add button stops at the range's ten rows.
    Edit<CINCCMPControl, CINCCMPControlDlg>(wxT("INCCMP"), [](CINCCMPControlDlg* dlg) {
        EXPECT_EQ(dlg->OkEdit()->GetValue(), wxT("PASS"));
        EXPECT_EQ(dlg->SeparatorEdit()->GetValue(), wxT(","));
        ASSERT_TRUE(dlg->ChooseKind(3));
        while (dlg->List()->GetItemCount() < 10 && dlg->AddButton()->IsEnabled()) dlg->OnAdd();
        EXPECT_EQ(dlg->List()->GetItemCount(), 10);
        EXPECT_FALSE(dlg->AddButton()->IsEnabled());
        dlg->OnCancel();
    });
    EXPECT_EQ(Item(wxT("INCCMP"))->m_currentValue, expected);
}

TEST_F(OcrRows, CharacterSetsEditedConfirmedAndSaved) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Edit<CINCOCHControl, CINCOCHControlDlg>(wxT("INCOCH"), [](CINCOCHControlDlg* dlg) {
        wxListCtrl* list = dlg->List();
        EXPECT_EQ(Column(list, 0), (std::vector<wxString>{wxT("*"), wxT("A"), wxT("9"), wxT("a")}));
        EXPECT_EQ(Column(list, 1), (std::vector<wxString>{L"任意字符", wxT("ABC"), wxT("012"), wxT("abc")}));
        EXPECT_EQ(dlg->MinItems(), 4);
        EXPECT_EQ(dlg->MaxItems(), 16);
        EXPECT_FALSE(dlg->AddButton()->IsEnabled());
        Select(list, 3);
        EXPECT_FALSE(dlg->DeleteButton()->IsEnabled());  // the first four stay

        // An identifier already in the list, or a CJK one, is emptied while typing.
        Type(dlg->CharactersEdit(), wxT("xy"));
        Type(dlg->IdentifierEdit(), wxT("A"));
        EXPECT_EQ(dlg->IdentifierEdit()->GetValue(), wxT(""));
        Type(dlg->IdentifierEdit(), wxString(L"中"));
        EXPECT_EQ(dlg->IdentifierEdit()->GetValue(), wxT(""));
        EXPECT_FALSE(dlg->AddButton()->IsEnabled());
        Type(dlg->IdentifierEdit(), wxT("B"));
        EXPECT_TRUE(dlg->AddButton()->IsEnabled());
        // Just the CJK character leaves the character set.
        Type(dlg->CharactersEdit(), wxString(L"x中y"));
        EXPECT_EQ(dlg->CharactersEdit()->GetValue(), wxT("xy"));
        dlg->OnAdd();
        EXPECT_EQ(dlg->IdentifierEdit()->GetValue(), wxT(""));
        EXPECT_FALSE(dlg->AddButton()->IsEnabled());

        // Up to the sixteenth row: then both edits are off; a deletion turns them on.
        for (wxChar id = 'C'; list->GetItemCount() < 16; ++id) {
            Type(dlg->IdentifierEdit(), wxString(id));
            Type(dlg->CharactersEdit(), wxT("1"));
            ASSERT_TRUE(dlg->AddButton()->IsEnabled());
            dlg->OnAdd();
        }
        EXPECT_FALSE(dlg->IdentifierEdit()->IsEnabled());
        EXPECT_FALSE(dlg->CharactersEdit()->IsEnabled());
        Select(list, 15);
        ASSERT_TRUE(dlg->DeleteButton()->IsEnabled());
        dlg->OnDelete();
        EXPECT_EQ(list->GetItemCount(), 15);
        EXPECT_TRUE(dlg->IdentifierEdit()->IsEnabled());
        EXPECT_TRUE(dlg->CharactersEdit()->IsEnabled());
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 14);
        // Back to five rows.
        while (list->GetItemCount() > 5) {
            Select(list, 5);
            dlg->OnDelete();
        }
        pagetest::SaveScreenshot(dlg, wxT("ocr_charset_editor.png"));
        dlg->OnOK();
    });
    const wxString expected = kCharsetValue.Mid(1).Prepend(wxT("5")) + wxT("42ZB7879ZC");
    EXPECT_EQ(Item(wxT("INCOCH"))->m_currentValue, expected);
    EXPECT_TRUE(Holds(Save(), "INCOCH" + expected.utf8_string()));
}

TEST_F(OcrRows, LineRulesEditedWithTheCharacterSetsShown) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Edit<CINCORUControl, CINCORUControlDlg>(wxT("INCORU"), [this](CINCORUControlDlg* dlg) {
        wxListCtrl* list = dlg->List();
        EXPECT_EQ(dlg->IncochItem(), Item(wxT("INCOCH")));
        EXPECT_EQ(Column(list, 0), (std::vector<wxString>{L"第1行", L"第2行"}));
        EXPECT_EQ(Column(list, 1), (std::vector<wxString>{L"逐字符校验", L"全字符匹配"}));
        EXPECT_FALSE(dlg->DeleteButton()->IsEnabled());
        EXPECT_TRUE(dlg->AddButton()->IsEnabled());

        // A new rule: the rule editor lists the page's character sets; switching
        // the type keeps each edit's text and OK takes the visible one.
        WhenOcrModal<CINCORURuleControlDlg>([](CINCORURuleControlDlg* rule) {
            EXPECT_EQ(Column(rule->List(), 0), (std::vector<wxString>{wxT("*"), wxT("A"), wxT("9"), wxT("a")}));
            EXPECT_TRUE(rule->CharEdit()->IsShown());
            EXPECT_FALSE(rule->OkButton()->IsEnabled());
            Type(rule->CharEdit(), wxString(L"A中9"));
            EXPECT_EQ(rule->CharEdit()->GetValue(), wxT("A9"));
            EXPECT_TRUE(rule->OkButton()->IsEnabled());
            rule->TypeList()->SetSelection(1);
            rule->OnTypeChosen();
            EXPECT_TRUE(rule->AllEdit()->IsShown());
            EXPECT_FALSE(rule->CharEdit()->IsShown());
            EXPECT_FALSE(rule->OkButton()->IsEnabled());
            Type(rule->AllEdit(), wxT("XYZ"));
            widgettest::Pump(30);  // the edit just shown gets mapped and painted
            pagetest::SaveScreenshot(rule, wxT("ocr_rule_editor.png"));
            rule->OnOK();
        });
        dlg->OnAdd();
        EXPECT_EQ(Column(list, 1).back(), wxString(L"全字符匹配"));
        EXPECT_EQ(dlg->Rules().back().text, wxT("XYZ"));
        EXPECT_EQ(dlg->Rules().back().type, 2);

        // Clicking the rule column and cancelling changes nothing; confirming does.
        WhenOcrModal<CINCORURuleControlDlg>([](CINCORURuleControlDlg* rule) {
            EXPECT_EQ(rule->CharEdit()->GetValue(), wxT("AA9"));
            Type(rule->CharEdit(), wxT("Q"));
            rule->EndModal(wxID_CANCEL);
        });
        dlg->OnListClick(0, 1);
        EXPECT_EQ(dlg->Rules()[0].text, wxT("AA9"));
        dlg->OnListClick(0, 0);  // the line column opens nothing
        WhenOcrModal<CINCORURuleControlDlg>([](CINCORURuleControlDlg* rule) {
            rule->TypeList()->SetSelection(1);
            rule->OnTypeChosen();
            Type(rule->AllEdit(), wxT("B"));
            rule->OnOK();
        });
        dlg->OnListClick(0, 1);
        EXPECT_EQ(Column(list, 1)[0], wxString(L"全字符匹配"));

        // Deleting the first of three: lines 1 and 2 remain.
        Select(list, 0);
        ASSERT_TRUE(dlg->DeleteButton()->IsEnabled());
        dlg->OnDelete();
        EXPECT_EQ(Column(list, 0), (std::vector<wxString>{L"第1行", L"第2行"}));
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        pagetest::SaveScreenshot(dlg, wxT("ocr_rules_editor.png"));
        dlg->OnOK();
    });
    const wxString expected = wxT("0ZA2ZB414243ZC1ZA2ZB58595AZC");
    EXPECT_EQ(Item(wxT("INCORU"))->m_currentValue, expected);
    EXPECT_TRUE(Holds(Save(), "INCORU" + expected.utf8_string()));
}

TEST_F(OcrRows, SevenRulesAtMostAndATypeOfItsOwnKept) {
    sim_.Engine().SetCommand(rowpage::Row("INCORU", "0ZA3ZB41ZC", "", "0-7ZA"));
    ASSERT_NO_FATAL_FAILURE(Open());
    Edit<CINCORUControl, CINCORUControlDlg>(wxT("INCORU"), [](CINCORUControlDlg* dlg) {
        EXPECT_EQ(Column(dlg->List(), 1), (std::vector<wxString>{wxT("3")}));
        // A mouse click on the rule column opens the rule editor, which knows
        // types 1 and 2 only; cancelled, the rule keeps its own type.
        wxWindow* rows = dlg->List();
        for (wxWindow* child : dlg->List()->GetChildren())
            if (rows == dlg->List() || child->GetSize().y > rows->GetSize().y) rows = child;
        bool opened = false;
        WhenOcrModal<CINCORURuleControlDlg>([&opened](CINCORURuleControlDlg* rule) {
            opened = true;
            EXPECT_EQ(rule->TypeList()->GetSelection(), 0);
            EXPECT_EQ(rule->CharEdit()->GetValue(), wxT("A"));
            rule->EndModal(wxID_CANCEL);
        });
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(wxPoint(dlg->List()->GetColumnWidth(0) + 20, 5));
        up.SetEventObject(rows);
        rows->ProcessWindowEvent(up);
        ASSERT_TRUE(widgettest::WaitUntil([&] { return opened; }));
        EXPECT_EQ(dlg->Rules()[0].type, 3);
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(dlg->AddButton()->IsEnabled());
            WhenOcrModal<CINCORURuleControlDlg>([](CINCORURuleControlDlg* rule) {
                Type(rule->CharEdit(), wxT("N"));
                rule->OnOK();
            });
            dlg->OnAdd();
        }
        EXPECT_EQ(dlg->List()->GetItemCount(), 7);
        EXPECT_FALSE(dlg->AddButton()->IsEnabled());
        Select(dlg->List(), 6);
        dlg->OnDelete();
        EXPECT_TRUE(dlg->AddButton()->IsEnabled());
        dlg->OnOK();
    });
    EXPECT_EQ(Item(wxT("INCORU"))->m_currentValue,
              wxT("0ZA3ZB41ZC1ZA1ZB4EZC2ZA1ZB4EZC3ZA1ZB4EZC4ZA1ZB4EZC5ZA1ZB4EZC"));
}

TEST_F(OcrRows, CancelledEditorsSendNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Edit<CINCOCHControl, CINCOCHControlDlg>(wxT("INCOCH"), [](CINCOCHControlDlg* dlg) {
        Type(dlg->IdentifierEdit(), wxT("Z"));
        Type(dlg->CharactersEdit(), wxT("z"));
        dlg->OnAdd();
        dlg->OnCancel();
    });
    Edit<CINCCMPControl, CINCCMPControlDlg>(wxT("INCCMP"), [](CINCCMPControlDlg* dlg) {
        Type(dlg->OkEdit(), wxT("YES"));
        // Escape cancels.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(dlg);
        dlg->ProcessWindowEvent(escape);
    });
    EXPECT_EQ(Item(wxT("INCOCH"))->m_currentValue, kCharsetValue);
    EXPECT_EQ(Item(wxT("INCCMP"))->m_currentValue, kCompareValue);
    for (const std::string& body : Save()) {
        EXPECT_EQ(body.find("INCOCH"), std::string::npos) << body;
        EXPECT_EQ(body.find("INCCMP"), std::string::npos) << body;
    }
}

TEST_F(OcrRows, WithoutCharacterSetsTheRuleEditorClosesAtOnce) {
    rowpage::WritePage(sim_, "ocr_rules_only.xml", "Rules",
                       {{rowpage::Row("INCORU", kRulesValue.utf8_string(), "", "0-7ZA"), "INCORU", ""}});
    ASSERT_NO_FATAL_FAILURE(Open("ocr_rules_only.xml", wxT("Rules")));
    Edit<CINCORUControl, CINCORUControlDlg>(wxT("INCORU"), [](CINCORUControlDlg* dlg) {
        EXPECT_EQ(dlg->IncochItem(), nullptr);
        dlg->OnAdd();
        dlg->OnListClick(1, 1);
        EXPECT_EQ(dlg->Rules().size(), 2u);
        EXPECT_EQ(dlg->Rules()[1].text, wxT("ABC"));
        Select(dlg->List(), 0);
        dlg->OnDelete();
        dlg->OnOK();
    });
    EXPECT_EQ(Item(wxT("INCORU"))->m_currentValue, wxT("0ZA2ZB414243ZC"));
}

// Where the ANSI page's OEM page differs (1252 with 437), texts with é, ß and ñ
// come back unchanged from the editor's confirm and reopening. The page is fixed
// for a whole process, so the test runs itself again with that page.
TEST_F(OcrRows, WesternTextsSurviveConfirmAndReopen) {
    const char* page = std::getenv("VENDRIX_CODEPAGE");
    if (!page || std::strcmp(page, "1252") != 0) {
        platform::SpawnOptions options;
        options.extraEnv = {"VENDRIX_CODEPAGE=1252"};
        const auto rc = platform::RunProcess(
            "/proc/self/exe", {"--gtest_filter=OcrRows.WesternTextsSurviveConfirmAndReopen"}, 240000, options);
        ASSERT_TRUE(rc.has_value());
        EXPECT_EQ(*rc, 0);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    const wxString text(L"\u00e9\u00df\u00f1");
    Edit<CINCCMPControl, CINCCMPControlDlg>(wxT("INCCMP"), [&](CINCCMPControlDlg* dlg) {
        Type(dlg->OkEdit(), text);
        ASSERT_TRUE(dlg->ChooseKind(4));
        Type(dlg->CustomEdit(), text);
        dlg->OnAdd();
        dlg->OnOK();
    });
    EXPECT_TRUE(Item(wxT("INCCMP"))->m_currentValue.StartsWith(wxT("3BZA82E1A4ZB")));
    Edit<CINCCMPControl, CINCCMPControlDlg>(wxT("INCCMP"), [&](CINCCMPControlDlg* dlg) {
        EXPECT_EQ(dlg->OkEdit()->GetValue(), text);
        EXPECT_EQ(dlg->List()->GetItemText(3, 1), text);
        dlg->OnCancel();
    });
}

// In a language whose texts are long, each fixed label of the three editors is as
// wide as the longest text it shows (the rule editor's type name shows either
// type's), the field it names starts after it and the editor holds them all.
TEST_F(OcrRows, EditorLabelsAreAsWideAsTheirTexts) {
    CLanguageXmlInfo* before = CLanguageXmlInfo::Active();
    CLanguageXmlInfo texts;
    texts.m_texts[wxT("ID_INCCMP_OK")] = wxT("Text sent when the comparison matches");
    texts.m_texts[wxT("ID_OCR_IDENTIFY")] = wxT("Identifier of the set");
    texts.m_texts[wxT("ID_OCR_INCORU")] = wxT("Rule");
    texts.m_texts[wxT("ID_OCR_RULE_CHAR")] = wxT("Per-character check");
    texts.m_texts[wxT("ID_OCR_RULE_ALL")] = wxT("Whole-text match of every character read");
    CLanguageXmlInfo::SetActive(&texts);
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto expectWhole = [](wxDialog* editor, std::vector<std::pair<int, int>> labelsAndFields) {
        const int room = editor->GetClientSize().x;
        for (const auto& [labelId, fieldId] : labelsAndFields) {
            wxWindow* label = editor->FindWindow(labelId);
            wxWindow* field = editor->FindWindow(fieldId);
            ASSERT_TRUE(label && field) << labelId;
            SCOPED_TRACE(label->GetLabel().utf8_string());
            EXPECT_GE(label->GetSize().x, label->GetTextExtent(label->GetLabel()).x);
            EXPECT_GE(field->GetPosition().x, label->GetRect().GetRight());
        }
        for (wxWindow* child : editor->GetChildren())
            EXPECT_LE(child->GetRect().GetRight(), room) << child->GetId();
    };
    {
        SCOPED_TRACE("comparison output");
        CINCCMPControlDlg editor(frame_, Item(wxT("INCCMP")));
        expectWhole(&editor, {{CINCCMPControlDlg::kOkLabelId, CINCCMPControlDlg::kOkTextId},
                              {CINCCMPControlDlg::kNgLabelId, CINCCMPControlDlg::kNgTextId}});
    }
    {
        SCOPED_TRACE("character sets");
        CINCOCHControlDlg editor(frame_, Item(wxT("INCOCH")));
        expectWhole(&editor, {{CINCOCHControlDlg::kIdentifierLabelId, CINCOCHControlDlg::kIdentifierId},
                              {CINCOCHControlDlg::kCharactersLabelId, CINCOCHControlDlg::kCharactersId}});
    }
    for (int type : {1, 2}) {
        SCOPED_TRACE(type == 1 ? "a per-character check" : "a whole-text match");
        CINCORURuleControlDlg editor(frame_, Item(wxT("INCOCH")), 1, wxString());
        if (type == 2) {
            editor.TypeList()->SetSelection(1);
            editor.OnTypeChosen();
        }
        EXPECT_EQ(editor.TypeName()->GetLabel(), texts.m_texts[type == 1 ? wxT("ID_OCR_RULE_CHAR") : wxT("ID_OCR_RULE_ALL")]);
        expectWhole(&editor, {{CINCORURuleControlDlg::kRuleLabelId, CINCORURuleControlDlg::kTypeId},
                              {CINCORURuleControlDlg::kTypeNameId, CINCORURuleControlDlg::kCharEditId}});
    }
    CLanguageXmlInfo::SetActive(before);
}
