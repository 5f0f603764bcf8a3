// The program on the headless screen, for the benchmarks that drive it by
// keys: script keys on hb, then Play runs the application's loop over them.
#pragma once

#include <memory>

#include "../bench_data.h"
#include "app/bbs_app.h"
#include "app/list_window.h"
#include "ui/headless/headless_backend.h"

struct HeadlessApp {
    HeadlessApp() {
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        hb = backend.get();
        app = std::make_unique<TBbsApp>(std::move(backend), BenchData());
    }
    // Plays what was scripted: every event, each pass drawing the screen.
    void Play() { app->Run(); }
    TBbsListWindow* Front() const {
        return dynamic_cast<TBbsListWindow*>(app->GetDesktop()->FrontWindow());
    }
    void CloseFront() {
        if (Front() != nullptr) Front()->Close();
        app->ReleaseClosed();
    }
    ui::HeadlessBackend* hb;
    std::unique_ptr<TBbsApp> app;
};

// One program with Alt-L's window open, made on the first call (after
// needIssue has made the issue) and kept for the run: what the benchmarks of
// keys in a list window share.
inline HeadlessApp& OpenedList(void (*needIssue)()) {
    static HeadlessApp* h = [needIssue] {
        needIssue();
        auto* made = new HeadlessApp;
        made->hb->Alt('l');
        made->Play();
        return made;
    }();
    return *h;
}
