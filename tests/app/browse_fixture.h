// An issue in a temporary folder and the application on the headless screen,
// for the list windows, the area picker and the information dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/bbs_app.h"
#include "app/list_window.h"
#include "support/data_dir_test.h"
#include "support/test_support.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/headless/headless_backend.h"
#include "ui/window.h"

namespace browse {

inline DbfRow BoardRow(const std::string& name, const std::string& area = "011",
                       const std::string& sysop = "", const std::string& index = "0",
                       bool deleted = false) {
    return {
        {name, "(011) 555-0100", area, "V3", "", "", "", "P", sysop, "", "", "", "24 Hours", index},
        deleted};
}

struct ButtonParts {
    ui::Rect bounds;
    uint16_t command = 0;
    bool isDefault = false;
};

// What a dialog holds, copied out while it runs: its static texts and
// buttons with their bounds.
struct DialogParts {
    std::string title;
    ui::Rect bounds;
    uint16_t helpCtx = 0;
    std::vector<std::pair<ui::Rect, std::string>> texts;
    std::vector<ButtonParts> buttons;
};

// The list windows open on the application's desktop.
inline int CascadeWindowsOnDesktop(ui::Application& app) {
    int n = 0;
    ui::Desktop* desktop = app.GetDesktop();
    for (size_t i = 0; i < desktop->Count(); ++i)
        if (dynamic_cast<TCascadeWindow*>(desktop->At(i)) != nullptr) ++n;
    return n;
}

inline DialogParts Inspect(ui::View* top) {
    DialogParts parts;
    auto* d = dynamic_cast<ui::Dialog*>(top);
    if (d == nullptr) return parts;
    parts.title = d->title;
    parts.bounds = d->Bounds();
    parts.helpCtx = d->helpCtx;
    for (size_t i = 0; i < d->Count(); ++i) {
        if (auto* t = dynamic_cast<ui::StaticText*>(d->At(i)))
            parts.texts.emplace_back(t->Bounds(), t->Text());
        if (auto* b = dynamic_cast<ui::Button*>(d->At(i)))
            parts.buttons.push_back({b->Bounds(), b->Command(), b->IsDefault()});
    }
    return parts;
}

class BrowseTest : public bbstest::DataDirTest {
  protected:
    void SetUp() override {
        DataDirTest::SetUp();
        MakeApp();
    }
    void TearDown() override {
        // Every window on the desktop is counted, and nothing else.
        if (app_) {
            EXPECT_EQ(app_->Context().Windows.Count(), CascadeWindowsOnDesktop(*app_));
        }
        app_.reset();
        DataDirTest::TearDown();
    }

    void MakeApp(int width = 80, int height = 25) {
        app_.reset();
        auto backend = std::make_unique<ui::HeadlessBackend>(width, height);
        hb_ = backend.get();
        app_ = std::make_unique<TBbsApp>(std::move(backend), issue_);
    }

    void WriteBoards(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(bbstest::WriteBoards(dir_ + "bbs.dbf", rows));
    }
    void WriteAreas(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(bbstest::WriteAreas(dir_ + "areas.dbf", rows));
    }
    // Records of exactly 70 bytes, each the text blank-filled.
    void WriteBlurbs(const std::vector<std::string>& records, const std::string& name = "bbs.txt") {
        ASSERT_TRUE(bbstest::WriteBlurbs(dir_ + name, records));
    }

    // Plays the script on the application's own loop.
    void Run() { app_->Run(); }

    TBbsListWindow* Front() const {
        return dynamic_cast<TBbsListWindow*>(app_->GetDesktop()->FrontWindow());
    }
    // The front-most list window, with a dialog in front of it or not.
    TBbsListWindow* FrontList() const {
        ui::Desktop* d = app_->GetDesktop();
        for (size_t i = d->Count(); i-- > 0;)
            if (auto* w = dynamic_cast<TBbsListWindow*>(d->At(i))) return w;
        return nullptr;
    }
    // Interior text of row y of the screen, columns 1 to 78 (inside the frame).
    std::string Inside(int y) const { return hb_->Text(ui::Rect(1, y, 79, y + 1)); }
    int WindowCount() const {
        int n = 0;
        ui::Desktop* d = app_->GetDesktop();
        for (size_t i = 0; i < d->Count(); ++i)
            if (dynamic_cast<TBbsListWindow*>(d->At(i))) ++n;
        return n;
    }

    ui::HeadlessBackend* hb_ = nullptr;
    std::unique_ptr<TBbsApp> app_;
};

}  // namespace browse
