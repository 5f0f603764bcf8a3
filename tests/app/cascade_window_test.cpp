// The cascade shared by every list window: corners, numbers and the count of
// open windows, whatever order the windows close in.
#include "widgets/cascade_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app_fixture.h"

namespace {

using apptest::IssueTest;

class CascadeTest : public IssueTest {
  protected:
    void SetUp() override {
        IssueTest::SetUp();
        MakeApp();
    }
    TCascadeWindow* Open() {
        ui::Desktop* desk = app_->GetDesktop();
        return desk->Insert(
            std::make_unique<TCascadeWindow>(app_->Context().Windows, desk->Extent(), "List"));
    }
};

TEST_F(CascadeTest, TheCountFollowsWindowsClosedInAnyOrder) {
    std::array<int, 3> order = {0, 1, 2};
    do {
        SCOPED_TRACE(::testing::Message() << order[0] << order[1] << order[2]);
        std::vector<TCascadeWindow*> open;
        for (int i = 0; i < 3; ++i) open.push_back(Open());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(open[i]->number, i + 1);
            EXPECT_EQ(open[i]->Origin(), ui::Point(i, i));
        }
        int left = 3;
        for (int k : order) {
            app_->GetDesktop()->Remove(open[static_cast<size_t>(k)]);
            EXPECT_EQ(app_->Context().Windows.Count(), --left);
        }
        // With all gone, the next window starts the cascade again.
        TCascadeWindow* again = Open();
        EXPECT_EQ(again->number, 1);
        EXPECT_EQ(again->Origin(), ui::Point(0, 0));
        app_->GetDesktop()->Remove(again);
        EXPECT_EQ(app_->Context().Windows.Count(), 0);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(CascadeTest, AWindowOpenedAfterOneClosedTakesTheCountAsItsNumber) {
    TCascadeWindow* first = Open();
    TCascadeWindow* second = Open();
    Open();
    app_->GetDesktop()->Remove(first);
    // Two remain; the new one is the third, where the third stood.
    TCascadeWindow* next = Open();
    EXPECT_EQ(app_->Context().Windows.Count(), 3);
    EXPECT_EQ(next->number, 3);
    EXPECT_EQ(next->Origin(), ui::Point(2, 2));
    app_->GetDesktop()->Remove(second);
    EXPECT_EQ(app_->Context().Windows.Count(), 2);
}

}  // namespace
