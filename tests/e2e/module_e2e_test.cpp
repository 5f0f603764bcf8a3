// Hostile export modules in the real program in a real terminal: the
// emulator may crash, spin or find no room, and the program goes on with
// its screen intact and its issue unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "e2e_issue.h"
#include "tmux_session.h"

#ifndef TEST_MODULE_DIR
#error "TEST_MODULE_DIR must name the folder of the assembled test modules"
#endif

namespace {

namespace fs = std::filesystem;

class ModuleE2E : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(issue_.Ok()); }

    // The issue with this module as its only one.
    void UseModule(const fs::path& module) {
        for (const auto& entry : fs::directory_iterator(issue_.Dir()))
            if (entry.path().extension() == ".bin") fs::remove(entry.path());
        fs::copy_file(module, issue_.Dir() / module.filename());
        before_ = Files();
    }
    static fs::path TestModule(const std::string& name) {
        return std::string(TEST_MODULE_DIR) + name + ".bin";
    }

    // Size, a hash of the bytes and the modification time of every file
    // beside the program.
    using FileState = std::tuple<std::size_t, std::size_t, int64_t>;
    std::map<std::string, FileState> Files() const {
        std::map<std::string, FileState> files;
        for (const auto& entry : fs::directory_iterator(issue_.Dir())) {
            const std::string bytes = bbstest::ReadFile(entry.path().string());
            struct stat st {};
            ::stat(entry.path().c_str(), &st);
            files[entry.path().filename()] = {
                bytes.size(), std::hash<std::string>{}(bytes),
                st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
        }
        return files;
    }

    // Starts the program, passes the welcome box and exports the whole list
    // through the module with the dialog's defaults.
    std::unique_ptr<TmuxSession> StartExport(const std::string& command) {
        auto s = std::make_unique<TmuxSession>(command, issue_.Dir());
        EXPECT_TRUE(s->WaitFor("Welcome!")) << s->Screen();
        s->Keys("Enter");
        EXPECT_TRUE(s->WaitGone("Welcome!"));
        s->Keys("M-e");
        EXPECT_TRUE(s->WaitFor("CSV Format")) << s->Screen();
        s->Keys("o");
        EXPECT_TRUE(s->WaitFor("Choose Option")) << s->Screen();
        s->Keys("Enter");
        EXPECT_TRUE(s->WaitFor("Dialling Info")) << s->Screen();
        s->Keys("Enter");
        return s;
    }

    // The box closes, the program still answers (Alt-L lists the boards),
    // quits with 0 and gives the terminal back; the issue is as it was.
    void ExpectTheProgramGoesOn(TmuxSession& s, const std::string& box) {
        s.Keys("Enter");
        ASSERT_TRUE(s.WaitGone(box)) << s.Screen();
        s.Keys("M-l");
        EXPECT_TRUE(s.WaitFor("Alphabetic Listing")) << s.Screen();
        s.Keys("M-x");
        EXPECT_EQ(s.WaitExit(), 0);
        EXPECT_EQ(s.Display("#{alternate_on}"), "0");
        EXPECT_EQ(s.Display("#{cursor_flag}"), "1");
        // The module may have made its own file; every other stayed as it was.
        const auto after = Files();
        for (const auto& [name, state] : before_) {
            const auto now = after.find(name);
            ASSERT_NE(now, after.end()) << name;
            EXPECT_EQ(now->second, state) << name;
        }
    }

    SampleIssueCopy issue_;
    std::map<std::string, FileState> before_;
};

}  // namespace

// FF E8 makes the emulator abort its process with "tcg fatal error".
TEST_F(ModuleE2E, AModuleThatCrashesTheEmulatorIsAnErrorBox) {
    UseModule(TestModule("ffe8"));
    auto s = StartExport(issue_.Program());
    ASSERT_TRUE(s->WaitFor("OUT.TXT could not be created")) << s->Screen();
    const std::string screen = s->Screen();
    EXPECT_NE(screen.find("Error"), std::string::npos);
    EXPECT_EQ(screen.find("tcg"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  File  Export  Search  Window"), std::string::npos) << screen;
    ExpectTheProgramGoesOn(*s, "could not be created");
}

// The self-modifying loop never returns; the user stops it.
TEST_F(ModuleE2E, EscStopsASelfModifyingLoop) {
    UseModule(TestModule("selfmod"));
    auto s = StartExport(issue_.Program());
    ASSERT_TRUE(s->WaitFor("Boards done: 0 of 450")) << s->Screen();
    EXPECT_NE(s->Screen().find("Esc stops"), std::string::npos);
    s->Keys("Escape");
    ASSERT_TRUE(s->WaitFor("Stop the export?")) << s->Screen();
    s->Keys("Enter");
    ASSERT_TRUE(s->WaitFor("OUT.TXT could not be created", 1000)) << s->Screen();
    ExpectTheProgramGoesOn(*s, "could not be created");
}

// The emulator reserves 1 GiB up front; under a lower limit of the user's
// it cannot start. Sanitizers need far more address space than that, so
// only the plain build runs it.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ModuleE2E, TooLittleAddressSpaceIsToldAndTheProgramGoesOn) {
    UseModule(fs::path(BBSVIEW_MODULE_DIR) / "dialtxt.bin");
    auto s = StartExport("sh -c 'ulimit -v 900000 && exec " + issue_.Program() + "'");
    ASSERT_TRUE(s->WaitFor("Not enough memory to run the module")) << s->Screen();
    ExpectTheProgramGoesOn(*s, "Not enough memory");
    EXPECT_FALSE(fs::exists(issue_.Dir() + "DIAL.TXT"));
}
#endif
