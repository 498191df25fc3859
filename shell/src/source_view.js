// The page that shows another page's HTML as text. Each source line becomes the raw text of its
// own textarea, which the engine paints exactly as written (white space, "<" and character
// references included) as one run; a long line still wraps where the engine breaks it.
// No DOM, so node loads this file too.
export const sourceView = (function () {
  const SIZE = 13;

  // Raw text ends at "</textarea", so a line holding it is cut there into two runs that meet.
  function lineHtml(line) {
    const cuts = [];
    const low = line.toLowerCase();
    let from = 0;
    for (let p = low.indexOf('</textarea'); p >= 0; p = low.indexOf('</textarea', p + 2)) {
      cuts.push(line.slice(from, p + 2));
      from = p + 2;
    }
    cuts.push(line.slice(from));
    return cuts.map((c) => '<textarea style="font-family:monospace;font-size:' + SIZE + 'px">' + c + '</textarea>').join('');
  }

  function page(html, url) {
    const lines = String(html).split(/\r\n|\r|\n/);
    let body = '';
    for (const line of lines) {
      body += line.trim()
        ? '<div>' + lineHtml(line) + '</div>'
        : '<div style="min-height:' + Math.round(SIZE * 1.4) + 'px"></div>';
    }
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' +
      String(url).replace(/</g, '\uff1c').replace(/>/g, '\uff1e') + '</title></head>' +
      '<body style="margin:0;background:#ffffff"><div style="padding:8px 12px">' + body + '</div></body></html>';
  }

  return { page };
})();
