// The built page played in the system's Chromium, headless, driven through its DevTools protocol,
// against the page served on a free local port. One case a run:
//   node browser-tests.js CASE
// with VANTOREL_WEB_PAGE (the built page's folder), VANTOREL_SOUNDS (the five WAV files) and, for
// the title's frame, VANTOREL_REPLAY (the replay tool). Reads of the page go through the protocol's
// own evaluation, which, unlike the driver's, is no user gesture.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const puppeteer = require('puppeteer-core');
const { readPng } = require('./png');

const pageFolder = process.env.VANTOREL_WEB_PAGE;
const soundsFolder = process.env.VANTOREL_SOUNDS;
const waitLimitMs = 60000;  // generous: a loaded machine is slow, never wrong

function fail(message) {
  throw new Error(message);
}

// The page's files served as a player would serve them.
async function startServer() {
  const server = spawn(process.execPath, [path.join(__dirname, '../../tools/web/serve.js'), pageFolder, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((resolve, reject) => {
    readline.createInterface({ input: server.stdout }).once('line', resolve);
    server.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return { server, address: line.trim() };
}

async function launch(scratch) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=document-user-activation-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(scratch, 'profile'),
    args, defaultViewport: null, protocolTimeout: 120000 });
}

// A fresh browser with the page open; body gets what it needs to drive and read it.
async function withPage(options, body) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vantorel-web-'));
  const { server, address } = await startServer();
  const browser = await launch(scratch);
  try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    const viewport = options.viewport || { width: 1280, height: 720, deviceScaleFactor: 1 };
    await page.setViewport(viewport);
    const problems = [];
    page.on('console', (message) => { if (message.type() === 'error') problems.push('console: ' + message.text()); });
    page.on('pageerror', (error) => problems.push('page error: ' + error.message));
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.evaluateOnNewDocument(fs.readFileSync(path.join(__dirname, 'recorder.js'), 'utf8'));
    if (options.beforeLoad) await page.evaluateOnNewDocument(options.beforeLoad);
    await page.goto(address, { waitUntil: 'load' });
    const read = async (expression) => {
      const answer = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (answer.exceptionDetails) fail(`${expression}: ${answer.exceptionDetails.text}`);
      return answer.result.value;
    };
    const waitFor = async (expression, what) => {
      const until = Date.now() + waitLimitMs;
      for (;;) {
        const value = await read(expression);
        if (value) return value;
        if (Date.now() > until) fail(`waited in vain for ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    };
    // Waits until the game has run `count` more passes of its loop.
    const frames = async (count) => {
      const now = await read('__vantorelRecord.frames');
      await waitFor(`__vantorelRecord.frames >= ${now + count}`, `${count} frames`);
    };
    await body({ browser, page, cdp, read, waitFor, frames, problems, requests, scratch, address });
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// A WAV file's length in frames and its rate.
function wavShape(name) {
  const bytes = fs.readFileSync(path.join(soundsFolder, name));
  let rate = 0, blockAlign = 0, frames = 0;
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      rate = bytes.readUInt32LE(at + 12);
      blockAlign = bytes.readUInt16LE(at + 20);
    } else if (id === 'data') {
      frames = Math.floor(size / blockAlign);
    }
    at += 8 + size + (size & 1);
  }
  return { frames, rate };
}

const firstFrameBytes = `(() => {
  const frame = __vantorelRecord.firstFrame;
  const data = frame.getContext('2d').getImageData(0, 0, frame.width, frame.height).data;
  let text = '';
  for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return { width: frame.width, height: frame.height, pixels: btoa(text) };
})()`;

const noticeShown = `!document.getElementById('notice').hidden && document.getElementById('notice-text').textContent`;

const cases = {
  // The title's first frame is the replay's frame of the same moment at the same size.
  async title_frame() {
    await withPage({}, async ({ read, waitFor, scratch }) => {
      await waitFor('__vantorelRecord.firstFrame !== null', 'the first frame');
      const shown = await read(firstFrameBytes);
      const script = path.join(scratch, 'title.txt');
      const snapshot = path.join(scratch, 'title.png');
      fs.writeFileSync(script, `0 snap ${snapshot}\n`);
      execFileSync(process.env.VANTOREL_REPLAY, ['--until', '0', script], { stdio: ['ignore', 'ignore', 'inherit'] });
      const expected = readPng(fs.readFileSync(snapshot));
      if (shown.width !== expected.width || shown.height !== expected.height)
        fail(`the page's first frame is ${shown.width} x ${shown.height}, the replay's ${expected.width} x ${expected.height}`);
      const pixels = Buffer.from(shown.pixels, 'base64');
      let differing = 0;
      let largest = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        let d = 0;
        for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(pixels[i + c] - expected.pixels[i + c]));
        if (d) ++differing;
        largest = Math.max(largest, d);
      }
      console.log(`title frame: ${differing} of ${pixels.length / 4} pixels differ, by ${largest} at most`);
      // The title is three lines of glyph images, which Cairo and FreeType make: compiled for
      // WebAssembly by another compiler, they round a few dozen antialiased edge pixels one level
      // apart from the desktop's build (the band rasteriser's oracle allows 28). Nothing else may
      // differ.
      if (largest > 1 || differing > 200) fail('the page drew the title otherwise than the replay');
    });
  },

  // A whole scripted game: the first key starts the sound, a game, a shot, the menu and QUIT; the
  // page says the game has ended and starts it again; nothing fails and nothing is fetched.
  async scripted_game() {
    const fire = wavShape('fire.wav');
    const warning = wavShape('warning.wav');
    await withPage({}, async ({ page, read, waitFor, frames, problems, requests }) => {
      await waitFor('__vantorelRecord.firstFrame !== null', 'the first frame');
      const loaded = requests.length;
      await frames(10);
      // Before any key: the page's sound is not started and nothing has been played.
      if (await read('__vantorelRecord.contexts.length') !== 1) fail('the page made no audio context');
      if (await read('__vantorelRecord.contexts[0].state') !== 'suspended') fail('the sound started before a key');
      if (await read('__vantorelRecord.played.length') !== 0) fail('sounds were started before a key');

      const played = (shape) => `__vantorelRecord.played.filter((p) => p.frames === ${shape.frames} && p.rate === ${shape.rate}).length`;
      await page.keyboard.press('Enter');  // the first key: a game, announced with six warnings
      await waitFor(`${played(warning)} >= 6`, 'six warnings');
      await waitFor(`__vantorelRecord.contexts[0].state === 'running'`, 'the sound to run');
      await frames(30);
      if (await read(played(warning)) !== 6) fail('not six warnings');
      await page.keyboard.press('Digit1');
      await waitFor(`${played(fire)} === 1`, 'the fire sound');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Escape');  // the menu
      await frames(5);
      // The menu paces its moves: a second one only a while after the first.
      for (let i = 0; i < 2; ++i) {
        await page.keyboard.press('ArrowDown');
        await frames(30);
      }
      await page.keyboard.press('Enter');  // QUIT
      const said = await waitFor(noticeShown, 'the end of the game');
      if (said !== 'The game has ended.') fail(`the page said "${said}"`);
      // Sounds started in the moment the first key wakes the context up sound as it starts.
      const silent = await read(`__vantorelRecord.played.filter((p) => p.state === 'closed').length`);
      if (silent) fail(`${silent} sounds were started in a closed context`);
      const kept = await read('__vantorelRecord.keys.filter((k) => !k.kept).map((k) => k.code)');
      if (kept.length) fail(`the page let these keys act on it: ${kept}`);
      if (await read('window.scrollY') !== 0) fail('the page scrolled');

      // Starting again: a new game from what was loaded, whose title's Esc ends it once more.
      const before = await read('__vantorelRecord.frames');
      await page.keyboard.press('Enter');
      await waitFor(`__vantorelRecord.frames > ${before} + 5`, 'the new game');
      if (await read(noticeShown)) fail('the notice stayed');
      await page.keyboard.press('Escape');
      await waitFor(noticeShown, 'the second end');
      if (problems.length) fail(problems.join('\n'));
      const later = requests.slice(loaded);
      if (later.length) fail(`the page fetched after loading: ${later.join(' ')}`);
    });
  },

  // The frame fills the tab at 16:9 and at its device pixels, whatever the size and pixel ratio.
  async viewport() {
    await withPage({}, async ({ page, read, waitFor }) => {
      for (const [width, height, ratio] of [[1280, 720, 1], [1000, 700, 1], [1600, 600, 1.5], [700, 900, 2], [1280, 720, 1]]) {
        await page.setViewport({ width, height, deviceScaleFactor: ratio });
        const deviceWidth = Math.floor(width * ratio);
        const deviceHeight = Math.floor(height * ratio);
        const fitted = Math.min(deviceWidth, Math.floor(deviceHeight * 16 / 9));
        const expected = [fitted, Math.floor(fitted * 9 / 16)];
        const shape = `[document.getElementById('game').width, document.getElementById('game').height]`;
        await waitFor(`JSON.stringify(${shape}) === '${JSON.stringify(expected)}'`,
          `a ${expected.join(' x ')} frame in a ${width} x ${height} tab at ${ratio}`);
        const box = await read(`(() => { const r = document.getElementById('game').getBoundingClientRect();
          return [r.width * devicePixelRatio, r.height * devicePixelRatio, r.left * devicePixelRatio, r.top * devicePixelRatio]; })()`);
        // Layout places boxes to 1/64 of a CSS pixel: at a ratio of 1.5 a 1600-pixel frame is 1066.66
        // CSS pixels wide, laid out as 1599.98 device pixels, which the browser paints on 1600.
        const layout = ratio / 64;
        if (Math.abs(box[0] - expected[0]) > layout || Math.abs(box[1] - expected[1]) > layout)
          fail(`the ${expected.join(' x ')} frame covers ${box[0]} x ${box[1]} device pixels`);
        if (Math.abs(box[2] - Math.round(box[2])) > layout || Math.abs(box[3] - Math.round(box[3])) > layout)
          fail(`the frame starts between device pixels, at ${box[2]}, ${box[3]}`);
      }
    });
  },

  // A second tab plays a game of its own; the tab behind stands still, running no pass at all,
  // and goes on when it is shown again; ending one leaves the other playing.
  async second_tab() {
    await withPage({}, async ({ browser, page, read, waitFor, frames, address, problems }) => {
      await waitFor('__vantorelRecord.firstFrame !== null', 'the first tab\'s first frame');
      const second = await browser.newPage();
      await second.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
      await second.evaluateOnNewDocument(fs.readFileSync(path.join(__dirname, 'recorder.js'), 'utf8'));
      await second.goto(address, { waitUntil: 'load' });
      await second.bringToFront();
      await second.waitForFunction('__vantorelRecord.frames > 10', { timeout: waitLimitMs });
      await waitFor(`document.visibilityState === 'hidden'`, 'the first tab to be hidden');
      const asleep = await read('__vantorelRecord.frames');
      await second.waitForFunction('__vantorelRecord.frames > 60', { timeout: waitLimitMs });
      if (await read('__vantorelRecord.frames') > asleep + 1) fail('the hidden tab ran passes of its loop');
      await page.bringToFront();
      await frames(10);
      await page.keyboard.press('Escape');
      const said = await waitFor(noticeShown, 'the first tab\'s end');
      if (said !== 'The game has ended.') fail(`the first tab said "${said}"`);
      await second.bringToFront();
      await second.waitForFunction('__vantorelRecord.frames > 100', { timeout: waitLimitMs });
      if (await second.evaluate(() => !document.getElementById('notice').hidden)) fail('the second tab ended too');
      if (problems.length) fail(problems.join('\n'));
    });
  },

  // A start that fails with one line on the desktop shows that line.
  async startup_failure() {
    await withPage({ beforeLoad: 'delete window.AudioContext; delete window.webkitAudioContext;' }, async ({ waitFor, read, problems }) => {
      const said = await waitFor(noticeShown, 'the failure');
      if (said !== 'no audio output device') fail(`the page said "${said}"`);
      if (await read('__vantorelRecord.shown') !== 0) fail('a frame was drawn');
      if (problems.length) fail(problems.join('\n'));
    });
  },
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: browser-tests.js ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
cases[name]().then(() => console.log(`${name}: passed`), (error) => {
  console.error(`${name}: ${error.message}`);
  process.exit(1);
});
