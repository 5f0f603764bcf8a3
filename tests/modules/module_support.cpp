/*
 * Test helpers: build board lists, load module images from the test or shipped directory, count
 * this process's open descriptors and make dialling info that carries only an output path.
 */
#include "module_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status makes a dangling symlink count as present; an error counts as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

TBoardList Boards(const std::vector<std::pair<std::string, std::string>>& rows) {
    TBoardList boards;
    for (const auto& [name, number] : rows) {
        auto board = std::make_unique<TBbsRecord>();
        board->NAME = name;
        board->NUMBER = number;
        boards.push_back(std::move(board));
    }
    return boards;
}

TBoardList NumberedBoards(int count) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"Board " + std::to_string(i), "555-000" + std::to_string(i)});
    return Boards(rows);
}

namespace {
TModuleImage Load(const std::string& dir, const std::string& name) {
    auto image = LoadModule(dir, name + ".bin");
    EXPECT_TRUE(image) << "module " << dir << name << ".bin";
    if (image) return *image;
    // After recording the failure, a blank header-sized image lets the test continue instead of
    // crashing.
    return *TModuleImage::FromBytes(std::vector<uint8_t>(kModuleHeaderSize, 0));
}
}  // namespace

TModuleImage TestModule(const std::string& name) {
    return Load(TEST_MODULE_DIR, name);
}
TModuleImage ShippedModule(const std::string& name) {
    return Load(SHIPPED_MODULE_DIR, name);
}

std::size_t OpenFdCount() {
    std::size_t n = 0;
    // The iterator's own descriptor is counted too, so only compare counts taken this way.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TDiallingInfoRec Info(std::string outputPath) {
    TDiallingInfoRec info;
    info.OutputPath = std::move(outputPath);
    return info;
}
