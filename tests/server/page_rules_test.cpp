// The server pages' rules without a window.
#include "server/ServerPageRules.h"

#include <gtest/gtest.h>

using namespace serverpages;

TEST(ServerPageRulesTest, PagesOf20) {
    struct Case {
        size_t count;
        int page;
        size_t begin, end;
    } cases[] = {{45, 1, 0, 20}, {45, 2, 20, 40}, {45, 3, 40, 45}, {45, 4, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}, {20, 1, 0, 20}};
    for (const auto& c : cases) {
        Slice s = PageSlice(c.count, c.page, 20);
        EXPECT_EQ(s.begin, c.begin) << c.count << "/" << c.page;
        EXPECT_EQ(s.end, c.end) << c.count << "/" << c.page;
    }
    EXPECT_EQ(PageCount(45, 20), 3);
    EXPECT_EQ(PageCount(40, 20), 2);
    EXPECT_EQ(PageCount(0, 20), 0);
}

TEST(ServerPageRulesTest, SearchIsCaseSensitiveSubstring) {
    std::vector<std::u16string> names{u"line one", u"Line two", u"offline"};
    EXPECT_EQ(SearchNames(names, u"line"), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(SearchNames(names, u"LINE"), std::vector<size_t>{});
    EXPECT_EQ(SearchNames(names, u"e t"), std::vector<size_t>{1});
}

TEST(ServerPageRulesTest, AuditTextsAndEditableStates) {
    EXPECT_STREQ(AuditText(1).text, "审核中");
    EXPECT_STREQ(AuditText(3).key, "ID_TEXT_DEVICE_PROJECT_OK4");
    EXPECT_STREQ(AuditText(7).text, "");
    EXPECT_EQ(AuditText(-1).key, nullptr);
    for (int status : {0, 3, 4}) EXPECT_FALSE(ProjectEditable(status));
    for (int status : {1, 2}) EXPECT_TRUE(ProjectEditable(status));
}

TEST(ServerPageRulesTest, TabsByUserType) {
    auto ids = [](int type) {
        std::vector<std::pair<int, int>> out;
        for (const Tab& t : MainTabs(type)) {
            EXPECT_EQ(t.right - t.left, 100);
            out.emplace_back(t.id, t.left);
        }
        return out;
    };
    EXPECT_EQ(ids(1), (std::vector<std::pair<int, int>>{{1001, 0}, {1003, 100}, {1005, 200}, {1006, 300}, {1007, 400}}));
    EXPECT_EQ(ids(2), (std::vector<std::pair<int, int>>{{1001, 0}, {1002, 100}, {1003, 200}, {1005, 300}, {1006, 400},
                                                        {1007, 500}}));
    EXPECT_EQ(MainTabs(2).back().key, nullptr);
}

TEST(ServerPageRulesTest, ModelFilter) {
    std::vector<std::u16string> models{u"M1", u"m1", u"M2", u"M1"};
    EXPECT_EQ(FilterByModel(models, 0, u"全部"), (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(FilterByModel(models, 1, u"M1"), (std::vector<size_t>{0, 3}));
    EXPECT_EQ(FilterByModel(models, 2, u"M9"), std::vector<size_t>{});
}

TEST(ServerPageRulesTest, EntriesAreTrimmedAndBlankCountsAsEmpty) {
    EXPECT_EQ(Trimmed(u"  ab c \t"), u"ab c");
    EXPECT_EQ(Trimmed(u"   "), u"");
    EXPECT_EQ(FirstEmpty({u"user", Trimmed(u"  ")}), 1);
    EXPECT_EQ(FirstEmpty({u"", u""}), 0);
    EXPECT_EQ(FirstEmpty({u"a", u"b", u"c"}), -1);
}
