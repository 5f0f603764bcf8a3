// An application on the headless screen, for driving views with scripts.
#pragma once

#include <memory>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/headless/headless_backend.h"
#include "ui/menu.h"
#include "ui/scroll.h"
#include "ui/window.h"

namespace ui::testing {

struct Screen {
    explicit Screen(int width = 80, int height = 25, int colors = 16) {
        auto backend = std::make_unique<HeadlessBackend>(width, height, colors);
        hb = backend.get();
        app = std::make_unique<Application>(std::move(backend));
    }
    HeadlessBackend* hb;
    std::unique_ptr<Application> app;
};

}  // namespace ui::testing
