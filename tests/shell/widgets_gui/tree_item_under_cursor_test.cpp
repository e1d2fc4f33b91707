// The tree item under the mouse cursor becomes the selected item; empty space and
// missing windows give none. The pointer is moved on the test's own display.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/treectrl.h>

#include "WidgetTestSupport.h"
#include "shell/widgets/TreeItemUnderCursor.h"

namespace {

bool MovePointer(wxWindow* w, const wxPoint& client) {
    w->WarpPointer(client.x, client.y);
    return widgettest::WaitUntil([&] { return w->ScreenToClient(wxGetMousePosition()) == client; });
}

TEST(TreeItemUnderCursor, SelectsTheItemUnderThePointer) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(0, 0), wxSize(400, 400));
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = tree->AppendItem(root, "a");
    const wxTreeItemId b = tree->AppendItem(root, "b");
    tree->Expand(root);
    frame->Show();
    ASSERT_TRUE(widgettest::WaitUntil([&] { return tree->IsShownOnScreen(); }));
    widgettest::Pump(50);

    EXPECT_FALSE(SelectTreeItemUnderCursor(nullptr, frame).IsOk());
    EXPECT_FALSE(SelectTreeItemUnderCursor(tree, nullptr).IsOk());
    for (const wxTreeItemId& item : {b, a, root}) {
        wxRect box;
        ASSERT_TRUE(tree->GetBoundingRect(item, box, true));
        ASSERT_TRUE(MovePointer(tree, wxPoint(box.x + box.width / 2, box.y + box.height / 2)));
        int flags = 0;
        EXPECT_EQ(SelectTreeItemUnderCursor(tree, frame, &flags), item);
        EXPECT_EQ(tree->GetSelection(), item);
        EXPECT_NE(flags & wxTREE_HITTEST_ONITEM, 0);
    }
    // Below the last item: nothing is hit and the selection stays.
    ASSERT_TRUE(MovePointer(tree, wxPoint(200, 380)));
    EXPECT_FALSE(SelectTreeItemUnderCursor(tree, frame).IsOk());
    EXPECT_EQ(tree->GetSelection(), root);
    frame->Destroy();
}

}  // namespace
