// Issues side by side in one temporary folder, and the application on the
// headless screen over one of them, for "Changes since...".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../browse_fixture.h"
#include "app/bbs_app.h"
#include "support/test_support.h"
#include "ui/headless/headless_backend.h"

namespace changestest {

// A board row: name, number, sysop, hours and blurb index; the rest fixed.
inline DbfRow Board(const std::string& name, const std::string& number,
                    const std::string& sysop = "Ann", const std::string& hours = "24 hours",
                    const std::string& index = "0", bool deleted = false) {
    return {{name, number, "011", "V3", "", "", "", "P", sysop, "", "", "", hours, index}, deleted};
}

class ChangesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(root_.Ok()); }
    void TearDown() override { app_.reset(); }

    // An issue of the month in the folder (made when missing), with the boards.
    std::string WriteIssueAt(const std::string& folder, const std::string& month,
                             const std::string& year, std::vector<DbfRow> boards = {},
                             std::optional<std::vector<std::string>> blurbs = {}) {
        const std::string dir = root_.Sub(folder);
        bbstest::Issue issue;
        issue.areas = {Row(bbstest::Area{"011", "Johannesburg"})};
        issue.boards = std::move(boards);
        issue.control = {Row(bbstest::Control{month, year})};
        issue.blurbs = std::move(blurbs);
        EXPECT_TRUE(bbstest::WriteIssue(dir, issue));
        return dir;
    }

    // The application over the issue in the folder, on an 80x25 headless screen.
    void MakeApp(const std::string& folder) {
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        hb_ = backend.get();
        app_ = std::make_unique<TBbsApp>(std::move(backend), TIssue(root_ / folder));
    }
    void Capture(browse::DialogParts& parts) {
        hb_->Then([this, &parts] { parts = browse::Inspect(app_->TopView()); });
    }
    void Play() { app_->Run(); }

    bbstest::TempDir root_;
    ui::HeadlessBackend* hb_ = nullptr;
    std::unique_ptr<TBbsApp> app_;
};

}  // namespace changestest
