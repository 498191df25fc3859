import { addresses } from './addresses.js';
import { strings } from './strings.js';

// The pages the shell generates: start, blank and error. Everything they show from the lists goes
// through engineText/engineHref. No DOM, so node loads this file too.
export const pages = (function () {
  const { engineText, engineHref } = strings;
  const { hostOf } = addresses;

  function greeting(hour) {
    if (hour < 6) return '夜深了';
    if (hour < 12) return '早上好';
    if (hour < 14) return '中午好';
    if (hour < 18) return '下午好';
    return '晚上好';
  }

  // The engine paints only solid colours, draws every border as a square outline and gives inline
  // elements no box. So the look is built from what it does paint: translucent tokens become the
  // solid colour they show over the page, a hairline frame is a block of the line colour around a
  // block of the fill colour, a button is a block-level link, and a centred glyph sits on padding
  // (the "!" is narrower than the engine's estimate and is drawn from the left of its room).
  const START_COLOURS = {
    light: { bg: '#fbfbfd', card: '#fefefe', ink: '#1e293b', ink2: '#64748b', line: '#dce1e8' },
    dark: { bg: '#1b1e24', card: '#292c31', ink: '#e8eaef', ink2: '#9aa3b2', line: '#36393e' }
  };
  const ERROR_COLOURS = {
    light: { bg: '#fbfbfd', ink: '#1e293b', ink2: '#64748b', tile: '#fef2f2', tileLine: '#fecaca', mark: '#dc2626' },
    dark: { bg: '#1b1e24', ink: '#e8eaef', ink2: '#9aa3b2', tile: '#3a2327', tileLine: '#6b2b30', mark: '#f87171' }
  };
  const SANS = 'system-ui,-apple-system,"Microsoft YaHei",sans-serif';

  // What the start page says of the edition that shows it.
  const EDITION_LINES = {
    desktop: '纯自研内核渲染 · Linux 桌面版（WebKitGTK）与网页版共用同一内核',
    web: '纯自研内核渲染 · 网页版（WebAssembly）与 Linux 桌面版共用同一内核'
  };

  // o: dark, hour, favorites, history, version, portalUrl, forumUrl, siteDomain, desktop.
  function start(o) {
    const c = START_COLOURS[o.dark ? 'dark' : 'light'];
    const label = (text) =>
      '<div style="font-size:13px;font-weight:bold;color:' + c.ink2 + ';letter-spacing:1px;margin:26px 0 10px">' + text + '</div>';
    const table = (rows, pad, size, empty) => {
      let h = '<div style="background:' + c.line + ';border-radius:14px;padding:1px">' +
        '<table style="width:100%;background:' + c.card + ';border-radius:13px">';
      if (!rows.length) {
        h += '<tr><td style="border-width:0;padding:21px 14px;font-size:14px;line-height:1;color:' + c.ink2 + '">' + empty + '</td></tr>';
      }
      rows.forEach((r, i) => {
        const host = hostOf(r.url);
        if (i > 0) h += '<tr><td style="border-width:0;padding:0;min-height:1px;background:' + c.line + '"></td></tr>';
        h += '<tr><td style="border-width:0;line-height:1;padding:' + pad + '">' +
          '<a href="' + engineHref(r.url) + '" style="font-size:' + size + ';color:' + c.ink + ';text-decoration:none">' + engineText(r.title || host) + '</a>' +
          '<span style="font-size:12px;color:' + c.ink2 + ';margin-left:10px">\u3000' + engineText(host) + '</span></td></tr>';
      });
      return h + '</table></div>';
    };
    const card = (href, text) =>
      '<div style="flex:1;background:' + c.line + ';border-radius:12px;padding:1px">' +
      '<a href="' + engineHref(href) + '" style="display:block;background:' + c.card + ';border-radius:11px;padding:16px 9px 15px;line-height:1;' +
      'text-align:center;font-size:14px;font-weight:600;color:' + c.ink + ';text-decoration:none">' + text + '</a></div>';
    const foot = (text) => '<div style="font-size:12px">' + text + '</div>';
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><title>新标签页</title><style>' +
      'body{margin:0;background:' + c.bg + ';color:' + c.ink + ';font-family:' + SANS + '}' +
      'a{color:' + c.ink + ';text-decoration:none}a:hover{color:#dc2626}' +
      '</style></head><body>' +
      '<div style="max-width:720px;margin:0 auto;padding:36px 28px 60px">' +
      '<div style="width:64px;height:30px;padding:20px 0 14px;border-radius:18px;background:#dc2626;' +
      'color:#fff;font-weight:bold;font-size:30px;line-height:1;text-align:center;margin:0 auto 16px">览</div>' +
      '<h1 style="text-align:center;font-size:24px;font-weight:bold;margin:0">' + greeting(o.hour) + '，欢迎使用澄屿浏览器</h1>' +
      '<p style="text-align:center;font-size:13.5px;color:' + c.ink2 + ';margin:0 0 30px">' + EDITION_LINES[o.desktop ? 'desktop' : 'web'] + '</p>' +
      '<div style="display:flex;gap:10px;justify-content:center">' +
      card(o.portalUrl, '澄屿工具箱') + card(o.forumUrl, '问题反馈') + card('about:settings', '浏览器设置') +
      '</div>' +
      label('★ 我的收藏') + table(o.favorites.slice(0, 10), '13px 14px', '15px', '还没有收藏，点击地址栏右侧的星标收藏页面') +
      label('时 最近访问') + table(o.history.slice(0, 8), '12px 14px', '14px', '还没有浏览记录') +
      '<div style="text-align:center;color:' + c.ink2 + ';margin-top:36px;line-height:1.8">' +
      foot('澄屿浏览器「OVIX_Browser」V' + o.version) +
      foot('由澄屿工具箱出品 · ' + engineText(o.siteDomain.toUpperCase())) +
      foot('收藏与历史仅保存在本机，绝不上传') +
      '</div></div></body></html>';
  }

  function blank(dark) {
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><title>空白页</title><style>body{background:' +
      (dark ? START_COLOURS.dark.bg : '#fff') + '}</style></head><body></body></html>';
  }
  const BLANK = blank(false);

  const WIDE = '\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef';
  const TOKEN = new RegExp('\\s*[^\\s' + WIDE + ']+', 'g');

  // The failure's message. The engine breaks lines between every change of character class and
  // draws each piece on its own; an inline element is one unbreakable run drawn whole. So the status
  // ("HTTP 502") and each short Latin token (a host and port, a name) are kept in one run each, and
  // lines break only between them and the Chinese text. The status takes its full-width colon
  // along, whose blank half then separates it from the reason. The space before a token goes
  // inside its run, since the parser drops white space that ends a text before a tag.
  function messageHtml(msg) {
    const text = engineText(msg);
    const m = /^HTTP \d+(?:：|(?=$|[:\s]))/.exec(text);
    const head = m ? '<span>' + m[0] + '</span>' : '';
    return head + text.slice(m ? m[0].length : 0).replace(TOKEN, (t) => (t.trim().length <= 32 ? '<span>' + t + '</span>' : t));
  }

  const BUTTON = 'background:#dc2626;color:#fff;font-size:14px;font-weight:600;' +
    'padding:13px 26px 12px;line-height:1;border-radius:10px;text-decoration:none';
  const QUIET_BUTTON = 'background:#e2e8f0;color:#1e293b;font-size:14px;font-weight:600;' +
    'padding:13px 26px 12px;line-height:1;border-radius:10px;text-decoration:none';

  // download: "下载" comes first, before opening the address in the system browser.
  function error(title, msg, openUrl, dark, download) {
    const c = ERROR_COLOURS[dark ? 'dark' : 'light'];
    let h = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + engineText(title) + '</title><style>' +
      'body{background:' + c.bg + ';margin:0;padding:60px 24px;font-family:system-ui,"Microsoft YaHei",sans-serif;color:' + c.ink + '}' +
      '.msg span{font-size:14px}' +
      '</style></head><body>' +
      '<div style="max-width:560px;margin:0 auto;text-align:center">' +
      '<div style="width:62px;margin:0 auto 18px;padding:1px;border-radius:18px;background:' + c.tileLine + '">' +
      '<div style="height:30px;padding:18px 0 14px;border-radius:17px;background:' + c.tile + ';color:' + c.mark + ';' +
      'font-weight:bold;font-size:30px;line-height:1;text-align:center">!</div></div>' +
      '<h1 style="font-size:20px;margin:0 0 10px">' + engineText(title) + '</h1>' +
      '<p class="msg" style="font-size:14px;color:' + c.ink2 + ';line-height:1.8;margin:0;word-break:break-all">' + messageHtml(msg) + '</p>';
    if (openUrl) {
      h += '<div style="display:flex;justify-content:center;gap:12px;margin:22px 0 0">';
      if (download) {
        h += '<a href="' + engineHref('action:download?url=' + encodeURIComponent(openUrl)) + '" style="' + BUTTON + '">下载</a>';
      }
      h += '<a href="' + engineHref('action:open?url=' + encodeURIComponent(openUrl)) + '" ' +
        'style="' + (download ? QUIET_BUTTON : BUTTON) + '">在系统浏览器中打开</a></div>';
    }
    return h + '</div></body></html>';
  }

  return { greeting, start, blank, BLANK, error, messageHtml };
})();
