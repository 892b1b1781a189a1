/*
 * Finds an ELF section by name among the section headers of the file behind a Dwarf handle and
 * returns a view into libelf's own buffer, so the bytes must not be used after that handle's Elf
 * is closed.
 */
#include "callstack/internal/dwarf_bytes.h"

#include <gelf.h>

namespace callstack {

std::string_view SectionBytes(Dwarf* dwarf, std::string_view name, uint64_t* fileOffset) {
  Elf* elf = dwarf_getelf(dwarf);
  size_t names = 0;
  if (elf == nullptr || elf_getshdrstrndx(elf, &names) != 0) return {};
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn != nullptr; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr header;
    if (gelf_getshdr(scn, &header) == nullptr) continue;
    const char* sectionName = elf_strptr(elf, names, header.sh_name);
    if (sectionName == nullptr || name != sectionName) continue;
    // Callers parse the result as plain DWARF, so compressed bytes are reported as an empty
    // section.
    if ((header.sh_flags & SHF_COMPRESSED) != 0) return {};
    Elf_Data* data = elf_getdata(scn, nullptr);
    if (data == nullptr || data->d_buf == nullptr) return {};
    // Not compressed, and of bytes that libelf does not convert: the file's own.
    if (fileOffset != nullptr) *fileOffset = data->d_type == ELF_T_BYTE ? header.sh_offset : 0;
    return {static_cast<const char*>(data->d_buf), data->d_size};
  }
  return {};
}

}  // namespace callstack
