// Pages the shell benchmarks load, made to a size: a long page of sections with links, coloured
// words and boxes, and a page shaped like a book's single-page print version. No dependencies, so
// tests load it too.
'use strict';

function bigPage(bytes) {
  const words = ['澄屿', 'browser', 'canvas', 'layout', '内核', 'paint', 'scroll', 'speed', '网页', 'text'];
  const parts = ['<!DOCTYPE html><html><head><meta charset="utf-8"><title>Big</title></head><body>'];
  let size = parts[0].length;
  for (let i = 0; size < bytes; i++) {
    let p = `<h2>Section ${i}</h2><p>`;
    for (let k = 0; k < 60; k++) p += words[(i * 7 + k) % words.length] + ' ';
    p += `<a href="#s${i}">link ${i}</a> <b>bold</b> <span style="color:#dc2626">red</span></p>`;
    if (i % 10 === 0) p += `<div style="background:#eef2ff;border:1px solid #c7d2fe;border-radius:8px;padding:8px">box ${i}</div>`;
    parts.push(p);
    size += Buffer.byteLength(p);
  }
  parts.push('</body></html>');
  return parts.join('');
}

// Chapters of prose with inline code, code listings, a link every few paragraphs and an image
// now and then, like a programming book printed on one page.
function printPage(bytes, links, images) {
  const words = ('the compiler verifies that every borrowed reference remains valid throughout execution; therefore ownership ' +
    'transferred into another function cannot afterwards be accessed by the original caller unless explicitly returned').split(' ');
  const parts = ['<!DOCTYPE html><html><head><meta charset="utf-8"><title>The Book</title><style>',
    'body{font-family:serif;margin:0 16px}pre{background:#f6f8fa}code{font-family:monospace;color:#6e2b00}',
    'h2{border-bottom:1px solid #ddd}.kw{color:#a626a4}.str{color:#50a14f}</style></head><body>'];
  let size = parts.join('').length;
  let para = 0, linked = 0, pictured = 0;
  while (size < bytes) {
    let p = '';
    if (para % 40 === 0) p += `<h2 id="ch${para}">Chapter ${para / 40 + 1}: Ownership and borrowing</h2>`;
    p += `<p class="chapter-paragraph" id="para-${para}">`;
    for (let k = 0; k < 60; k++) p += words[(para * 13 + k) % words.length] + (k % 19 === 5 ? ' <code class="hljs">let x = 5;</code> ' : ' ');
    // Links and images spread evenly over the page.
    if (linked < links * size / bytes) { p += ` see <a href="ch${para % 20}.html#section-${para}">section ${para}</a>`; linked++; }
    p += '</p>';
    if (para % 4 === 0) {
      p += '<pre><code class="language-rust hljs"><span class="kw">fn</span> main() {\n    <span class="kw">let</span> s = String::from(' +
        '<span class="str">"hello"</span>);\n    takes_ownership(s);\n}</code></pre>';
    }
    if (pictured < images * size / bytes) { p += '<p><img src="/img/figure.png" style="width:320px;height:120px"></p>'; pictured++; }
    parts.push(p);
    size += Buffer.byteLength(p);
    para++;
  }
  parts.push('</body></html>');
  return parts.join('');
}

module.exports = { bigPage, printPage };
