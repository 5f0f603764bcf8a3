// What every built-in writer does the same way: the output file, the name the
// caller reports and the failure flag. A format supplies only its lines.
#pragma once

#include <unistd.h>

#include <cstddef>

#include "export/export.h"
#include "export/export_file.h"
#include "model/data_dir.h"

// The lines of one format. Board writes a board's lines (it may write none).
// Two members are optional: Start, called on every index 0 call once the file
// has been created, resets the format's state and writes its opening lines;
// Finish, called on every index -1 call before the file is closed, writes the
// closing lines and releases what Start took. A stopped run (ExportStopped)
// drops the file instead of closing it. Both are called even when the
// file could not be created or has failed: the file drops writes then, so
// neither needs to check it.
template <class Lines>
concept ExportLines = requires(Lines lines, TExportFile& file, const TBbsRecord& board) {
    lines.Board(file, board);
};

// A writer's state, kept from one index 0 call to the next index -1 call;
// the format's writer function hands its calls to operator().
template <ExportLines Lines>
class TFileWriter {
  public:
    explicit TFileWriter(const char* fileName) : fileName_(fileName) {}

    void operator()(std::ptrdiff_t index, const TBbsRecord* board) {
        if (index < 0) return Finish();
        if (index == 0) Start();
        if (board == nullptr || !file_.IsOpen()) return;
        lines_.Board(file_, *board);
        // Sticky: ForEachBoard stops handing out boards once it is set.
        if (file_.Failed()) Fail();
    }

  private:
    void Start() {
        const bool toOutput = ExportTarget == kStandardOutput;
        ExportFileName = ExportTarget.empty() ? fileName_ : ExportTarget;
        ExportFailed = false;
        if (!(toOutput ? file_.Attach(STDOUT_FILENO) : file_.Create(ExportFileName, CurrentIssue())))
            Fail();
        if constexpr (requires { lines_.Start(file_); }) lines_.Start(file_);
    }

    void Finish() {
        if constexpr (requires { lines_.Finish(file_); }) lines_.Finish(file_);
        // A run that never started (an empty list) leaves no file to close and
        // no flag to set.
        if (!file_.IsOpen()) return;
        if (ExportStopped)
            file_.Discard();
        else if (!file_.Close())
            Fail();
        ExportIncomplete = file_.TargetChanged();
    }

    void Fail() {
        if (!ExportFailed) {
            ExportErrno = file_.Error();
            ExportRefusal = file_.Refusal();
        }
        ExportFailed = true;
    }

    const char* fileName_;
    TExportFile file_;
    Lines lines_;
};
