// A benchmark module under node reads the environment of the node process, as a native program
// reads its own (emscripten's getenv otherwise sees only a few defaults of its own).
(function () {
  if (typeof process !== 'object' || !process.env) {
    return;
  }
  var pre = Module['preRun'] || [];
  if (typeof pre === 'function') {
    pre = [pre];
  }
  pre.push(function () {
    Object.assign(ENV, process.env);
  });
  Module['preRun'] = pre;
})();
