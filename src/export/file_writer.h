// What every built-in writer does the same way: the output file, the name the
// caller reports and the failure. A format supplies only its lines.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "export/export.h"
#include "export/export_file.h"
#include "model/issue.h"

// The lines of one format. Board writes a board's lines (it may write none).
// Three members are optional: Start, called on the index 0 call once the file
// has been created, with the issue the boards come from, writes the format's
// opening lines (and opens what it reads of the issue); Finish, called on the
// finishing call before the file is closed, writes the closing lines;
// ReadFailure tells of a failure of the system on a file of the issue the
// lines read, which fails the run. A stopped or failed run drops the file
// instead of closing it. Start and Finish are called even when the file could
// not be created or has failed: the file drops writes then, so neither needs
// to check it.
template <class Lines>
concept ExportLines = requires(Lines lines, TExportFile& file, const TBbsRecord& board) {
    lines.Board(file, board);
};

// One run of a format: made for the run, so that no state outlives it.
template <ExportLines Lines>
class TFileWriter final : public TBoardWriter {
  public:
    TFileWriter(const char* fileName, const TIssue& issue, const std::string& target,
                Lines lines)
        : issue_(issue), target_(target), lines_(std::move(lines)) {
        outcome_.FileName = target.empty() ? fileName : target;
    }

    void Start() override {
        if (started_) return;
        started_ = true;
        const bool toOutput = target_ == kStandardOutput;
        if (!(toOutput ? file_.Attach(STDOUT_FILENO) : file_.Create(outcome_.FileName, issue_)))
            Fail();
        if constexpr (requires { lines_.Start(file_, issue_); }) lines_.Start(file_, issue_);
        if (ReadFailed()) Fail();
    }
    void Write(std::ptrdiff_t index, const TBbsRecord& board) override {
        if (index == 0) Start();
        if (!file_.IsOpen()) return;
        lines_.Board(file_, board);
        // Sticky: ForEachBoard stops handing out boards once it is set.
        if (file_.Failed() || ReadFailed()) Fail();
    }
    void Finish() override {
        if constexpr (requires { lines_.Finish(file_); }) lines_.Finish(file_);
        if (stopped_) outcome_.End = TExportEnd::Stopped;
        // A run that never started (an empty list, or one stopped before its
        // first board) leaves no file to close.
        if (!file_.IsOpen()) return;
        if (stopped_ || outcome_.ReadFailure)
            file_.Discard();
        else if (!file_.Close())
            Fail();
        outcome_.Incomplete = file_.TargetChanged();
    }
    bool Failed() const override { return outcome_.Failed(); }
    void Stop() override { stopped_ = true; }
    TExportOutcome Outcome() const override { return outcome_; }

  private:
    bool ReadFailed() const {
        if constexpr (requires { lines_.ReadFailure(); })
            return static_cast<bool>(lines_.ReadFailure());
        return false;
    }

    void Fail() {
        if (outcome_.Failed()) return;
        outcome_.End = TExportEnd::Failed;
        if constexpr (requires { lines_.ReadFailure(); }) outcome_.ReadFailure = lines_.ReadFailure();
        outcome_.Error = file_.Error();
        outcome_.Refusal = file_.Refusal();
    }

    TIssue issue_;
    std::string target_;
    bool started_ = false;
    bool stopped_ = false;
    TExportOutcome outcome_;
    TExportFile file_;
    Lines lines_;
};

template <ExportLines Lines>
std::unique_ptr<TBoardWriter> MakeFileWriter(const char* fileName, const TIssue& issue,
                                             const std::string& target, Lines lines = {}) {
    return std::make_unique<TFileWriter<Lines>>(fileName, issue, target, std::move(lines));
}
