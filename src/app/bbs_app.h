// The application window: menu bar, status line and the command dispatcher.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/app_context.h"
#include "app/startup.h"
#include "model/issue.h"
#include "ui/app.h"

// Shown when a command runs out of memory.
inline constexpr const char* kNoMemoryError = "Not enough memory";

class TBbsApp : public ui::Application {
  public:
    // The issue every command reads; fileError as CheckDataFiles gives it.
    TBbsApp(std::unique_ptr<ui::Backend> backend, TIssue issue,
            TFileError fileError = TFileError::None);
    ~TBbsApp() override;

    // Shows the missing table, or the welcome box and then the event loop.
    void RunProgram();

    void HandleEvent(ui::Event& event) override;

    const TIssue& Issue() const { return context_.Issue; }
    // What every feature of the screen is handed.
    TAppContext& Context() { return context_; }

    TFileError FileError = TFileError::None;

  private:
    TAppContext context_;

    void Dispatch(ui::Event& event);
    void InitMenuBar();
    void InitStatusLine();
};
