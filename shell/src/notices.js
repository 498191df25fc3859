// The status line under the page area and the toast.
function createNotices(statusEl, toastEl) {
  let toastTimer = 0;

  function setStatus(text) {
    statusEl.textContent = text || '';
  }

  function toast(msg, isErr) {
    toastEl.textContent = msg;
    toastEl.classList.toggle('err', !!isErr);
    toastEl.classList.add('show');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => toastEl.classList.remove('show'), 3200);
  }

  return { setStatus, toast };
}
