// Linked before the game's code: the data directory on IndexedDB in the browser.
// It is read into memory before main() runs, and written back after every file written in it is
// closed, renamed or removed (the save's atomic replace, the leaderboard's transactions).
// Under node (the headless runs) it stays in memory; the host folders those runs reach: below.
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

// Under node (the headless runs) the program's own file system stays in memory, as in the page,
// except for the host's folders the command line names: the current folder and, for every
// argument read as a path (relative ones from the current folder), its deepest existing folder,
// each mounted at its own path, so that `--replay F`, `--record-dir D` or `--data-dir D` read and
// write the host's files. A host folder that holds the program's own in-memory folders (the fonts
// embedded in the wasm, the home folder) would hide them, and /dev and /proc are the program's
// own: a command line needing one of those is refused before anything runs.
if (typeof window === 'undefined' && typeof process === 'object' && process.versions && process.versions.node) {
  (function () {
    var nodeFs = require('fs'), nodePath = require('path');
    var own = ['/usr/share/fonts/truetype/dejavu', '/home/web_user'];
    var inside = function (path, dir) { return path === dir || path.indexOf(dir === '/' ? '/' : dir + '/') === 0; };
    var isDir = function (path) {
      try { return nodeFs.statSync(path).isDirectory(); } catch (e) { return false; }
    };
    var deepestFolder = function (path) {
      while (path !== '/' && !isDir(path)) path = nodePath.dirname(path);
      return path;
    };
    var cwd = process.cwd();
    var wanted = [cwd];
    process.argv.slice(2).forEach(function (arg) {
      // --option=VALUE as well as a value on its own.
      var value = /^--[^=]+=/.test(arg) ? arg.slice(arg.indexOf('=') + 1) : arg;
      if (value !== '') wanted.push(deepestFolder(nodePath.resolve(cwd, value)));
    });
    var refused = wanted.filter(function (dir) {
      return own.some(function (path) { return inside(path, dir); }) || inside(dir, '/dev') || inside(dir, '/proc');
    });
    if (refused.length) {
      console.error('rollcrash: under node, the host folder ' + JSON.stringify(refused[0]) + ' cannot be reached: ' +
                    'it holds or lies in one of the program\'s own folders (' + own.concat(['/dev', '/proc']).join(', ') + ')');
      process.exit(2);
    }
    // Only the outermost of nested folders: the mount shows what lies below.
    var mounts = wanted.filter(function (dir, i) {
      return wanted.indexOf(dir) === i && !wanted.some(function (other) { return other !== dir && inside(dir, other); });
    });
    Module.preRun.push(function () {
      mounts.forEach(function (dir) {
        FS.mkdirTree(dir);
        FS.mount(NODEFS, { root: dir }, dir);
      });
      FS.chdir(cwd);
    });
  })();
}
