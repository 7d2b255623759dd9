// The page around the game: the module's settings, the things a phone's browser needs (no
// scrolling, zooming or context menu; full screen and sound after the first touch), and the
// service worker that keeps the site for offline play.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");

  // Nothing on the page moves, zooms or opens a menu while playing.
  const stop = (event) => event.preventDefault();
  document.addEventListener("contextmenu", stop);
  document.addEventListener("gesturestart", stop);
  document.addEventListener("dblclick", stop);
  document.addEventListener("touchmove", stop, { passive: false });
  document.addEventListener("wheel", (event) => { if (event.ctrlKey) event.preventDefault(); }, { passive: false });

  // Browsers start sound and full screen only from a user's gesture: the first touch or click.
  function firstGesture() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request && !document.fullscreenElement) {
      try {
        const asked = request.call(root, { navigationUI: "hide" });
        if (asked && asked.catch) asked.catch(() => {});
      } catch (e) { /* a browser without full screen plays in the page */ }
    }
    resumeSound();
  }
  function resumeSound() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }
  for (const type of ["touchend", "mouseup", "keydown"]) {
    window.addEventListener(type, firstGesture, { once: true, capture: true });
    // Sound may have been created suspended after the first gesture too: every gesture resumes it.
    window.addEventListener(type, resumeSound, { capture: true });
  }

  window.Module = {
    canvas: canvas,
    arguments: ["--data-dir", "/data"],
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    setStatus: (text) => { status.textContent = text; status.style.display = text ? "block" : "none"; },
    preRun: [],
    onRuntimeInitialized: () => { status.style.display = "none"; },
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch((e) => console.log("Offline play unavailable: " + e));
  }
})();
