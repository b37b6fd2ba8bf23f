// Put into a page before its own scripts (by the browser tests and the figures, never shipped):
// the browser cannot give the page WebGL 2, so the page shows its frames through a 2D canvas.
(() => {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    return type === 'webgl2' ? null : get.call(this, type, ...rest);
  };
})();
