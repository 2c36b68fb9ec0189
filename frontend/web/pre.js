// Runs inside the game's module before it starts (emcc --pre-js): the data folder on the
// browser's storage, the device's events, the page's side of quitting.
(function () {
  if (typeof window === 'undefined') {
    return; // a thread's worker: the page's main thread does all of this
  }
  var syncing = false;
  var again = false;
  // Writes the data folder to IndexedDB (one transaction); one at a time, the last one again
  // when more was committed meanwhile.
  Module['haulerPersist'] = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.warn('hauler: the progress could not be written to the browser\'s storage (' + err + ')');
      }
      Module['haulerSaved'] = (Module['haulerSaved'] || 0) + 1;
      if (again) {
        again = false;
        Module['haulerPersist']();
      }
    });
  };
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    ENV['SDL_VIDEODRIVER'] = 'emscripten';
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('hauler-storage');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('hauler: the saved progress could not be read (' + err + ')');
      }
      removeRunDependency('hauler-storage');
    });
  }]);
  // Hidden and shown: the app goes to the background and comes back, as it happens.
  document.addEventListener('visibilitychange', function () {
    if (Module['calledRun']) {
      Module['_hauler_web_set_hidden'](document.hidden ? 1 : 0);
    }
  });
  // The sideways lean: gamma is the left-right angle in degrees, its sine the lean in g.
  window.addEventListener('deviceorientation', function (e) {
    if (e.gamma !== null) {
      Module['haulerTilt'] = Math.sin(e.gamma * Math.PI / 180);
    }
  });
  // Browsers that ask first (iOS) ask on the first tap or key.
  var askOrientation = function () {
    window.removeEventListener('pointerdown', askOrientation, true);
    window.removeEventListener('keydown', askOrientation, true);
    if (typeof DeviceOrientationEvent !== 'undefined' &&
        typeof DeviceOrientationEvent.requestPermission === 'function') {
      DeviceOrientationEvent.requestPermission().catch(function () {});
    }
  };
  window.addEventListener('pointerdown', askOrientation, true);
  window.addEventListener('keydown', askOrientation, true);
  Module['haulerCheck'] = function (line) {
    return Module['ccall']('hauler_web_check', 'string', ['string'], [line]);
  };
})();
