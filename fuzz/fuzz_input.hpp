#pragma once
// Readers take file names, so each input is written to a scratch file first.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace telvor::fuzz {

inline std::string scratchFile(const char* extension, const std::uint8_t* data, std::size_t size) {
    static const std::string base = "/tmp/telvor-fuzz-" + std::to_string(getpid());
    const std::string name = base + extension;
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return name;
}

}  // namespace telvor::fuzz
