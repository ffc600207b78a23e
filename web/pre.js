// Linked before the game's code: the data directory on IndexedDB in the browser.
// It is read into memory before main() runs, and written back after every file written in it is
// closed, renamed or removed (the save's atomic replace, the leaderboard's transactions).
// Under node (the headless checks) it stays in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof window === 'undefined' || typeof indexedDB === 'undefined') return;
  var dir = '/data';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('rc-data');
  FS.syncfs(true, function (error) {
    if (error) err('data directory: cannot be read from the browser\'s storage: ' + error);
    removeRunDependency('rc-data');
  });

  var inDir = function (path) { return typeof path === 'string' && path.indexOf(dir + '/') === 0; };
  var written = {}, running = false, again = false, queued = false;
  Module.rcSyncs = 0;
  function sync() {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) err('data directory: cannot be written to the browser\'s storage: ' + error);
      else Module.rcSyncs++;
      if (again) { again = false; sync(); }
    });
  }
  // One write-back for everything a frame changed.
  function changed() {
    if (queued) return;
    queued = true;
    setTimeout(function () { queued = false; sync(); }, 0);
  }
  // The file system's own operations, wrapped: every write in the directory, whatever made it.
  var wrap = function (name, after) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      after.apply(null, arguments);
      return result;
    };
  };
  wrap('write', function (stream) { if (inDir(stream.path)) written[stream.path] = true; });
  wrap('close', function (stream) {
    if (!written[stream.path]) return;
    delete written[stream.path];
    changed();
  });
  wrap('rename', function (from, to) { if (inDir(from) || inDir(to)) changed(); });
  wrap('unlink', function (path) { if (inDir(path)) changed(); });
});

// Under node a run whose files could not be read (rollcrash.data is looked for in the current
// folder) would otherwise end quietly with exit 0.
if (typeof window === 'undefined' && typeof process === 'object') {
  process.on('beforeExit', function () {
    if (Module['calledRun']) return;
    console.error('rollcrash: did not start: rollcrash.data could not be read (run from the folder that holds it)');
    process.exitCode = 1;
  });
}
