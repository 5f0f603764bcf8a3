// What the screen's features share: the application they run their dialogs
// on, the issue (with its board store), the open list windows and the module
// exporter. main's application makes the one context and hands it to every
// feature, which needs nothing else of the application.
#pragma once

#include "export/export.h"
#include "model/issue.h"
#include "ui/app.h"
#include "widgets/cascade_window.h"

struct TAppContext {
    TAppContext(ui::Application& host, TIssue issue, TModuleExport moduleExport = nullptr)
        : Host(host), Issue(std::move(issue)), ModuleExport(moduleExport) {}
    TAppContext(const TAppContext&) = delete;
    TAppContext& operator=(const TAppContext&) = delete;

    ui::Application& Host;
    const TIssue Issue;
    TWindowRegistry Windows;
    // How Export/Other runs; none leaves it without effect.
    const TModuleExport ModuleExport;
    // Run as the welcome box is asked for, when set: how a test's build of
    // the program makes a command fail from inside.
    void (*WelcomeFault)() = nullptr;

    ui::Desktop& Desktop() const { return *Host.GetDesktop(); }
};
