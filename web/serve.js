// Serves the browser build's folder on 127.0.0.1 (no other address), for a person or for the browser test.
//
//   node web/serve.js [FOLDER] [PORT]     FOLDER defaults to build-web, PORT to 8080 (0: any free one)
//
// Only files inside FOLDER are served; everything else is 404.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

function serve(folder, port, onListening) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel === '/') rel = '/fidgetbox.html';
    const file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(404).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(body);
    });
  });
  server.listen(port, '127.0.0.1', () => onListening(server, server.address().port));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(folder, 'fidgetbox.html'))) {
    console.error(`serve.js: no fidgetbox.html in ${folder}; build the browser version first`);
    process.exit(1);
  }
  serve(folder, port, (server, p) => console.log(`Fidget Box is served at http://127.0.0.1:${p}/fidgetbox.html (Ctrl+C stops)`));
}
