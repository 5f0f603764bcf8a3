// The dialling-directory export: a loaded module called once per board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "export/module/module_file.h"
#include "export/module/module_host.h"
#include "model/bbs_record.h"
#include "model/board_view.h"
#include "model/dialling.h"
#include "model/issue.h"

// The values of the "Dialling Info" dialog, in the order of its controls.
struct TDiallingInfoRec {
    int16_t BaudIndex = kDefaultBaudIndex;  // an index of kBaudRates
    int16_t Protocol = 2;                   // 0-2: Xmodem, Ymodem, Zmodem
    std::string OutputPath;                 // at most 64 characters
    std::string DiallingCode = "011";       // at most kDialCodeWidth characters
    // Not the dialog's: where the bytes the module writes under its output
    // path go (host bytes), when the guarded writer chose a temporary file;
    // empty for the output path itself.
    std::string WritePath;
    // Not the dialog's either: the issue the boards come from, whose files
    // and installed modules the module may not write.
    TIssue Issue;
    // With a WritePath: whether it holds the earlier file at the output path
    // (a copy, or that file itself), which the module may then open as it is.
    bool EarlierOutput = false;
};

// The dialog's starting values: the defaults and the module's own path.
TDiallingInfoRec DefaultDiallingInfo(const TModuleImage& module);

// "X", "Y" or "Z" for Protocol 0, 1, 2 (anything else is taken as Zmodem).
char ProtocolLetter(int16_t protocol);

struct TModuleRunResult {
    bool Failed = true;
    // The path stored in the module's header: what the caller reports
    // (a typed path of 64 characters loses its last one).
    std::string OutputPath;
    // Why the module was stopped, if it was; a stop counts as a result of 1.
    TModuleStop Stop = TModuleStop::None;
    // The module created its output file.
    bool Created = false;
    // It wrote into, or cut, an output it opened without creating it.
    bool Wrote = false;
    // The interrupt or exception number when Stop is Interrupt.
    uint8_t Interrupt = 0;
};

// Told before every call, the finishing one too, how many boards were
// called before it.
using TBeforeCall = std::function<void(std::size_t done)>;

// Stores info.OutputPath into the loaded module's header, then calls it for
// the boards in order while it answers 0, and makes the finishing call
// (Index -1) unless it answered 1. The outcome is failed when a board call
// answered 1, or else when the finishing call did. Every file the module
// left open is closed before this returns.
TModuleRunResult RunModule(TModuleImage& module, TBoardView boards, const TDiallingInfoRec& info,
                           const TModuleLimits& limits = {}, const TBeforeCall& beforeCall = {});
