// The status line under the page area and the toast. The address of a link under the pointer
// shows in the status line over its own text, which comes back when the pointer leaves.
export function createNotices(statusEl, toastEl) {
  let toastTimer = 0;
  let statusText = '';
  let hoverText = '';

  function showStatus() {
    statusEl.textContent = hoverText || statusText;
  }

  function setStatus(text) {
    statusText = text || '';
    showStatus();
  }

  function setHover(text) {
    hoverText = text || '';
    showStatus();
  }

  function toast(msg, isErr) {
    toastEl.textContent = msg;
    toastEl.classList.toggle('err', !!isErr);
    toastEl.classList.add('show');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => toastEl.classList.remove('show'), 3200);
  }

  return { setStatus, setHover, toast };
}
