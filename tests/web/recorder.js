// Put into the page before its own scripts by the browser tests (never shipped): records what the
// page shows and plays, so the tests can read it back.
(() => {
  const record = { frames: 0, shown: 0, firstFrame: null, screen: null, played: [], contexts: [], keys: [],
    check: 0, checked: 0, partial: 0, wrong: [], keepAll: false, kept: [] };
  window.__vantorelRecord = record;

  // Every frame the page puts on its canvas (a frame like the last puts nothing), through the 2D
  // canvas or the WebGL one; the first one kept whole, and every one while record.keepAll.
  function copyOf(canvas) {
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.getContext('2d').drawImage(canvas, 0, 0);
    return copy;
  }
  function shown(canvas, screen) {
    record.shown += 1;
    record.screen = screen;
    if (!record.firstFrame) record.firstFrame = copyOf(canvas);
    if (record.keepAll) record.kept.push(copyOf(canvas));
  }
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    shown(this.canvas, '2d');
  };

  // The WebGL screen's rows come from the module's memory: while record.check counts down, each
  // frame it draws is read back and compared with the whole frame there, in the game's byte order.
  if (window.WebGL2RenderingContext) {
    const gl = WebGL2RenderingContext.prototype;
    const upload = gl.texSubImage2D;
    let frame = null;
    gl.texSubImage2D = function (...args) {
      const [, , , y, width, height, , , memory, offset] = args;
      if (ArrayBuffer.isView(memory)) {
        frame = { memory, start: offset - y * width * 4, width };
        if (height < this.canvas.height) record.partial += 1;
      }
      return upload.apply(this, args);
    };
    const draw = gl.drawArrays;
    gl.drawArrays = function (...args) {
      draw.apply(this, args);
      shown(this.canvas, 'webgl');
      if (record.check <= 0 || !frame) return;
      record.check -= 1;
      const { width, height } = this.canvas;
      const seen = copyOf(this.canvas).getContext('2d').getImageData(0, 0, width, height).data;
      const drawn = frame.memory.subarray(frame.start, frame.start + width * height * 4);
      let wrong = 0;
      for (let i = 0; i < seen.length; i += 4)
        if (seen[i] !== drawn[i + 2] || seen[i + 1] !== drawn[i + 1] || seen[i + 2] !== drawn[i] || seen[i + 3] !== 255)
          wrong += 1;
      if (wrong) record.wrong.push(`shown frame ${record.shown}: ${wrong} pixels differ from the game's`);
      record.checked += 1;
    };
  }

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
