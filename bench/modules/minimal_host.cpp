// The reference for the module export: the least host that can run a shipped
// module against the same emulator library, with none of the program's
// guarantees (no child process, no limits, no checks of names or quotas).
// What the program's host costs beyond the emulator is the gap between the
// two.
#include "minimal_host.h"

#include <unicorn/unicorn.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "export/module/local_number.h"
#include "export/module/module_host.h"
#include "export/module/run_module.h"

namespace {

// Mapped from address 0 and covers the HLT at kReturn, the stack frame and the module at kModule.
// A module longer than kMemory - kModule fails its uc_mem_write, and with it the run.
constexpr uint64_t kMemory = 0x120000;
constexpr uint64_t kReturn = 0x1000;  // 0100:0000, a HLT
// Real-mode segment. The frame sits at 0x1000 * 16 + 0xFFB0 = 0x1FFB0, just below the module at
// 0x20000.
constexpr uint16_t kStackSegment = 0x1000;
constexpr uint16_t kFrame = 0xFFB0;
constexpr uint64_t kModule = 0x20000;  // 2000:0000
// Bit 0 of FLAGS, the x86 carry flag; every served call clears it.
constexpr uint32_t kCarry = 1;

// Passed to OnInterrupt as the hook's user data. fd is the caller's file and is never closed here.
struct Host {
    uc_engine* uc = nullptr;
    int fd = -1;
};

// Create, open, write, close and seek on the one output file; nothing else.
void OnInterrupt(uc_engine* uc, uint32_t number, void* data) {
    auto* host = static_cast<Host*>(data);
    // Any interrupt other than 0x21 stops the current call's emulation instead of being served.
    if (number != 0x21) return (void)uc_emu_stop(uc);
    uint32_t ax = 0, bx = 0, cx = 0, dx = 0, ds = 0, flags = 0;
    int regs[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX,
                  UC_X86_REG_DX, UC_X86_REG_DS, UC_X86_REG_EFLAGS};
    void* vals[] = {&ax, &bx, &cx, &dx, &ds, &flags};
    uc_reg_read_batch(uc, regs, vals, 6);
    // Real-mode address of DS:DX: DS 0x1000 and DX 0x0100 give 0x10100.
    const uint64_t dsdx = uint64_t{ds & 0xFFFF} * 16 + (dx & 0xFFFF);
    flags &= ~kCarry;
    switch ((ax >> 8) & 0xFF) {
        case 0x3C:
        case 0x3D:
            // Both calls return handle 5 whatever file they name. BX is never read, so every write
            // goes to fd.
            ax = 5;
            break;
        case 0x40: {
            // 65536 bytes hold any 16-bit count in CX.
            char buf[65536];
            const uint16_t n = static_cast<uint16_t>(cx);
            uc_mem_read(uc, dsdx, buf, n);
            ax = static_cast<uint32_t>(::write(host->fd, buf, n));
            break;
        }
        case 0x42:
            // Every seek reports position 0 in DX:AX.
            ax = 0;
            dx = 0;
            break;
        default:
            // Any other function, closing included, succeeds with AX 0.
            ax = 0;
            break;
    }
    // Only AX, DX and FLAGS are written back; BX, CX and DS keep the module's values.
    int out[] = {UC_X86_REG_AX, UC_X86_REG_DX, UC_X86_REG_EFLAGS};
    void* outv[] = {&ax, &dx, &flags};
    uc_reg_write_batch(uc, out, outv, 3);
}

}  // namespace

bool RunMinimalHost(const TModuleImage& module, TBoardView boards, const TDiallingInfoRec& info,
                    int outputFd) {
    Host host;
    host.fd = outputFd;
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &host.uc) != UC_ERR_OK) return false;
    const uint8_t hlt = 0xF4;
    uc_hook hook = 0;
    // Each setup step runs only if the one before it succeeded. A failure leaves ok false, skips
    // every call and still reaches uc_close.
    bool ok = uc_ctl_exits_enable(host.uc) == UC_ERR_OK &&
              uc_mem_map(host.uc, 0, kMemory, UC_PROT_ALL) == UC_ERR_OK &&
              uc_mem_write(host.uc, kModule, module.Bytes().data(), module.Size()) == UC_ERR_OK &&
              uc_mem_write(host.uc, kReturn, &hlt, 1) == UC_ERR_OK &&
              uc_hook_add(host.uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt),
                          &host, 1, 0) == UC_ERR_OK;
    TModuleCallRec rec;
    rec.Protocol = ProtocolLetter(info.Protocol);
    rec.BaudIndex = static_cast<uint8_t>(info.BaudIndex);
    // One call per board plus a final one with Index -1, so n boards make n + 1 calls. On the last
    // call, Name and Number keep the previous board's values.
    for (std::size_t i = 0; ok && i <= boards.size(); ++i) {
        if (i < boards.size()) {
            // Clamped to the int16 range: board 40,000 is sent as 32,767.
            rec.Index = static_cast<int16_t>(std::min<std::size_t>(i, INT16_MAX));
            rec.Name = boards[i]->NAME.view();
            rec.Number = LocalNumber(boards[i]->NUMBER.view(), info.DiallingCode);
        } else {
            rec.Index = -1;
        }
        uint8_t frame[8 + kModuleCallRecSize] = {0, 0, 0x00, 0x01, 0xB8, 0xFF, 0x00, 0x10};
        const auto block = EncodeCallRec(rec);
        std::memcpy(frame + 8, block.data(), block.size());
        uint32_t cs = kModule / 16, ss = kStackSegment, sp = kFrame, flags = 2;
        int regs[] = {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES,
                      UC_X86_REG_SS, UC_X86_REG_SP, UC_X86_REG_EFLAGS};
        void* vals[] = {&cs, &ss, &ss, &ss, &sp, &flags};
        // The frame and registers are rewritten before every call, so nothing the previous call
        // left there carries over. Each call is capped at 50,000,000 instructions, with no time
        // limit.
        ok = uc_mem_write(host.uc, uint64_t{kStackSegment} * 16 + kFrame, frame, sizeof frame) ==
                 UC_ERR_OK &&
             uc_reg_write_batch(host.uc, regs, vals, 6) == UC_ERR_OK &&
             uc_emu_start(host.uc, kModule, 0, 0, 50'000'000) == UC_ERR_OK;
    }
    uc_close(host.uc);
    return ok;
}
