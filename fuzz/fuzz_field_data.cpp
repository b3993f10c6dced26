// The reader alone: the set-up after it designs a filter per load, far too
// slow to fuzz.
#include "core/data/field_data.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telvor::ProfileData p;
    telvor::readFieldData(telvor::fuzz::scratchFile(".tvd", data, size), p);
    return 0;
}
