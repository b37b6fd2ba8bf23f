// The web build's figures, taken in headless Chromium on this machine (not a test: nothing here
// passes or fails): how long the page takes from the request to its first title frame, how long
// the busiest battle frames take to draw and show in the page (on the 2D canvas the page takes
// here, and on SwiftShader's WebGL as if it were a graphics card's; frames back to back and at the
// page's animation frames), against bench_render's native figures of the same run, with the
// processor time of the browser's processes, and how much the page downloads, compressed.
// Usage: node measure.js PAGE_FOLDER BENCH_PAGE_FOLDER NATIVE_BENCH_RENDER
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [pageFolder, benchFolder, nativeBench] = process.argv.slice(2);
const loads = 7;

async function serve(folder) {
  const server = spawn(process.execPath, [path.join(__dirname, 'serve.js'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once('line', resolve));
  return { server, address: address.trim() };
}

async function withBrowser(body) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vantorel-measure-'));
  const args = ['--headless', '--disable-gpu',
    // SwiftShader's WebGL, which Chromium falls back to without a graphics card, warning that it
    // will do so only when asked like this: the page's WebGL screen is tested and measured on it.
    '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
    userDataDir: path.join(scratch, 'profile'), defaultViewport: { width: 1280, height: 720 } });
  try {
    return await body(browser);
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// The processor time, in ms, the browser's processes have taken so far (its graphics process too,
// where a WebGL screen's uploads and drawing go on).
function browserCpuMs(browser) {
  const parents = new Map();
  const times = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch (error) {
      continue;  // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(name), Number(fields[1]));
    times.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  const ours = new Set([browser.process().pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) if (ours.has(parent) && !ours.has(pid)) { ours.add(pid); grown = true; }
  }
  const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
  let ticks = 0;
  for (const pid of ours) ticks += times.get(pid) || 0;
  return ticks * 1000 / ticksPerSecond;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function loadTimes() {
  const { server, address } = await serve(pageFolder);
  const times = [];
  try {
    for (let i = 0; i < loads; ++i) {
      // A fresh browser each time: nothing of the page is in its cache.
      times.push(await withBrowser(async (browser) => {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(() => {
          // The first frame the page shows, through either screen.
          for (const [prototype, name] of [[CanvasRenderingContext2D.prototype, 'putImageData'],
            [WebGL2RenderingContext.prototype, 'drawArrays']]) {
            const show = prototype[name];
            prototype[name] = function (...args) {
              const result = show.apply(this, args);
              if (window.__firstFrameMs === undefined) window.__firstFrameMs = performance.now();
              return result;
            };
          }
        });
        await page.goto(address);
        await page.waitForFunction('window.__firstFrameMs !== undefined', { timeout: 60000 });
        return page.evaluate('window.__firstFrameMs');  // from the request of the page
      }));
    }
  } finally {
    server.kill();
  }
  return times;
}

// The page takes SwiftShader's WebGL (headless Chromium's) as a graphics card's, to measure its
// WebGL screen here too.
const onCard = fs.readFileSync(path.join(__dirname, 'webgl-on-card.js'), 'utf8');

async function benchFrames(beforeLoad, paced) {
  const { server, address } = await serve(benchFolder);
  try {
    return await withBrowser(async (browser) => {
      const page = await browser.newPage();
      if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
      const lines = [];
      page.on('console', (message) => { if (message.text().startsWith('bench ')) lines.push(message.text()); });
      const cpuBefore = browserCpuMs(browser);
      await page.goto(address + (paced ? '?paced' : ''));
      await page.waitForFunction(`!document.getElementById('notice').hidden`, { timeout: 300000 });
      const cpu = browserCpuMs(browser) - cpuBefore;
      const scenes = lines.map((line) => {
        const [, scene, size, , median, , min, , drawn, , mean, , frames] = line.split(' ');
        return { scene, size, median: Number(median), min: Number(min), drawn: Number(drawn), mean: Number(mean),
          frames: Number(frames) };
      });
      return { scenes, cpuPerFrame: cpu / scenes.reduce((sum, scene) => sum + scene.frames, 0) };
    });
  } finally {
    server.kill();
  }
}

function nativeFrames() {
  const out = execFileSync(nativeBench, ['--benchmark_filter=^BattleFrame/.*/1280x720/', '--benchmark_format=json',
    '--benchmark_repetitions=3'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const figures = {};
  for (const b of JSON.parse(out).benchmarks)
    if (b.aggregate_name === 'median') figures[b.run_name.split('/')[1]] = b.real_time;
  return figures;
}

function downloads() {
  const files = ['index.html', 'page.js', 'screen.js', 'vantorel.js', 'vantorel.wasm', 'vantorel.data'];
  return files.map((name) => {
    const bytes = fs.readFileSync(path.join(pageFolder, name));
    return { name, bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(bytes).length };
  });
}

(async () => {
  const times = await loadTimes();
  console.log(`load to the first title frame, ${loads} fresh loads: median ${median(times).toFixed(0)} ms ` +
    `(${times.map((t) => t.toFixed(0)).join(', ')})`);
  // Each screen with its frames one after the other, as bench_render's, and paced by the page's
  // animation frames, as the game's are.
  for (const [screen, beforeLoad, paced] of [['2D canvas', null, false], ['2D canvas', null, true],
    ['WebGL on SwiftShader', onCard, false], ['WebGL on SwiftShader', onCard, true]]) {
    const { scenes, cpuPerFrame } = await benchFrames(beforeLoad, paced);
    const native = nativeFrames();
    const how = `${screen}, ${paced ? 'paced' : 'back to back'}`;
    console.log(`${how}: the browser's processes took ${cpuPerFrame.toFixed(2)} ms of processor time a frame ` +
      '(its start and the warm-up frames included)');
    for (const { scene, size, median: ms, min, drawn, mean } of scenes)
      console.log(`battle frame ${scene} ${size} (${how}): page median ${ms.toFixed(2)} ms (mean ${mean.toFixed(3)}, ` +
        `fastest ${min.toFixed(2)}, drawing alone ${drawn.toFixed(2)}), ` +
        `native ${native[scene].toFixed(2)} ms, ratio ${(ms / native[scene]).toFixed(2)}`);
  }
  let gzip = 0, brotli = 0, raw = 0;
  for (const file of downloads()) {
    console.log(`download ${file.name}: ${file.bytes} bytes, gzip -9 ${file.gzip}, brotli ${file.brotli}`);
    raw += file.bytes;
    gzip += file.gzip;
    brotli += file.brotli;
  }
  console.log(`download in all: ${raw} bytes, gzip -9 ${gzip}, brotli ${brotli}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
