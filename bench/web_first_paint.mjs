// The browser build's start: the time from opening the page to the first painted main window,
// in a fresh browser and on a reload, against a bare Qt window built and served the same way;
// and what a browser downloads, as files and gzipped. Run by scripts/bench-web after a web build.
// Usage: node bench/web_first_paint.mjs BUILD_FOLDER [RUNS]
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { serve } from "../web/serve.mjs";
import { launch, removeFolder, temporaryFolder, waitFor } from "../tests/web/browser.mjs";

const [build, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const programs = [
  { name: "Quillsum", folder: join(build, "app") },
  { name: "bare Qt window", folder: join(build, "web", "bare") },
];

// Milliseconds from the start of the page's navigation to the program's first-paint mark.
async function firstPaint(page) {
  return waitFor(
    () => page.evaluate(() => performance.getEntriesByName("quillsum-first-paint")[0]?.startTime),
    (t) => t !== undefined,
    "the first paint",
  );
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function measure(folder) {
  const server = await serve(folder);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const fresh = [];
  const reloaded = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const profile = await temporaryFolder("bench");
      const browser = await launch({ profile });
      try {
        const page = (await browser.pages())[0];
        await page.goto(address, { waitUntil: "load" });
        fresh.push(await firstPaint(page));
        await page.reload({ waitUntil: "load" });
        reloaded.push(await firstPaint(page));
      } finally {
        await browser.close();
        await removeFolder(profile);
      }
    }
  } finally {
    server.close();
  }
  return { fresh: median(fresh), reloaded: median(reloaded) };
}

async function downloadSize(folder) {
  let bytes = 0;
  let gzipped = 0;
  for (const name of await readdir(folder)) {
    if (/\.(html|js|wasm)$/.test(name)) {
      const body = await readFile(join(folder, name));
      bytes += body.length;
      gzipped += gzipSync(body, { level: 9 }).length;
    }
  }
  return { bytes, gzipped };
}

const results = [];
for (const program of programs) {
  const time = await measure(program.folder);
  const size = await downloadSize(program.folder);
  results.push({ ...program, ...time, ...size });
}
const mb = (n) => (n / 1e6).toFixed(1);
console.log(`Median of ${runs} runs, headless Chromium (SwiftShader), served from 127.0.0.1:`);
console.log("| program | first window, fresh browser | after a reload | download | gzipped |");
console.log("| --- | --- | --- | --- | --- |");
for (const r of results) {
  console.log(
    `| ${r.name} | ${r.fresh.toFixed(0)} ms | ${r.reloaded.toFixed(0)} ms | ${mb(r.bytes)} MB | ${mb(r.gzipped)} MB |`,
  );
}
const [program, bare] = results;
console.log(
  `Quillsum / bare window: ${(program.fresh / bare.fresh).toFixed(2)}x fresh, ` +
    `${(program.reloaded / bare.reloaded).toFixed(2)}x reloaded`,
);
