// Serves a built site on 127.0.0.1 as a static web server would: compressed with gzip when the
// browser accepts it, with an ETag so that a file the browser holds is answered "not modified"
// (the service worker's first caching then costs no second download). node's own modules only.
//   node scripts/web-serve.mjs SITE_FOLDER PORT
// With ILVO_SERVE_LOG=1 every answer is written to stdout as "<status> <bytes sent> <path>".
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";
import { gzipSync } from "node:zlib";

const [site, portText] = process.argv.slice(2);
if (!site || !portText) {
  console.error("usage: node scripts/web-serve.mjs SITE_FOLDER PORT");
  process.exit(2);
}
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
  ".json": "application/json",
};
const root = normalize(site);
const compressed = new Map(); // path -> {mtime, body}
const log = process.env.ILVO_SERVE_LOG ? (status, bytes, path) => console.log(`${status} ${bytes} ${path}`) : () => {};

const server = createServer(async (request, response) => {
  try {
    let path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    // Only files inside the site folder are served.
    if (file !== root && !file.startsWith(root.endsWith(sep) ? root : root + sep)) throw Object.assign(new Error(), { code: "ENOENT" });
    const info = await stat(file);
    if (!info.isFile()) throw Object.assign(new Error(), { code: "ENOENT" });
    const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
    const headers = { "Content-Type": types[extname(file)] || "application/octet-stream", "Cache-Control": "no-cache",
                      ETag: etag };
    if (request.headers["if-none-match"] === etag) {
      response.writeHead(304, headers);
      response.end();
      log(304, 0, path);
      return;
    }
    let body;
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      let entry = compressed.get(file);
      if (!entry || entry.mtime !== info.mtimeMs) {
        entry = { mtime: info.mtimeMs, body: gzipSync(await readFile(file), { level: 9 }) };
        compressed.set(file, entry);
      }
      body = entry.body;
      headers["Content-Encoding"] = "gzip";
    } else {
      body = await readFile(file);
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
    log(200, request.method === "HEAD" ? 0 : body.length, path);
  } catch (error) {
    const missing = error.code === "ENOENT" || error instanceof URIError;
    response.writeHead(missing ? 404 : 500, { "Content-Type": "text/plain" });
    response.end(missing ? "not found\n" : "server error\n");
  }
});
server.listen(Number(portText), "127.0.0.1", () => {
  console.log(`web: serving ${root} on http://127.0.0.1:${server.address().port}/`);
});
