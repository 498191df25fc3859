// The page that shows another page's HTML as text: the plain-text page, so the source can never
// turn into markup, whatever its case or characters. No DOM, so node loads this file too.
const sourceView = (function (content) {
  'use strict';

  function page(html, url) {
    return content.textPage(url, html, url);
  }

  return { page };
})(typeof module === 'object' && module ? require('./content.js') : content);
if (typeof module === 'object' && module) module.exports = sourceView;
