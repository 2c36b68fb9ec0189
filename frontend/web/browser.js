// The page's side of BrowserDevice and PageMain (an emscripten JS library). The state it
// reads is kept by pre.js's listeners.
mergeInto(LibraryManager.library, {
  // SDL's audio resumes its context on the first tap or key through these.
  hauler_web_online__deps: ['$autoResumeAudioContext', '$dynCall'],
  hauler_web_online: function () {
    return navigator.onLine ? 1 : 0;
  },
  hauler_web_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },
  hauler_web_tilt: function (g) {
    var tilt = Module['haulerTilt'];
    if (tilt === undefined) {
      return 0;
    }
    HEAPF32[g >> 2] = tilt;
    return 1;
  },
  hauler_web_persist: function () {
    Module['haulerPersist']();
  },
  hauler_web_download: function (path) {
    var name = UTF8ToString(path);
    var blob = new Blob([FS.readFile(name)], { type: 'image/png' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name.split('/').pop();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    Module['haulerDownloads'] = (Module['haulerDownloads'] || []).concat([link.download]);
  },
  hauler_web_share: function (subject, text) {
    var data = { title: UTF8ToString(subject), text: UTF8ToString(text) };
    Module['haulerShares'] = (Module['haulerShares'] || []).concat([data]);
    if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
      navigator.share(data).catch(function () {});
      return 1;
    }
    if (navigator.clipboard) {
      navigator.clipboard.writeText(data.text).catch(function () {});
    }
    return 0;
  },
  hauler_web_stopped: function (why) {
    Module['haulerStopped'](UTF8ToString(why));
  },
});
