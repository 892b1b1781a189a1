// Raw access to the sections of a module's debug info, for the tables this library reads itself
// rather than through libdw (line programs, address ranges): libdw's readers allocate a record per
// entry and sort them, which a lookup of a few addresses does not need.
#pragma once

#include <elfutils/libdw.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace callstack {

// The bytes of one section of the file the debug info was read from; empty when there is no such
// section or it is still compressed (libdw decompresses the sections it knows when it opens the
// file). Where `fileOffset` is given, it is set to where the bytes lie in the file, or 0 where they
// are not the file's own (decompressed, converted).
std::string_view SectionBytes(Dwarf* dwarf, std::string_view name, uint64_t* fileOffset = nullptr);

// A cursor over little-endian DWARF data; any read past the end marks it failed and yields 0.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes, size_t at = 0) : bytes_(bytes), at_(at) {
    if (at > bytes.size()) failed_ = true;
  }
  bool Failed() const { return failed_; }
  size_t At() const { return at_; }
  bool AtEnd() const { return at_ >= bytes_.size(); }

  uint64_t Fixed(size_t size) {
    if (size > 8 || bytes_.size() - at_ < size) return fail();
    uint64_t value = 0;
    if (std::endian::native == std::endian::little && (size == 4 || size == 8)) {
      // The sizes of offsets and addresses, read as the machine reads them.
      if (size == 4) {
        uint32_t word = 0;
        std::memcpy(&word, bytes_.data() + at_, 4);
        value = word;
      } else {
        std::memcpy(&value, bytes_.data() + at_, 8);
      }
    } else {
      for (size_t i = 0; i < size; i++)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    }
    at_ += size;
    return value;
  }
  uint8_t Byte() {
    if (at_ >= bytes_.size()) return static_cast<uint8_t>(fail());
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  uint64_t Uleb() {
    if (at_ < bytes_.size() && (static_cast<unsigned char>(bytes_[at_]) & 0x80) == 0)
      return static_cast<unsigned char>(bytes_[at_++]);
    uint64_t value = 0;
    for (int shift = 0; at_ < bytes_.size(); shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      if (shift < 64) value |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    return fail();
  }
  int64_t Sleb() {
    if (at_ < bytes_.size() && (static_cast<unsigned char>(bytes_[at_]) & 0x80) == 0) {
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      return (byte & 0x40) != 0 ? static_cast<int64_t>(byte) - 0x80 : byte;
    }
    uint64_t value = 0;
    int shift = 0;
    while (at_ < bytes_.size()) {
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      if (shift < 64) value |= static_cast<uint64_t>(byte & 0x7f) << shift;
      shift += 7;
      if ((byte & 0x80) == 0) {
        if (shift < 64 && (byte & 0x40) != 0) value |= ~uint64_t{0} << shift;
        return static_cast<int64_t>(value);
      }
    }
    return static_cast<int64_t>(fail());
  }
  const char* String() {
    const size_t end = bytes_.find('\0', at_);
    if (end == std::string_view::npos) return fail(), "";
    const char* text = bytes_.data() + at_;
    at_ = end + 1;
    return text;
  }
  void Skip(uint64_t size) {
    if (bytes_.size() - at_ < size)
      fail();
    else
      at_ += size;
  }

 private:
  uint64_t fail() {
    failed_ = true;
    at_ = bytes_.size();
    return 0;
  }

  std::string_view bytes_;
  size_t at_;
  bool failed_ = false;
};

}  // namespace callstack
