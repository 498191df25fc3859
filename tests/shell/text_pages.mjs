// Shared by the suites that read the shell's plain-text pages.
import assert from 'node:assert/strict';

const REFERENCES = { lt: '<', gt: '>', quot: '"', '#39': "'", amp: '&' };

// The text a plain-text page shows: its one pre's content as the parser reads it (the line feed
// after the start tag dropped, character references decoded); it fails on any other markup.
export function preText(html) {
  const m = /<body[^>]*><pre>\n([^<]*)<\/pre><\/body><\/html>$/.exec(html);
  assert.ok(m, 'one pre holding only text: ' + html);
  return m[1].replace(/&(lt|gt|quot|#39|amp);/g, (_, e) => REFERENCES[e]);
}
