// The box of a long piece of work over the boards (an export, a load): after
// a moment it shows how many are done, and Esc asks whether to stop.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ui {
class Application;
class Dialog;
class StaticText;
}  // namespace ui

struct TProgressTiming {
    // Work that ends sooner shows nothing and reads no key.
    std::chrono::milliseconds showAfter{300};
    std::chrono::milliseconds drawEvery{200};
    std::chrono::milliseconds pollEvery{50};
};

class TProgress {
  public:
    // The application the box shows on, the box's title, the number of boards
    // the work goes through, and the question Esc asks ("Stop the export?");
    // without a question the work cannot be stopped and the box says nothing
    // of Esc.
    TProgress(ui::Application& host, std::string title, uint64_t total, std::string question,
              const TProgressTiming& timing = {});
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // The boards done so far. Cheap enough to call for every board: the
    // clock is read only every so many calls, and the box drawn only when
    // due.
    void Update(uint64_t done) {
        done_ = done;
        if (++calls_ >= every_) Service(false);
    }

    // Whether the user asked to stop. Once the box shows, reads the keys
    // already typed, a few times a second and without waiting: Esc, Ctrl-C
    // and Alt-X ask the question, and Yes stops; every other key and click is
    // dropped. Stays true once the answer was Yes.
    bool StopRequested() {
        if (!stop_ && ++calls_ >= every_) Service(true);
        return stop_;
    }

    // The same for work that asks seldom (once a run of many thousand
    // boards): the clock is read on every call, so that no ask is skipped.
    bool StopRequestedNow() {
        if (!stop_) Service(true);
        return stop_;
    }

    bool Shown() const { return box_ != nullptr; }

  private:
    using Clock = std::chrono::steady_clock;

    // Reads the clock, then draws and (when asked to) polls the keys if
    // either is due.
    void Service(bool poll);
    bool Due(Clock::time_point now, Clock::time_point& next, std::chrono::milliseconds every);
    void Poll();
    void Show();
    void Draw();
    bool AskToStop();

    ui::Application& host_;
    std::string title_;
    uint64_t total_;
    std::string question_;
    TProgressTiming timing_;
    Clock::time_point start_;
    Clock::time_point nextDraw_{};
    Clock::time_point nextPoll_{};
    Clock::time_point lastRead_{};  // long ago: the first calls read the clock
    // Calls since the clock was read, and how many there are to be between
    // readings.
    uint32_t calls_ = 0;
    uint32_t every_ = 1;
    uint64_t done_ = 0;
    bool stop_ = false;
    ui::Dialog* box_ = nullptr;
    ui::StaticText* count_ = nullptr;
    ui::StaticText* bar_ = nullptr;
};
