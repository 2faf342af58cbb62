// Serves a built browser program's folder (index.html, the .js, the .wasm, qtloader.js) on
// 127.0.0.1 and prints its address. Any web server does the same: these are plain static files
// that need only the right MIME types (.wasm as application/wasm).
// Usage: node web/serve.mjs FOLDER [PORT] (PORT 0 or none: any free port).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

export function serve(folder, port = 0) {
  const root = normalize(folder);
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, "http://127.0.0.1");
      const wanted = decodeURIComponent(url.pathname);
      const path = normalize(join(root, wanted.endsWith("/") ? wanted + "index.html" : wanted));
      // Nothing outside the folder, whatever the request says.
      if (path !== root && !path.startsWith(root + sep)) {
        response.writeHead(403).end();
        return;
      }
      const info = await stat(path);
      const modified = info.mtime.toUTCString();
      // A reload asks again and gets "not modified": the browser keeps its compiled copy.
      if (request.headers["if-modified-since"] === modified) {
        response.writeHead(304).end();
        return;
      }
      const body = await readFile(path);
      response.writeHead(200, {
        "Content-Type": types[extname(path)] ?? "application/octet-stream",
        "Content-Length": body.length,
        "Last-Modified": modified,
        "Cache-Control": "no-cache",
      });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node web/serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const server = await serve(folder, Number(port ?? 0));
  console.log(`Quillsum is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C ends it)`);
}
