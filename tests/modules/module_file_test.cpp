/*
 * Tests how module files are listed, loaded and edited. A listing scans one folder, or several in
 * turn, for .bin names in any letter case. It keeps each folder's directory order and, across
 * folders, only the first folder's file of a name. Loading takes the whole file into a module
 * image, which reads a 15-byte description at offset 3 and an output path stored as a length byte
 * at offset 18 followed by up to 63 bytes. Every fixture is built by ModuleBytes in that layout.
 */
#include "export/module/module_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "module_support.h"

namespace {

// A module file of the given size whose description names it.
std::string ModuleBytes(std::size_t size, std::string_view description) {
    // Filler for every byte outside the fields set below, so a test can see which bytes a write
    // leaves alone.
    std::string bytes(size, '\x90');
    // The description is padded with blanks and cut to exactly 15 bytes before it fills offsets 3
    // to 17; "lower" becomes "lower" plus ten blanks.
    bytes.replace(3, 15, std::string(description).append(15, ' ').substr(0, 15));
    // Length byte of the output path: 8, for the eight bytes of "DIAL.TXT" written from offset 19.
    bytes[18] = 8;
    bytes.replace(19, 8, "DIAL.TXT");
    return bytes;
}

TEST(ListModules, TakesBinFilesOfAnyCaseInDirectoryOrderAndSkipsUnfitOnes) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteFile(dir / "lower.bin", ModuleBytes(100, "lower"));
    WriteFile(dir / "UPPER.BIN", ModuleBytes(82, "upper"));
    WriteFile(dir / "Mixed.Bin", ModuleBytes(65535, "mixed"));
    // 81 bytes is one short of the smallest size taken and 65536 one past the largest, so these
    // two are left out while 82 and 65535 are listed.
    WriteFile(dir / "short.bin", ModuleBytes(82, "short").substr(0, 81));
    WriteFile(dir / "big.bin", ModuleBytes(65536, "big"));
    WriteFile(dir / "notes.txt", ModuleBytes(100, "text"));
    WriteFile(dir / "lower.bin.bak", ModuleBytes(100, "backup"));
    // A folder and a link that leads nowhere are skipped even though their names end in .bin.
    std::filesystem::create_directory(dir / "folder.bin");
    ASSERT_EQ(symlink((dir / "gone").c_str(), (dir / "dangling.bin").c_str()), 0);

    // The directory's own order, whatever it is, not a sorted one.
    std::vector<std::string> expected;
    // The expected order is read from the same directory, because the listing must follow it
    // rather than sort.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename();
        if (name == "lower.bin" || name == "UPPER.BIN" || name == "Mixed.Bin")
            expected.push_back(name);
    }

    const std::map<std::string, std::string> descriptions = {
        {"lower.bin", "lower          "},
        {"UPPER.BIN", "upper          "},
        {"Mixed.Bin", "mixed          "},
    };
    auto items = ListModules(dir.Path());
    std::vector<std::string> names;
    for (const TModuleItem& item : items) {
        names.push_back(item.FileName);
        auto wanted = descriptions.find(item.FileName);
        ASSERT_NE(wanted, descriptions.end()) << item.FileName;
        EXPECT_EQ(item.Description, wanted->second);
    }
    EXPECT_EQ(names, expected);
}

TEST(ListModules, DescriptionIsTakenAsItStands) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string bytes = ModuleBytes(90, "");
    // A NUL, a tab and a byte above 127 must come back unchanged; the length argument keeps the
    // NUL inside the string.
    bytes.replace(3, 15, std::string("\xDB\0 tab\there  ~", 15));
    WriteFile(dir / "odd.bin", bytes);
    auto items = ListModules(dir.Path());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Description, std::string("\xDB\0 tab\there  ~", 15));
}

TEST(ListModules, NoModuleGivesAnEmptyList) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteFile(dir / "areas.dbf", "x");
    EXPECT_TRUE(ListModules(dir.Path()).empty());
    // A folder that is not there gives an empty list rather than failing.
    EXPECT_TRUE(ListModules(dir / "missing/").empty());
}

// The issue's folder first, then the installed modules; a name the issue
// already has, in any letter case, is the issue's.
TEST(ListModules, FoldersInTurnTheFirstFoldersNameWins) {
    TempDir issue, installed;
    ASSERT_TRUE(issue.Ok() && installed.Ok());
    WriteFile(issue / "DIALTXT.BIN", ModuleBytes(100, "issue text"));
    WriteFile(issue / "own.bin", ModuleBytes(100, "issue own"));
    WriteFile(installed / "dialtxt.bin", ModuleBytes(100, "shipped text"));
    WriteFile(installed / "dialcsv.bin", ModuleBytes(100, "shipped csv"));

    // DIALTXT.BIN in the issue folder hides the installed dialtxt.bin, so three items remain, not
    // four.
    const std::vector<TModuleItem> items = ListModules({issue.Path(), installed.Path()});
    ASSERT_EQ(items.size(), 3u);
    // The issue's two in their directory order, then the one name it lacks.
    std::map<std::string, std::string> dirs;
    for (std::size_t i = 0; i < items.size(); ++i) {
        dirs[items[i].FileName] = items[i].Dir;
        EXPECT_EQ(items[i].Dir, i < 2 ? issue.Path() : installed.Path()) << i;
    }
    EXPECT_EQ(dirs.count("DIALTXT.BIN"), 1u);
    EXPECT_EQ(dirs.count("own.bin"), 1u);
    EXPECT_EQ(items[2].FileName, "dialcsv.bin");
    EXPECT_EQ(items[2].Description, "shipped csv    ");
    for (const TModuleItem& item : items) EXPECT_NE(item.Description, "shipped text   ");
    // Each loads from where it was found.
    for (const TModuleItem& item : items) EXPECT_TRUE(LoadModule(item.Dir, item.FileName));

    // A folder that is not there adds nothing.
    EXPECT_EQ(ListModules({issue / "gone/", installed.Path()}).size(), 2u);
}

TEST(LoadModule, LoadsTheWholeFileAndRefusesUnfitOnes) {
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string bytes = ModuleBytes(65535, "largest");
    // A mark in the very last byte shows that the load keeps the whole file, not just its head.
    bytes[65534] = '\x42';
    WriteFile(dir / "largest.bin", bytes);
    WriteFile(dir / "big.bin", ModuleBytes(65536, "big"));
    WriteFile(dir / "short.bin", ModuleBytes(81, "short"));
    WriteFile(dir / "smallest.bin", ModuleBytes(82, "smallest"));

    auto largest = LoadModule(dir.Path(), "largest.bin");
    ASSERT_TRUE(largest);
    EXPECT_EQ(std::string(largest->Bytes().begin(), largest->Bytes().end()), bytes);
    EXPECT_EQ(largest->Description(), "largest        ");
    EXPECT_EQ(largest->OutputPath(), "DIAL.TXT");
    EXPECT_TRUE(LoadModule(dir.Path(), "smallest.bin"));

    EXPECT_FALSE(LoadModule(dir.Path(), "big.bin"));
    EXPECT_FALSE(LoadModule(dir.Path(), "short.bin"));
    EXPECT_FALSE(LoadModule(dir.Path(), "missing.bin"));
}

TEST(ModuleImage, StoresTheOutputPathCutTo63AndZeroFillsTheField) {
    std::string bytes = ModuleBytes(200, "x");
    // 0xEE over the whole 64-byte field, length byte included, so any byte the store leaves
    // uncleared shows.
    std::fill(bytes.begin() + 18, bytes.begin() + 82, '\xEE');  // old contents
    auto image = TModuleImage::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(image);

    std::string typed64(64, 'p');
    typed64[62] = 'q';
    // A 64-byte path is cut to 63, and the q at index 62 is the last byte kept.
    EXPECT_EQ(image->StoreOutputPath(typed64), typed64.substr(0, 63));
    EXPECT_EQ(image->OutputPath(), typed64.substr(0, 63));
    EXPECT_EQ(image->Bytes()[18], 63);

    EXPECT_EQ(image->StoreOutputPath("A.TXT"), "A.TXT");
    std::string field(image->Bytes().begin() + 18, image->Bytes().begin() + 82);
    // Length 5, the five bytes of the path, then 58 zeros: 1 + 5 + 58 fills all 64 bytes of the
    // field.
    EXPECT_EQ(field, std::string("\x05"
                                 "A.TXT") +
                         std::string(58, '\0'));
    // Everything outside the field is untouched.
    EXPECT_EQ(std::string(image->Bytes().begin(), image->Bytes().begin() + 18),
              bytes.substr(0, 18));
    EXPECT_EQ(std::string(image->Bytes().begin() + 82, image->Bytes().end()), bytes.substr(82));
}

TEST(ModuleImage, ALengthByteOver63ReadsAs63) {
    std::string bytes = ModuleBytes(100, "x");
    // A length byte of 255 is held to 63, so the path is the 63 bytes from offset 19.
    bytes[18] = '\xFF';
    auto image = TModuleImage::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->OutputPath(), bytes.substr(19, 63));
    // The same size bounds, 82 to 65535, hold for an image built from bytes as for a file.
    EXPECT_FALSE(TModuleImage::FromBytes(std::vector<uint8_t>(81)));
    EXPECT_FALSE(TModuleImage::FromBytes(std::vector<uint8_t>(65536)));
}

}  // namespace
