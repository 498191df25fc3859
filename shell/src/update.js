import { addresses } from './addresses.js';
import { APP_KEY, VERSION } from './config.js';
import { $ } from './elements.js';
import { failures } from './failures.js';

// The update check against the maker's service.
// deps: config, openModal(id), openExternal(url), proxyFetch(url, init) (the shell's own fetch through the page proxy).
export function createUpdateCheck(deps) {
  const { config } = deps;
  let updateSeq = 0; // a later check wins over an earlier answer still on its way

  async function api(action, params) {
    const form = new URLSearchParams();
    for (const k of Object.keys(params || {})) form.append(k, params[k]);
    form.append('action', action);
    const res = await fetch(config.apiUrl, {
      method: 'POST',
      credentials: 'include',
      cache: 'no-store',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: form.toString()
    });
    const data = JSON.parse(await res.text());
    if (!data || data.ok !== true) {
      const msg = data && data.msg !== undefined && data.msg !== null ? String(data.msg) : '';
      throw new Error(msg || '请求失败');
    }
    return data;
  }

  // Why the service gave no response. Web views do not say (Chromium: "Failed to fetch"), the page
  // proxy does: its own answer names the reason (refused, name not found, timeout, certificate).
  async function unreachableReason(e) {
    const host = addresses.hostOf(config.apiUrl);
    if (!e || e.name !== 'TypeError') return failures.describeRequest(e, host);
    try {
      const res = await deps.proxyFetch(config.apiUrl, { cache: 'no-store' });
      const kind = res.headers.get('X-OvixSR-Error');
      if (kind === null) {
        if (res.body) res.body.cancel().catch(() => {});
        // The proxy reaches it: the web view refused the request or its answer (cross-origin rules).
        return '无法连接到 ' + host + '（请求未获许可）';
      }
      // The proxy's own refusals (forbidden, busy, invalid) say nothing about the service.
      if (!/^(forbidden|busy|invalid)$/.test(kind.trim())) {
        return failures.describe(new Error((await res.text()).trim()), failures.describeRequest(e, host));
      }
    } catch (_) { /* no proxy either: only what the web view said */ }
    return failures.describeRequest(e, host);
  }

  async function checkUpdate() {
    const seq = ++updateSeq;
    deps.openModal('modal-update');
    const result = $('upd-result');
    const detail = $('upd-detail');
    result.className = '';
    result.textContent = '正在检查更新…';
    detail.textContent = '';
    try {
      const data = await api('tool_detail', { key: APP_KEY });
      const tool = data.tool && typeof data.tool === 'object' ? data.tool : {};
      const has = (v) => v !== undefined && v !== null && v !== '';
      const version = has(tool.version) ? String(tool.version) : VERSION;
      if (seq !== updateSeq) return;
      result.className = 'ok';
      if (version !== VERSION) {
        result.textContent = '发现新版本 V' + version + '（当前 V' + VERSION + '）';
        const link = document.createElement('a');
        link.href = config.portalUrl;
        link.target = '_blank';
        link.rel = 'noopener';
        link.textContent = addresses.hostOf(config.portalUrl);
        link.addEventListener('click', (e) => {
          e.preventDefault();
          deps.openExternal(config.portalUrl);
        });
        detail.append('请前往 ', link, ' 下载最新版。');
      } else {
        result.textContent = '已是最新版本 V' + VERSION;
        if (has(tool.build_no)) detail.textContent = '构建号：' + String(tool.build_no);
      }
    } catch (e) {
      const reason = await unreachableReason(e);
      if (seq !== updateSeq) return;
      result.className = 'err';
      result.textContent = '检查失败：' + reason;
    }
  }

  return { checkUpdate };
}
