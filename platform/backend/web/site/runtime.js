// Runs inside the game's module before main: where the content is, and the data folder kept in
// the browser's IndexedDB. The folder is read from the store before the game starts; every file
// the game finishes writing there is stored back right after the frame that wrote it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.ILVO_CONTENT_DIR = "/content";
  ENV.ILVO_GENERATED_DIR = "/generated";
  const folder = "/data";
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);

  let readable = false;
  let storing = false;
  let again = false;
  Module.ilvoStores = 0;
  function store() {
    if (!readable) return;
    if (storing) {
      again = true;
      return;
    }
    storing = true;
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) console.log("Data folder: storing in the browser failed (" + error + ")");
      else Module.ilvoStores++;
      if (again) {
        again = false;
        store();
      }
    });
  }
  let scheduled = false;
  function storeSoon() {
    if (scheduled) return;
    scheduled = true;
    // After the frame that wrote: a save writes a file beside the old one and renames it.
    queueMicrotask(function () {
      scheduled = false;
      store();
    });
  }
  const inFolder = (path) => typeof path === "string" && path.startsWith(folder + "/");
  const close = FS.close;
  FS.close = function (stream) {
    const written = stream && (stream.flags & 3) !== 0 && inFolder(stream.path);
    const result = close.apply(this, arguments);
    if (written) storeSoon();
    return result;
  };
  for (const name of ["rename", "unlink"]) {
    const original = FS[name];
    FS[name] = function (path) {
      const result = original.apply(this, arguments);
      if (inFolder(path)) storeSoon();
      return result;
    };
  }
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") store();
  });

  addRunDependency("ilvo-data-folder");
  FS.syncfs(true, function (error) {
    if (error) {
      // Progress that cannot be read is never overwritten: this visit plays without storing.
      console.log("Data folder: the browser's store cannot be read (" + error +
                  "); this visit keeps its progress only until the page closes");
    } else {
      readable = true;
    }
    removeRunDependency("ilvo-data-folder");
  });
});
