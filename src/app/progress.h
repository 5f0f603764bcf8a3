// The box of a long piece of work over the boards (an export, a load): after
// a moment it shows how many are done, and Esc asks whether to stop.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ui {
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
    // The box's title, the number of boards the work goes through, and the
    // question Esc asks ("Stop the export?").
    TProgress(std::string title, uint64_t total, std::string question,
              const TProgressTiming& timing = {});
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // The boards done so far. Cheap enough to call for every board: a read
    // of the coarse clock, and a drawing only when one is due.
    void Update(uint64_t done);

    // Whether the user asked to stop. Once the box shows, reads the keys
    // already typed, a few times a second and without waiting: Esc, Ctrl-C
    // and Alt-X ask the question, and Yes stops; every other key and click is
    // dropped. Stays true once the answer was Yes.
    bool StopRequested();

    bool Shown() const { return box_ != nullptr; }

  private:
    using Clock = std::chrono::steady_clock;

    bool Due(Clock::time_point now, Clock::time_point& next, std::chrono::milliseconds every);
    void Show();
    void Draw();
    bool AskToStop();

    std::string title_;
    uint64_t total_;
    std::string question_;
    TProgressTiming timing_;
    Clock::time_point start_;
    Clock::time_point nextDraw_{};
    Clock::time_point nextPoll_{};
    uint64_t done_ = 0;
    bool stop_ = false;
    ui::Dialog* box_ = nullptr;
    ui::StaticText* count_ = nullptr;
    ui::StaticText* bar_ = nullptr;
};
