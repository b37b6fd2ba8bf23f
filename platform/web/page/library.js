// The page's side of the web backend (platform/web/PageImports.h), linked into the game's module.
// Each function hands the call to the page (page.js), given to the module as Module['page'].
mergeInto(LibraryManager.library, {
  vantorel_page_now_ms: function () {
    return Module['page'].nowMs();
  },
  vantorel_page_calendar_seconds: function () {
    return Date.now() / 1000;
  },
  vantorel_page_pixel_ratio: function () {
    return Module['page'].pixelRatio();
  },
  vantorel_page_viewport: function (width, height) {
    var area = Module['page'].viewport();
    HEAP32[width >> 2] = area.width;
    HEAP32[height >> 2] = area.height;
  },
  vantorel_page_set_title: function (title) {
    document.title = UTF8ToString(title);
  },
  vantorel_page_next_event: function (a, b, code, codeSize) {
    var event = Module['page'].nextEvent();
    if (!event) return 0;
    HEAP32[a >> 2] = event.a | 0;
    HEAP32[b >> 2] = event.b | 0;
    stringToUTF8(event.code || '', code, codeSize);
    return event.kind;
  },
  vantorel_page_show_rows: function (rgba, width, height, first, end) {
    Module['page'].showRows(HEAPU8, rgba, width, height, first, end);
  },
  vantorel_page_wait_frame__deps: ['$Asyncify'],
  vantorel_page_wait_frame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].nextFrame(wakeUp);
    });
  },
  vantorel_page_ended: function (status) {
    Module['page'].ended(status);
  },

  vantorel_audio_open: function () {
    return Module['page'].sound.open() ? 1 : 0;
  },
  vantorel_audio_play: function (voice, data, frames, channels, rate, bits, isFloat) {
    var sound = Module['page'].sound;
    var context = sound.playable();
    if (!context) {
      sound.skipped(voice, frames);
      return 0;
    }
    var buffer;
    try {
      buffer = context.createBuffer(channels, frames, rate);
    } catch (e) {
      sound.skipped(voice, frames);  // a rate the browser does not play
      return 0;
    }
    var bytes = bits >> 3;
    var view = new DataView(HEAPU8.buffer, data, frames * channels * bytes);
    for (var c = 0; c < channels; ++c) {
      var out = buffer.getChannelData(c);
      for (var i = 0, at = c * bytes; i < frames; ++i, at += channels * bytes) {
        if (isFloat) out[i] = view.getFloat32(at, true);
        else if (bits === 16) out[i] = view.getInt16(at, true) / 32768;
        else if (bits === 8) out[i] = (view.getUint8(at) - 128) / 128;
        else if (bits === 24) out[i] = ((view.getInt8(at + 2) << 16) | (view.getUint8(at + 1) << 8) | view.getUint8(at)) / 8388608;
        else out[i] = view.getInt32(at, true) / 2147483648;
      }
    }
    sound.play(voice, buffer);
    return 1;
  },
  vantorel_audio_stop: function (voice) {
    Module['page'].sound.stop(voice);
  },
  vantorel_audio_frames_played: function (voice, rate) {
    return Module['page'].sound.framesPlayed(voice, rate);
  },
});
