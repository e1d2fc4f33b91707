// The number field as a user types into it through the X server: digits go in
// where the caret or the selection is, and every other character is ignored,
// the selection included, so that the next digit still replaces what was chosen.
#include "WidgetTestSupport.h"
#include "shell/widgets/RangeEdit.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

namespace {

using widgettest::WaitUntil;

class RangeEditTyping : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("Range"), wxPoint(10, 10), wxSize(320, 120));
        auto* panel = new wxPanel(frame_);
        edit_ = new CRangeEdit(panel, wxID_ANY, wxPoint(10, 10), wxSize(140, 30));
        edit_->SetRange(0, 9999);
        frame_->Show();
        ASSERT_TRUE(WaitUntil([&] { return frame_->IsShownOnScreen(); }));
        edit_->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == edit_; }));
    }
    void TearDown() override {
        frame_->Destroy();
        widgettest::Pump(20);
    }
    wxFrame* frame_ = nullptr;
    CRangeEdit* edit_ = nullptr;
};

TEST_F(RangeEditTyping, IgnoredCharactersLeaveTextAndSelectionAsTheyWere) {
    struct Case {
        const char* shown;
        long from, to;      // the selection before typing (from == to: the caret)
        const char* typed;  // ending with a digit, whose arrival ends the typing
        const char* after;
    } cases[] = {
        {"3", 0, 1, "a5", "5"},         // the letter leaves "3" chosen: 5 replaces it
        {"3", 0, 1, "5", "5"},
        {"123", 1, 2, "x.-7", "173"},   // the middle digit chosen, then replaced
        {"123", 0, 3, " 4", "4"},
        {"123", 0, 3, "45", "45"},      // the caret follows a digit typed over a selection
        {"42", 2, 2, "b8", "428"},      // a caret keeps its place
        {"42", 0, 0, "Z1", "142"},
    };
    wxUIActionSimulator input;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " [" + std::to_string(c.from) + "," + std::to_string(c.to) + ") + " + c.typed);
        edit_->ShowNumber(atoi(c.shown));
        edit_->Model().stored = atoi(c.shown);
        edit_->SetSelection(c.from, c.to);
        input.Text(c.typed);
        ASSERT_TRUE(WaitUntil([&] { return edit_->GetValue() == wxString(c.after); }))
            << "shows " << edit_->GetValue().utf8_string();
    }
}

}  // namespace
