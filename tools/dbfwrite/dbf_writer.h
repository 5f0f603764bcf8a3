// Writes dBASE III tables: the sample issue, test fixtures and benchmark data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct DbfField {
    std::string name;  // at most 11 characters
    uint8_t length = 0;
    char type = 'C';  // 'C' text (left-aligned) or 'N' numeric (right-aligned)
};

struct DbfRow {
    std::vector<std::string> values;  // one per field, cut or padded to its length
    bool deleted = false;
};

// A whole table file in memory: version byte 0x03, date, record count, header
// and record lengths, field descriptors, 0x0D terminator, records with their
// deletion byte, 0x1A end mark.
std::string BuildDbf(const std::vector<DbfField>& fields, const std::vector<DbfRow>& rows);

// Writes BuildDbf's bytes to the path; false when that fails.
bool WriteDbf(const std::string& path, const std::vector<DbfField>& fields,
              const std::vector<DbfRow>& rows);

// Streams a table of many rows without holding them in memory; the record
// count in the header is patched on Close.
class DbfStreamWriter {
  public:
    DbfStreamWriter() = default;
    ~DbfStreamWriter();
    DbfStreamWriter(const DbfStreamWriter&) = delete;
    DbfStreamWriter& operator=(const DbfStreamWriter&) = delete;

    bool Open(const std::string& path, const std::vector<DbfField>& fields);
    bool Add(const DbfRow& row);
    bool Close();

  private:
    std::FILE* file_ = nullptr;
    std::vector<DbfField> fields_;
    uint32_t count_ = 0;
    std::string record_;
};
