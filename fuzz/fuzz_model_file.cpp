// Model files laid onto a small loaded profile (the path that reads the field
// data file again would design a filter per input).
#include <string>

#include "core/data/field_data.hpp"
#include "core/data/model_file.hpp"
#include "core/data/profile_file.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {
const telvor::ProfileData& loadedProfile() {
    static const telvor::ProfileData p = [] {
        const std::string text = "0 10 20 0\nfr 10 100 1000\n\n\n{\nA\n0 0\nre 1 2 3\n}\n{\nB\n5 1\nim 1 2 3\n}\n";
        telvor::ProfileData q;
        telvor::readProfileFile(telvor::OpenMode::FieldData,
                                telvor::fuzz::scratchFile(".tvd", reinterpret_cast<const std::uint8_t*>(text.data()),
                                                          text.size()),
                                q);
        return q;
    }();
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telvor::ProfileData p = loadedProfile();
    const std::string file = telvor::fuzz::scratchFile(".tvx", data, size);
    telvor::readModelFile(file, p, telvor::ModelFileKind::ModelData);
    return 0;
}
