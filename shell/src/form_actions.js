import { charset } from './charset.js';
import { formEncoding } from './form_encoding.js';
import { formSubmit } from './form_submit.js';

// A page form's submission, from the overlay's submit to a navigation: the request as the form
// and its submitter ask (form_submit.js), then a GET of the address with its query, or a POST
// whose answer becomes a new entry; target _blank opens a new tab, method dialog does nothing.
// deps: tabs (activeTab, navigate, newTab, busy), setStatus(text).
export function createFormActions(deps) {
  const { tabs } = deps;
  let posting = null; // the tab of the last POST, which a second press must not post again while it loads

  // The encoding the page was read in, by the label it was declared with: a page declared GBK or
  // GB2312 is read as GB18030 but its forms send GBK, as browsers do.
  function pageEncoding(entry) {
    const raw = entry && entry.raw;
    if (!raw || !raw.bytes) return 'utf-8';
    const bytes = raw.bytes instanceof Uint8Array ? raw.bytes : new Uint8Array(raw.bytes);
    const bom = charset.bomOf(bytes);
    if (bom) return bom;
    return formEncoding.encodingOf(charset.fromContentType(raw.type)) || formEncoding.encodingOf(charset.fromMeta(bytes)) || 'utf-8';
  }

  // ev: { pic, entry, form, submitter, point, states } from the overlay.
  function submit(ev) {
    const tab = tabs.activeTab();
    if (!tab || tab.entries[tab.ei] !== ev.entry) return;
    const page = { url: ev.entry.url, encoding: pageEncoding(ev.entry) };
    const controls = Array.isArray(ev.pic.controls) ? ev.pic.controls : [];
    const forms = Array.isArray(ev.pic.forms) ? ev.pic.forms : [];
    const req = formSubmit.request(page, forms, controls, ev.states, ev.form, ev.submitter, ev.point);
    if (req.error) {
      deps.setStatus(req.error);
      return;
    }
    if (req.method === 'dialog') return;
    if (req.method === 'post' && posting === tab && tabs.busy(tab)) return;
    const nav = { secret: req.secret };
    if (req.method === 'post') nav.post = { body: req.body, contentType: req.contentType, keep: !req.secret };
    if (req.target.trim().toLowerCase() === '_blank') {
      tabs.newTab(req.url, { nav: nav });
      return;
    }
    posting = req.method === 'post' ? tab : null;
    tabs.navigate(req.url, Object.assign({ tab: tab }, nav));
  }

  return { submit, pageEncoding };
}
