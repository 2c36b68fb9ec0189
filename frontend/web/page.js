// Starts the game in this page, unless another page of the game on this site runs it: the
// game's lock (Web Locks) is held for as long as the page lives, so a second tab is told
// and never touches the saved progress.
(function () {
  'use strict';
  var notice = document.getElementById('notice');
  function say(text) {
    notice.textContent = text;
    notice.style.display = text ? 'flex' : 'none';
  }
  function start() {
    window.Module = {
      canvas: document.getElementById('canvas'),
      arguments: ['--content', '/content', '--data-dir', '/data',
                  '--size', Math.max(1, innerWidth) + 'x' + Math.max(1, innerHeight)],
      print: function (text) { console.log(text); },
      // The game's own errors start with "hauler:"; the rest of stderr is its log.
      printErr: function (text) {
        if (text.indexOf('hauler: ') === 0) {
          console.error(text);
        } else {
          console.log(text);
        }
      },
      onRuntimeInitialized: function () { say(''); },
      haulerStopped: function (why) {
        say(why ? 'Hauler stopped: ' + why
                : 'Hauler has closed. Reload the page to play again.');
        window.close();
      },
    };
    var script = document.createElement('script');
    script.src = 'hauler.js';
    document.body.appendChild(script);
  }
  if (!navigator.locks) {
    start();
    return;
  }
  navigator.locks.request('hauler-game', { ifAvailable: true }, function (lock) {
    if (!lock) {
      say('Another Hauler is already running in this browser. Close it to play here.');
      console.warn('hauler: another Hauler is already running in this browser');
      window.haulerRefused = true;
      return undefined;
    }
    start();
    return new Promise(function () {});
  });
})();
