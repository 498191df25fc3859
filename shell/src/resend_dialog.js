import { $ } from './elements.js';

// The question before a form's data is sent again (reloading the answer to a POST): a dialog of
// the shell's own, whose answer is a promise. Closing it any other way (Escape, the mask, ×) is
// a no.
// deps: openModal(id), closeModals().
export function createResendDialog(deps) {
  const modal = $('modal-resend');
  let answer = null; // resolves the open question

  function settle(yes) {
    const a = answer;
    answer = null;
    if (a) a(yes);
  }

  function ask() {
    settle(false);
    return new Promise((resolve) => {
      answer = resolve;
      deps.openModal('modal-resend');
      $('resend-go').focus();
    });
  }

  function bind() {
    $('resend-go').addEventListener('click', () => { settle(true); deps.closeModals(); });
    $('resend-cancel').addEventListener('click', () => { settle(false); deps.closeModals(); });
    new MutationObserver(() => { if (modal.hidden) settle(false); }).observe(modal, { attributes: true, attributeFilter: ['hidden'] });
  }

  return { ask, bind };
}
