// Failure texts the user reads. The platform's own messages are English and differ between web
// views ("Failed to fetch", "Load failed", a network library's text): they are read for the
// reason and never shown. No DOM, so node loads this file too.
export const failures = (function () {
  const CHINESE = /[\u3400-\u9fff]/;

  // Reasons that a web view's message may name, first match wins.
  const REASONS = [
    [/refused/i, '连接被拒绝'],
    [/resolv|not known|hostname|name not found|ENOTFOUND|getaddrinfo|DNS/i, '无法解析主机名'],
    [/timed? ?out/i, '连接超时'],
    [/certificate|TLS|SSL|secure connection/i, '证书无效或安全连接失败'],
    [/access-control|CORS|not allowed by/i, '服务器不允许跨站访问'],
    [/reset|lost|closed|abort/i, '连接中断']
  ];

  function reasonOf(message) {
    for (const [pattern, reason] of REASONS) if (pattern.test(message)) return reason;
    return '';
  }

  // Why a fetch got no response, as far as the web view's message tells.
  function networkReason(e) {
    return reasonOf(messageOf(e)) || '网络错误';
  }

  function messageOf(e) {
    if (e && e.message !== undefined && e.message !== null) return String(e.message);
    return e === undefined || e === null ? '' : String(e);
  }

  // Any failure: its own text when that is Chinese (the shell's and the proxies' are), else
  // `otherwise`.
  function describe(e, otherwise) {
    const message = messageOf(e);
    return CHINESE.test(message) ? message : otherwise || '内部错误';
  }

  // A failure of a request to `host` (may be empty). A fetch that got no response at all
  // rejects with a TypeError; a reply that is not what was asked for fails to parse.
  function describeRequest(e, host) {
    const name = e ? e.name : '';
    const where = host ? ' ' + host : '服务器';
    if (name === 'AbortError') return '已取消';
    if (name === 'TimeoutError') return '连接' + where + (host ? ' ' : '') + '超时';
    if (name === 'SyntaxError') return '服务器的回应无法识别';
    if (name === 'TypeError') {
      return '无法连接到' + where + '（' + networkReason(e) + '）';
    }
    return describe(e, '请求失败');
  }

  return { describe, describeRequest, networkReason };
})();
