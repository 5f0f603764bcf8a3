#include "export/module/module_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicorn/unicorn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "export/module/host_path.h"
#include "model/bbs_record.h"
#include "model/issue.h"
#include "model/issue.h"

namespace {

// The whole real-mode address space, and the bit beyond 1 MiB that
// segment:offset can reach: no address a module forms is unmapped.
constexpr uint64_t kMemorySize = 0x120000;

// The far return address points at a HLT: executing it ends the emulation
// when the module returns there. Its code is translated once and kept, so it
// has a page of its own, away from the pages the host and the module write
// to.
constexpr uint16_t kReturnSegment = 0x0100;
constexpr uint64_t kReturnLinear = uint64_t{kReturnSegment} * 16;
// The stack segment holds the call frame and, above it, the call block; the
// module's stack grows down from the frame: almost 64 KiB.
constexpr uint16_t kStackSegment = 0x1000;
constexpr uint16_t kFrameOffset = 0xFFB0;
constexpr uint16_t kBlockOffset = kFrameOffset + 8;
constexpr uint64_t kStackLinear = uint64_t{kStackSegment} * 16;
// On a 4 KiB boundary, so that a page of the image is a page of the
// emulator's memory and a module can keep its data off its code's page.
constexpr uint16_t kModuleSegment = 0x2000;
constexpr uint64_t kModuleLinear = uint64_t{kModuleSegment} * 16;

// DOS hands out handles from 5 (0-4 are the standard devices, which a
// module does not get).
constexpr uint16_t kFirstHandle = 5;
constexpr std::size_t kHandleCount = 15;
constexpr std::size_t kMaxName = 128;

// DOS error codes.
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kInvalidAccess = 12;
constexpr uint16_t kSeekError = 25;
constexpr uint16_t kWriteFault = 29;
constexpr uint16_t kReadFault = 30;

constexpr uint32_t kCarry = 1;

struct Handle {
    int fd = -1;
    bool read = false;
    bool write = false;
};

uint16_t OpenErrorToDos(int err, bool creating) {
    switch (err) {
        case ENOENT:
            return creating ? kPathNotFound : kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        default:
            return kAccessDenied;
    }
}

}  // namespace

std::array<uint8_t, kModuleCallRecSize> EncodeCallRec(const TModuleCallRec& rec) {
    std::array<uint8_t, kModuleCallRecSize> b{};
    auto index = static_cast<uint16_t>(rec.Index);
    b[0] = static_cast<uint8_t>(index & 0xFF);
    b[1] = static_cast<uint8_t>(index >> 8);
    b[2] = 30;
    std::string name = FixWidth(rec.Name, 30);
    std::memcpy(&b[3], name.data(), 30);
    b[33] = 16;
    std::string number = FixWidth(rec.Number, 16);
    std::memcpy(&b[34], number.data(), 16);
    b[50] = static_cast<uint8_t>(rec.Protocol);
    b[51] = rec.BaudIndex;
    return b;
}

class TModuleHost::Impl {
  public:
    Impl(const TModuleImage& image, const TModuleLimits& limits, const std::string& writePath,
         const TIssue& issue, bool earlierOutput)
        : limits_(limits),
          outputPath_(image.OutputPath()),
          hostPath_(writePath.empty() ? HostPathFromCp437(outputPath_) : writePath),
          issue_(issue),
          earlier_(earlierOutput) {
        if (writePath.empty()) {
            struct stat st {};
            earlier_ = lstat(hostPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc_) != UC_ERR_OK) {
            uc_ = nullptr;
            stop_ = TModuleStop::EmulatorError;
            return;
        }
        const uint8_t hlt = 0xF4;
        // A run ends on the HLT at the return address, executed, not at an
        // `until` address: the library drops the translated code at that
        // address after every run, so each call would translate it again and
        // the translation buffer would grow with every board.
        if (uc_ctl_exits_enable(uc_) != UC_ERR_OK ||
            uc_mem_map(uc_, 0, kMemorySize, UC_PROT_ALL) != UC_ERR_OK ||
            uc_mem_write(uc_, kModuleLinear, image.Bytes().data(), image.Size()) != UC_ERR_OK ||
            uc_mem_write(uc_, kReturnLinear, &hlt, 1) != UC_ERR_OK ||
            uc_hook_add(uc_, &intrHook_, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this,
                        1, 0) != UC_ERR_OK) {
            stop_ = TModuleStop::EmulatorError;
        }
    }

    ~Impl() {
        CloseAll();
        if (uc_) uc_close(uc_);
    }

    uint16_t Call(const TModuleCallRec& rec) {
        if (stop_ != TModuleStop::None || ended_) return 1;
        // The frame of a far call with one far pointer argument, pushed
        // segment first: return IP, return CS, block offset, block segment;
        // the block itself lies just above it, so one write sets up a call.
        uint8_t frame[8 + kModuleCallRecSize];
        const uint16_t words[] = {0, kReturnSegment, kBlockOffset, kStackSegment};
        for (std::size_t i = 0; i < 4; ++i) {
            frame[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
            frame[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
        }
        auto block = EncodeCallRec(rec);
        std::memcpy(frame + 8, block.data(), block.size());
        uint32_t cs = kModuleSegment, ss = kStackSegment, sp = kFrameOffset, flags = 0x0002;
        int regs[] = {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES,
                      UC_X86_REG_SS, UC_X86_REG_SP, UC_X86_REG_EFLAGS};
        void* vals[] = {&cs, &ss, &ss, &ss, &sp, &flags};
        if (uc_mem_write(uc_, kStackLinear + kFrameOffset, frame, sizeof frame) != UC_ERR_OK ||
            uc_reg_write_batch(uc_, regs, vals, 6) != UC_ERR_OK) {
            return Halt(TModuleStop::EmulatorError);
        }
        services_ = 0;
        uc_err err = uc_emu_start(uc_, kModuleLinear, 0, 0, limits_.InstructionsPerCall);
        if (stop_ != TModuleStop::None) return Halt(stop_);
        if (err == UC_ERR_INSN_INVALID) {  // what the CPU raises as exception 6
            stopInterrupt_ = 6;
            return Halt(TModuleStop::Interrupt);
        }
        if (err != UC_ERR_OK) return Halt(TModuleStop::EmulatorError);
        uint32_t rcs = 0, rip = 0, ax = 0;
        int outRegs[] = {UC_X86_REG_CS, UC_X86_REG_IP, UC_X86_REG_AX};
        void* outVals[] = {&rcs, &rip, &ax};
        if (uc_reg_read_batch(uc_, outRegs, outVals, 3) != UC_ERR_OK)
            return Halt(TModuleStop::EmulatorError);
        // Reaching the return address is the only normal way out: past its
        // HLT, or on it when the instruction budget ran out right there.
        // Running out of instructions elsewhere ends uc_emu_start without an
        // error too, and so does a HLT of the module's own.
        const uint64_t at = uint64_t{rcs & 0xFFFF} * 16 + (rip & 0xFFFF);
        if (at != kReturnLinear + 1 && at != kReturnLinear) return Halt(TModuleStop::NoReturn);
        return static_cast<uint16_t>(ax);
    }

    void End() {
        CloseAll();
        ended_ = true;
    }

    TModuleStop Stop() const { return stop_; }
    uint8_t StopInterrupt() const { return stopInterrupt_; }

    bool Created() const { return created_; }
    bool Wrote() const { return wrote_; }

    std::size_t OpenFiles() const {
        return std::count_if(handles_.begin(), handles_.end(),
                             [](const Handle& h) { return h.fd >= 0; });
    }

  private:
    static void OnInterrupt(uc_engine*, uint32_t number, void* self) {
        static_cast<Impl*>(self)->Interrupt(number);
    }

    uint16_t Halt(TModuleStop why) {
        stop_ = why;
        CloseAll();
        return 1;
    }

    // Inside the emulation: stops it at the current instruction.
    void StopFromHook(TModuleStop why) {
        stop_ = why;
        uc_emu_stop(uc_);
    }

    void CloseAll() {
        for (Handle& h : handles_) {
            if (h.fd >= 0) close(h.fd);
            h = Handle{};
        }
    }

    struct Regs {
        uint32_t ax = 0, bx = 0, cx = 0, dx = 0, ds = 0, flags = 0;
        uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
        uint8_t al() const { return static_cast<uint8_t>(ax); }
        uint16_t bx16() const { return static_cast<uint16_t>(bx); }
        uint16_t cx16() const { return static_cast<uint16_t>(cx); }
        uint16_t dx16() const { return static_cast<uint16_t>(dx); }
        uint64_t DsDx() const { return uint64_t{ds & 0xFFFF} * 16 + (dx & 0xFFFF); }
    };

    void Interrupt(uint32_t number) {
        if (number != 0x21) {
            stopInterrupt_ = static_cast<uint8_t>(number);
            StopFromHook(TModuleStop::Interrupt);
            return;
        }
        if (++services_ > limits_.ServicesPerCall) {
            StopFromHook(TModuleStop::ServiceLimit);
            return;
        }
        Regs r;
        int in[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX,
                    UC_X86_REG_DX, UC_X86_REG_DS, UC_X86_REG_EFLAGS};
        void* inv[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.ds, &r.flags};
        if (uc_reg_read_batch(uc_, in, inv, 6) != UC_ERR_OK) {
            StopFromHook(TModuleStop::EmulatorError);
            return;
        }
        Dos(r);
        if (stop_ != TModuleStop::None) return;
        int out[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_EFLAGS};
        void* outv[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.flags};
        if (uc_reg_write_batch(uc_, out, outv, 5) != UC_ERR_OK)
            StopFromHook(TModuleStop::EmulatorError);
    }

    static void Ok(Regs& r, uint16_t ax) {
        r.ax = ax;
        r.flags &= ~kCarry;
    }
    static void Fail(Regs& r, uint16_t code) {
        r.ax = code;
        r.flags |= kCarry;
    }

    void Dos(Regs& r) {
        switch (r.ah()) {
            case 0x30:  // version 5.0
                r.bx = 0;
                r.cx = 0;
                return Ok(r, 0x0005);
            case 0x3C:
                return Create(r);
            case 0x3D:
                return Open(r);
            case 0x3E:
                return Close(r);
            case 0x3F:
                return Read(r);
            case 0x40:
                return Write(r);
            case 0x42:
                return Seek(r);
            case 0x4C:
                return StopFromHook(TModuleStop::Terminated);
            default:
                return Fail(r, kInvalidFunction);
        }
    }

    // The zero-terminated name at DS:DX is the output path, byte for byte.
    bool NamesOutputPath(const Regs& r) {
        char name[kMaxName];
        if (uc_mem_read(uc_, r.DsDx(), name, sizeof name) != UC_ERR_OK) return false;
        const char* end = static_cast<const char*>(std::memchr(name, 0, sizeof name));
        return end && std::string_view(name, end - name) == outputPath_;
    }

    Handle* FreeSlot(uint16_t& number) {
        for (std::size_t i = 0; i < handles_.size(); ++i) {
            if (handles_[i].fd < 0) {
                number = static_cast<uint16_t>(kFirstHandle + i);
                return &handles_[i];
            }
        }
        return nullptr;
    }

    Handle* Lookup(uint16_t number) {
        if (number < kFirstHandle || number >= kFirstHandle + handles_.size()) return nullptr;
        Handle* h = &handles_[number - kFirstHandle];
        return h->fd >= 0 ? h : nullptr;
    }

    // Opens the output path; links are not followed, only a plain file will
    // do (O_NONBLOCK keeps a FIFO from blocking the open), and never a file
    // of the issue, by its own name or another.
    int OpenPlainFile(int flags, uint16_t& error, bool creating) {
        if (issue_.IsIssueFile(hostPath_)) {
            error = kAccessDenied;
            return -1;
        }
        int fd =
            open(hostPath_.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = OpenErrorToDos(errno, creating);
            return -1;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || issue_.Holds(st)) {
            close(fd);
            error = kAccessDenied;
            return -1;
        }
        return fd;
    }

    void Create(Regs& r) {
        if (!NamesOutputPath(r)) return Fail(r, kAccessDenied);
        uint16_t number = 0;
        Handle* slot = FreeSlot(number);
        if (!slot) return Fail(r, kTooManyOpenFiles);
        uint16_t error = 0;
        // Truncated only once it is known to be a plain file.
        int fd = OpenPlainFile(O_RDWR | O_CREAT, error, true);
        if (fd < 0) return Fail(r, error);
        if (ftruncate(fd, 0) != 0) {
            close(fd);
            return Fail(r, kAccessDenied);
        }
        created_ = true;
        *slot = Handle{fd, true, true};
        Ok(r, number);
    }

    void Open(Regs& r) {
        uint8_t access = r.al() & 7;
        if (access > 2) return Fail(r, kInvalidAccess);
        if (!NamesOutputPath(r)) return Fail(r, kAccessDenied);
        // A write path made for the run exists whether or not a file stood
        // at the output path: the module finds what DOS would have shown it.
        if (!created_ && !earlier_) return Fail(r, kFileNotFound);
        uint16_t number = 0;
        Handle* slot = FreeSlot(number);
        if (!slot) return Fail(r, kTooManyOpenFiles);
        const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
        uint16_t error = 0;
        int fd = OpenPlainFile(flags[access], error, false);
        if (fd < 0) return Fail(r, error);
        *slot = Handle{fd, access != 1, access != 0};
        Ok(r, number);
    }

    void Close(Regs& r) {
        Handle* h = Lookup(r.bx16());
        if (!h) return Fail(r, kInvalidHandle);
        close(h->fd);
        *h = Handle{};
        Ok(r, 0);
    }

    void Read(Regs& r) {
        Handle* h = Lookup(r.bx16());
        if (!h) return Fail(r, kInvalidHandle);
        if (!h->read) return Fail(r, kAccessDenied);
        uint16_t want = r.cx16();
        if (read_ + want > limits_.ReadQuota) return StopFromHook(TModuleStop::Quota);
        buffer_.resize(want);
        ssize_t n;
        do {
            n = read(h->fd, buffer_.data(), want);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return Fail(r, kReadFault);
        read_ += static_cast<uint64_t>(n);
        if (n > 0 && uc_mem_write(uc_, r.DsDx(), buffer_.data(), n) != UC_ERR_OK)
            return StopFromHook(TModuleStop::EmulatorError);
        Ok(r, static_cast<uint16_t>(n));
    }

    void Write(Regs& r) {
        Handle* h = Lookup(r.bx16());
        if (!h) return Fail(r, kInvalidHandle);
        if (!h->write) return Fail(r, kAccessDenied);
        uint16_t count = r.cx16();
        off_t pos = lseek(h->fd, 0, SEEK_CUR);
        if (pos < 0) return Fail(r, kWriteFault);
        // The file may not reach past the quota even through a seek.
        if (written_ + count > limits_.WriteQuota ||
            static_cast<uint64_t>(pos) + count > limits_.WriteQuota)
            return StopFromHook(TModuleStop::Quota);
        if (count == 0) {  // DOS: a write of nothing cuts the file here
            if (ftruncate(h->fd, pos) != 0) return Fail(r, kWriteFault);
            wrote_ = true;
            return Ok(r, 0);
        }
        buffer_.resize(count);
        if (uc_mem_read(uc_, r.DsDx(), buffer_.data(), count) != UC_ERR_OK)
            return StopFromHook(TModuleStop::EmulatorError);
        std::size_t done = 0;
        int error = 0;
        while (done < count) {
            ssize_t n = write(h->fd, buffer_.data() + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : ENOSPC;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        written_ += done;
        if (done > 0) wrote_ = true;
        // A full disk shows as a short count, as in DOS; other failures
        // before any byte went out are errors.
        if (done == 0 && error != ENOSPC) return Fail(r, kWriteFault);
        Ok(r, static_cast<uint16_t>(done));
    }

    void Seek(Regs& r) {
        Handle* h = Lookup(r.bx16());
        if (!h) return Fail(r, kInvalidHandle);
        uint8_t origin = r.al();
        if (origin > 2) return Fail(r, kInvalidFunction);
        uint32_t raw = (uint32_t{r.cx16()} << 16) | r.dx16();
        // From the start the offset is unsigned; from the current position
        // or the end it is signed.
        off_t offset = origin == 0 ? off_t{raw} : off_t{static_cast<int32_t>(raw)};
        const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
        off_t pos = lseek(h->fd, offset, whence[origin]);
        if (pos < 0) return Fail(r, kSeekError);
        r.dx = static_cast<uint32_t>(pos >> 16) & 0xFFFF;
        Ok(r, static_cast<uint16_t>(pos));
    }

    uc_engine* uc_ = nullptr;
    uc_hook intrHook_ = 0;
    TModuleLimits limits_;
    std::string outputPath_;  // as stored in the header, code page 437
    std::string hostPath_;    // the same for the file system
    TIssue issue_;
    bool earlier_ = false;  // a file stood at the output path as the run began
    bool created_ = false;
    bool wrote_ = false;
    bool ended_ = false;
    std::array<Handle, kHandleCount> handles_{};
    uint64_t written_ = 0;
    uint64_t read_ = 0;
    uint32_t services_ = 0;
    TModuleStop stop_ = TModuleStop::None;
    uint8_t stopInterrupt_ = 0;
    std::vector<uint8_t> buffer_;
};

TModuleHost::TModuleHost(const TModuleImage& image, const TModuleLimits& limits,
                         const std::string& writePath, const TIssue& issue, bool earlierOutput)
    : impl_(std::make_unique<Impl>(image, limits, writePath, issue, earlierOutput)) {}

TModuleHost::~TModuleHost() = default;

uint16_t TModuleHost::Call(const TModuleCallRec& rec) {
    return impl_->Call(rec);
}

TModuleStop TModuleHost::Stop() const {
    return impl_->Stop();
}
uint8_t TModuleHost::StopInterrupt() const {
    return impl_->StopInterrupt();
}
std::size_t TModuleHost::OpenFiles() const {
    return impl_->OpenFiles();
}
bool TModuleHost::Created() const {
    return impl_->Created();
}
bool TModuleHost::Wrote() const {
    return impl_->Wrote();
}
void TModuleHost::End() {
    impl_->End();
}
