// Feeds arbitrary text to the input-script parser (--input FILE). Seeds: tests/platform/corpus/input/.
//   rs_fuzz_input_script -max_total_time=60 NEW_CORPUS_DIR tests/platform/corpus/input
#include "platform/core/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = rs::InputScript::Parse(text, "fuzz.txt", error);
    if (!script) {
        // A refusal names the file and the line.
        if (error.rfind("fuzz.txt:", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    // What is accepted is in frame order, from frame 0 on, at finite positions.
    int64_t previous = 0;
    for (const rs::InputEvent& e : script->Events()) {
        if (e.frame < previous || e.line < 1 || !std::isfinite(e.position.x) ||
            !std::isfinite(e.position.y)) {
            std::abort();
        }
        if (e.kind == rs::InputEvent::Kind::Press && e.path.empty()) {
            std::abort();
        }
        previous = e.frame;
    }
    return 0;
}
