// The application window: menu bar, status line and the command dispatcher.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "model/bbs_collection.h"
#include "ui/app.h"

// Open board-list and special-list windows; each window takes the new count
// as its number and moves its corner right and down by the count before it.
inline uint16_t OpenWindowCount = 0;

class TBbsApp : public ui::Application {
  public:
    TBbsApp(std::unique_ptr<ui::Backend> backend, uint16_t fileError);
    ~TBbsApp() override;

    // Shows the missing table, or the welcome box and then the event loop.
    void RunProgram();

    void HandleEvent(ui::Event& event) override;

    // The list a loader has just built, handed at once to the next window.
    std::optional<TBbsCollection> LoadedList;
    // 0 all tables present; 1, 2, 3: areas.dbf, bbs.dbf, control.dbf missing.
    uint16_t FileError = 0;

  private:
    void InitMenuBar();
    void InitStatusLine();
};
