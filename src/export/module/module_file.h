// Export module files: finding them in the data directory and loading one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The first 82 bytes of a module: a 3-byte jump, the 15-character
// description, the output path (length byte and up to 63 characters).
inline constexpr std::size_t kModuleHeaderSize = 82;
inline constexpr std::size_t kModuleDescriptionOffset = 3;
inline constexpr std::size_t kModuleDescriptionSize = 15;
inline constexpr std::size_t kModulePathOffset = 18;
inline constexpr std::size_t kModulePathCapacity = 63;
// The size is a 16-bit number: a module is smaller than 64 KiB.
inline constexpr std::size_t kModuleMaxSize = 65535;

// The part of a path the header's field can hold and a file name can use:
// at most 63 bytes, ending before the first control byte (NUL to 1Fh, 7Fh).
std::string_view UsablePath(std::string_view path);

// One entry of the module list.
struct TModuleItem {
    std::string Description;  // bytes 3-17, as they stand
    std::string FileName;     // the file's name in its directory
    std::string Dir;          // that directory, with its trailing '/' (empty: the current one)
};

// The modules of the data directory ("*.bin", any letter case) in the order
// the directory gives them. A file too short for the header, too big for a
// 16-bit size, or unreadable is left out. Empty when there is none.
std::vector<TModuleItem> ListModules(const std::string& dataDir);

// The modules of several directories, the first directory's first. A module
// whose file name (letter case aside) came earlier is left out: the issue's
// own module stands in for one installed with the program.
std::vector<TModuleItem> ListModules(const std::vector<std::string>& dirs);

// A module loaded into memory, header included. The output path written
// into it lasts as long as this copy; the file on disk is never changed.
class TModuleImage {
  public:
    // Nothing when the bytes cannot be a module (shorter than the header, or
    // 64 KiB or more).
    static std::optional<TModuleImage> FromBytes(std::vector<uint8_t> bytes);

    std::span<const uint8_t> Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }
    std::string Description() const;

    // The header's output path, through UsablePath (a length byte over 63
    // reads as 63).
    std::string OutputPath() const;

    // Writes UsablePath(path) into the header, the rest of the field zeroed;
    // returns what was stored.
    std::string StoreOutputPath(std::string_view path);

  private:
    explicit TModuleImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::vector<uint8_t> bytes_;
};

// Loads dataDir + fileName whole. Nothing when the file is gone, is not a
// plain file, or its size is outside kModuleHeaderSize..kModuleMaxSize.
std::optional<TModuleImage> LoadModule(const std::string& dataDir, const std::string& fileName);
