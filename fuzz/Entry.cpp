// The libFuzzer entry of one target; KELVORAN_FUZZ_FUNCTION names its body.

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::KELVORAN_FUZZ_FUNCTION(data, size);
}
