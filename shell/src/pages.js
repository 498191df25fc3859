// The pages the shell generates: start, blank and error. Everything they show from the lists goes
// through engineText/engineHref. No DOM, so node loads this file too.
const pages = (function (strings, addresses) {
  'use strict';
  const { engineText, engineHref } = strings;
  const { hostOf } = addresses;

  function greeting(hour) {
    if (hour < 6) return '夜深了';
    if (hour < 12) return '早上好';
    if (hour < 14) return '中午好';
    if (hour < 18) return '下午好';
    return '晚上好';
  }

  // o: dark, hour, favorites, history, version, portalUrl, forumUrl, siteDomain.
  function start(o) {
    const c = o.dark
      ? { bg: '#1b1e24', card: 'rgba(255,255,255,0.06)', ink: '#e8eaef', ink2: '#9aa3b2', line: 'rgba(255,255,255,0.12)' }
      : { bg: '#fbfbfd', card: 'rgba(255,255,255,0.85)', ink: '#1e293b', ink2: '#64748b', line: 'rgba(148,163,184,0.3)' };
    const label = (text) =>
      '<div style="font-size:13px;font-weight:bold;color:' + c.ink2 + ';letter-spacing:1px;margin:26px 0 10px">' + text + '</div>';
    const table = (rows, pad, size, empty) => {
      let h = '<table style="width:100%;border-collapse:collapse;background:' + c.card + ';border:1px solid ' + c.line + ';border-radius:14px">';
      if (!rows.length) {
        h += '<tr><td style="padding:18px 14px;font-size:14px;color:' + c.ink2 + '">' + empty + '</td></tr>';
      }
      for (const r of rows) {
        const host = hostOf(r.url);
        h += '<tr><td style="padding:' + pad + ';border-bottom:1px solid ' + c.line + '">' +
          '<a href="' + engineHref(r.url) + '" style="font-size:' + size + ';color:' + c.ink + ';text-decoration:none">' + engineText(r.title || host) + '</a>' +
          '<span style="font-size:12px;color:' + c.ink2 + ';margin-left:10px">' + engineText(host) + '</span></td></tr>';
      }
      return h + '</table>';
    };
    const card = (href, text) =>
      '<div style="flex:1;background:' + c.card + ';border:1px solid ' + c.line + ';border-radius:12px;padding:14px 10px;text-align:center;font-size:14px;font-weight:600">' +
      '<a href="' + engineHref(href) + '">' + text + '</a></div>';
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><title>新标签页</title><style>' +
      'body{margin:0;background:' + c.bg + ';color:' + c.ink + ';font-family:system-ui,-apple-system,"Microsoft YaHei",sans-serif}' +
      'a{color:' + c.ink + ';text-decoration:none}a:hover{color:#dc2626}' +
      '</style></head><body>' +
      '<div style="max-width:720px;margin:0 auto;padding:36px 28px 60px">' +
      '<div style="width:64px;height:64px;min-height:64px;border-radius:18px;background:#dc2626;background:linear-gradient(135deg,#ef4444,#b91c1c);color:#fff;font-weight:bold;font-size:30px;line-height:64px;text-align:center;margin:0 auto 16px">览</div>' +
      '<h1 style="text-align:center;font-size:24px;font-weight:bold;margin:0">' + greeting(o.hour) + '，欢迎使用澄屿浏览器</h1>' +
      '<p style="text-align:center;font-size:13.5px;color:' + c.ink2 + ';margin:0 0 30px">纯自研内核渲染 · 网页版与 Windows 版共用同一内核</p>' +
      '<div style="display:flex;gap:10px;justify-content:center">' +
      card(o.portalUrl, '澄屿工具箱') + card(o.forumUrl, '问题反馈') + card('about:settings', '浏览器设置') +
      '</div>' +
      label('★ 我的收藏') + table(o.favorites.slice(0, 10), '10px 14px', '15px', '还没有收藏，点击地址栏右侧的星标收藏页面') +
      label('时 最近访问') + table(o.history.slice(0, 8), '9px 14px', '14px', '还没有浏览记录') +
      '<div style="text-align:center;font-size:12px;color:' + c.ink2 + ';margin-top:36px;line-height:1.8">' +
      '<div>澄屿浏览器「OVIX_Browser」V' + o.version + '</div>' +
      '<div>由澄屿工具箱出品 · ' + engineText(o.siteDomain.toUpperCase()) + '</div>' +
      '<div>收藏与历史仅保存在本机，绝不上传</div>' +
      '</div></div></body></html>';
  }

  const BLANK = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>空白页</title></head><body style="background:#fff"></body></html>';

  function error(title, msg, openUrl) {
    let h = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + engineText(title) + '</title></head>' +
      '<body style="background:#fbfbfd;margin:0;padding:60px 24px;font-family:system-ui,\'Microsoft YaHei\',sans-serif;color:#1e293b">' +
      '<div style="max-width:560px;margin:0 auto;text-align:center">' +
      '<div style="width:64px;height:64px;min-height:64px;border-radius:18px;background:#fef2f2;border:1px solid #fecaca;color:#dc2626;font-weight:bold;font-size:30px;line-height:62px;text-align:center;margin:0 auto 18px">!</div>' +
      '<h1 style="font-size:20px;margin:0 0 10px">' + engineText(title) + '</h1>' +
      '<p style="font-size:14px;color:#64748b;line-height:1.8;margin:0;word-break:break-all">' + engineText(msg) + '</p>';
    if (openUrl) {
      h += '<p style="text-align:center;margin:22px 0 0"><a href="' + engineHref('action:open?url=' + encodeURIComponent(openUrl)) + '" ' +
        'style="background:#dc2626;background:linear-gradient(135deg,#ef4444,#b91c1c);color:#fff;font-size:14px;font-weight:600;padding:10px 26px;border-radius:10px;text-decoration:none">在系统浏览器中打开</a></p>';
    }
    return h + '</div></body></html>';
  }

  return { greeting, start, BLANK, error };
})(typeof module === 'object' && module ? require('./strings.js') : strings,
  typeof module === 'object' && module ? require('./addresses.js') : addresses);
if (typeof module === 'object' && module) module.exports = pages;
