import { content } from './content.js';

// The page that shows another page's HTML as text: the plain-text page, so the source can never
// turn into markup, whatever its case or characters. No DOM, so node loads this file too.
export const sourceView = (function () {
  function page(html, url) {
    return content.textPage(url, html, url);
  }

  return { page };
})();
