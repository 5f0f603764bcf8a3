#include "widgets/progress.h"

#include <time.h>

#include <algorithm>
#include <memory>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/help_contexts.h"

namespace {

constexpr int kBarWidth = 36;
constexpr uint32_t kFastEvery = 16;
constexpr uint8_t kBarDone = 0xDB;  // full block
constexpr uint8_t kBarLeft = 0xB0;  // light shade

bool IsStopKey(const ui::Event& e) {
    if (e.what != ui::evKeyDown) return false;
    return e.key == ui::KeyCode(ui::Key::Esc) || e.key == ui::AltChar('x') ||
           ui::SameKey({ui::Key::Char, 'c', ui::kmCtrl}, e.key);
}

// The coarse clock costs a few nanoseconds and ticks every few milliseconds:
// fine enough for a box redrawn a few times a second.
std::chrono::steady_clock::time_point Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(ts.tv_sec) +
                                                 std::chrono::nanoseconds(ts.tv_nsec));
}

}  // namespace

TProgress::TProgress(ui::Application& host, std::string title, uint64_t total, std::string question,
                     const TProgressTiming& timing)
    : host_(host),
      title_(std::move(title)),
      total_(total),
      question_(std::move(question)),
      timing_(timing),
      start_(Now()) {}

TProgress::~TProgress() {
    if (box_ == nullptr) return;
    if (ui::Desktop* desktop = host_.GetDesktop()) desktop->Remove(box_);
}

bool TProgress::Due(Clock::time_point now, Clock::time_point& next,
                    std::chrono::milliseconds every) {
    if (now - start_ < timing_.showAfter || now < next) return false;
    next = now + every;
    return true;
}

void TProgress::Service(bool poll) {
    calls_ = 0;
    const Clock::time_point now = Now();
    // Calls that come faster than one a millisecond read the clock one time
    // in kFastEvery; slower ones every time, so that none waits long.
    every_ = now - lastRead_ < std::chrono::milliseconds(1) ? kFastEvery : 1;
    lastRead_ = now;
    if (Due(now, nextDraw_, timing_.drawEvery)) {
        Show();
        Draw();
    }
    if (poll && Due(now, nextPoll_, timing_.pollEvery)) Poll();
}

void TProgress::Poll() {
    if (!Shown()) {
        Show();
        Draw();
    }
    // Keys after the one that stops are left for the question.
    ui::Event e;
    while (host_.PollEvent(e)) {
        if (IsStopKey(e)) {
            stop_ = AskToStop();
            if (!stop_) Draw();  // the question's box is gone
            break;
        }
    }
}

void TProgress::Show() {
    if (box_ != nullptr) return;
    if (host_.GetDesktop() == nullptr) return;
    // Where the message boxes stand, or inside a smaller desktop.
    const ui::Point room = host_.GetDesktop()->Size();
    const int x = std::max(0, std::min(10, room.x - 40));
    const int y = std::max(0, std::min(8, room.y - 7));
    auto box = std::make_unique<ui::Dialog>(ui::Rect(x, y, x + 40, y + 7), title_);
    // Shown, never focused: the work runs outside every event loop.
    box->options &= ~ui::ofSelectable;
    count_ = box->Insert(std::make_unique<ui::StaticText>(ui::Rect(2, 2, 38, 3), std::string()));
    bar_ = box->Insert(std::make_unique<ui::StaticText>(ui::Rect(2, 3, 38, 4), std::string()));
    if (!question_.empty())
        box->Insert(std::make_unique<ui::StaticText>(ui::Rect(2, 5, 38, 6), "Esc stops"));
    box_ = host_.GetDesktop()->Insert(std::move(box));
}

void TProgress::Draw() {
    if (box_ == nullptr) return;
    const uint64_t done = std::min(done_, total_);
    count_->SetText("Boards done: " + std::to_string(done) + " of " + std::to_string(total_));
    const int filled = total_ == 0 ? kBarWidth : static_cast<int>(done * kBarWidth / total_);
    std::string bar(static_cast<std::size_t>(kBarWidth), static_cast<char>(kBarLeft));
    std::fill_n(bar.begin(), filled, static_cast<char>(kBarDone));
    bar_->SetText(std::move(bar));
    host_.Redraw();
}

bool TProgress::AskToStop() {
    const int len = static_cast<int>(std::min<std::size_t>(question_.size(), 40));
    const int width = std::max(len + 6, 30);
    // Below the progress box, which stays in sight.
    ui::Dialog box(ui::Rect(10, 15, 10 + width, 22), "Confirm");
    box.Insert(
        std::make_unique<ui::StaticText>(ui::Rect(3, 2, 3 + len, 3), question_.substr(0, 40)));
    const int mid = width / 2;
    box.Insert(std::make_unique<ui::Button>(ui::Rect(mid + 1, 4, mid + 11, 6), "~N~o", ui::cmNo));
    // Inserted last, so it holds the focus: Enter stops, Esc goes on.
    box.Insert(std::make_unique<ui::Button>(ui::Rect(mid - 11, 4, mid - 1, 6), "~Y~es", ui::cmYes,
                                            ui::bfDefault));
    box.helpCtx = hcDialog;
    return host_.ExecView(box) == ui::cmYes;
}
