#include "platform/os/WebStorage.h"

#include <emscripten.h>

namespace rs {

// Module.rsStorageFlush comes from web/storage.js; a module without it (run under node) keeps its
// files in memory only.
// clang-format off
EM_JS(void, rs_storage_flush, (), {
    if (typeof Module.rsStorageFlush === 'function') {
        Module.rsStorageFlush();
    }
});
// clang-format on

void WebStorage::Flush() {
    rs_storage_flush();
}

} // namespace rs
