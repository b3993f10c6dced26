#include "core/data/profile_file.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telvor::ProfileData p;
    telvor::readProfileFile(telvor::OpenMode::FieldData, telvor::fuzz::scratchFile(".tvd", data, size), p);
    return 0;
}
