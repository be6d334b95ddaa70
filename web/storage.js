// Lasting saves in the browser: the game's data folder (SDL's preferences folder, /libsdl) lives in
// IndexedDB through emscripten's IDBFS. It is loaded before the game starts, and the game asks for a
// flush after every file it writes (Module.rsStorageFlush, called from WebStorage::Flush). A flush
// copies the folder's changes in one IndexedDB transaction: a tab closed in the middle keeps the
// previous state or the new one. Under node there is no IndexedDB and the folder stays in memory.
(function () {
  var root = '/libsdl';
  var mounted = false;
  var running = false;
  var again = false;

  function flush() {
    if (!mounted) {
      return;
    }
    if (running) {
      again = true; // one more after this one, for what changed meanwhile
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) {
        console.warn('storage: saving to IndexedDB failed: ' + error);
      }
      if (Module.rsOnFlushed) {
        Module.rsOnFlushed(error);
      }
      if (again) {
        again = false;
        flush();
      }
    });
  }
  Module.rsStorageFlush = flush;
  Module.rsStorageBusy = function () {
    return running || again;
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (typeof indexedDB === 'undefined') {
      return;
    }
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    addRunDependency('rs-storage');
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn('storage: the saved data could not be read from IndexedDB: ' + error);
      } else {
        mounted = true;
      }
      removeRunDependency('rs-storage');
    });
  });
})();
