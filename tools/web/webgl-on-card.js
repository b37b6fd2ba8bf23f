// Put into a page before its own scripts (by the browser tests and the figures, never shipped):
// WebGL 2 does not say which renderer draws it, so the page takes it as a graphics card's and
// shows its frames through WebGL, on the software renderer that headless Chromium has.
(() => {
  const get = WebGL2RenderingContext.prototype.getExtension;
  WebGL2RenderingContext.prototype.getExtension = function (name) {
    return name === 'WEBGL_debug_renderer_info' ? null : get.call(this, name);
  };
})();
