// Export modules on any bytes: the image loader and its header, then one
// board and the finishing call run as the program runs them, in a child
// process under an emulated CPU. Only the host's side is instrumented: what
// the code does inside the child reaches the fuzzer as the run's outcome.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/module/module_file.h"
#include "export/module/module_process.h"
#include "export/module/run_module.h"
#include "fuzz_support.h"
#include "model/bbs_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A module may create its output file only; it lands in the scratch directory.
    if (chdir(fuzz::ScratchDir().c_str()) != 0) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<TModuleImage> image =
        TModuleImage::FromBytes(std::vector<uint8_t>(data, data + size));
    if (!image) return 0;
    (void)image->Description();
    (void)image->OutputPath();

    TDiallingInfoRec info = DefaultDiallingInfo(*image);
    info.OutputPath = "FUZZ.OUT";

    TBoardList boards;
    auto board = std::make_unique<TBbsRecord>();
    board->NAME = "Fuzz Board";
    board->NUMBER = "(416) 555-0100";
    board->AREA_C = "416";
    board->BAUD = "14.4";
    board->SYSOP = "Sysop";
    board->HOURS = "24";
    boards.push_back(std::move(board));

    // A small budget: random code mostly loops, and the point is what the
    // host does with the run's end, not how far the code gets.
    TModuleLimits limits;
    limits.InstructionsPerCall = 20'000;
    limits.ServicesPerCall = 1'000;
    limits.WriteQuota = 1 << 20;
    limits.ReadQuota = 1 << 20;
    TModuleProcessLimits processLimits;
    processLimits.CpuSeconds = 5;
    const TModuleRunResult result = RunModuleInChild(
        *image, boards, info, [](std::size_t) { return true; }, processLimits, limits);
    if (result.OutputPath != "FUZZ.OUT") __builtin_trap();
    unlink("FUZZ.OUT");
    return 0;
}
