// The module's side of the page's helpers (built into ringsquad.js before the game's code).
(function () {
  // Touches the system cancelled (an incoming call, a system gesture), by identifier: SDL reports
  // them as lifted, and the game asks here which they were (WebPage::TakeTouchCanceled).
  Module.rsCanceledTouches = new Set();
  if (typeof document !== 'undefined' && Module.canvas) {
    Module.canvas.addEventListener('touchcancel', function (e) {
      // A cancel cannot be cancelled: SDL's handler would try (and the browser log it as an error).
      if (!e.cancelable) {
        e.preventDefault = function () {};
      }
      for (var i = 0; i < e.changedTouches.length; i++) {
        Module.rsCanceledTouches.add(e.changedTouches[i].identifier);
      }
    }, true);
    Module.canvas.addEventListener('touchstart', function (e) {
      for (var i = 0; i < e.changedTouches.length; i++) {
        Module.rsCanceledTouches.delete(e.changedTouches[i].identifier);
      }
    }, true);
  }

  // Where a press on the interface control at `path` ("Canvas/BuyButton") lands on the page, in CSS
  // pixels from the top-left: {x, y}, or null when there is no such control on the screen.
  Module.rsPressPoint = function (path) {
    var out = Module._malloc(8);
    try {
      var height = Module.ccall('rs_web_press_point', 'number', ['string', 'number'], [path, out]);
      if (!height) {
        return null;
      }
      var x = HEAPF32[out >> 2];
      var y = HEAPF32[(out >> 2) + 1];
      var canvas = Module.canvas;
      var scale = canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
      var rect = canvas.getBoundingClientRect();
      return { x: rect.left + x / scale, y: rect.top + (height - y) / scale };
    } finally {
      Module._free(out);
    }
  };

  // The world position [x, y, z] of the object at `path`, or null.
  Module.rsWorldPosition = function (path) {
    var out = Module._malloc(12);
    try {
      if (!Module.ccall('rs_web_world_position', 'number', ['string', 'number'], [path, out])) {
        return null;
      }
      return [HEAPF32[out >> 2], HEAPF32[(out >> 2) + 1], HEAPF32[(out >> 2) + 2]];
    } finally {
      Module._free(out);
    }
  };
})();
