// The page around the game: loads the game's module once, shows its frames on the canvas at the
// screen's own pixels, turns the keys, the focus and the tab's size into the game's events, plays
// its sounds, and says when the game has ended (or could not start) with a way to start again.
'use strict';

(function () {
  const canvas = document.getElementById('game');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const again = document.getElementById('again');
  const drawing = canvas.getContext('2d', { alpha: false });

  // The keys the game plays with: the page keeps them from scrolling it or doing anything else.
  const gameKeys = new Set(['Digit1', 'Digit2', 'Digit3', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
    'Enter', 'NumpadEnter', 'Escape']);
  const kind = { key: 1, activation: 2, viewport: 3, lostCanvas: 4 };

  let events = [];
  let running = false;
  let lastError = '';

  // The game's clock stands still while the tab is hidden: a hidden tab gets no animation frames,
  // so the game sleeps, and it goes on where it was when the player comes back.
  let hiddenSince = document.hidden ? performance.now() : null;
  let hiddenTotal = 0;
  function nowMs() {
    const now = performance.now();
    return now - hiddenTotal - (hiddenSince === null ? 0 : now - hiddenSince);
  }

  function pixelRatio() { return window.devicePixelRatio || 1; }
  function viewport() {
    const ratio = pixelRatio();
    return { width: Math.floor(window.innerWidth * ratio), height: Math.floor(window.innerHeight * ratio) };
  }

  // The canvas has the frame's own pixels, one to a device pixel, centred on a whole device pixel.
  function placeCanvas() {
    const ratio = pixelRatio();
    const area = viewport();
    canvas.style.width = canvas.width / ratio + 'px';
    canvas.style.height = canvas.height / ratio + 'px';
    canvas.style.left = Math.max(0, Math.floor((area.width - canvas.width) / 2)) / ratio + 'px';
    canvas.style.top = Math.max(0, Math.floor((area.height - canvas.height) / 2)) / ratio + 'px';
  }

  let image = null;
  function showRows(heap, rgba, width, height, first, end) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      placeCanvas();
    }
    if (!image || image.data.buffer !== heap.buffer || image.data.byteOffset !== rgba || image.width !== width ||
        image.height !== height)
      image = new ImageData(new Uint8ClampedArray(heap.buffer, rgba, width * height * 4), width, height);
    drawing.putImageData(image, 0, 0, 0, first, width, end - first);
  }

  let lastViewport = null;
  function noteViewport() {
    const area = viewport();
    if (lastViewport && lastViewport.width === area.width && lastViewport.height === area.height) return;
    lastViewport = area;
    events.push({ kind: kind.viewport, a: area.width, b: area.height });
    if (canvas.width) placeCanvas();
  }

  let lastActive = null;
  function noteActivation() {
    const active = document.hasFocus() && !document.hidden;
    if (active === lastActive) return;
    lastActive = active;
    events.push({ kind: kind.activation, a: active ? 1 : 0 });
  }

  // Sound: one audio context for the page. Browsers let it sound only after a gesture: the first
  // key unlocks it; what the game plays before is not heard.
  const sound = {
    context: null,
    unlocked: false,
    voices: new Map(),  // voice -> { end, parts: [{ start, frames, rate }], skipped, nodes }
    open() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      if (!this.context) {
        try {
          this.context = new Context({ latencyHint: 'interactive' });
        } catch (e) {
          return false;
        }
      }
      return true;
    },
    unlock() {
      if (this.unlocked || !this.context) return;
      this.unlocked = true;
      if (this.context.state !== 'running') this.context.resume().catch(() => {});
    },
    // The context to play in: running, or unlocked and starting (what is started now sounds as it
    // starts); null before the first key.
    playable() {
      const context = this.context;
      if (!context || !this.unlocked || context.state === 'closed') return null;
      return context;
    },
    voice(id) {
      let voice = this.voices.get(id);
      if (!voice) {
        voice = { end: 0, parts: [], skipped: 0, nodes: new Set() };
        this.voices.set(id, voice);
      }
      return voice;
    },
    play(id, buffer) {
      const context = this.context;
      const voice = this.voice(id);
      const node = context.createBufferSource();
      node.buffer = buffer;
      node.connect(context.destination);
      const start = Math.max(context.currentTime, voice.end);
      node.start(start);
      voice.end = start + buffer.duration;
      voice.parts.push({ start, frames: buffer.length, rate: buffer.sampleRate });
      voice.nodes.add(node);
      node.onended = () => {
        voice.nodes.delete(node);
        node.disconnect();
      };
    },
    skipped(id, frames) { this.voice(id).skipped += frames; },
    stop(id) {
      const voice = this.voices.get(id);
      if (!voice) return;
      for (const node of voice.nodes) {
        try { node.stop(); } catch (e) { /* not started yet */ }
        node.disconnect();
      }
      this.voices.delete(id);
    },
    framesPlayed(id, rate) {
      const voice = this.voices.get(id);
      if (!voice) return 0;
      const now = this.context ? this.context.currentTime : 0;
      let played = voice.skipped;
      for (const part of voice.parts)
        played += Math.min(part.frames, Math.max(0, (now - part.start) * part.rate)) * rate / part.rate;
      return played;
    },
    stopAll() {
      for (const id of Array.from(this.voices.keys())) this.stop(id);
    },
  };

  function nextFrame(wakeUp) { window.requestAnimationFrame(() => wakeUp()); }

  function showNotice(text, button) {
    noticeText.textContent = text;
    again.textContent = button;
    notice.hidden = false;
  }

  function ended(status) {
    running = false;
    sound.stopAll();
    if (status === 0) showNotice('The game has ended.', 'Play again');
    else showNotice(lastError || 'vantorel: the game could not be set up', 'Try again');
  }

  const page = {
    nowMs, pixelRatio, viewport, showRows, nextFrame, ended, sound,
    nextEvent() { return events.shift(); },
  };

  window.addEventListener('keydown', (event) => {
    if (gameKeys.has(event.code)) event.preventDefault();
    if (event.isTrusted) sound.unlock();
    if (!running) {
      if ((event.code === 'Enter' || event.code === 'NumpadEnter') && !event.repeat && !notice.hidden) start();
      return;
    }
    events.push({ kind: kind.key, code: event.code,
      a: 1 | (event.repeat ? 2 : 0) | (event.altKey ? 4 : 0) | (event.ctrlKey ? 8 : 0) });
  });
  window.addEventListener('keyup', (event) => {
    if (gameKeys.has(event.code)) event.preventDefault();
    if (!running) return;
    events.push({ kind: kind.key, code: event.code, a: (event.altKey ? 4 : 0) | (event.ctrlKey ? 8 : 0) });
  });
  window.addEventListener('focus', noteActivation);
  window.addEventListener('blur', noteActivation);
  document.addEventListener('visibilitychange', () => {
    const now = performance.now();
    if (document.hidden && hiddenSince === null) hiddenSince = now;
    if (!document.hidden && hiddenSince !== null) {
      hiddenTotal += now - hiddenSince;
      hiddenSince = null;
    }
    noteActivation();
  });
  window.addEventListener('resize', noteViewport);
  canvas.addEventListener('contextlost', () => events.push({ kind: kind.lostCanvas }));
  again.addEventListener('click', () => { if (!running) start(); });

  // The module and its data are fetched once: starting again makes a new game from them.
  const wasm = WebAssembly.compileStreaming(fetch('vantorel.wasm'));
  const data = fetch('vantorel.data').then((response) => {
    if (!response.ok) throw new Error('vantorel.data: ' + response.status);
    return response.arrayBuffer();
  });

  async function start() {
    notice.hidden = true;
    events = [];
    lastViewport = null;
    lastActive = null;
    lastError = '';
    running = true;
    noteViewport();
    noteActivation();
    let compiled;
    let packed;
    try {
      [compiled, packed] = await Promise.all([wasm, data]);
    } catch (error) {
      running = false;
      showNotice('vantorel: the game could not be loaded: ' + error.message, 'Try again');
      return;
    }
    createVantorel({
      page,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
      getPreloadedPackage() { return packed; },
      print(line) { console.log(line); },
      printErr(line) {
        lastError = line;
        console.warn(line);
      },
      onAbort(reason) {
        running = false;
        showNotice('vantorel: the game stopped: ' + reason, 'Play again');
      },
    });
  }

  start();
})();
