// Under node (the same-battle test and the benchmark) there is no page and no Web Audio: stand-ins let
// SDL's emscripten audio driver open as in a browser, so that sound clips decode the same way;
// nothing is ever played (its processor is never asked for samples). In a page this does nothing.
(function () {
  if (typeof window !== 'undefined' || typeof process !== 'object' || typeof AudioContext !== 'undefined') {
    return;
  }
  function SilentContext() {
    this.sampleRate = 48000;
    this.currentTime = 0;
    this.state = 'running';
    this.destination = {};
  }
  SilentContext.prototype.createScriptProcessor = function () {
    return { connect: function () {}, disconnect: function () {}, onaudioprocess: null };
  };
  SilentContext.prototype.resume = function () { return Promise.resolve(); };
  SilentContext.prototype.suspend = function () { return Promise.resolve(); };
  SilentContext.prototype.close = function () { return Promise.resolve(); };
  globalThis.AudioContext = SilentContext;
  // SDL looks for gamepads and languages on start.
  if (typeof navigator === 'undefined') {
    globalThis.navigator = { languages: ['en'], getGamepads: function () { return []; } };
  }
  // SDL asks the page to resume sound on the first key or touch; there is no page to listen to.
  if (typeof document === 'undefined') {
    globalThis.document = {
      addEventListener: function () {},
      removeEventListener: function () {},
      getElementById: function () { return null; },
    };
  }
})();
