// Runs an export module, a 16-bit real-mode image, in an emulated CPU that
// can reach nothing but the memory and the few DOS services handed to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "export/module/module_file.h"
#include "model/issue.h"

// What the module receives on every call, before encoding.
struct TModuleCallRec {
    int16_t Index = 0;   // position of the board, or -1 in the finishing call
    std::string Name;    // cut or padded to 30 when encoded
    std::string Number;  // cut or padded to 16 when encoded
    char Protocol = 'Z';
    uint8_t BaudIndex = 4;
};

inline constexpr std::size_t kModuleCallRecSize = 52;

// The 52-byte block: Index (little-endian) at 0, Name (length byte 30 and
// 30 characters) at 2, Number (length byte 16 and 16 characters) at 33, the
// protocol letter at 50, BaudIndex at 51.
std::array<uint8_t, kModuleCallRecSize> EncodeCallRec(const TModuleCallRec& rec);

// Why a module was stopped before it returned.
enum class TModuleStop : uint8_t {
    None,           // still running normally
    NoReturn,       // did not return within its instruction budget (or halted)
    Interrupt,      // an interrupt other than 21h, or a CPU exception
    Terminated,     // asked DOS to terminate (21h/4Ch)
    Quota,          // wrote or read more than its quota
    ServiceLimit,   // made too many DOS calls in one call
    EmulatorError,  // the emulator failed, or refused the code (a 32-bit address
                    // beyond memory, say)
    // How a run in a child process (module_process.h) ended without a result.
    Cancelled,  // the user stopped it
    CpuLimit,   // it ran out of CPU time
    NoRoom,     // the emulator could not start within the address-space limit
    Died,       // the emulator crashed or ended the process, or there was none
    MemoryLimit,  // its resident memory grew past the bound
};

struct TModuleLimits {
    uint64_t InstructionsPerCall = 50'000'000;
    uint32_t ServicesPerCall = 100'000;
    // Bytes over the whole run; a file may not grow past WriteQuota either.
    uint64_t WriteQuota = 64ull << 20;
    uint64_t ReadQuota = 64ull << 20;
};

// One emulated machine for one export run: the module keeps its memory and
// its open files from call to call. The only name it may create or open for
// writing is the output path in the image's header when the host was built
// (the module's later changes to its own header do not count), and not even
// that when it resolves to a file of the issue or to one of its installed
// modules. As under DOS, it may open that name only when a file stood there
// as the run began, or once it has created it. Every file it left open is
// closed when the module is stopped and when the host is destroyed.
class TModuleHost {
  public:
    // writePath, when given, is where the bytes written under the output
    // path go (a temporary file beside the real target, host bytes), and
    // earlierOutput says whether it holds the file that stood at the output
    // path (a copy of it, or that file itself); by default the output path
    // itself, as it is on disk. issue is the one whose files the module may
    // not write; by default that in the current folder.
    explicit TModuleHost(const TModuleImage& image, const TModuleLimits& limits = {},
                         const std::string& writePath = {}, const TIssue& issue = TIssue(),
                         bool earlierOutput = false);
    ~TModuleHost();
    TModuleHost(const TModuleHost&) = delete;
    TModuleHost& operator=(const TModuleHost&) = delete;

    // Calls the module with the block; returns its result (AX). A module
    // that is stopped, or was stopped before, gives 1.
    uint16_t Call(const TModuleCallRec& rec);

    TModuleStop Stop() const;
    // The interrupt or exception number when Stop() is Interrupt.
    uint8_t StopInterrupt() const;

    // Files the module has open right now.
    std::size_t OpenFiles() const;

    // Whether the module created its output in this run.
    bool Created() const;
    // Whether it wrote into, or cut, an output it opened (created or not).
    bool Wrote() const;

    // Closes every file the module left open; later calls give 1.
    void End();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
