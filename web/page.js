// Starts the game in the page: one tab at a time, the data directory read from IndexedDB before
// the game starts, and the page's URL parameters as the command line (?demo=N, ?seed=S).
'use strict';
(function () {
  var notice = document.getElementById('notice');
  function show(text) {
    notice.textContent = text;
    notice.style.display = 'flex';
    document.getElementById('canvas').style.display = 'none';
  }
  function refuse(text) {
    show(text);
    window.rcRefused = text;
  }

  function commandLine() {
    var args = ['--data-dir', '/data'];
    var params = new URLSearchParams(location.search);
    var demo = params.get('demo'), seed = params.get('seed');
    if (demo !== null) args.push('--demo', demo);
    if (seed !== null) args.push('--seed', seed);
    return args;
  }

  // What the game prints (its JSON lines) and logs, for whoever watches the page (its tests).
  window.rcLines = [];
  window.rcLog = [];
  function start() {
    window.Module = {
      canvas: document.getElementById('canvas'),
      arguments: commandLine(),
      print: function (line) { window.rcLines.push(line); console.log(line); },
      printErr: function (line) { window.rcLog.push(line); console.warn(line); },
      // The game was quit (or the built-in player's games are over): say so rather than freeze.
      onExit: function (code) {
        window.rcExit = code;
        show('Rollcrash has ended. Reload the page to play again.');
      },
      onAbort: function (what) { refuse('Rollcrash stopped: ' + what); },
      // main() has registered the frame callback by now: the next animation frame runs the first frame.
      postRun: [function () { requestAnimationFrame(function () { window.rcFirstFrame = performance.now(); }); }],
    };
    var script = document.createElement('script');
    script.src = 'rollcrash.js';
    script.onerror = function () { refuse('Rollcrash could not be loaded.'); };
    document.body.appendChild(script);
  }

  // The browser starts audio only from a gesture. SDL resumes its audio context on the first
  // touchstart, mousedown or keydown and stops listening, but a touch is a gesture only once it
  // ends (and the game's touch handling cancels the mouse events a tap would also send): so every
  // gesture that counts resumes the context until it runs. Capturing, before the game's handlers.
  function resumeAudio() {
    var context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  if (!window.WebAssembly || !document.createElement('canvas').getContext('webgl2')) {
    refuse('Rollcrash needs a browser with WebAssembly and WebGL 2.');
    return;
  }
  // Without this the browser may evict the saved progress when space runs low.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  // Two tabs would each overwrite the other's progress: the first holds the lock while it lives.
  if (!navigator.locks) { start(); return; }
  navigator.locks.request('rollcrash-data', { ifAvailable: true }, function (lock) {
    if (!lock) {
      refuse('Rollcrash is already open in another tab or window. Close it there to play here.');
      return;
    }
    start();
    return new Promise(function () {});
  });
})();
