// The web build's figures, taken in headless Chromium on this machine (not a test: nothing here
// passes or fails): how long the page takes from the request to its first title frame, how long
// the busiest battle frames take to draw and show in the page, against bench_render's native
// figures of the same run, and how much the page downloads, compressed.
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
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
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
          const put = CanvasRenderingContext2D.prototype.putImageData;
          CanvasRenderingContext2D.prototype.putImageData = function (...args) {
            if (window.__firstFrameMs === undefined) window.__firstFrameMs = performance.now();
            return put.apply(this, args);
          };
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

async function benchFrames() {
  const { server, address } = await serve(benchFolder);
  try {
    return await withBrowser(async (browser) => {
      const page = await browser.newPage();
      const lines = [];
      page.on('console', (message) => { if (message.text().startsWith('bench ')) lines.push(message.text()); });
      await page.goto(address);
      await page.waitForFunction(`!document.getElementById('notice').hidden`, { timeout: 300000 });
      return lines.map((line) => {
        const [, scene, size, , median, , min, , drawn] = line.split(' ');
        return { scene, size, median: Number(median), min: Number(min), drawn: Number(drawn) };
      });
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
  const files = ['index.html', 'page.js', 'vantorel.js', 'vantorel.wasm', 'vantorel.data'];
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
  const page = await benchFrames();
  const native = nativeFrames();
  for (const { scene, size, median: ms, min, drawn } of page)
    console.log(`battle frame ${scene} ${size}: page ${ms.toFixed(2)} ms (fastest ${min.toFixed(2)}, ` +
      `of which drawing ${drawn.toFixed(2)}), ` +
      `native ${native[scene].toFixed(2)} ms, ratio ${(ms / native[scene]).toFixed(2)}`);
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
