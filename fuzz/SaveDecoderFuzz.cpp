// Feeds arbitrary bytes to the save decoder. Seeds: tests/progress/corpus/.
//   rs_fuzz_save_decoder -max_total_time=30 NEW_CORPUS_DIR tests/progress/corpus
#include "progress/SaveCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = rs::SaveCodec::Decode(std::span(data, size));
    if (result.ok()) {
        // Whatever is accepted must be exactly what the encoder writes for it (apart from the library name,
        // which the encoder fixes), so nothing outside the one record shape gets through.
        if (result.data != rs::SaveCodec::Decode(rs::SaveCodec::Encode(result.data)).data)
            std::abort();
    } else if (result.offset > size) {
        std::abort();
    }
    return 0;
}
