// Put into the page before its own scripts by the browser tests (never shipped): records what the
// page shows and plays, so the tests can read it back.
(() => {
  const record = { frames: 0, shown: 0, firstFrame: null, played: [], contexts: [], keys: [] };
  window.__vantorelRecord = record;

  // Every frame the page puts on its canvas (a frame like the last puts nothing); the first one
  // kept whole.
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    if (!record.firstFrame) {
      const copy = document.createElement('canvas');
      copy.width = this.canvas.width;
      copy.height = this.canvas.height;
      copy.getContext('2d').drawImage(this.canvas, 0, 0);
      record.firstFrame = copy;
    }
    record.shown += 1;
  };

  // Every animation frame the game waited for (a pass of its loop each).
  const nextFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => nextFrame((time) => {
    record.frames += 1;
    callback(time);
  });

  // Every sound the page starts, with its length and whether its context was sounding.
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    record.played.push({ frames: this.buffer.length, rate: this.buffer.sampleRate, state: this.context.state });
    return start.apply(this, args);
  };
  if (window.AudioContext) {
    const Original = window.AudioContext;
    window.AudioContext = function (...args) {
      const context = new Original(...args);
      record.contexts.push(context);
      return context;
    };
    window.AudioContext.prototype = Original.prototype;
  }

  // Whether the page kept each key from doing anything else (scrolling).
  window.addEventListener('keydown', (event) => {
    setTimeout(() => record.keys.push({ code: event.code, kept: event.defaultPrevented }), 0);
  });
})();
