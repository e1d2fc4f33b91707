// The row operations that rows with an embedded editor share.
#include "controls/RowOperations.h"
#include "common/TestEnvironment.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

class CCountingEditor : public CHalvorBasePage {
public:
    explicit CCountingEditor(wxWindow* parent) : CHalvorBasePage(parent, wxID_ANY) {}
    bool OnPageEnter() override { return ++entered, true; }
    bool OnPageLeave() override { return ++left, true; }
    int entered = 0, left = 0;
};

}  // namespace

TEST(RowOperations, EmbeddedEditorsCoverTheRowFromTheIndent) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Rows"), wxPoint(10, 10), wxSize(640, 300));
    auto* page = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 280));
    auto* editor = new CCountingEditor(page);
    CControlBase row;
    row.SetRowRect({0, 0, 500, 120});
    row.SetRowPosition(30);
    row.SetIndent(8);

    // Without a page only the unconditional form lays the editor out.
    editor->SetSize(1, 2, 3, 4);
    LayoutEmbeddedDialogIfParent(row, editor, {0, 0, 500, 1});
    EXPECT_EQ(editor->GetRect(), wxRect(1, 2, 3, 4));

    row.SetPage(page);
    const int h = row.GetRowHeight();  // the row's own height
    struct Case { RowRect rect; wxRect placed; int rowLeft; } cases[] = {
        {{0, 0, 500, 1}, wxRect(8, 30, 492, h), 0},
        {{20, 0, 420, 1}, wxRect(28, 30, 392, h), 20},            // a given rectangle sets the row's left
        {{}, wxRect(28, 30, 600 - 8, h), 20},                    // empty: the page's width from the row's left
    };
    for (const Case& c : cases) {
        LayoutEmbeddedDialogIfParent(row, editor, c.rect);
        EXPECT_EQ(editor->GetRect(), c.placed);
        EXPECT_EQ(row.GetRowRect().left, c.rowLeft);
    }

    EXPECT_TRUE(RefreshEmbeddedEditor(editor));
    EXPECT_TRUE(StopEmbeddedEditor(editor));
    EXPECT_TRUE(RefreshEmbeddedEditor(nullptr));
    EXPECT_EQ(editor->entered, 1);
    EXPECT_EQ(editor->left, 1);
    ClearChangedMarkOnShow(row);
    EXPECT_FALSE(row.HasChangedMark());
    frame->Destroy();
}

TEST(RowOperations, ScrollPositionsOfEditorsStayInTheirRange) {
    const ScrollBarState bar{0, 500, 100, 50};  // limit 401
    struct Case { ScrollRequest request; int track, expected; } cases[] = {
        {ScrollRequest::LineUp, 0, 40},       {ScrollRequest::LineDown, 0, 60},
        {ScrollRequest::PageUp, 0, 0},        {ScrollRequest::PageDown, 0, 150},
        {ScrollRequest::ThumbTrack, 450, 401}, {ScrollRequest::ThumbTrack, -20, 0},
        {ScrollRequest::Top, 0, 0},           {ScrollRequest::Bottom, 0, 401},
        {ScrollRequest::ThumbPosition, 0, -1}, {ScrollRequest::EndScroll, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcScrollPos(bar, c.request, c.track), c.expected) << static_cast<int>(c.request);
    EXPECT_EQ(CalcScrollPos({0, 50, 100, 0}, ScrollRequest::LineDown, 0), 0);  // nothing to scroll
}
