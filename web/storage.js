// Lasting saves in the browser: the game's data folder (SDL's preferences folder, /libsdl) lives in
// IndexedDB through emscripten's IDBFS. It is loaded before the game starts, and the game asks for a
// flush after every file it writes (Module.rsStorageFlush, called from WebStorage::Flush). A flush
// copies the folder's changes in one IndexedDB transaction: a tab closed in the middle keeps the
// previous state or the new one. Under node there is no IndexedDB and the folder stays in memory.
//
// One tab at a time plays: the playing tab holds the Web Lock "ringsquad-data" for as long as it
// runs, and only the holder copies anything to IndexedDB. A second tab of the game waits on the
// lock before it reads the saved data, and meanwhile says that the game is open in another tab
// (Module.rsElsewhere, web/index.html) with a button to play here. Pressed, it asks the playing tab
// over the BroadcastChannel "ringsquad" to hand over: that tab pauses (its save written and copied),
// stops its frame loop and lets the lock go, and this one reads the data it left. A tab that does not
// answer within kHandOverMs (a frozen one) has the lock taken from it: it stops writing at once.
(function () {
  var root = '/libsdl';
  var kLock = 'ringsquad-data';
  var kChannel = 'ringsquad';
  var kReloadWaitMs = 1500; // a reloaded tab's old page may hold the lock a moment longer
  var kHandOverMs = 5000;
  var mounted = false;
  var holder = true; // this tab may write to IndexedDB
  var running = false;
  var again = false;

  function flush() {
    if (!mounted || !holder) {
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

  // The lock's holder: held until `release` is called or another tab takes it.
  var release = null;
  var channel = null;
  function stopPlaying(message) {
    if (Module.rsElsewhere) {
      Module.rsElsewhere(message, function () { location.reload(); });
    }
  }
  // Another tab asked for the game: pause (which saves), let the copy finish, then let go.
  function handOver() {
    if (!holder || !release) {
      return;
    }
    try {
      Module.ccall('rs_web_hand_over', null, [], []);
    } catch (e) {
      console.warn('storage: the game could not be paused for the other tab: ' + e);
    }
    var wait = function () {
      if (running || again) {
        setTimeout(wait, 20);
        return;
      }
      holder = false;
      var r = release;
      release = null;
      r();
      stopPlaying('Ringsquad is now playing in another tab. Your progress went with it.');
    };
    wait();
  }
  function held(start) {
    return function (lock) {
      if (!lock) {
        return null;
      }
      holder = true;
      if (channel) {
        channel.onmessage = function (e) {
          if (e.data === 'hand-over') {
            handOver();
          }
        };
      }
      start();
      return new Promise(function (r) { release = r; });
    };
  }
  function lost(e) {
    if (e && e.name === 'AbortError' && holder && release) {
      // Taken by a tab that asked and got no answer: from now on this one writes nothing.
      holder = false;
      release = null;
      try {
        Module.ccall('rs_web_hand_over', null, [], []);
      } catch (ignored) {
      }
      stopPlaying('Ringsquad is now playing in another tab.');
    }
  }
  // Calls `start` once this tab holds the lock (at once where the browser has no Web Locks).
  function holdTheData(start) {
    if (typeof navigator === 'undefined' || !navigator.locks) {
      start();
      return;
    }
    if (typeof BroadcastChannel !== 'undefined') {
      channel = new BroadcastChannel(kChannel);
    }
    var take = held(start);
    var waitFor = function (ms, then) {
      var abort = new AbortController();
      var timer = setTimeout(function () { abort.abort(); }, ms);
      navigator.locks.request(kLock, { signal: abort.signal }, function (lock) {
        clearTimeout(timer);
        return take(lock);
      }).catch(function (e) {
        if (e && e.name === 'AbortError' && !release) {
          then();
        } else {
          lost(e);
        }
      });
    };
    waitFor(kReloadWaitMs, function () {
      if (!Module.rsElsewhere) {
        return;
      }
      Module.rsElsewhere('Ringsquad is open in another tab. Play here instead? The other tab stops, ' +
                         'and your progress comes here with it.', function () {
        if (channel) {
          channel.postMessage('hand-over');
        }
        waitFor(kHandOverMs, function () {
          navigator.locks.request(kLock, { steal: true }, take).catch(lost);
        });
      });
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (typeof indexedDB === 'undefined') {
      return;
    }
    addRunDependency('rs-storage');
    holdTheData(function () {
      if (Module.rsPlaying) {
        Module.rsPlaying();
      }
      load();
    });
  });
  function load() {
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn('storage: the saved data could not be read from IndexedDB: ' + error);
      } else {
        mounted = true;
      }
      removeRunDependency('rs-storage');
    });
  }
})();
