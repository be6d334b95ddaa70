#pragma once

namespace rs {

// The browser's lasting storage for the data folder. The page mounts emscripten's IDBFS (IndexedDB)
// over the data folder and loads it before the game starts (web/storage.js); the game writes its
// files to memory as on the desktop, and Flush copies the folder's changes to IndexedDB in one
// transaction, so a tab closed in the middle keeps the previous state or the new one. Flushes asked
// for while one runs are joined into a single next one.
class WebStorage {
public:
    static void Flush();
};

} // namespace rs
