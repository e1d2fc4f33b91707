// The rows of the save-changes prompt.
#include "shell/dialogs/UndoSaveInfoDlg.h"

#include <gtest/gtest.h>

TEST(UndoSaveRows, ChangedItemsInOrderThenTheExtraRow) {
    std::vector<UndoSaveRow> changed{{wxT("曝光"), wxT("20")}, {wxT("照明"), wxT("开")}, {wxT("增益"), wxT("4")}};
    auto rows = UndoSaveRows(changed, wxString(), wxT("ignored"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].caption, wxT("增益"));
    rows = UndoSaveRows(changed, wxT("设备名称"), wxT("QX-1"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].value, wxT("QX-1"));
    EXPECT_TRUE(UndoSaveRows({}, wxString(), wxString()).empty());
}
