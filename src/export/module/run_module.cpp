/*
 * Drives one export run: RunModule stores the output path, keeps one TModuleHost for every call,
 * calls it per board while it answers 0, then makes the finishing call and collects the host's
 * stop state.
 */
#include "export/module/run_module.h"

#include <algorithm>
#include <cstdint>

#include "export/module/local_number.h"

TDiallingInfoRec DefaultDiallingInfo(const TModuleImage& module) {
    TDiallingInfoRec info;
    info.OutputPath = module.OutputPath();
    return info;
}

char ProtocolLetter(int16_t protocol) {
    switch (protocol) {
        case 0:
            return 'X';
        case 1:
            return 'Y';
        default:
            return 'Z';
    }
}

TModuleRunResult RunModule(TModuleImage& module, TBoardView boards,
                           const TDiallingInfoRec& info, const TModuleLimits& limits,
                           const TBeforeCall& beforeCall) {
    TModuleRunResult result;
    result.OutputPath = module.StoreOutputPath(info.OutputPath);
    TModuleHost host(module, limits, info.WritePath, info.Issue, info.EarlierOutput);

    TModuleCallRec rec;
    rec.Protocol = ProtocolLetter(info.Protocol);
    rec.BaudIndex = static_cast<uint8_t>(info.BaudIndex);
    uint16_t answer = 0;
    std::size_t i = 0;
    // i ends as the count of boards called: an answer of 2 at board 3 leaves i at 4, which
    // beforeCall receives before the finishing call.
    for (; i < boards.size() && answer == 0; ++i) {
        const TBbsRecord& board = *boards[i];
        // Index is 16-bit; past 32767 boards it stays there rather than wrap
        // round to -1, the finishing call's mark, or to 0.
        rec.Index = static_cast<int16_t>(std::min<std::size_t>(i, INT16_MAX));
        rec.Name = board.NAME.view();
        rec.Number = LocalNumber(board.NUMBER.view(), info.DiallingCode);
        if (beforeCall) beforeCall(i);
        answer = host.Call(rec);
    }
    // An answer of 1, which a stopped module also gives, skips the finishing call.
    if (answer != 1) {
        rec.Index = -1;
        if (beforeCall) beforeCall(i);
        answer = host.Call(rec);
    }
    // Read before End, which closes the module's open files.
    result.Failed = answer == 1;
    result.Stop = host.Stop();
    result.Created = host.Created();
    result.Wrote = host.Wrote();
    result.Interrupt = host.StopInterrupt();
    host.End();
    return result;
}
