import { addresses } from './addresses.js';
import { formEncoding } from './form_encoding.js';

// What submitting a page's form sends: the successful controls in tree order as name-value pairs
// (the form data set), then the request: a GET to the action with the pairs as its query, or a
// POST with them as the body in the form's enctype. The submitter's formaction, formmethod and
// formenctype win over the form's. No DOM, so node loads this file too.
//
// A form and its controls are as the picture gives them (pic.forms, pic.controls); the values the
// user gave are `states[i]` for control i: { value, checked, selected } (selected: the index of
// the chosen option, -1 for none).
export const formSubmit = (function () {
  const ENCTYPES = ['application/x-www-form-urlencoded', 'multipart/form-data', 'text/plain'];
  const BUTTONS = ['submit', 'reset', 'button', 'image'];
  const DEFAULT_CAPTION = '提交'; // what the engine shows on an input submit button without a value
  const DEFAULT_SENT = 'Submit'; // what Chromium sends for it

  function lower(s) {
    return String(s || '').trim().toLowerCase();
  }

  function methodOf(form, submitter) {
    const own = submitter ? lower(submitter.formmethod) : '';
    const m = own || lower(form.method);
    return m === 'post' || m === 'dialog' ? m : 'get';
  }

  function enctypeOf(form, submitter) {
    const own = submitter ? lower(submitter.formenctype) : '';
    const e = own || lower(form.enctype);
    return ENCTYPES.indexOf(e) >= 0 ? e : ENCTYPES[0];
  }

  // [[name, value]] of form f (a file input with no file: [name, '', true]). submitter: the index of the control that submits it, or -1;
  // point: where an image button was clicked ({ x, y }, page pixels).
  function entryList(controls, states, f, submitter, point, encoding) {
    const out = [];
    controls.forEach((c, i) => {
      if (!c || c.form !== f || c.disabled) return;
      const s = states[i] || {};
      if (BUTTONS.indexOf(c.kind) >= 0) {
        if (i !== submitter || c.kind === 'reset' || c.kind === 'button') return;
        if (c.kind === 'image') {
          const prefix = c.name ? c.name + '.' : '';
          const p = point || { x: 0, y: 0 };
          out.push([prefix + 'x', String(Math.max(0, Math.floor(p.x)))]);
          out.push([prefix + 'y', String(Math.max(0, Math.floor(p.y)))]);
          return;
        }
      }
      if (!c.name) return;
      if (c.kind === 'file') {
        // Choosing a file is not supported: it goes as a file input without a file does.
        out.push([c.name, '', true]);
        return;
      }
      if ((c.kind === 'checkbox' || c.kind === 'radio') && !s.checked) return;
      if (c.kind === 'select') {
        const options = Array.isArray(c.options) ? c.options : [];
        const o = options[s.selected];
        if (o && !o.disabled) out.push([c.name, String(o.value)]);
        return;
      }
      if (c.kind === 'hidden' && c.name.toLowerCase() === '_charset_') {
        out.push([c.name, formEncoding.nameOf(encoding)]);
        return;
      }
      let value = c.kind === 'checkbox' || c.kind === 'radio' || c.kind === 'hidden' || BUTTONS.indexOf(c.kind) >= 0
        ? c.value : s.value;
      // An input submit button without a value sends a default label, as Chromium does.
      if (c.kind === 'submit' && !value && c.text === DEFAULT_CAPTION) value = DEFAULT_SENT;
      out.push([c.name, String(value === undefined || value === null ? '' : value)]);
    });
    return out;
  }

  // The request of submitting form f of a page at `pageUrl` decoded from `pageEncoding`:
  // { method: 'get' | 'post' | 'dialog', url, body (bytes, POST only), contentType, target,
  //   secret (a password field gave a value) }, or { error } when the action cannot be submitted
  // to. boundary: for tests; a new one is made when absent.
  function request(page, forms, controls, states, f, submitter, point, boundary) {
    const form = forms[f] || { action: '', method: 'get', enctype: '', charset: '', target: '' };
    const sub = submitter >= 0 ? controls[submitter] : null;
    const method = methodOf(form, sub);
    const target = String(form.target || '');
    if (method === 'dialog') return { method: method, target: target };
    const written = sub && sub.formaction ? sub.formaction : form.action;
    let action = String(written || '').trim() ? addresses.resolve(String(written).trim(), page.url) : String(page.url || '');
    let url;
    try { url = new URL(action); } catch (_) { return { error: '表单的提交地址无效' }; }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return { error: '不支持提交到此地址：' + url.protocol.replace(':', '') };
    const encoding = formEncoding.choose(form.charset, page.encoding);
    const pairs = entryList(controls, states, f, submitter, point, encoding);
    const secret = controls.some((c, i) => c && c.form === f && c.kind === 'password' && !c.disabled && c.name &&
      states[i] && String(states[i].value || '') !== '');
    if (method === 'get') {
      url.search = '?' + formEncoding.urlencoded(pairs, encoding);
      action = url.href;
      return { method: method, url: action, target: target, secret: secret };
    }
    const enctype = enctypeOf(form, sub);
    let body, contentType;
    if (enctype === 'multipart/form-data') {
      const b = boundary || formEncoding.newBoundary();
      body = formEncoding.multipart(pairs, encoding, b);
      contentType = 'multipart/form-data; boundary=' + b;
    } else if (enctype === 'text/plain') {
      body = formEncoding.textPlain(pairs, encoding);
      contentType = 'text/plain';
    } else {
      body = new TextEncoder().encode(formEncoding.urlencoded(pairs, encoding));
      contentType = 'application/x-www-form-urlencoded';
    }
    return { method: method, url: url.href, body: body, contentType: contentType, target: target, secret: secret };
  }

  return { entryList, request, methodOf, enctypeOf };
})();
