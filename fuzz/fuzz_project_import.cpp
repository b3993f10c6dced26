/*
 * Writes each fuzz input to a scratch project file and runs the project importer on it.
 */
#include "core/data/project_import.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telvor::ProfileData p;
    telvor::readProjectImport(telvor::fuzz::scratchFile(".telpr", data, size), p);
    return 0;
}
